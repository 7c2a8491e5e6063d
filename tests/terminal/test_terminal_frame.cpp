/*
 * Pins down the frame format, the two reply readers and the communication log with fixed bytes and
 * small streams. Requests and replies are built by the same functions the readers are tested with,
 * so the layout tests compare them with literal bytes first. The reader tests then join such
 * frames with noise, stray start bytes and damaged headers and check which frames come out. The
 * log tests use a fixed clock and a temporary folder, so times and file names are exact.
 */
#include "CommLog.h"
#include "Crc16.h"
#include "FrameReaders.h"
#include "TerminalFrame.h"

#include "Clock.h"
#include "TempAppDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace TerminalFrame;

namespace {

// fromHex skips characters that are not hex digits, so the literals may be spaced freely.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The pointer leads into the array's own storage. A temporary argument therefore lives long enough
// for the call in the same expression, but the pointer must not be kept after it.
const std::uint8_t* bytes(const QByteArray& b)
{
    return reinterpret_cast<const std::uint8_t*>(b.constData());
}

} // namespace

TEST(Crc16, CheckValues)
{
    EXPECT_EQ(CalcCrc16(bytes("123456789"), 9), 0x6F91);
    // The same eight bytes open the device-ID query, whose last two bytes are 93 D6: this value
    // with its low byte first.
    EXPECT_EQ(CalcCrc16(bytes(hex("A500000000380000")), 8), 0xD693);
    // With no bytes the start value comes back unchanged and the null pointer is not read.
    EXPECT_EQ(CalcCrc16(nullptr, 0), 0xFFFF);
}

TEST(TerminalFrame, DeviceIdQueryIsTheFixedFrame)
{
    EXPECT_EQ(DeviceIdQuery(), hex("A5000000003800 0093D6"));
}

TEST(TerminalFrame, RequestLayout)
{
    // ID sent as its low 32 bits, big-endian; length big-endian; CRC low byte first.
    const QByteArray data = hex("1A03050E0709");
    const QByteArray frame = BuildRequest(0x1'0000'0102ULL, cmdSetTime, data);
    ASSERT_EQ(frame.size(), 16);
    EXPECT_EQ(frame.left(8), hex("A500000102390006"));
    EXPECT_EQ(frame.mid(8, 6), data);
    // The checksum covers everything before it: 8 header bytes and 6 data bytes.
    const std::uint16_t crc = CalcCrc16(bytes(frame), 14);
    EXPECT_EQ(std::uint8_t(frame[14]), crc & 0xFF);
    EXPECT_EQ(std::uint8_t(frame[15]), crc >> 8);
    EXPECT_EQ(BuildRequest(7, cmdGetModel).size(), 10);
}

TEST(TerminalFrame, RequestDataLimit)
{
    FrameBuffer buffer {};
    // One byte more than the limit, so that both calls below stay within the array. The largest
    // request fills the buffer exactly; a longer one gives 0 and is not cut.
    const QByteArray data(MaxRequestData + 1, 'x');
    EXPECT_EQ(BuildRequest(buffer, 1, cmdWriteUsers, bytes(data), MaxRequestData), FrameBufferSize);
    EXPECT_EQ(BuildRequest(buffer, 1, cmdWriteUsers, bytes(data), MaxRequestData + 1), 0);
}

TEST(TerminalFrame, ReplyLayoutAndParse)
{
    const QByteArray reply = BuildReply(42, 0xC8, 0, "TS-100");
    // 9 header bytes, 6 data bytes and 2 checksum bytes.
    ASSERT_EQ(reply.size(), 17);
    EXPECT_EQ(BuildReply(42, 0xC8, 0).size(), 11);
    EXPECT_EQ(ReplyFrameSize(bytes(reply)), 17);
    EXPECT_TRUE(FrameChecksumOk(bytes(reply), 17));

    Reply parsed;
    ASSERT_TRUE(ParseReply(bytes(reply), int(reply.size()), parsed));
    EXPECT_EQ(parsed.terminalId, 42u);
    EXPECT_EQ(parsed.code, 0xC8);
    EXPECT_EQ(parsed.ack, 0);
    EXPECT_EQ(parsed.data, QByteArray("TS-100"));
    // Fewer bytes than the header announces, a frame longer than a buffer, a wrong start byte
    // or checksum is refused.
    EXPECT_FALSE(ParseReply(bytes(reply), 16, parsed));
    EXPECT_FALSE(ParseReply(bytes(reply), 10, parsed));
    EXPECT_FALSE(ParseReply(bytes(reply), FrameBufferSize + 1, parsed));
    // Offset 0 is the start byte and 16 the last checksum byte, so each pass breaks one of the two
    // checks.
    for (int at : {0, 16}) {
        QByteArray broken = reply;
        broken[at] = char(broken.at(at) ^ 0x10);
        EXPECT_FALSE(ParseReply(bytes(broken), int(broken.size()), parsed)) << at;
    }
}

