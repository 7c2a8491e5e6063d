/*
 * Pins the terminal's user record to literal bytes, in both directions. A record holds a 5-byte
 * id, a 3-byte password, a 4-byte card, a name of 10 bytes (narrow) or 20 bytes (wide), and 8
 * closing bytes, which makes 30 or 40 in all. The tests first check whole records, then each
 * field's encoder and decoder with its limits, and last the splitting of a reply into records.
 * Numbers are stored high byte first.
 */
#include "TerminalUserRecord.h"

#include "IniFile.h"
#include "TempAppDir.h"

#include <gtest/gtest.h>

namespace Rec = TerminalUserRecord;

namespace {

// Spaces only group the expected bytes by field and are removed before decoding.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The length is passed explicitly, so zero bytes inside the array are kept.
template<std::size_t N>
QByteArray bytesOf(const std::array<std::uint8_t, N>& a)
{
    return QByteArray(reinterpret_cast<const char*>(a.data()), int(N));
}

// The pointer borrows the array's memory. With a temporary, as in raw(hex(...)), it is valid only
// until the end of the full expression.
const std::uint8_t* raw(const QByteArray& b)
{
    return reinterpret_cast<const std::uint8_t*>(b.constData());
}

} // namespace

TEST(UserRecord, BothLayoutsByteForByte)
{
    const TerminalCodePage cp;
    TerminalUserFields admin;
    admin.employeeId = 123456;
    admin.name = QStringLiteral("Ann");
    admin.password = QStringLiteral("0042");
    admin.card = QStringLiteral("123456");
    admin.mgFlag = 1;
    // 123456 is 0x01E240, and the password 0042 becomes 4 digits and the value 0x2A. The name is
    // filled up with zeros to ten bytes.
    EXPECT_EQ(Rec::build(admin, false, cp),
              hex("0000 01E2 40" "40 002A" "0001 E240" "416E 6E00 0000 0000 0000" "0000 0000 0000 FF C0"));

    TerminalUserFields plain;
    plain.employeeId = 7;
    plain.name = QString::fromUtf8("Zoë");
    // A missing password or card is written as all FF bytes. The wide name holds UTF-16 units,
    // high byte first, filled up to 20 bytes.
    EXPECT_EQ(Rec::build(plain, true, cp),
              hex("0000 0000 07" "FFFF FF" "FFFF FFFF" "005A 006F 00EB" "0000 0000 0000 0000 0000 0000 0000"
                  "0000 0000 0000 FF 50"));

    // Read back: the settings bytes come through, the two unread ones do not matter.
    QByteArray wire = hex("0000 01E2 40" "40 002A" "0001 E240" "416E 6E00 0000 0000 0000" "0102 0304 0399 77 C0");
    const TerminalUser u = Rec::parse(raw(wire), false, cp);
    EXPECT_EQ(u.employeeId, 123456u);
    EXPECT_EQ(u.password, "0042");
    EXPECT_EQ(u.card, "123456");
    EXPECT_EQ(u.name, "Ann");
    EXPECT_EQ(u.dept, 1);
    EXPECT_EQ(u.group, 2);
    EXPECT_EQ(u.attendanceMode, 3);
    EXPECT_EQ(u.setting, 4);
    EXPECT_EQ(u.fingers, 3);
    EXPECT_EQ(u.admin, 1);
}

TEST(UserRecord, IdsOutsideWhatTheProgramKeepsBuildNothing)
{
    const TerminalCodePage cp;
    // 0x80000000 would fit into the five id bytes but is one above the highest accepted id, while
    // 1 << 40 needs a 41st bit.
    for (const std::int64_t id : {std::int64_t(0), std::int64_t(-5), std::int64_t(0x80000000), std::int64_t(1) << 40}) {
        TerminalUserFields f;
        f.employeeId = id;
        EXPECT_TRUE(Rec::build(f, false, cp).isEmpty()) << id;
    }
    TerminalUserFields last;
    last.employeeId = 0x7FFFFFFF;
    EXPECT_EQ(Rec::build(last, false, cp).left(5), hex("00 7FFF FFFF"));
}

