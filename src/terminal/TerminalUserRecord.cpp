#include "TerminalUserRecord.h"

#include "AppSettings.h"
#include "IniFile.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t converter(void* handle)
{
    return handle ? static_cast<iconv_t>(handle) : kNoConverter;
}

// Decimal text of ASCII digits only (no sign, no blank); nullopt for anything else or a value
// beyond `limit`.
std::optional<std::uint64_t> digitsValue(const QString& text, std::uint64_t limit)
{
    if (text.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + std::uint64_t(c.unicode() - '0');
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

void putBigEndian(std::uint8_t* at, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        at[i] = std::uint8_t(value & 0xFF);
        value >>= 8;
    }
}

std::uint64_t bigEndian(const std::uint8_t* at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | at[i];
    return value;
}

constexpr std::uint32_t kMaxPinValue = 0xFFFFF; // 20 bits
constexpr int kMaxPinDigits = 15;               // the nibble
constexpr std::uint64_t kNoCard = 0xFFFFFFFFu;

} // namespace

// ---- the code page ----

TerminalCodePage::TerminalCodePage(const QString& name) : m_name(name.trimmed())
{
    open(m_name.toLatin1());
    m_valid = m_toTerminal && m_fromTerminal;
    if (!m_valid) {
        open(QByteArray(DefaultName));
        m_name = QLatin1String(DefaultName);
    }
}

TerminalCodePage::~TerminalCodePage()
{
    if (m_toTerminal)
        iconv_close(converter(m_toTerminal));
    if (m_fromTerminal)
        iconv_close(converter(m_fromTerminal));
}

void TerminalCodePage::open(const QByteArray& name)
{
    if (m_toTerminal)
        iconv_close(converter(m_toTerminal));
    if (m_fromTerminal)
        iconv_close(converter(m_fromTerminal));
    m_toTerminal = m_fromTerminal = nullptr;
    if (name.isEmpty())
        return;
    const iconv_t to = iconv_open(name.constData(), "UTF-32LE");
    const iconv_t from = iconv_open("UTF-32LE", name.constData());
    if (to != kNoConverter)
        m_toTerminal = to;
    if (from != kNoConverter)
        m_fromTerminal = from;
}

QString TerminalCodePage::configuredName(const QString& appDir)
{
    const QString name = IniFile::readValue(SettingsFilePath(appDir), QLatin1String(kSettingsSection),
                                            QLatin1String(SettingsKey), QLatin1String(DefaultName))
                             .trimmed();
    return name.isEmpty() ? QLatin1String(DefaultName) : name;
}

QByteArray TerminalCodePage::encode(const QString& text, int maxBytes) const
{
    QByteArray out;
    const iconv_t cd = converter(m_toTerminal);
    if (cd == kNoConverter)
        return out;
    for (const char32_t ch : text.toUcs4()) {
        std::uint8_t in[4];
        for (int i = 0; i < 4; ++i)
            in[i] = std::uint8_t((std::uint32_t(ch) >> (8 * i)) & 0xFF);
        char buffer[16];
        char* inPtr = reinterpret_cast<char*>(in);
        std::size_t inLeft = sizeof(in);
        char* outPtr = buffer;
        std::size_t outLeft = sizeof(buffer);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray piece;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1)) {
            piece = "?"; // the code page has no such character
        } else {
            iconv(cd, nullptr, nullptr, &outPtr, &outLeft); // the end of any shift state
            piece = QByteArray(buffer, int(outPtr - buffer));
        }
        if (out.size() + piece.size() > maxBytes)
            break; // the next character would not fit whole
        out += piece;
    }
    return out;
}

QString TerminalCodePage::decode(const QByteArray& bytes) const
{
    QString text;
    const iconv_t cd = converter(m_fromTerminal);
    if (cd == kNoConverter || bytes.isEmpty())
        return text;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray input = bytes;
    char* inPtr = input.data();
    std::size_t inLeft = std::size_t(input.size());
    while (inLeft > 0) {
        char buffer[256];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof(buffer);
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const int errorCode = errno;
        const int produced = int(outPtr - buffer) / 4;
        for (int i = 0; i < produced; ++i) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(buffer) + 4 * i;
            const char32_t ch = char32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24);
            text += QString::fromUcs4(&ch, 1);
        }
        if (rc != std::size_t(-1))
            break;
        if (errorCode == E2BIG)
            continue;
        if (errorCode == EILSEQ) {
            text += QChar(QChar::ReplacementCharacter);
            ++inPtr;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        break; // EINVAL: a character cut off at the end
    }
    return text;
}

// ---- the fields ----

