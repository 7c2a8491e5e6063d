// The transfer file layouts against bytes written out by hand.
#include "FlashRecordImport.h"
#include "FlashUserRecord.h"
#include "TerminalUserRecord.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

const std::uint8_t* raw(const QByteArray& b)
{
    return reinterpret_cast<const std::uint8_t*>(b.constData());
}

TerminalUserFields fields(std::int64_t id, const char* name, const char* pwd, const char* card, int mgFlag)
{
    TerminalUserFields f;
    f.employeeId = id;
    f.name = QString::fromUtf8(name);
    f.password = QString::fromUtf8(pwd);
    f.card = QString::fromUtf8(card);
    f.mgFlag = mgFlag;
    return f;
}

} // namespace

TEST(FlashLayouts, ClockRecordsReadAsWrittenByTheTerminal)
{
    struct Case {
        const char* bytes;
        std::int32_t id;
        const char* time;
        const char* type;
    };
    const Case cases[] = {
        {"0000 0000 07" "0000 0000" "00" "00" "000000", 7, "2000-01-02 00:00:00", "0"},
        {"0000 0000 07" "0001 517F" "FF" "01" "FFFFFF", 7, "2000-01-02 23:59:59", "1"},
        {"00 0001 E240" "0001 5180" "00" "07" "000000", 123456, "2000-01-03 00:00:00", "7"},
        {"00 7FFF FFFF" "2D78 7C6F" "00" "09" "000000", 0x7FFFFFFF, "2024-03-05 12:34:55", "9"},
        // The one-character column holds no larger type: such punches count as on duty.
        {"0000 0000 07" "0000 0000" "00" "0C" "000000", 7, "2000-01-02 00:00:00", "0"},
        {"0000 0000 07" "0000 0000" "00" "C8" "000000", 7, "2000-01-02 00:00:00", "0"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = hex(c.bytes);
        ASSERT_EQ(bytes.size(), 14);
        const auto r = DecodeFlashClockRecord(bytes.constData());
        ASSERT_TRUE(r) << c.bytes;
        EXPECT_EQ(r->employeeId, c.id) << c.bytes;
        EXPECT_EQ(r->checkTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QLatin1String(c.time)) << c.bytes;
        EXPECT_EQ(r->checkType, QLatin1String(c.type)) << c.bytes;
    }
    for (const char* tooLarge : {"00 8000 0000" "0000 0000 00 00 000000", "01 0000 0001" "0000 0000 00 00 000000"})
        EXPECT_FALSE(DecodeFlashClockRecord(hex(tooLarge).constData())) << tooLarge;
}

TEST(FlashLayouts, UserRecordsWrittenByteForByte)
{
    const TerminalCodePage cp;
    struct Case {
        TerminalUserFields fields;
        bool wide;
        const char* bytes;
        bool passwordDropped;
    };
    const Case cases[] = {
        // An administrator with a card whose first byte is set: 0xD0.
        {fields(123456, "Ann", "0042", "305419896", 1), false,
         "0000 01E2 40" "40 002A" "1234 5678" "416E 6E00 0000 0000 0000" "00" "01" "000000" "D0", false},
        // The same with a card below 2^24: 0xC0.
        {fields(123456, "Ann", "0042", "4660", 1), false,
         "0000 01E2 40" "40 002A" "0000 1234" "416E 6E00 0000 0000 0000" "00" "01" "000000" "C0", false},
        // No password, no card, not an administrator: FF from byte 5 to 11, flags 0x40.
        {fields(7, "", "", "", 0), false,
         "0000 0000 07" "FF FFFF" "FFFF FFFF" "0000 0000 0000 0000 0000" "00" "01" "000000" "40", false},
        // Five digits with two leading zeros keep their count.
        {fields(7, "Bo", "00123", "0", 0), false,
         "0000 0000 07" "50 007B" "FFFF FFFF" "426F 0000 0000 0000 0000" "00" "01" "000000" "40", false},
        // Eight digits do not fit 20 bits: none, never cut; the wide record has 28 bits for them.
        {fields(7, "Zo\xC3\xAB", "12345678", "", 0), false,
         "0000 0000 07" "FF FFFF" "FFFF FFFF" "5A6F EB00 0000 0000 0000" "00" "01" "000000" "40", true},
        {fields(7, "Zo\xC3\xAB", "12345678", "", 0), true,
         "0000 0000 07" "80BC 614E" "FFFF FFFF" "005A 006F 00EB 0000 0000 0000 0000 0000 0000 0000" "00" "01" "000000"
         "40", false},
        // The wide field's largest PIN, and the first it cannot carry.
        {fields(7, "", "268435455", "", 0), true,
         "0000 0000 07" "9FFF FFFF" "FFFF FFFF" "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000" "00" "01" "000000"
         "40", false},
        {fields(7, "", "268435456", "", 0), true,
         "0000 0000 07" "FFFF FFFF" "FFFF FFFF" "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000" "00" "01" "000000"
         "40", true},
        {fields(2147483647, "Administrat0r", "", "4294967294", 1), true,
         "00 7FFF FFFF" "FFFF FFFF" "FFFF FFFE" "0041 0064 006D 0069 006E 0069 0073 0074 0072 0061" "00" "01" "000000"
         "D0", false},
    };
    for (const Case& c : cases) {
        TerminalUserDropped dropped;
        const QByteArray record = FlashUserRecord::build(c.fields, c.wide, cp, &dropped);
        EXPECT_EQ(record.toHex(' '), hex(c.bytes).toHex(' ')) << c.bytes;
        EXPECT_EQ(record.size(), c.wide ? 39 : 28);
        EXPECT_EQ(dropped.password, c.passwordDropped) << c.bytes;
    }
    // A card the field cannot carry goes as none too, and no flag bit follows it.
    TerminalUserDropped dropped;
    const QByteArray record = FlashUserRecord::build(fields(9, "", "", "4294967296", 0), false, cp, &dropped);
    EXPECT_EQ(record.mid(8, 4), hex("FFFF FFFF"));
    EXPECT_EQ(std::uint8_t(record.at(27)), 0x40);
    EXPECT_TRUE(dropped.card);
    for (const std::int64_t id : {std::int64_t(0), std::int64_t(0x80000000)})
        EXPECT_TRUE(FlashUserRecord::build(fields(id, "", "", "", 0), true, cp).isEmpty()) << id;
}

TEST(FlashLayouts, UserRecordsReadAsTheTerminalWritesThem)
{
    const TerminalCodePage cp;
    struct Case {
        bool wide;
        const char* bytes;
        std::uint64_t id;
        const char* password;
        const char* card;
        const char* name;
        int admin;
    };
    const Case cases[] = {
        // Department, group and the reserved bytes are not read.
        {false, "0000 01E2 40" "40 002A" "0001 E240" "416E 6E00 0000 0000 0000" "05" "07" "ABCDEF" "C0", 123456, "0042",
         "123456", "Ann", 1},
        // A digit count above the value's digits pads it, below cuts it to its last digits.
        {false, "0000 0000 07" "50 007B" "0000 0000" "0000 0000 0000 0000 0000" "00" "01" "000000" "BF", 7, "00123", "", "",
         0},
        {false, "0000 0000 07" "20 007B" "FFFF FFFF" "0000 0000 0000 0000 0000" "00" "01" "000000" "FF", 7, "23", "", "", 1},
        // Eight digits of the value 5 come back whole, so a PIN survives the round trip.
        {false, "0000 0000 07" "80 0005" "FFFF FFFF" "4142 4344 4546 4748 494A" "00" "01" "000000" "40", 7, "00000005", "",
         "ABCDEFGHIJ", 0},
        // FF in the first password byte is none, whatever follows.
        {false, "0000 0000 07" "FF 1234" "FFFF FFFF" "0000 0000 0000 0000 0000" "00" "01" "000000" "D0", 7, "", "", "", 1},
        {true, "0000 0000 07" "80BC 614E" "0000 3039" "005A 006F 00EB 0000 0041 0042 0000 0000 0000 0000" "00" "01" "000000"
         "40", 7, "12345678", "12345", "Zo\xC3\xAB", 0},
        {true, "00 8000 0000" "FF00 0000" "FFFF FFFF" "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000" "00" "01" "000000"
         "C0", 0x80000000u, "", "", "", 1},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = hex(c.bytes);
        ASSERT_EQ(bytes.size(), c.wide ? 39 : 28) << c.bytes;
        const FlashUserRecord::User u = FlashUserRecord::parse(raw(bytes), c.wide, cp);
        EXPECT_EQ(u.employeeId, c.id) << c.bytes;
        EXPECT_EQ(u.password, QLatin1String(c.password)) << c.bytes;
        EXPECT_EQ(u.card, QLatin1String(c.card)) << c.bytes;
        EXPECT_EQ(u.name, QString::fromUtf8(c.name)) << c.bytes;
        EXPECT_EQ(u.admin, c.admin) << c.bytes;
    }
}
