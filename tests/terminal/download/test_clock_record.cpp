/*
 * Checks how raw punch records become times, types and employee numbers, and how a whole reply is
 * split into records. Single records are built by the simulator's encoder and decoded again;
 * replies put a count byte in front of several of them. The cases concentrate on the limits: day
 * changes, IDs too large to store, and counts that disagree with the data.
 */
#include "ClockRecord.h"
#include "SimRecords.h"

#include <gtest/gtest.h>

TEST(ClockRecord, DecodesTimeTypeAndId)
{
    struct Case {
        std::uint32_t seconds;
        std::uint8_t type;
        const char* time;
        const char* checkType;
    };
    // Seconds count from midnight on 2000-01-02, so 86399 is the last second of that day and 86400
    // starts the next. Type 7 reads back as "0", while 1 stays "1".
    const Case cases[] = {
        {0, 0, "2000-01-02 00:00:00", "0"},
        {86399, 1, "2000-01-02 23:59:59", "1"},
        {86400, 7, "2000-01-03 00:00:00", "0"},
        // A summer day: no daylight-saving shift whatever the machine's zone.
        {std::uint32_t(QDate(2000, 1, 2).daysTo(QDate(2024, 7, 1))) * 86400u + 2 * 3600u + 30 * 60u, 1,
         "2024-07-01 02:30:00", "1"},
    };
    for (const Case& c : cases) {
        const auto r = DecodeClockRecord(SimClockRecord(42, c.seconds, c.type).constData());
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->employeeId, 42);
        EXPECT_EQ(r->checkTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QLatin1String(c.time)) << c.seconds;
        EXPECT_EQ(r->checkType, QLatin1String(c.checkType)) << int(c.type);
    }
}

TEST(ClockRecord, IdBeyondTheEmployeeColumnIsSkippedNotWrapped)
{
    struct Case {
        std::uint64_t id;
        bool kept;
    };
    // 0x7FFFFFFF is the largest signed 32-bit number. Cut to 32 bits, 0x0100000007 would become
    // employee 7 and credit the punch to somebody else, so it has to be dropped.
    const Case cases[] = {{0, true}, {0x7FFFFFFF, true}, {0x80000000, false}, {0x0100000007, false}, {0xFFFFFFFFFF, false}};
    for (const Case& c : cases) {
        const auto r = DecodeClockRecord(SimClockRecord(c.id, 0, 0).constData());
        EXPECT_EQ(r.has_value(), c.kept) << c.id;
        if (r)
            EXPECT_EQ(std::uint64_t(r->employeeId), c.id);
    }
    // The count byte includes the record that gets dropped. Its ID would wrap to 5, so a second
    // employee 5 in the result would reveal the mistake; the record after it must still be read.
    QByteArray reply(1, char(3));
    reply += SimClockRecord(5, 0, 0) + SimClockRecord(0x0100000005, 0, 0) + SimClockRecord(6, 0, 0);
    int skipped = 0;
    const auto records = DecodeRecordReply(reply, &skipped);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].employeeId, 5);
    EXPECT_EQ(records[1].employeeId, 6);
    EXPECT_EQ(skipped, 1);
}

TEST(ClockRecord, ReplyIsReadOnlyAsFarAsItsData)
{
    const QByteArray two = SimClockRecord(1, 0, 0) + SimClockRecord(2, 0, 0);
    struct Case {
        int countByte;
        QByteArray records;
        int expected;
    };
    // The result is the smaller of the claimed count and the whole records present: a claim of 25
    // with two records gives 2, a claim of 1 gives 1.
    const Case cases[] = {
        {2, two, 2},
        {25, two, 2},                  // claims more than came
        {3, two + QByteArray(13, 'x'), 2}, // a partial record at the end is not read
        {1, two, 1},                   // carries more than claimed
        {0, two, 0},
    };
    for (const Case& c : cases) {
        QByteArray data(1, char(c.countByte));
        data += c.records;
        EXPECT_EQ(DecodeRecordReply(data).size(), c.expected) << c.countByte;
    }
    // Without any data there is not even a count byte to read.
    EXPECT_TRUE(DecodeRecordReply(QByteArray()).isEmpty());
}
