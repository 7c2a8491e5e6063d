/*
 * Checks the wire format of the terminal protocol without any terminal: checksum, request and
 * reply frames, the two readers that cut a byte stream into frames, and the communication log.
 * Expected frames are partly written out by hand and partly made with BuildReply, whose layout has
 * a test of its own. LanReplyReader takes one byte at a time and stops at the first decisive step,
 * while PeerFrameAssembler takes blocks and passes each finished frame to a callback. The log
 * tests use a fixed clock, so file names and times are known in advance.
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

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The pointer is valid only as long as the array. A temporary such as bytes(hex(...)) lasts until
// the end of the full expression, which is enough for a direct call.
const std::uint8_t* bytes(const QByteArray& b)
{
    return reinterpret_cast<const std::uint8_t*>(b.constData());
}

} // namespace

TEST(Crc16, CheckValues)
{
    EXPECT_EQ(CalcCrc16(bytes("123456789"), 9), 0x6F91);
    // Sent low byte first, this is the 93 D6 that ends the device ID query below.
    EXPECT_EQ(CalcCrc16(bytes(hex("A500000000380000")), 8), 0xD693);
    // With no bytes the start value comes back and the pointer is not read.
    EXPECT_EQ(CalcCrc16(nullptr, 0), 0xFFFF);
}

TEST(TerminalFrame, DeviceIdQueryIsTheFixedFrame)
{
    // fromHex() skips characters that are not hex digits, so the space only sets the checksum
    // apart for the reader.
    EXPECT_EQ(DeviceIdQuery(), hex("A5000000003800 0093D6"));
}

TEST(TerminalFrame, RequestLayout)
{
    // ID sent as its low 32 bits, big-endian; length big-endian; CRC low byte first.
    const QByteArray data = hex("1A03050E0709");
    // Bit 32 of the ID is lost, leaving 00 00 01 02. The header is then A5, those four bytes,
    // command 39 and length 00 06.
    const QByteArray frame = BuildRequest(0x1'0000'0102ULL, cmdSetTime, data);
    ASSERT_EQ(frame.size(), 16);
    EXPECT_EQ(frame.left(8), hex("A500000102390006"));
    EXPECT_EQ(frame.mid(8, 6), data);
    const std::uint16_t crc = CalcCrc16(bytes(frame), 14);
    EXPECT_EQ(std::uint8_t(frame[14]), crc & 0xFF);
    EXPECT_EQ(std::uint8_t(frame[15]), crc >> 8);
    // Without data only the 8 header and 2 checksum bytes remain.
    EXPECT_EQ(BuildRequest(7, cmdGetModel).size(), 10);
}

TEST(TerminalFrame, RequestDataLimit)
{
    FrameBuffer buffer {};
    const QByteArray data(MaxRequestData + 1, 'x');
    // The largest data block fills the buffer exactly; one byte more is refused with size 0.
    EXPECT_EQ(BuildRequest(buffer, 1, cmdWriteUsers, bytes(data), MaxRequestData), FrameBufferSize);
    EXPECT_EQ(BuildRequest(buffer, 1, cmdWriteUsers, bytes(data), MaxRequestData + 1), 0);
}

TEST(TerminalFrame, ReplyLayoutAndParse)
{
    const QByteArray reply = BuildReply(42, 0xC8, 0, "TS-100");
    // A reply header has 9 bytes, one more than a request because of the acknowledgement: 9 + 6 +
    // 2 = 17, or 11 without data.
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
    // Fewer bytes than the header announces, or a frame longer than a buffer, is refused.
    EXPECT_FALSE(ParseReply(bytes(reply), 16, parsed));
    EXPECT_FALSE(ParseReply(bytes(reply), 10, parsed));
    EXPECT_FALSE(ParseReply(bytes(reply), FrameBufferSize + 1, parsed));
}

// LanReplyReader: every case is a byte stream and what it must end in.
struct ReaderCase {
    const char* name;
    QByteArray stream;
    LanReplyReader::Step expected;
    QByteArray frame; // the reply taken, for Step::Reply
};

TEST(LanReplyReader, Streams)
{
    const QByteArray good = BuildReply(5, 0xB0, 0, QByteArray(16, 'v'));
    const QByteArray unsolicited = BuildReply(5, rspUnsolicited, 0, "\x01");
    QByteArray badCrc = good;
    // Flipping one bit makes sure that the checksum byte differs, whatever its value was.
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 1);
    QByteArray overLong = good.left(9);
    // Bytes 7 and 8 hold the data length, high byte first: 0x024E is 590.
    overLong[7] = char(0x02);
    overLong[8] = char(0x4E); // 590 data bytes: 601 in all
    QByteArray exactlyFull = BuildReply(5, 0xF2, 0, QByteArray(MaxReplyData, 'u'));

    // A good reply follows the bad checksum and the over-long header on purpose: the reader must
    // report the error and not go on to the next frame. The noise bytes contain no A5, the start
    // byte.
    const ReaderCase cases[] = {
        {"plain", good, LanReplyReader::Step::Reply, good},
        {"noise first", hex("00 11 5A FF") + good, LanReplyReader::Step::Reply, good},
        {"unsolicited skipped", unsolicited + good, LanReplyReader::Step::Reply, good},
        {"bad checksum", badCrc + good, LanReplyReader::Step::BadChecksum, {}},
        {"over-long header", overLong + good, LanReplyReader::Step::TooLong, {}},
        {"fills the buffer", exactlyFull, LanReplyReader::Step::Reply, exactlyFull},
        {"truncated", good.left(good.size() - 1), LanReplyReader::Step::NeedMore, {}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        LanReplyReader reader;
        int completed = 0;
        reader.onFrameComplete = [&] { ++completed; };
        LanReplyReader::Step step = LanReplyReader::Step::NeedMore;
        for (char ch : c.stream) {
            step = reader.feed(std::uint8_t(ch));
            if (step != LanReplyReader::Step::NeedMore)
                break;
        }
        EXPECT_EQ(step, c.expected);
        if (step == LanReplyReader::Step::Reply) {
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(reader.frame()), reader.size()), c.frame);
            // Not fixed at one, because a stream may hold an unsolicited frame ahead of the reply.
            EXPECT_GE(completed, 1);
        }
    }
}

TEST(PeerFrameAssembler, SplitsStreamIntoFrames)
{
    const QByteArray a = BuildReply(1, 0xB8, 0);
    const QByteArray b = BuildReply(1, 0xC8, 0, "TS-100");
    QByteArray badCrc = BuildReply(1, 0xBC, 0, QByteArray(18, '\0'));
    badCrc[badCrc.size() - 1] = 0; // not checked on this link
    QByteArray overLong = hex("A5000000014000FFFF"); // cannot be held: dropped
    // Noise, a frame, the over-long header, more noise, two frames and the first 5 bytes of
    // another. Three frames must come out.
    const QByteArray stream = hex("0102") + a + overLong + hex("EE") + b + badCrc + b.left(5);

    // Fed whole, and fed one byte at a time, the same frames come out.
    for (int chunk : {int(stream.size()), 1, 7}) {
        SCOPED_TRACE(chunk);
        PeerFrameAssembler assembler;
        QList<QByteArray> frames;
        for (int i = 0; i < stream.size(); i += chunk) {
            const int n = std::min<int>(chunk, int(stream.size()) - i);
            // The bytes are copied inside the callback, so nothing depends on the pointer after it
            // returns.
            assembler.feed(bytes(stream) + i, n, [&](const std::uint8_t* f, int size) {
                frames.append(QByteArray(reinterpret_cast<const char*>(f), size));
            });
        }
        ASSERT_EQ(frames.size(), 3);
        EXPECT_EQ(frames[0], a);
        EXPECT_EQ(frames[1], b);
        EXPECT_EQ(frames[2], badCrc);
        // The unfinished frame at the end is held back, waiting for the rest.
        EXPECT_EQ(assembler.received(), 5);
    }
}

class CommLogTest : public ::testing::Test
{
protected:
    // The folder is made here because the log does not create it, as the last test shows.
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
    // The same log object must change to a new file when the date changes.
    clock.set(QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1), Qt::UTC));
    ASSERT_TRUE(log.writeRequest(bytes(query), int(query.size())));

    // A request line begins with the time, a reply line with just a space. The reply's two
    // checksum bytes are taken from the frame itself.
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
