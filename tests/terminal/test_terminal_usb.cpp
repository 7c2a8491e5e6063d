/*
 * Runs a TerminalLink in lmUsb mode over simulated drives, some plain or locked and some backed by
 * a terminal emulator. OpenTerminal tries the drives in order until one answers as a terminal, and
 * the exchanges then go through that drive. Faults are set on the emulator, and its record of
 * requests shows what was really sent. One test goes below the link and checks the command bytes
 * that XDisk hands to the device.
 */
#include "SimDevice.h"
#include "TerminalTestSupport.h"
#include "XDisk.h"

using namespace TerminalFrame;

namespace {

TerminalState stateWith(std::uint32_t id, const char* model)
{
    TerminalState s;
    s.terminalId = id;
    s.model = model;
    return s;
}

} // namespace

class UsbLinkTest : public LinkFixture
{
protected:
    UsbLinkTest()
    {
        link.CurrentTerminal.LinkMode = lmUsb;
        link.CurrentTerminal.TerminalId = 7;
    }
    TerminalEmulator first {stateWith(7, "TS-100")};
    TerminalEmulator second {stateWith(8, "TS-200")};
    // The emulators and drives come before the link, which is given a pointer to the drives and so
    // must be destroyed first.
    SimDriveProvider drives;
    TerminalLink link {log, &drives, nullptr, FastLinkSettings()};
};

TEST_F(UsbLinkTest, OrdinaryAndLockedDrivesAreSkippedAndTheLowerTerminalWins)
{
    drives.addPlainDrive(QStringLiteral("sr0"));
    drives.addLockedDrive(QStringLiteral("sr1"));
    drives.addTerminal(QStringLiteral("sr2"), first);
    drives.addTerminal(QStringLiteral("sr3"), second);

    ASSERT_TRUE(link.OpenTerminal());
    EXPECT_TRUE(link.CurrentTerminal.Connected);
    // The search stops at the first drive that answers: sr3 also holds a terminal but is not
    // opened.
    EXPECT_EQ(drives.opened, QStringList({"sr0", "sr1", "sr2"}));
    QByteArray model;
    ASSERT_TRUE(readModel(link, &model));
    EXPECT_EQ(model, QByteArray("TS-100"));
    link.CloseTerminal();
    EXPECT_EQ(link.usbDevice(), nullptr);
}

TEST_F(UsbLinkTest, NoAnsweringDriveFailsTheOpen)
{
    // No drives at all here; the second attempt has two drives, neither of them a terminal.
    EXPECT_FALSE(link.OpenTerminal());
    drives.addPlainDrive(QStringLiteral("sr0"));
    drives.addLockedDrive(QStringLiteral("sr1"));
    EXPECT_FALSE(link.OpenTerminal());
    EXPECT_FALSE(link.CurrentTerminal.Connected);
    EXPECT_EQ(link.usbDevice(), nullptr);
    FrameBuffer reply {};
    const QByteArray request = BuildRequest(7, cmdGetModel);
    EXPECT_FALSE(link.TerminalTransact(reinterpret_cast<const std::uint8_t*>(request.constData()), 10, reply));
}

TEST_F(UsbLinkTest, VendorCommandLayout)
{
    SimTerminalDevice device(first);
    ASSERT_TRUE(XDisk::ProbeUsbDevice(device));
    const QByteArray request = BuildRequest(7, cmdGetModel);
    ASSERT_TRUE(XDisk::ScsiWriteBlock(device, 10, reinterpret_cast<const std::uint8_t*>(request.constData())));
    FrameBuffer reply {};
    ASSERT_TRUE(XDisk::ScsiReadBlock(device, FrameBufferSize, reply.data()));
    // The probe, the write and the read take one command each. Bytes 4 and 5 hold a length, high
    // byte first: 00 0A for the ten-byte request and 02 58, which is 600, for the read. The space
    // in the second string is skipped by fromHex.
    ASSERT_EQ(device.cdbs.size(), 3);
    EXPECT_EQ(device.cdbs[0], QByteArray::fromHex("87000000000200020000"));
    EXPECT_EQ(device.cdbs[1], QByteArray::fromHex("8600000000 0A00020000"));
    EXPECT_EQ(device.cdbs[2], QByteArray::fromHex("85000000025800020000"));
}

TEST_F(UsbLinkTest, FaultsFailOneExchangeAndTheLinkStaysUsable)
{
    drives.addTerminal(QStringLiteral("sr0"), first);
    ASSERT_TRUE(link.OpenTerminal());
    // Noise in front of the reply is skipped as on every link; an unasked frame in its place
    // fails the exchange on this link.
    const std::pair<SimFault, bool> cases[] = {
        {SimFault::Garbage, true},     {SimFault::StrayStart, true},  {SimFault::Unsolicited, false},
        {SimFault::BadChecksum, false}, {SimFault::WrongCode, false}, {SimFault::NonZeroAck, false},
        {SimFault::OverLong, false},   {SimFault::Truncated, false},  {SimFault::Stall, false},
        {SimFault::Disconnect, false}, {SimFault::WriteFail, false},  {SimFault::ReadFail, false},
        {SimFault::ShortLength, false}, {SimFault::LongLength, false},
    };
    for (const auto& [fault, succeeds] : cases) {
        SCOPED_TRACE(FaultName(fault));
        first.injectFault(fault);
        EXPECT_EQ(readModel(link), succeeds);
        // Reads again without reopening, so whatever the fault left behind must not reach the next
        // exchange, even after Disconnect.
        EXPECT_TRUE(readModel(link));
    }
}

TEST_F(UsbLinkTest, LogHoldsCheckedFramesOnly)
{
    log.setEnabled(true);
    drives.addTerminal(QStringLiteral("sr0"), first);
    ASSERT_TRUE(link.OpenTerminal());
    first.injectFault(SimFault::BadChecksum);
    EXPECT_FALSE(readModel(link));
    EXPECT_TRUE(readModel(link));
    // The last two bytes are the check bytes, taken from the built frame. Both requests are logged
    // with the time, but just one reply follows, without a time, because the one with the bad
    // checksum is left out.
    const QByteArray request = " A5 00 00 00 07 48 00 00 " + BuildRequest(7, cmdGetModel).right(2).toHex(' ').toUpper();
    const QByteArray reply = ' ' + BuildReply(7, 0xC8, 0, "TS-100").toHex(' ').toUpper();
    EXPECT_EQ(logText(), "10:04:59 " + request + "\r\n10:04:59 " + request + "\r\n" + reply + "\r\n");
}

TEST_F(UsbLinkTest, UnwritableLogStopsTheRequest)
{
    log.setEnabled(true);
    drives.addTerminal(QStringLiteral("sr0"), first);
    ASSERT_TRUE(link.OpenTerminal());
    // Removed after the open, so the next log write has nowhere to go. The empty request list
    // shows that logging comes before sending.
    ASSERT_TRUE(QDir(dir.path() + QStringLiteral("Log")).removeRecursively());
    EXPECT_FALSE(readModel(link));
    EXPECT_TRUE(first.state().requests.isEmpty());
}

TEST_F(UsbLinkTest, UnknownLinkModeOpensButNeverExchanges)
{
    // Replaces the lmUsb set in the constructor. The open succeeds without any drive, so Connected
    // alone does not mean that an exchange can work.
    link.CurrentTerminal.LinkMode = 5;
    EXPECT_TRUE(link.OpenTerminal());
    EXPECT_TRUE(link.CurrentTerminal.Connected);
    EXPECT_FALSE(readModel(link));
}
