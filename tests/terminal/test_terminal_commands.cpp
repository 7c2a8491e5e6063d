/*
 * Runs the terminal commands through a TerminalLink to an emulator behind a simulated USB drive.
 * Each test prepares the emulator's state or injects a fault, calls a command, then compares its
 * output, the bytes of the last request and the emulator's new state. Faults are injected before
 * the call they are meant for and are used up by it. Notices and progress lines end up in lists,
 * so the texts a user would see can be compared too.
 */
#include "SimDevice.h"
#include "TerminalCommands.h"
#include "TerminalOperations.h"
#include "TerminalTestSupport.h"

#include "LanguageFile.h"
#include "Prompts.h"

using namespace TerminalFrame;

namespace {

// Stores each notice as "caption|text" for comparison and answers yes to every question, so no
// test waits for a user.
class RecordingPrompts : public Prompts
{
public:
    void notice(const QString& caption, const QString& text, Icon icon) override
    {
        notices.append(caption + QLatin1Char('|') + text);
        lastIcon = icon;
    }
    bool question(const QString&, const QString&) override { return true; }
    QStringList notices;
    Icon lastIcon = Icon::Information;
};

// Builds a 30-byte user record with the ID in its first five bytes, highest byte first, and zeros
// after it. The shift runs from 32 down to 0, so 0x0102030405 becomes 01 02 03 04 05 and ID 5
// becomes 00 00 00 00 05.
QByteArray user(std::uint64_t id)
{
    QByteArray r(30, '\0');
    for (int i = 0; i < 5; ++i)
        r[i] = char((id >> (8 * (4 - i))) & 0xFF);
    return r;
}

} // namespace

// Every command over the simulated USB terminal; the last request shows what was sent.
class CommandTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        // Emulator and link must agree on terminal ID 1, and the drive has to be in place before
        // the link is opened.
        emulator.updateState([](TerminalState& s) { s.terminalId = 1; });
        drives.addTerminal(QStringLiteral("sr0"), emulator);
        link.CurrentTerminal.TerminalId = 1;
        ASSERT_TRUE(link.OpenTerminal());
    }
    // value() gives an empty array for an index out of range, so this also works before the first
    // request.
    QByteArray lastRequest() const { return emulator.state().requests.value(emulator.state().requests.size() - 1); }
    // Cuts off the 8-byte header and the 2-byte checksum: a 16-byte request leaves 6 bytes of
    // data.
    QByteArray lastRequestData() const { return lastRequest().mid(8, lastRequest().size() - 10); }

    TerminalEmulator emulator;
    SimDriveProvider drives;
    // The link holds the address of the drives, so it is declared after them and destroyed before
    // them.
    TerminalLink link {log, &drives, nullptr, FastLinkSettings()};
    LanguageFile language {dir.path(), QStringLiteral("English")};
    RecordingPrompts prompts;
    QStringList memo;
    // The callback appends to memo, which therefore has to be declared earlier.
    ProgressMemo progress {[this](const QString& line) { memo.append(line); }, &clock, &language};
};

TEST_F(CommandTest, ModelAndSerialTexts)
{
    struct Case {
        QByteArray model;
        QString expected;
    };
    // The model text ends at the first zero byte. The padded case gives its length of 8, as the
    // array would otherwise stop at that zero itself.
    const Case models[] = {{"ABCDEFGH", "ABCDEFGH"}, {QByteArray("TS\0\0\0\0\0\0", 8), "TS"}, {"", ""}};
    for (const Case& c : models) {
        emulator.updateState([&](TerminalState& s) { s.model = c.model; });
        ASSERT_TRUE(GetTerminalModel(link, 1));
        EXPECT_EQ(link.CurrentTerminal.Model, c.expected);
    }
    QString serial;
    emulator.updateState([](TerminalState& s) { s.serial = "0123456789ABCDEF"; });
    ASSERT_TRUE(GetSerialNumber(link, 1, serial));
    EXPECT_EQ(serial, QStringLiteral("0123456789ABCDEF"));
    // The bytes "xyz" after the zero are leftovers that must not reach the serial number.
    emulator.updateState([](TerminalState& s) { s.serial = QByteArray("SN7\0xyz", 7); });
    ASSERT_TRUE(GetSerialNumber(link, 1, serial));
    EXPECT_EQ(serial, QStringLiteral("SN7"));
}

