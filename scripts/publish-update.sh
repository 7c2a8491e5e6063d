#!/usr/bin/env bash
# Publishes an update folder for the online updater: writes the SHA-256 of every file named in
# the [FileList] of its Update.ini into the [SHA256] section and signs the exact bytes of
# Update.ini with the publisher's Ed25519 key into Update.ini.sig. Needs openssl and sha256sum.
#
#   scripts/publish-update.sh keygen KEY.pem        new private key; prints the public key
#   scripts/publish-update.sh pubkey KEY.pem        prints the public key (64 hex digits), which
#                                                   the build takes as -DCHRONEX_UPDATE_PUBLIC_KEY=...
#   scripts/publish-update.sh sign FOLDER KEY.pem   digests and signature of FOLDER/Update.ini
#
# Copy the whole folder (Update.ini, Update.ini.sig, the release notes and the listed files) to
# the address that UpdateClient.ini's URL names. Keep KEY.pem away from the server.
set -euo pipefail

usage() {
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

pubkey() {
  # The last 32 bytes of the DER public key are the raw Ed25519 key.
  openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | od -An -v -tx1 | tr -d ' \n'
  echo
}

# The file names of [FileList], one per line, in file order.
listed_names() {
  awk '
    { sub(/\r$/, "") }
    /^[ \t]*\[/ { s = $0; sub(/^[ \t]*\[/, "", s); sub(/\].*$/, "", s); gsub(/^[ \t]+|[ \t]+$/, "", s)
                  section = tolower(s); next }
    section != "filelist" { next }
    /^[ \t]*[;#]/ { next }
    {
      eq = index($0, "="); if (eq <= 1) next
      key = substr($0, 1, eq - 1); gsub(/^[ \t]+|[ \t]+$/, "", key); if (key == "") next
      v = substr($0, eq + 1); gsub(/^[ \t]+|[ \t]+$/, "", v)
      if (length(v) >= 2 && ((substr(v, 1, 1) == "\"" && substr(v, length(v), 1) == "\"") ||
                             (substr(v, 1, 1) == "'\''" && substr(v, length(v), 1) == "'\''")))
        v = substr(v, 2, length(v) - 2)
      print v
    }' "$1"
}

sign() {
  local folder=$1 key=$2 ini=$1/Update.ini
  [ -f "$ini" ] || { echo "no $ini" >&2; exit 1; }
  [ -f "$key" ] || { echo "no key $key" >&2; exit 1; }
  local eol=$'\n'
  if grep -q $'\r' "$ini"; then eol=$'\r\n'; fi

  local digests="" name count=0
  while IFS= read -r name; do
    case "/$name/" in
      //*|*/../*|*/./*|*//*) echo "refused name (outside the program folder): $name" >&2; exit 1 ;;
    esac
    case "$name" in
      *=*|\;*|\#*|\[*) echo "refused name (cannot be an INI key): $name" >&2; exit 1 ;;
    esac
    [ -f "$folder/$name" ] || { echo "listed file missing: $folder/$name" >&2; exit 1; }
    digests+="$name=$(sha256sum -b "$folder/$name" | cut -d' ' -f1)$eol"
    count=$((count + 1))
  done < <(listed_names "$ini")
  [ "$count" -gt 0 ] || { echo "[FileList] of $ini names no file" >&2; exit 1; }

  # Update.ini without its old [SHA256] section, then the new one.
  local kept
  kept=$(awk '
    { line = $0; sub(/\r$/, "", line) }
    line ~ /^[ \t]*\[/ { s = line; sub(/^[ \t]*\[/, "", s); sub(/\].*$/, "", s); gsub(/^[ \t]+|[ \t]+$/, "", s)
                         skip = (tolower(s) == "sha256") }
    !skip { print line }' "$ini")
  kept=$(printf '%s' "$kept" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
  {
    printf '%s' "$kept" | awk -v eol="$eol" '{ printf "%s%s", $0, eol }'
    printf '%s' "$eol[SHA256]$eol$digests"
  } > "$ini.new"
  mv "$ini.new" "$ini"
  openssl pkeyutl -sign -inkey "$key" -rawin -in "$ini" -out "$folder/Update.ini.sig"
  echo "signed $ini ($count files)"
}

case "${1:-}" in
  keygen)
    [ $# -eq 2 ] || usage
    [ ! -e "$2" ] || { echo "$2 exists; not overwritten" >&2; exit 1; }
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$2")
    pubkey "$2" ;;
  pubkey)
    [ $# -eq 2 ] || usage
    pubkey "$2" ;;
  sign)
    [ $# -eq 3 ] || usage
    sign "$2" "$3" ;;
  *) usage ;;
esac
