/*
 * Turns IPv4 and MAC addresses into text and back, and filters the keys typed into such fields.
 * The parsers return nullopt for text they refuse, so a caller gets no partly read address.
 * MacPair is the base of all MAC reading: the validity check and the settings prefix both go
 * through it. MacPrefixText supplies the characters that FilterMacKey puts over the first nine
 * positions.
 */
#include "NetAddress.h"

#include "AppSettings.h"
#include "IniFile.h"

#include <QStringList>

namespace {

constexpr QChar Backspace(8);

} // namespace

std::optional<Ipv4Octets> ParseIpAddress(const QString& text)
{
    // split keeps empty parts, so "1..2.3" gives four parts and is refused below for its empty
    // one.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    Ipv4Octets octets {};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts.at(i);
        // At most three digits keep value within 999, so it cannot overflow. "0" passes, "010"
        // does not.
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.at(0) == QLatin1Char('0')))
            return std::nullopt;
        int value = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255)
            return std::nullopt;
        octets[std::size_t(i)] = std::uint8_t(value);
    }
    if (octets == Ipv4Octets {255, 255, 255, 255})
        return std::nullopt;
    return octets;
}

QString IpAddressText(const Ipv4Octets& o)
{
    return QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]);
}

QString MacText(const std::array<std::uint8_t, 6>& mac)
{
    QStringList pairs;
    for (std::uint8_t b : mac)
        pairs << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return pairs.join(QLatin1Char('-'));
}

QString MacPrefixText(const MacPrefix& prefix)
{
    // The zero bytes only fill up the six; nine characters are the three pairs with the dash
    // behind each.
    return MacText({prefix[0], prefix[1], prefix[2], 0, 0, 0}).left(9);
}

std::optional<std::uint8_t> MacPair(const QString& text, int position)
{
    // Past the end mid gives an empty text, and on the last character a single digit, so a final
    // "5" reads as 5.
    const QString pair = text.mid(position, 2);
    if (pair.isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint value = pair.toUInt(&ok, 16);
    // toUInt accepts a sign or blanks; a pair must be hexadecimal digits only.
    for (QChar c : pair)
        if (!c.isDigit() && !(c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')))
            return std::nullopt;
    if (!ok)
        return std::nullopt;
    return std::uint8_t(value);
}

bool MacTextValid(const QString& text)
{
    for (int position : {0, 3, 6, 9, 12, 15})
        if (!MacPair(text, position))
            return false;
    return true;
}

MacPrefix ReadMacPrefix(const QString& appDir)
{
    const QString text = IniFile::readValue(SettingsFilePath(appDir), QLatin1String(kSettingsSection),
                                            QStringLiteral("MacPrefix"));
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    if (parts.size() != 3)
        return DefaultMacPrefix;
    MacPrefix prefix {};
    for (int i = 0; i < 3; ++i) {
        // MacPair takes a single digit and ignores what follows a pair, so the length is checked
        // first: "5" and "5A1" both bring back the default.
        const auto pair = parts.at(i).size() == 2 ? MacPair(parts.at(i), 0) : std::nullopt;
        if (!pair)
            return DefaultMacPrefix;
        prefix[std::size_t(i)] = *pair;
    }
    return prefix;
}

std::optional<QChar> FilterDigitKey(QChar key)
{
    if (key == Backspace || (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return key;
    return std::nullopt;
}

std::optional<QChar> FilterAddressKey(QChar key)
{
    if (key == QLatin1Char('.'))
        return key;
    return FilterDigitKey(key);
}

std::optional<QChar> FilterMacKey(QChar key, int caret, const MacPrefix& prefix)
{
    const QChar upper = key.toUpper();
    const bool passes = key == Backspace || key == QLatin1Char('-') || (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        || (upper >= QLatin1Char('A') && upper <= QLatin1Char('F') && key.unicode() < 128);
    if (!passes)
        return std::nullopt;
    // Backspace is replaced here like the other keys. With the default prefix, an "f" typed at
    // caret 3 becomes "5".
    if (caret >= 0 && caret < 9)
        return MacPrefixText(prefix).at(caret);
    return key;
}