// The reply checks of every link, on a stream fed whole, one byte at a time and in chunks of
// seven: every case is a byte stream and the frames that must come out of it.
struct ScanCase {
    const char* name;
    QByteArray stream;
    QList<QByteArray> frames;
    int held; // bytes still held afterwards (a frame that may still be arriving)
};

TEST(ReplyScanner, TakesCheckedFramesOnlyAndRescansFromTheNextStartByte)
{
    const QByteArray good = BuildReply(5, 0xB0, 0, QByteArray(16, 'v'));
    // Behind a stray start byte the header is read one byte early. The length 351 is 0x015F, so
    // the acknowledgement 00 and the high byte 01 pass for a length of 1, and that 12-byte
    // candidate must fail before the batch is found.
    const QByteArray records = BuildReply(5, 0xC0, 0, QByteArray(1, char(25)) + QByteArray(25 * 14, '\x11'));
    // Read one byte early, this acknowledgement and the length's high byte give 0x0100, a frame of
    // 256 + 11 = 267 bytes. Only 12 have arrived, so the scanner must find the refusal without
    // waiting for the rest.
    const QByteArray refused = BuildReply(5, 0xC0, 1); // an acknowledgement that is not 0
    QByteArray badCrc = good;
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 1);
    QByteArray overLong = good.left(9);
    overLong[7] = char(0x02);
    overLong[8] = char(0x4E); // 590 data bytes: 601 in all
    QByteArray shortLength = good;
    shortLength[8] = char(4); // the length says less than the frame that follows
    // It announces 111 bytes while the whole stream has 54, so the good frame must be found inside
    // one that still looks incomplete.
    QByteArray longLength = good;
    longLength[8] = char(100); // the length says more than the frame that follows
    const QByteArray exactlyFull = BuildReply(5, 0xF2, 0, QByteArray(MaxReplyData, 'u'));
    const QByteArray stray(1, char(StartByte));

    const ScanCase cases[] = {
        {"plain", good, {good}, 0},
        {"noise first", hex("00 11 5A FF") + good, {good}, 0},
        {"stray start byte", stray + good, {good}, 0},
        {"stray start byte before a record batch", stray + records, {records}, 0},
        {"stray start byte before a refusal", stray + refused, {refused}, 0},
        {"stray start byte before each of two", stray + good + stray + records, {good, records}, 0},
        {"bad checksum", badCrc + good, {good}, 0},
        {"over-long header", overLong + good, {good}, 0},
        {"length shorter than the frame", shortLength + good, {good}, 0},
        {"length longer than the frame", longLength + good, {good}, 0},
        {"fills the buffer", exactlyFull, {exactlyFull}, 0},
        {"truncated", good.left(good.size() - 1), {}, int(good.size()) - 1},
        {"header only", good.left(9), {}, 9},
        {"noise alone", hex("01 02 03 5A"), {}, 0},
    };
    for (const ScanCase& c : cases) {
        // The same frames and the same held count must result however the stream is split, down to
        // a start byte that arrives alone.
        for (int chunk : {int(c.stream.size()), 1, 7}) {
            SCOPED_TRACE(testing::Message() << c.name << ", chunks of " << chunk);
            ReplyScanner scanner;
            QList<QByteArray> frames;
            for (int i = 0; i < c.stream.size(); i += chunk) {
                const int n = std::min<int>(chunk, int(c.stream.size()) - i);
                scanner.feed(bytes(c.stream) + i, n, [&](const std::uint8_t* f, int size) {
                    frames.append(QByteArray(reinterpret_cast<const char*>(f), size));
                });
            }
            EXPECT_EQ(frames, c.frames);
            EXPECT_EQ(scanner.held(), c.held);
        }
    }
}

