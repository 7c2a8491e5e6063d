/*
 * Checks the exact bytes that terminal commands send and how they read fixed replies. A scripted
 * USB device records each written block and hands out prepared replies, so neither direction
 * passes through the emulator. The table test gives each command one reply and compares both its
 * result and its request; the log test reads the text that the same exchange leaves behind. The
 * fixture owns the two block lists and the device only refers to them, so a test can change them
 * while the link is open.
 */
#include "SimDevice.h"
#include "TerminalCommands.h"
#include "TerminalOperations.h"
#include "../TerminalTestSupport.h"

#include "LanguageFile.h"
#include "Prompts.h"

#include <cstring>
#include <functional>

using namespace TerminalFrame;

// What real terminals send and expect, byte for byte. The frames below were worked out by hand
// (checksums with a separate CRC-16/MCRF4XX routine), so they do not lean on the frame builder.

namespace {

// A terminal on USB that hands back the scripted reply blocks in order and keeps what was written.
class ScriptedTerminal final : public SimVendorDevice
{
public:
    // Both lists are held by reference and must outlive the device.
    ScriptedTerminal(QList<QByteArray>& written, QList<QByteArray>& replies) : m_written(written), m_replies(replies) {}

protected:
    bool onWriteBlock(const std::uint8_t* bytes, int length) override
    {
        m_written.append(QByteArray(reinterpret_cast<const char*>(bytes), length));
        return true;
    }
    bool onReadBlock(std::uint8_t* buffer, int length) override
    {
        // With the script used up the read fails, so a command that asks for more than it was
        // given ends in an error.
        if (m_replies.isEmpty())
            return false;
        const QByteArray reply = m_replies.takeFirst();
        // The block is cleared before the copy, so a reply shorter than the requested length is
        // followed by zeros, not by old buffer content. A longer one is cut at that length.
        std::memset(buffer, 0, static_cast<std::size_t>(length));
        std::memcpy(buffer, reply.constData(), static_cast<std::size_t>(std::min<int>(length, int(reply.size()))));
        return true;
    }

private:
    QList<QByteArray>& m_written;
    QList<QByteArray>& m_replies;
};

class NoPrompts : public Prompts
{
public:
    void notice(const QString&, const QString&, Icon) override {}
    bool question(const QString&, const QString&) override { return true; }
};

QString hexOf(const std::uint8_t* bytes, int count)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), count).toHex().toUpper());
}

QString octets(const std::array<std::uint8_t, 4>& o)
{
    return QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]);
}

constexpr std::uint64_t kId = 0x01020304; // 16909060: every ID byte tells its place

// The terminal's settings with a different value in every byte, in the order the program holds them.
NetConfig distinctConfig()
{
    // The decimal fields continue the run of the hexadecimal ones: 15 is 0x0F and 22 is 0x16. With
    // the two bytes of Port the 27 bytes run from 0x01 to 0x1B, so a swapped or shifted field
    // shows up in the request.
    NetConfig c;
    c.IpAddress = {1, 2, 3, 4};
    c.SubnetMask = {5, 6, 7, 8};
    c.Mac = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
    c.Gateway = {15, 16, 17, 18};
    c.ServerIp = {19, 20, 21, 22};
    c.Reserved1 = 0x17;
    c.Port = 0x1819;
    c.WorkMode = 0x1A;
    c.Reserved2 = 0x1B;
    return c;
}

} // namespace

class WireBytesTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        // The device is made by this factory, with the fixture's lists passed in, so a test
        // reaches the script without holding the device itself.
        drives.addDrive(QStringLiteral("sr0"), [this] { return std::make_unique<ScriptedTerminal>(written, replies); });
        // The link and the commands use the same ID, the one written into the expected requests.
        link.CurrentTerminal.TerminalId = std::int64_t(kId);
        ASSERT_TRUE(link.OpenTerminal());
    }

    // These lists and the drive provider stand above the link, so they are destroyed after it and
    // the device's references stay valid for as long as the link exists.
    QList<QByteArray> written;
    QList<QByteArray> replies;
    SimDriveProvider drives;
    TerminalLink link {log, &drives, nullptr, FastLinkSettings()};
    LanguageFile language {dir.path(), QStringLiteral("English")};
    NoPrompts prompts;
    ProgressMemo memo {[](const QString&) {}, &clock, &language};
};