TEST_F(CommandTest, SetTimeSendsItsSixBytes)
{
    ASSERT_TRUE(SetTerminalTime(link, 1, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC)));
    EXPECT_EQ(lastRequest().size(), 16);
    // One byte each for year, month, day, hour, minute and second, with the year counted from
    // 2000: 26 is 1A, 14 is 0E. With 8 header and 2 checksum bytes this makes the 16 above.
    EXPECT_EQ(lastRequestData(), QByteArray::fromHex("1A03050E0709"));
    EXPECT_EQ(emulator.state().clock, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC));
}

TEST_F(CommandTest, CountsAndDeviceInfo)
{
    // 300 does not fit in one byte and 0x123456 needs three, so a count read too narrow or in the
    // wrong byte order would show.
    emulator.updateState([](TerminalState& s) { s.counts = {300, 2, 3, 4, 0x123456, 6}; });
    TerminalCounts counts;
    ASSERT_TRUE(GetTerminalCounts(link, 1, counts));
    EXPECT_EQ(counts.Employees, 300);
    EXPECT_EQ(counts.Fingerprints, 2);
    EXPECT_EQ(counts.Records, 0x123456);
    EXPECT_EQ(counts.NewRecords, 6);

    DeviceInfo info {};
    ASSERT_TRUE(GetDeviceInfo(link, 1, info));
    // Compares ten bytes by explicit length, without counting on a terminating zero.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(info.data()), 10), QByteArray("V1.20.0418"));
}

TEST_F(CommandTest, NetConfigRoundTripKeepsTheWireBytes)
{
    // Taken before the read, to be compared with what is written back. Equal bytes show that
    // NetConfig loses nothing of the 27 data bytes, including those without a check of their own
    // here.
    const QByteArray wire = emulator.state().netConfigWire;
    NetConfig config;
    ASSERT_TRUE(GetNetConfig(link, 1, config, prompts, language));
    EXPECT_EQ(config.IpAddress, (std::array<std::uint8_t, 4> {192, 168, 0, 218}));
    EXPECT_EQ(config.SubnetMask, (std::array<std::uint8_t, 4> {255, 255, 255, 0}));
    EXPECT_EQ(config.Gateway, (std::array<std::uint8_t, 4> {192, 168, 0, 1}));
    EXPECT_EQ(config.Port, 5010);
    ASSERT_TRUE(SetNetConfig(link, 1, config));
    EXPECT_EQ(lastRequest().size(), 37);
    EXPECT_EQ(lastRequestData(), wire);
    EXPECT_TRUE(prompts.notices.isEmpty());
}

TEST_F(CommandTest, NetConfigFailureShowsItsNoticeAndKeepsTheRecord)
{
    NetConfig config;
    // A value the emulator does not send, so any write to the record on failure would be seen.
    config.Port = 1234;
    emulator.injectFault(SimFault::NonZeroAck);
    EXPECT_FALSE(GetNetConfig(link, 1, config, prompts, language));
    EXPECT_EQ(config.Port, 1234);
    EXPECT_EQ(prompts.notices, QStringList {"Prompt Information|Failed to obtain the IP configuration."});
    // lastIcon starts as Information, so this can only hold if the notice was really given with
    // the Question icon.
    EXPECT_EQ(prompts.lastIcon, Prompts::Icon::Question);
}

TEST_F(CommandTest, EveryCommandFailsOnABadReplyAndKeepsItsOutput)
{
    // The fault is injected again before each command because one exchange uses it up. The outputs
    // are filled with marker values first, which must survive the failure.
    for (SimFault fault : {SimFault::WrongCode, SimFault::NonZeroAck, SimFault::BadChecksum, SimFault::Stall}) {
        SCOPED_TRACE(FaultName(fault));
        link.CurrentTerminal.Model = QStringLiteral("kept");
        emulator.injectFault(fault);
        EXPECT_FALSE(GetTerminalModel(link, 1));
        EXPECT_EQ(link.CurrentTerminal.Model, QStringLiteral("kept"));
        TerminalCounts counts;
        counts.Employees = 77;
        emulator.injectFault(fault);
        EXPECT_FALSE(GetTerminalCounts(link, 1, counts));
        EXPECT_EQ(counts.Employees, 77);
        QString serial = QStringLiteral("kept");
        emulator.injectFault(fault);
        EXPECT_FALSE(GetSerialNumber(link, 1, serial));
        EXPECT_EQ(serial, QStringLiteral("kept"));
        emulator.injectFault(fault);
        EXPECT_FALSE(SetTerminalTime(link, 1, clock.now()));
    }
}