TEST(ReplyScanner, ResetForgetsAPartialFrame)
{
    const QByteArray good = BuildReply(5, 0xC8, 0, "TS-100");
    QByteArray longLength = good;
    longLength[8] = char(200);
    ReplyScanner scanner;
    QList<QByteArray> frames;
    const auto collect = [&](const std::uint8_t* f, int size) {
        frames.append(QByteArray(reinterpret_cast<const char*>(f), size));
    };
    // The 12 bytes are the header and the first 3 of 200 announced data bytes.
    scanner.feed(bytes(longLength), 12, collect); // cut off: 12 of 211 bytes
    EXPECT_EQ(scanner.held(), 12);
    scanner.reset();
    scanner.feed(bytes(good), int(good.size()), collect);
    EXPECT_EQ(frames, QList<QByteArray> {good});
}

// The PC's TCP client reads byte by byte: unsolicited frames are skipped, the reply is taken.
TEST(LanReplyReader, SkipsUnsolicitedFramesAndTakesTheReply)
{
    const QByteArray good = BuildReply(5, 0xB0, 0, QByteArray(16, 'v'));
    const QByteArray unsolicited = BuildReply(5, rspUnsolicited, 0, "\x01");
    const QByteArray stream = hex("00 A5") + unsolicited + hex("A5") + good;
    LanReplyReader reader;
    int completed = 0;
    reader.onFrameComplete = [&] { ++completed; };
    LanReplyReader::Step step = LanReplyReader::Step::NeedMore;
    int used = 0;
    while (used < stream.size() && step == LanReplyReader::Step::NeedMore)
        step = reader.feed(std::uint8_t(stream.at(used++)));
    ASSERT_EQ(step, LanReplyReader::Step::Reply);
    // The reply is reported with its last byte, neither earlier nor after a further byte.
    EXPECT_EQ(used, stream.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(reader.frame()), reader.size()), good);
    // The callback runs for the skipped unsolicited frame as well as for the reply.
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(reader.dropped(), 2); // the two stray start bytes
}

class CommLogTest : public ::testing::Test
{
protected:
    // The log does not create its folder, as the test of the missing folder shows, so it must
    // exist before the first write.
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Log"))); }
    TempAppDir dir;
    FixedClock clock {QDateTime(QDate(2024, 3, 5), QTime(10, 4, 59), Qt::UTC)};
};

TEST_F(CommLogTest, LinesAndDailyFiles)
{
    CommLog log(dir.path(), clock, true);
    const QByteArray query = DeviceIdQuery();
    const QByteArray reply = BuildReply(7, 0xC8, 0);
    ASSERT_TRUE(log.writeRequest(bytes(query), int(query.size())));
    ASSERT_TRUE(log.writeReply(bytes(reply), int(reply.size())));
    // The clock passes midnight while the log object stays the same, so the file name must be
    // worked out again for the later write.
    clock.set(QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1), Qt::UTC));
    ASSERT_TRUE(log.writeRequest(bytes(query), int(query.size())));

    // Only the request line carries the time; the reply line begins with a space. The reply's
    // checksum is taken from the frame, so this test depends on the line format alone.
    EXPECT_EQ(dir.read(QStringLiteral("Log/20240305.txt")),
              QByteArray("10:04:59  A5 00 00 00 00 38 00 00 93 D6\r\n"
                         " A5 00 00 00 07 C8 00 00 00 ") + reply.right(2).toHex(' ').toUpper() + "\r\n");
    EXPECT_EQ(dir.read(QStringLiteral("Log/20240306.txt")), QByteArray("00:00:01  A5 00 00 00 00 38 00 00 93 D6\r\n"));
}

TEST_F(CommLogTest, MissingFolderIsAFailure)
{
    CommLog log(dir.path() + QStringLiteral("nowhere/"), clock, true);
    const QByteArray query = DeviceIdQuery();
    EXPECT_FALSE(log.writeRequest(bytes(query), int(query.size())));
}