TEST_F(WireBytesTest, RequestsAndRepliesOfEverySingleCommand)
{
    struct Case {
        const char* name;
        std::function<QString(TerminalLink&)> run; // the result and what the command read
        const char* request;
        const char* reply;
        const char* expected;
    };
    // Puts the command's result in front of what it read, so one text comparison covers both.
    const auto flag = [](bool ok) { return QString::fromLatin1(ok ? "true" : "false"); };
    // A request is A5, four ID bytes, the command, a two-byte length, the data and a two-byte
    // checksum. A reply sets the top bit of the command (24 comes back as A4) and has an
    // acknowledgement byte before the length. So A4 00 0010 announces an accepted answer with 16
    // data bytes. Rows run in order on one link, and what a command stores in the link is still
    // there for the next row.
    const Case cases[] = {
        {"serial number",
         [&](TerminalLink& l) {
             QString serial;
             const bool ok = GetSerialNumber(l, kId, serial);
             return flag(ok) + u' ' + serial;
         },
         "A501020304240000060E", "A501020304A4000010534E2D303132333435363738394142437BCD", "true SN-0123456789ABC"},
        {"serial number ends at its zero byte",
         [&](TerminalLink& l) {
             // The data is still 16 bytes long, but the text stops at the zero after SN7; the
             // filler behind it must not reach the result.
             QString serial;
             const bool ok = GetSerialNumber(l, kId, serial);
             return flag(ok) + u' ' + serial;
         },
         "A501020304240000060E", "A501020304A4000010534E3700787978797879787978797879AF7D", "true SN7"},
        {"device information",
         [&](TerminalLink& l) {
             // All 16 bytes are compared, including the zeros in the middle: this reply is raw
             // data and does not end at a zero byte.
             DeviceInfo info {};
             const bool ok = GetDeviceInfo(l, kId, info);
             return flag(ok) + u' ' + hexOf(info.data(), 16);
         },
         "A501020304300000F2E8", "A501020304B000001056322E3035000000414243444546474814CB",
         "true 56322E30350000004142434445464748"},
        {"clock",
         [&](TerminalLink& l) {
             // The year travels as its offset from 2000, so 2026-03-05 14:07:09 becomes the six
             // bytes 1A 03 05 0E 07 09.
             return flag(SetTerminalTime(l, kId, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC)));
         },
         "A5010203043900061A03050E07093E0B", "A501020304B90000007800", "true"},
        {"network settings: wire order into held order",
         [&](TerminalLink& l) {
             // The text prints the gateway before the mask, but on the wire bytes 5 to 8 are the
             // mask and 15 to 18 the gateway. The port is high byte first: 18 19 reads as 0x1819.
             NetConfig c;
             const bool ok = GetNetConfig(l, kId, c, prompts, language);
             return flag(ok) + QStringLiteral(" ip=%1 gateway=%2 mask=%3 mac=%4 server=%5 %6 port=%7 mode=%8 %9")
                                   .arg(octets(c.IpAddress), octets(c.Gateway), octets(c.SubnetMask),
                                        hexOf(c.Mac.data(), 6), octets(c.ServerIp), QString::number(c.Reserved1, 16))
                                   .arg(c.Port, 0, 16)
                                   .arg(c.WorkMode, 0, 16)
                                   .arg(c.Reserved2, 0, 16);
         },
         "A5010203043A0000889B",
         "A501020304BA00001B0102030405060708090A0B0C0D0E0F101112131415161718191A1B1E71",
         "true ip=1.2.3.4 gateway=15.16.17.18 mask=5.6.7.8 mac=090A0B0C0D0E server=19.20.21.22 17 port=1819 mode=1a 1b"},
        {"network settings: held order onto the wire",
         [&](TerminalLink& l) { return flag(SetNetConfig(l, kId, distinctConfig())); },
         "A5010203043B001B0102030405060708090A0B0C0D0E0F101112131415161718191A1BDD60", "A501020304BB0000000E39",
         "true"},
        {"six counts",
         [&](TerminalLink& l) {
             // Each count is three bytes, high byte first: 00 01 2C is 300 and 00 13 88 is 5000.
             // Six of them make the length 0x12, which is 18.
             TerminalCounts n;
             const bool ok = GetTerminalCounts(l, kId, n);
             return flag(ok) + QStringLiteral(" %1 %2 %3 %4 %5 %6")
                                   .arg(n.Employees)
                                   .arg(n.Fingerprints)
                                   .arg(n.Passwords)
                                   .arg(n.Cards)
                                   .arg(n.Records)
                                   .arg(n.NewRecords);
         },
         "A5010203043C0000514D", "A501020304BC00001200012C000078000003000004001388000006B3FD",
         "true 300 120 3 4 5000 6"},
        {"model ends at its zero byte",
         [&](TerminalLink& l) {
             // The model is stored in the link's current terminal, not returned, so it is read
             // from there.
             const bool ok = GetTerminalModel(l, kId);
             return flag(ok) + u' ' + l.CurrentTerminal.Model;
         },
         "A501020304480000E8AE", "A501020304C800000854532D3930300000F23B", "true TS-900"},
        {"model of eight characters",
         [&](TerminalLink& l) {
             // Eight characters fill the field and leave no zero byte, so the length alone has to
             // end the text.
             const bool ok = GetTerminalModel(l, kId);
             return flag(ok) + u' ' + l.CurrentTerminal.Model;
         },
         "A501020304480000E8AE", "A501020304C8000008414243444546474852AD", "true ABCDEFGH"},
        {"model refused by the acknowledgement",
         [&](TerminalLink& l) {
             // Expects the model of the row before: a refused command leaves the stored one as it
             // was. Moving or removing that row changes this result.
             const bool ok = GetTerminalModel(l, kId);
             return flag(ok) + u' ' + l.CurrentTerminal.Model;
         },
         "A501020304480000E8AE", "A501020304C80100005A1C", "false ABCDEFGH"},
        {"user deletion takes any acknowledgement",
         [&](TerminalLink& l) { return flag(DeleteTerminalUser(l, kId, 0x0102030405)); },
         "A5010203044C00060102030405FFD06A", "A501020304CC050000D70D", "true"},
        {"all records cleared",
         [&](TerminalLink& l) { return flag(ClearTerminalRecords(l, kId, memo)); },
         "A5010203044E000400000000433B", "A501020304CE0000001C0D", "true"},
        {"initialised",
         [&](TerminalLink& l) { return flag(InitializeTerminal(l, kId, memo)); },
         "A5010203044F0000ED22", "A501020304CF000000A711", "true"},
        {"initialisation refused by the acknowledgement",
         [&](TerminalLink& l) { return flag(InitializeTerminal(l, kId, memo)); },
         "A5010203044F0000ED22", "A501020304CF0100007B4B", "false"},
        {"initialisation of terminal 1",
         [&](TerminalLink& l) { return flag(InitializeTerminal(l, 1, memo)); },
         "A5000000014F0000F5C6", "A501020304CF000000A711", "true"},
    };
    // Two later rows are easy to misread. The user deletion succeeds although its acknowledgement
    // is 05, while initialisation fails on 01. The last row asks terminal 1 and is answered with
    // ID 01020304, yet counts as a success.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        written.clear();
        // Exactly one reply is ready, so a command that reads a second one fails its row.
        replies = {QByteArray::fromHex(c.reply)};
        EXPECT_EQ(c.run(link).toStdString(), c.expected);
        // Stops here on a wrong count, since first() on an empty list is undefined.
        ASSERT_EQ(written.size(), 1);
        EXPECT_EQ(written.first().toHex().toUpper(), QByteArray(c.request));
    }
}

TEST_F(WireBytesTest, TheLogHoldsTheRequestWithItsTimeAndTheCheckedReply)
{
    log.setEnabled(true);
    replies = {QByteArray::fromHex("A501020304CF000000A711")};
    ASSERT_TRUE(InitializeTerminal(link, kId, memo));
    // Only the request line carries the time, which is the fixture's fixed clock; the reply line
    // starts with a space.
    EXPECT_EQ(logText(), QByteArray("10:04:59  A5 01 02 03 04 4F 00 00 ED 22\r\n"
                                    " A5 01 02 03 04 CF 00 00 00 A7 11\r\n"));

    // A reply that fails its checksum is not logged.
    replies = {QByteArray::fromHex("A501020304CF000000A712")};
    EXPECT_FALSE(InitializeTerminal(link, kId, memo));
    // Two lines come from the first run and one from the second request. The refused reply would
    // have been the fourth.
    EXPECT_EQ(logText().count('\n'), 3);
}
