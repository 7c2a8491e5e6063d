#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signatures of the version file: "Update.ini.sig" holds the 64-byte detached signature
// of the exact bytes of "Update.ini", made with the publisher's private key (scripts/publish-update.sh).

inline constexpr int kPublicKeySize = 32;
inline constexpr int kSignatureSize = 64;

// `size` bytes written as 2 x `size` hexadecimal digits (a public key, a digest); empty when the
// text is empty or malformed.
QByteArray DecodeHex(const QString& hex, int size);

// True when `signature` is a valid signature of `data` under `publicKey`.
bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

// The SHA-256 digest of a downloaded file (32 bytes).
QByteArray Sha256(const QByteArray& data);