TEST(UserRecord, PasswordsTravelWithTheirLeadingZerosOrNotAtAll)
{
    struct Case {
        const char* text;
        const char* wire;
        bool dropped;
    };
    // The top four bits hold the number of digits and the other 20 bits the value, which is how
    // leading zeros survive: 1234 is 0x4D2 with four digits, so 4004D2.
    const Case cases[] = {
        {"", "FFFFFF", false},
        {"1234", "4004D2", false},
        {"0042", "40002A", false},
        {"7", "100007", false},
        {"000000000000001", "F00001", false}, // 15 digits, the most the nibble holds
        {"1048575", "7FFFFF", false},         // the largest value of 20 bits
        {"1048576", "FFFFFF", true},          // never cut to other bits
        {"0000000000000001", "FFFFFF", true}, // 16 digits
        {"12a4", "FFFFFF", true},
        {" 123", "FFFFFF", true},
        {"+12", "FFFFFF", true},
        {"\u0661\u0662", "FFFFFF", true},     // digits, but not ASCII ones
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected result proves that the encoder sets the flag
        // in both directions.
        bool dropped = !c.dropped;
        EXPECT_EQ(bytesOf(Rec::encodePassword(QString::fromUtf8(c.text), &dropped)), hex(c.wire)) << c.text;
        EXPECT_EQ(dropped, c.dropped) << c.text;
    }

    struct Read {
        const char* wire;
        const char* text;
    };
    // The value is padded with zeros or cut from the left to the digit count: 40002A is 42 with
    // four digits, so 0042, while 2004D2 is 1234 with two digits, so 34.
    const Read reads[] = {
        {"FF1234", ""},          // no password, whatever follows
        {"4004D2", "1234"},
        {"40002A", "0042"},
        {"F00001", "000000000000001"}, // every leading zero comes back
        {"2004D2", "34"},        // more digits than the count: the last count digits
        {"000000", ""},
    };
    for (const Read& r : reads)
        EXPECT_EQ(Rec::decodePassword(raw(hex(r.wire))), QString::fromLatin1(r.text)) << r.wire;
}

TEST(UserRecord, CardsThatDoNotFitAreNeverCut)
{
    struct Case {
        const char* text;
        const char* wire;
        bool dropped;
    };
    // A card is a 32-bit number. Empty and all-zero texts count as no card and are not reported as
    // dropped, whereas a number too large or a text with other characters is.
    const Case cases[] = {
        {"", "FFFFFFFF", false},
        {"0", "FFFFFFFF", false},
        {"000", "FFFFFFFF", false},
        {"123456", "0001E240", false},
        {"4294967294", "FFFFFFFE", false},
        {"4294967295", "FFFFFFFF", true},   // the value that means no card
        {"4294967296", "FFFFFFFF", true},
        {"99999999999999999999999", "FFFFFFFF", true},
        {"12-3", "FFFFFFFF", true},
    };
    for (const Case& c : cases) {
        bool dropped = !c.dropped;
        EXPECT_EQ(bytesOf(Rec::encodeCard(QString::fromLatin1(c.text), &dropped)), hex(c.wire)) << c.text;
        EXPECT_EQ(dropped, c.dropped) << c.text;
    }
    // Both 0 and the all-FF pattern read back as no card.
    EXPECT_EQ(Rec::decodeCard(raw(hex("00000000"))), "");
    EXPECT_EQ(Rec::decodeCard(raw(hex("FFFFFFFF"))), "");
    EXPECT_EQ(Rec::decodeCard(raw(hex("0001E240"))), "123456");
    EXPECT_EQ(Rec::decodeCard(raw(hex("FFFFFFFE"))), "4294967294");

    // The dropped fields are told, and the rest of the record is still written.
    const TerminalCodePage cp;
    TerminalUserFields f;
    f.employeeId = 9;
    f.password = "12x";
    f.card = "4294967295";
    TerminalUserDropped dropped;
    const QByteArray record = Rec::build(f, false, cp, &dropped);
    EXPECT_TRUE(dropped.password);
    EXPECT_TRUE(dropped.card);
    // Offset 5 skips the id; the next seven bytes are the password and the card.
    EXPECT_EQ(record.mid(5, 7), hex("FFFFFF FFFFFFFF"));
}

TEST(UserRecord, FlagsByte)
{
    const TerminalCodePage cp;
    struct Case {
        int mgFlag;
        const char* card;
        std::uint8_t flags;
    };
    // 0x40 is set in every case, 0x80 only for mgFlag 1, so a value of 2 gives no admin. 0x10
    // marks a missing card or one above 16777215, the largest 24-bit number.
    const Case cases[] = {
        {1, "123456", 0xC0}, {0, "", 0x50}, {1, "", 0xD0}, {0, "16777216", 0x50}, {0, "16777215", 0x40}, {2, "5", 0x40},
    };
    for (const Case& c : cases) {
        TerminalUserFields f;
        f.employeeId = 1;
        f.mgFlag = c.mgFlag;
        f.card = QString::fromLatin1(c.card);
        EXPECT_EQ(std::uint8_t(Rec::build(f, false, cp).at(29)), c.flags) << c.mgFlag << " " << c.card;
    }
    // Reading back takes 0x80 and 0x40 together as admin; either one alone is not enough, and 0x10
    // makes no difference.
    for (const auto& [flags, admin] : {std::pair {0x80, 0}, {0xC0, 1}, {0xD0, 1}, {0x40, 0}, {0x50, 0}}) {
        QByteArray wire(30, '\0');
        wire[29] = char(flags);
        EXPECT_EQ(Rec::parse(raw(wire), false, cp).admin, admin) << flags;
    }
}