TEST_F(CommandTest, ClearAndInitialiseWriteTheirLines)
{
    emulator.updateState([](TerminalState& s) {
        s.records = {QByteArray(14, 'r')};
        s.users = {user(5)};
        s.counts = {1, 0, 0, 0, 1, 1};
    });
    EXPECT_TRUE(ClearTerminalRecords(link, 1, progress));
    EXPECT_EQ(lastRequest().size(), 14);
    // Clearing sends four zero bytes as data: 8 + 4 + 2 gives the 14 above.
    EXPECT_EQ(lastRequestData(), QByteArray(4, '\0'));
    EXPECT_TRUE(emulator.state().records.isEmpty());
    emulator.injectFault(SimFault::NonZeroAck);
    EXPECT_FALSE(ClearTerminalRecords(link, 1, progress));

    EXPECT_TRUE(InitializeTerminal(link, 1, progress));
    // Start byte A5, terminal ID 1 in four bytes, command 4F and a data length of 0.
    EXPECT_EQ(lastRequest().left(8), QByteArray::fromHex("A5000000014F0000"));
    EXPECT_TRUE(emulator.state().users.isEmpty());
    emulator.injectFault(SimFault::WrongCode);
    EXPECT_FALSE(InitializeTerminal(link, 1, progress));

    // One line for each of the four calls, in call order; failures are written as well as
    // successes.
    EXPECT_EQ(memo, QStringList({"[10:04:59]Clear records successful!", "[10:04:59]Clear records failed!",
                                 "[10:04:59]Initialization successful!", "[10:04:59]Initialization failed!"}));
}

TEST_F(CommandTest, DeleteUserIgnoresTheAcknowledgement)
{
    emulator.updateState([](TerminalState& s) { s.users = {user(0x0102030405), user(9)}; });
    EXPECT_TRUE(DeleteTerminalUser(link, 1, 0x0102030405));
    // The five ID bytes are followed by FF.
    EXPECT_EQ(lastRequestData(), QByteArray::fromHex("0102030405FF"));
    EXPECT_EQ(emulator.state().users.size(), 1);
    EXPECT_TRUE(DeleteTerminalUser(link, 1, 12345)); // unknown: the terminal says so in the ack
    // Only the acknowledgement is ignored. A reply with the wrong code still makes the command
    // fail.
    emulator.injectFault(SimFault::WrongCode);
    EXPECT_FALSE(DeleteTerminalUser(link, 1, 9));
}

TEST_F(CommandTest, CachedTextsAreReadOnce)
{
    struct Case {
        QByteArray info;
        bool wide;
    };
    // Version 2 counts as wide and version 1 does not; a version that is not a number, "VX.00",
    // counts as wide too.
    const Case cases[] = {{QByteArray("V2.05", 5), true}, {QByteArray("V1.08", 5), false}, {"VX.00", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.constData());
        emulator.updateState([&](TerminalState& s) { s.deviceInfo = c.info.leftJustified(16, '\0'); });
        // The caller's string is the cache: while it is empty the terminal is asked, even if
        // CurrentTerminal holds the text of the case before. It is declared inside the loop so
        // that each case starts with a read.
        QString firmware;
        const auto before = emulator.state().requests.size();
        ASSERT_TRUE(GetFirmwareVersionCached(link, firmware, 1));
        // The zero padding is kept, unlike in the model text: "V2.05" comes back with five zero
        // characters after it.
        EXPECT_EQ(firmware.size(), 10);
        EXPECT_EQ(firmware, QString::fromLatin1(c.info.leftJustified(10, '\0')));
        EXPECT_EQ(link.CurrentTerminal.Firmware, firmware);
        EXPECT_EQ(link.CurrentTerminal.WideNames, c.wide);
        ASSERT_TRUE(GetFirmwareVersionCached(link, firmware, 1));
        // Two calls, one request: the second was answered from the filled string.
        EXPECT_EQ(emulator.state().requests.size(), before + 1);
    }

    QString model;
    emulator.injectFault(SimFault::Stall);
    // A failed read leaves the string empty, so the next call asks the terminal again.
    EXPECT_FALSE(GetTerminalModelCached(link, model, 1));
    EXPECT_TRUE(model.isEmpty());
    ASSERT_TRUE(GetTerminalModelCached(link, model, 1));
    EXPECT_EQ(model, QStringLiteral("TS-100"));
    emulator.setPersistentFault(SimFault::Stall); // the cache answers without the terminal
    // Emptied to show that a cached answer is also copied back into CurrentTerminal.
    link.CurrentTerminal.Model.clear();
    EXPECT_TRUE(GetTerminalModelCached(link, model, 1));
    EXPECT_EQ(link.CurrentTerminal.Model, QStringLiteral("TS-100"));
}
