#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

using Ipv4Octets = std::array<std::uint8_t, 4>;
using MacPrefix = std::array<std::uint8_t, 3>;

// A dotted IPv4 address of exactly four decimal parts 0-255, without blanks, signs or leading
// zeros (a leading zero would read as octal in the socket layer). The broadcast address
// 255.255.255.255 is refused, as the address parser the terminals were set up with did.
std::optional<Ipv4Octets> ParseIpAddress(const QString& text);
// "%d.%d.%d.%d"
QString IpAddressText(const Ipv4Octets& octets);

// The maker's prefix that every MAC written to a terminal starts with.
inline constexpr MacPrefix DefaultMacPrefix {0x02, 0x5A, 0x7C};
// Settings key SYSCONTROL/MacPrefix ("02-5A-7C"); the default when missing or malformed.
MacPrefix ReadMacPrefix(const QString& appDir);
// "02-5A-7C-"
QString MacPrefixText(const MacPrefix& prefix);

// Upper-case "XX-XX-XX-XX-XX-XX".
QString MacText(const std::array<std::uint8_t, 6>& mac);
// The hexadecimal pair (one or two digits) that starts at the 0-based position, if it reads.
std::optional<std::uint8_t> MacPair(const QString& text, int position);
// Valid when the pairs at positions 0, 3, 6, 9, 12 and 15 all read as hexadecimal.
bool MacTextValid(const QString& text);

// Key filters of the address and MAC fields. Backspace is QChar(8). nullopt discards the key.
std::optional<QChar> FilterAddressKey(QChar key);
// Inside the first nine positions every passing key becomes the prefix's character there, so
// the prefix is always typed in front.
std::optional<QChar> FilterMacKey(QChar key, int caret, const MacPrefix& prefix);
// Digits and Backspace.
std::optional<QChar> FilterDigitKey(QChar key);
