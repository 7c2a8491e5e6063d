/*
 * Tests the desk scanner's exchange of packets and image blocks against a simulated scanner that
 * is found and opened as a USB drive. Each test puts a picture on the simulated glass, captures it
 * and compares the result, the quality or the recorded commands. A capture that fails must leave
 * the previous picture in the caller's buffer.
 */
#include "DeskScanner.h"
#include "SimDeskScanner.h"
#include "XDisk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A picture whose every row differs, so a turned or shifted copy shows.
std::vector<std::uint8_t> gradient(int offset)
{
    std::vector<std::uint8_t> p(DeskScanner::kImageSize);
    // The offset moves every byte, so gradients 1 and 2 differ at each position and even a partly
    // replaced picture is noticed.
    for (int i = 0; i < DeskScanner::kImageSize; ++i)
        p[std::size_t(i)] = std::uint8_t((i / 7 + i / DeskScanner::kImageWidth + offset) & 0xFF);
    return p;
}

// The scanner as the only drive of a machine, opened the way the program opens it.
struct Machine
{
    // The glass and the drives are declared before the device, so they outlive it.
    SimDeskScanner glass;
    SimDriveProvider drives;
    std::unique_ptr<ScsiDevice> device;
    std::vector<std::uint8_t> image = std::vector<std::uint8_t>(DeskScanner::kImageBufferSize, 0);

    Machine()
    {
        AddDeskScanner(drives, QStringLiteral("sr0"), glass);
        device = XDisk::OpenFirstUsbDevice(drives);
    }
    // Each capture uses a new DeskScanner; what lasts from one to the next is the device and the
    // image buffer.
    DeskScanner::Capture capture(std::uint16_t& quality) { return DeskScanner(*device).captureImage(image.data(), quality); }
    std::vector<std::uint8_t> picture() const { return {image.begin(), image.begin() + DeskScanner::kImageSize}; }
};

} // namespace

TEST(DeskScanner, SendsThePacketsAndRebuildsThePicture)
{
    Machine m;
    ASSERT_TRUE(m.device);
    m.glass.showImage(gradient(3));
    m.glass.quality = 77;
    std::uint16_t quality = 0;
    ASSERT_EQ(m.capture(quality), DeskScanner::Capture::Ok);
    DeskScanner(*m.device).finishCapture();

    // The second packet comes from finishCapture(), so captureImage() itself sends just one.
    ASSERT_EQ(m.glass.packets.size(), 2);
    EXPECT_EQ(m.glass.packets[0], bytes({0xF6, 0x00, 0x24, 0x00, 0x00, 0x01, 0x25, 0xF6}));
    EXPECT_EQ(m.glass.packets[1], bytes({0xF6, 0x00, 0x09, 0x00, 0x00, 0x00, 0x09, 0xF6}));
    EXPECT_EQ(m.glass.endCaptures, 1);
    EXPECT_EQ(quality, 77);
    EXPECT_EQ(m.picture(), gradient(3));

    // Packet out, reply in, then the two image blocks of L + 1 and L + 2 bytes; the end packet
    // and its reply. (The first CDB is the probe.)
    const int half = DeskScanner::kImageSize / 2;
    const std::vector<std::pair<int, int>> expected = {{XDisk::OpProbe, 2},        {XDisk::OpWriteBlock, 8},
                                                       {XDisk::OpReadBlock, 8},    {XDisk::OpReadBlock, half + 1},
                                                       {XDisk::OpReadBlock, half + 2}, {XDisk::OpWriteBlock, 8},
                                                       {XDisk::OpReadBlock, 8}};
    auto* sim = static_cast<SimScannerDevice*>(m.device.get());
    ASSERT_EQ(sim->cdbs.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QByteArray& cdb = sim->cdbs[qsizetype(i)];
        // Bytes 4 and 5 of the command hold the length, high byte first: 00 08 is 8.
        const int length = (std::uint8_t(cdb[4]) << 8) | std::uint8_t(cdb[5]);
        EXPECT_EQ(std::uint8_t(cdb[0]), expected[i].first) << i;
        EXPECT_EQ(length, expected[i].second) << i;
    }
}

TEST(DeskScanner, QualityZeroBecomes110)
{
    Machine m;
    m.glass.quality = 0;
    std::uint16_t quality = 0;
    ASSERT_EQ(m.capture(quality), DeskScanner::Capture::Ok);
    EXPECT_EQ(quality, 110);
}

TEST(DeskScanner, FailedOrOversizedTransfersKeepThePreviousPicture)
{
    struct Case {
        const char* what;
        int failReadsAfter; // block reads of the second capture that still succeed; -1 none fail
        int announcedHalf;
        DeskScanner::Capture expected;
    };
    // With 0 the reply already fails; with 1 the reply passes and the first block fails; with 2
    // only the second block is lost. The last row announces one more per half than the buffer can
    // take.
    const Case cases[] = {
        {"reply cannot be read", 0, 0, DeskScanner::Capture::NoReply},
        {"first block cannot be read", 1, 0, DeskScanner::Capture::NoImage},
        {"second block cannot be read", 2, 0, DeskScanner::Capture::NoImage},
        {"length beyond the image buffer", -1, DeskScanner::kImageBufferSize / 2 + 1, DeskScanner::Capture::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        m.glass.showImage(gradient(1));
        std::uint16_t quality = 0;
        ASSERT_EQ(m.capture(quality), DeskScanner::Capture::Ok);

        m.glass.showImage(gradient(2));
        m.glass.announcedHalf = c.announcedHalf;
        m.glass.failReadsAfter = c.failReadsAfter;
        EXPECT_EQ(m.capture(quality), c.expected);
        // When the second block fails, the first has already arrived, so nothing may reach the
        // caller's image until both are in.
        EXPECT_EQ(m.picture(), gradient(1));
    }
}

TEST(DeskScanner, LargestAnnouncedImageFits)
{
    Machine m;
    m.glass.showImage(gradient(5));
    // Twice this value is exactly the buffer size, the last length accepted before the TooLarge
    // case above.
    m.glass.announcedHalf = DeskScanner::kImageBufferSize / 2;
    std::uint16_t quality = 0;
    ASSERT_EQ(m.capture(quality), DeskScanner::Capture::Ok);
    EXPECT_EQ(m.picture(), gradient(5));
}