TEST(UserRecord, NamesAreCutBetweenCharacters)
{
    const TerminalCodePage western;
    const TerminalCodePage chinese(QStringLiteral("CP936"));
    ASSERT_TRUE(chinese.isValid());
    struct Case {
        const TerminalCodePage* cp;
        const char* name;
        bool wide;
        const char* field;
    };
    // The limit is ten bytes, or ten UTF-16 units when wide. "A" and four Chinese characters take
    // nine bytes, so the fifth is left out and a zero fills the gap. The emoji needs two units: it
    // fits after eight letters but not after nine.
    const Case cases[] = {
        {&western, "Zoë Müller", false, "5A6FEB204DFC6C6C6572"},
        {&western, "ABCDEFGHIJKL", false, "4142434445464748494A"},
        {&western, "Łukasz", false, "3F756B61737A00000000"},     // no Ł in the code page
        {&chinese, "张伟明张伟", false, "D5C5CEB0C3F7D5C5CEB0"},     // five characters, ten bytes
        {&chinese, "A张伟明张伟", false, "41D5C5CEB0C3F7D5C500"},    // the fifth would be cut in half
        {&western, "ABCDEFGH😀", true, "00410042004300440045004600470048D83DDE00"},
        {&western, "ABCDEFGHI😀", true, "004100420043004400450046004700480049" "0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rec::encodeName(QString::fromUtf8(c.name), c.wide, *c.cp), hex(c.field)) << c.name;

    // The last D5 begins a two-byte character whose second byte is missing, so it is dropped.
    EXPECT_EQ(Rec::decodeName(raw(hex("D5C5CEB0C3F741D5" "0000")), false, chinese), QString::fromUtf8("张伟明A"));
    // A zero ends the name, so the 41 behind it is not read.
    EXPECT_EQ(Rec::decodeName(raw(hex("5A6FEB0041")), false, western), QString::fromUtf8("Zoë"));
    EXPECT_EQ(Rec::decodeName(raw(hex("4142434445464748494A")), false, western), "ABCDEFGHIJ");
    // The trailing D83D is half of a surrogate pair and is left out.
    EXPECT_EQ(Rec::decodeName(raw(hex("00410042004300440045004600470048" "0049D83D")), true, western), "ABCDEFGHI");
    EXPECT_EQ(Rec::decodeName(raw(hex("005A006F00EB0000004100420043004400450046")), true, western),
              QString::fromUtf8("Zoë"));
}

TEST(UserRecord, TheCodePageComesFromTheSettingsAndFallsBackToWestern)
{
    TempAppDir dir;
    EXPECT_EQ(TerminalCodePage::configuredName(dir.path()), "CP1252");
    // The spaces around the value must be trimmed when the name is read.
    ASSERT_TRUE(IniFile::writeValue(dir.file("Chronex.ini"), "SYSCONTROL", "TerminalCodePage", " CP936 "));
    EXPECT_EQ(TerminalCodePage::configuredName(dir.path()), "CP936");

    // An unknown name makes isValid() false, yet the object still encodes as CP1252.
    const TerminalCodePage unknown(QStringLiteral("CP-NOPE"));
    EXPECT_FALSE(unknown.isValid());
    EXPECT_EQ(unknown.name(), "CP1252");
    EXPECT_EQ(unknown.encode(QString::fromUtf8("é"), 10), hex("E9"));
}

TEST(UserRecord, AReplyGivesOnlyTheWholeRecordsItHolds)
{
    const TerminalCodePage cp;
    QByteArray record(30, '\0');
    // Byte 4 is the lowest byte of the id, so each record reads as employee 5.
    record[4] = 5;
    record[5] = char(0xFF);
    struct Case {
        int countByte;
        int records;
        int extraBytes;
        int parsed;
    };
    // The smaller of the announced count and the whole records present wins: 12 announced with two
    // present gives 2, and 29 extra bytes are one short of a record. The count of 255 must be read
    // as unsigned.
    const Case cases[] = {{3, 3, 0, 3}, {12, 2, 0, 2}, {2, 2, 29, 2}, {255, 19, 0, 19}, {1, 0, 29, 0}, {0, 4, 0, 0}};
    for (const Case& c : cases) {
        QByteArray data(1, char(c.countByte));
        for (int i = 0; i < c.records; ++i)
            data += record;
        data += QByteArray(c.extraBytes, '\x01');
        const QVector<TerminalUser> users = Rec::parseReply(data, false, cp);
        EXPECT_EQ(users.size(), c.parsed) << c.countByte << " " << c.records;
        for (const TerminalUser& u : users)
            EXPECT_EQ(u.employeeId, 5u);
    }
    // Empty data lacks even the count byte and gives no users.
    EXPECT_TRUE(Rec::parseReply(QByteArray(), false, cp).isEmpty());
}
