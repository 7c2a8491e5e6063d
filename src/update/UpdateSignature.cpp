/*
 * Wraps the hexadecimal decoding, Ed25519 check and SHA-256 hashing that the update relies on,
 * with malformed input rejected before it reaches the libraries.
 */
#include "UpdateSignature.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <sodium.h>

QByteArray DecodeHex(const QString& hex, int size)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9A-Fa-f]*$"));
    const QString t = hex.trimmed();
    // QByteArray::fromHex skips invalid characters instead of failing, so the text is checked
    // first; a size of 32 needs exactly 64 digits.
    if (size <= 0 || t.size() != 2 * size || !digits.match(t).hasMatch())
        return {};
    return QByteArray::fromHex(t.toLatin1());
}

bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey)
{
    // libsodium reads fixed lengths from these pointers, so a shorter array would be read past its
    // end.
    if (signature.size() != kSignatureSize || publicKey.size() != kPublicKeySize)
        return false;
    // A return of 1 means already initialised; only a negative value is a failure.
    if (sodium_init() < 0)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData()))
        == 0;
}

QByteArray Sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}
