#!/usr/bin/env bash
# Installs the Debian 12 packages Chronex needs to build, run and test. Installs only what is
# missing; needs root (run it with sudo as another user).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-multimedia-dev libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libxlsxwriter-dev libsqlite3-dev
  libfreexl-dev libminizip-dev
  libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei
  gstreamer1.0-plugins-good
)
if [ "${1:-}" = "--test" ]; then
  # The database tests also run on a private PostgreSQL server; the fuzz targets need clang.
  packages+=(postgresql clang libclang-rt-14-dev xvfb xauth unzip sqlite3)
  # The installer's tests check its shortcut files with desktop-file-validate.
  packages+=(desktop-file-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "These packages are missing; install them as root: ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
