#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <optional>

// The terminal's record of one user, as the user commands carry it and as the flash-disk
// employee files hold it. 30 bytes, or 40 when the terminal keeps wide names (E = 10);
// numbers big-endian:
//
//   0      5  employee ID (1 .. 2^31 - 1 for the program)
//   5      3  password: FF .. = none; else high nibble of byte 0 = number of digits (1..15),
//             the other 20 bits = the PIN's value, so leading zeros survive
//   8      4  card number; FF FF FF FF = none
//   12  10+E  name: 10 bytes in the terminal code page, or 10 UTF-16BE characters; zero-filled
//   22+E   1  department      23+E  1  group         24+E  1  attendance mode
//   25+E   1  a setting byte  26+E  1  enrolled fingers (bit 0 finger 1, bit 1 finger 2)
//   27+E   1  not read (written 00)                  28+E  1  not read (written FF)
//   29+E   1  flags: 0x40, + 0x80 administrator, + 0x10 when the first card byte is not 0;
//             read back, bits 7 and 6 both set mean administrator
//
// Nothing is ever cut to fit: a password or card the record cannot carry goes as "none", and
// a name is cut only between characters.

namespace TerminalUserRecord {

constexpr int NarrowSize = 30;
constexpr int WideSize = 40;
constexpr int NameBytes = 10;      // narrow: bytes; wide: UTF-16 characters
constexpr int NarrowBatch = 12;    // users per request, so a batch fits the frame buffers
constexpr int WideBatch = 8;
constexpr std::int64_t MaxEmployeeId = 0x7FFFFFFF;

constexpr int recordSize(bool wide) { return wide ? WideSize : NarrowSize; }
constexpr int batchSize(bool wide) { return wide ? WideBatch : NarrowBatch; }

// Employee IDs the program and the terminal both hold: 1 .. 2^31 - 1.
constexpr bool fitsEmployeeId(std::int64_t id) { return id >= 1 && id <= MaxEmployeeId; }

} // namespace TerminalUserRecord

// The code page of the names in narrow records; the settings key SYSCONTROL/TerminalCodePage
// names it ("CP1252" when not set; "CP936" for terminals with Chinese names). Conversions go
// through iconv. Not thread-safe: one per thread.
class TerminalCodePage
{
public:
    static constexpr const char* DefaultName = "CP1252";
    static constexpr const char* SettingsKey = "TerminalCodePage";

    // A name iconv does not know falls back to CP1252; isValid() then says so.
    explicit TerminalCodePage(const QString& name = QLatin1String(DefaultName));
    ~TerminalCodePage();
    TerminalCodePage(const TerminalCodePage&) = delete;
    TerminalCodePage& operator=(const TerminalCodePage&) = delete;

    // The code page the settings file in appDir names (section SYSCONTROL).
    static QString configuredName(const QString& appDir);

    bool isValid() const { return m_valid; }
    QString name() const { return m_name; }

    // As many whole characters of text as fit in maxBytes; a character the code page lacks
    // becomes "?".
    QByteArray encode(const QString& text, int maxBytes) const;
    // Bytes to text; an incomplete character at the end is dropped, an invalid byte becomes
    // U+FFFD.
    QString decode(const QByteArray& bytes) const;

private:
    void open(const QByteArray& name);

    QString m_name;
    bool m_valid = false;
    void* m_toTerminal = nullptr;   // iconv_t, UTF-32 to the code page
    void* m_fromTerminal = nullptr; // iconv_t, the code page to UTF-32
};

// What the program writes into a record.
struct TerminalUserFields {
    std::int64_t employeeId = 0;
    QString name;
    QString password;  // digits as typed; empty: none
    QString card;      // decimal; empty, "0" or a value of 0: none
    int mgFlag = 0;    // 1: administrator
    int dept = 0;
    int group = 0;
};

// A user as a record holds him.
struct TerminalUser {
    std::uint64_t employeeId = 0; // 40 bits as they came
    QString password;
    QString card;
    QString name;
    int dept = 0;
    int group = 0;
    int attendanceMode = 0;
    int setting = 0;   // the byte after the attendance mode, kept as it came
    int fingers = 0;   // bit 0 finger 1, bit 1 finger 2
    int admin = 0;     // 1: bits 7 and 6 of the flags both set
};

// Why a field went as "none" although the employee has one.
struct TerminalUserDropped {
    bool password = false;
    bool card = false;
    bool any() const { return password || card; }
};

namespace TerminalUserRecord {

using Password = std::array<std::uint8_t, 3>;
using Card = std::array<std::uint8_t, 4>;

// The password field of a text: FF FF FF for an empty text and for one the field cannot carry
// (not only ASCII digits, more than 15 digits, a value above 1,048,575); *dropped tells the
// latter.
Password encodePassword(const QString& text, bool* dropped = nullptr);
// The PIN of a password field: its value padded with zeros to the digit count, or its last
// digit-count digits when the value has more; empty for FF.
QString decodePassword(const std::uint8_t* field);

// The card field of a decimal text: FF FF FF FF for an empty text, a value of 0 and a text the
// field cannot carry (not only ASCII digits, 0xFFFFFFFF or more); *dropped tells the latter.
Card encodeCard(const QString& text, bool* dropped = nullptr);
// Empty for FF FF FF FF and for 0.
QString decodeCard(const std::uint8_t* field);

// The name field (10 + E bytes): narrow names in the code page, cut to whole characters within
// 10 bytes; wide names as up to 10 UTF-16BE code units, never splitting a surrogate pair.
QByteArray encodeName(const QString& name, bool wide, const TerminalCodePage& codePage);
// Up to the first zero byte (narrow) or zero character (wide).
QString decodeName(const std::uint8_t* field, bool wide, const TerminalCodePage& codePage);

// The whole record; empty when the employee ID is outside 1 .. 2^31 - 1.
QByteArray build(const TerminalUserFields& fields, bool wide, const TerminalCodePage& codePage,
                 TerminalUserDropped* dropped = nullptr);
// One record at `bytes` (recordSize(wide) bytes).
TerminalUser parse(const std::uint8_t* bytes, bool wide, const TerminalCodePage& codePage);

// The users of a read-users reply: the count byte, then the records. Only whole records the
// data hold are read, however many the count byte claims.
QVector<TerminalUser> parseReply(const QByteArray& replyData, bool wide, const TerminalCodePage& codePage);

} // namespace TerminalUserRecord