namespace TerminalUserRecord {

Password encodePassword(const QString& text, bool* dropped)
{
    if (dropped)
        *dropped = false;
    const Password none {0xFF, 0xFF, 0xFF};
    if (text.isEmpty())
        return none;
    const auto value = text.size() <= kMaxPinDigits ? digitsValue(text, kMaxPinValue) : std::nullopt;
    if (!value) {
        if (dropped)
            *dropped = true;
        return none;
    }
    return {std::uint8_t((text.size() << 4) | (*value >> 16)), std::uint8_t((*value >> 8) & 0xFF),
            std::uint8_t(*value & 0xFF)};
}

QString decodePassword(const std::uint8_t* field)
{
    if (field[0] == 0xFF)
        return QString();
    const int digits = field[0] >> 4;
    const std::uint32_t value = (std::uint32_t(field[0] & 0x0F) << 16) | (std::uint32_t(field[1]) << 8) | field[2];
    const QString text = QString::number(value);
    // A PIN with leading zeros comes back with all of them.
    if (digits >= text.size())
        return QString(digits - text.size(), QLatin1Char('0')) + text;
    return text.right(digits);
}

Card encodeCard(const QString& text, bool* dropped)
{
    if (dropped)
        *dropped = false;
    const Card none {0xFF, 0xFF, 0xFF, 0xFF};
    if (text.isEmpty())
        return none;
    const auto value = digitsValue(text, kNoCard - 1);
    if (!value) {
        // A cut card would be another person's card.
        if (dropped)
            *dropped = true;
        return none;
    }
    if (*value == 0)
        return none;
    Card card {};
    putBigEndian(card.data(), *value, 4);
    return card;
}

QString decodeCard(const std::uint8_t* field)
{
    const std::uint64_t value = bigEndian(field, 4);
    if (value == kNoCard || value == 0)
        return QString();
    return QString::number(value);
}

QByteArray encodeName(const QString& name, bool wide, const TerminalCodePage& codePage)
{
    QByteArray field(NameBytes * (wide ? 2 : 1), '\0');
    if (!wide) {
        const QByteArray bytes = codePage.encode(name, NameBytes);
        std::memcpy(field.data(), bytes.constData(), std::size_t(bytes.size()));
        return field;
    }
    int units = std::min<int>(int(name.size()), NameBytes);
    // The tenth unit may be the first half of a pair: then the pair stays out.
    if (units == NameBytes && name.at(units - 1).isHighSurrogate())
        --units;
    for (int i = 0; i < units; ++i) {
        const char16_t u = name.at(i).unicode();
        field[2 * i] = char(u >> 8);
        field[2 * i + 1] = char(u & 0xFF);
    }
    return field;
}

QString decodeName(const std::uint8_t* field, bool wide, const TerminalCodePage& codePage)
{
    if (!wide) {
        int n = 0;
        while (n < NameBytes && field[n] != 0)
            ++n;
        return codePage.decode(QByteArray(reinterpret_cast<const char*>(field), n));
    }
    QString name;
    for (int i = 0; i < NameBytes; ++i) {
        const char16_t u = char16_t(field[2 * i] << 8 | field[2 * i + 1]);
        if (u == 0)
            break;
        name += QChar(u);
    }
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1); // half a character
    return name;
}

QByteArray build(const TerminalUserFields& f, bool wide, const TerminalCodePage& codePage,
                 TerminalUserDropped* dropped)
{
    TerminalUserDropped lost;
    if (dropped)
        *dropped = lost;
    if (!fitsEmployeeId(f.employeeId))
        return {};
    const int e = wide ? NameBytes : 0;
    QByteArray record(recordSize(wide), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(record.data());
    putBigEndian(p, std::uint64_t(f.employeeId), 5);
    const Password pin = encodePassword(f.password, &lost.password);
    std::memcpy(p + 5, pin.data(), pin.size());
    const Card card = encodeCard(f.card, &lost.card);
    std::memcpy(p + 8, card.data(), card.size());
    const QByteArray name = encodeName(f.name, wide, codePage);
    std::memcpy(p + 12, name.constData(), std::size_t(name.size()));
    p[22 + e] = std::uint8_t(f.dept);
    p[23 + e] = std::uint8_t(f.group);
    p[28 + e] = 0xFF;
    p[29 + e] = std::uint8_t(0x40 | (f.mgFlag == 1 ? 0x80 : 0) | (p[8] != 0 ? 0x10 : 0));
    if (dropped)
        *dropped = lost;
    return record;
}

TerminalUser parse(const std::uint8_t* p, bool wide, const TerminalCodePage& codePage)
{
    const int e = wide ? NameBytes : 0;
    TerminalUser u;
    u.employeeId = bigEndian(p, 5);
    u.password = decodePassword(p + 5);
    u.card = decodeCard(p + 8);
    u.name = decodeName(p + 12, wide, codePage);
    u.dept = p[22 + e];
    u.group = p[23 + e];
    u.attendanceMode = p[24 + e];
    u.setting = p[25 + e];
    u.fingers = p[26 + e];
    u.admin = (p[29 + e] & 0xC0) == 0xC0 ? 1 : 0;
    return u;
}

QVector<TerminalUser> parseReply(const QByteArray& data, bool wide, const TerminalCodePage& codePage)
{
    QVector<TerminalUser> users;
    if (data.isEmpty())
        return users;
    const int size = recordSize(wide);
    const int claimed = std::uint8_t(data.at(0));
    const int present = int((data.size() - 1) / size);
    const int count = std::min(claimed, present);
    users.reserve(count);
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData()) + 1;
    for (int i = 0; i < count; ++i)
        users.append(parse(p + i * size, wide, codePage));
    return users;
}

} // namespace TerminalUserRecord
