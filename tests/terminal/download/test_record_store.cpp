#include "ClockRecord.h"
#include "Database.h"
#include "DateText.h"
#include "PgCluster.h"
#include "RecordStore.h"
#include "RecordWriter.h"
#include "Schema.h"
#include "TempAppDir.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

enum class Engine { Sqlite, Postgres };

// The date is fixed and the hour is full, so two calls with equal arguments give the same punch,
// which is how the tests make duplicates.
ClockRecord punch(int id, int hour, const char* type = "0")
{
    return {id, DateText::wallClock(QDate(2024, 3, 5), QTime(hour, 0)), QString::fromLatin1(type)};
}

} // namespace

class RecordStoreTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        // SQLite gets a blank file in the temporary folder. PostgreSQL gets a new database on a
        // shared cluster, whose tables must be created after opening.
        if (GetParam() == Engine::Sqlite) {
            ASSERT_TRUE(Database::createBlankSqlite(dir.file("Chronex.db")));
            ASSERT_TRUE(database.open(QString(), dir.path())) << database.lastError().toStdString();
        } else {
            PgCluster& pg = PgCluster::shared();
            if (!pg.isRunning()) {
                // Without a PostgreSQL server the test is skipped on a developer's machine but
                // fails in CI, where a skip could go unnoticed. Both macros also leave SetUp.
                if (qEnvironmentVariableIsSet("CI"))
                    FAIL() << "PostgreSQL is needed in CI: " << pg.error().toStdString();
                GTEST_SKIP() << pg.error().toStdString();
            }
            // A database of its own keeps each test apart from the others; one of them drops the
            // table.
            const QString name = pg.createDatabase();
            ASSERT_FALSE(name.isEmpty()) << pg.error().toStdString();
            ASSERT_TRUE(database.open(pg.connectionString(name), dir.path())) << database.lastError().toStdString();
            QSqlDatabase c = database.connection();
            QString error;
            ASSERT_TRUE(Schema::createMissingTables(c, &error)) << error.toStdString();
        }
    }

    // The time is parsed and written again, so it does not matter in which type or text form a
    // driver returns it. The sort order makes the result independent of the insert order.
    QStringList rows()
    {
        QStringList out;
        QSqlQuery q(database.connection());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT Userid, CheckTime, CheckType, Sensorid FROM Checkinout "
                                          "ORDER BY Userid, CheckTime")));
        while (q.next())
            out << q.value(0).toString() + u'|' + DateText::toDb(DateText::dateTimeFromDb(q.value(1))) + u'|' +
                       q.value(2).toString() + u'|' + q.value(3).toString();
        return out;
    }

    // Members are destroyed in reverse order, so the database goes before the folder that holds
    // its file.
    TempAppDir dir;
    Database database {QStringLiteral("record-store")};
};

TEST_P(RecordStoreTest, StoresPunchesAndSkipsOnesAlreadyStored)
{
    RecordStore store(database.connection());
    QVector<ClockRecord> stored;
    ASSERT_TRUE(store.saveBatch({punch(7, 8), punch(7, 17, "1")}, &stored)) << store.lastError().toStdString();
    EXPECT_EQ(stored.size(), 2);
    // The same punches again, one new one between them: only the new one is stored and shown.
    ASSERT_TRUE(store.saveBatch({punch(7, 8), punch(8, 8), punch(7, 17, "1")}, &stored))
        << store.lastError().toStdString();
    // The list is replaced, not extended: the two entries from the first call are gone.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].employeeId, 8);
    EXPECT_EQ(rows(), (QStringList {"7|2024-03-05 08:00:00|0|0", "7|2024-03-05 17:00:00|1|0", "8|2024-03-05 08:00:00|0|0"}));
    // Without the list of new punches the batch goes in as one statement, with the same outcome.
    ASSERT_TRUE(store.saveBatch({punch(8, 8), punch(9, 12, "1"), punch(7, 8)})) << store.lastError().toStdString();
    ASSERT_TRUE(store.saveBatch({punch(9, 13), punch(9, 13)})) << store.lastError().toStdString(); // sent twice
    // The two batches hold five punches but add only two rows: user 9 at 12:00, and user 9 at
    // 13:00 once, although that batch contains it twice.
    EXPECT_EQ(rows(), (QStringList {"7|2024-03-05 08:00:00|0|0", "7|2024-03-05 17:00:00|1|0", "8|2024-03-05 08:00:00|0|0",
                                    "9|2024-03-05 12:00:00|1|0", "9|2024-03-05 13:00:00|0|0"}));
}

// The store writes each punch's own check type and the store's source, on the driver's path
// and on SQLite's own alike, one row at a time or a batch at once.
TEST_P(RecordStoreTest, KeepsEachCheckTypeAndTheSourceItWasGiven)
{
    RecordStore store(database.connection(), QStringLiteral("123"));
    ClockRecord untyped = punch(3, 10);
    untyped.checkType = QString();
    QVector<ClockRecord> stored;
    ASSERT_TRUE(store.saveBatch({punch(1, 8, "5"), punch(1, 9, "1")}, &stored)) << store.lastError().toStdString();
    ASSERT_TRUE(store.saveBatch({punch(2, 8, "9"), punch(2, 9, "0"), untyped})) << store.lastError().toStdString();
    EXPECT_EQ(rows(), (QStringList {"1|2024-03-05 08:00:00|5|123", "1|2024-03-05 09:00:00|1|123",
                                    "2|2024-03-05 08:00:00|9|123", "2|2024-03-05 09:00:00|0|123",
                                    "3|2024-03-05 10:00:00||123"}));
}

TEST_P(RecordStoreTest, DatabaseErrorFailsTheWholeBatch)
{
    RecordStore store(database.connection());
    ASSERT_TRUE(store.saveBatch({punch(7, 8)}));
    QSqlQuery q(database.connection());
    // A column that the insert needs goes away: every later insert is refused.
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE Checkinout"))) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Checkinout (Userid INTEGER, CheckTime VARCHAR(20))")));
    // A new store, so that nothing prepared for the dropped table can play a part.
    RecordStore again(database.connection());
    // The list starts with an entry, so finding it empty afterwards proves that a failed save
    // clears it.
    QVector<ClockRecord> stored {punch(1, 1)};
    EXPECT_FALSE(again.saveBatch({punch(9, 8)}, &stored));
    EXPECT_FALSE(again.lastError().isEmpty());
    EXPECT_TRUE(stored.isEmpty());
}

namespace {

// A read-records reply's data: the count byte, then the records.
QByteArray replyOf(const QVector<std::pair<int, int>>& punches) // employee, hour
{
    QByteArray data(1, char(punches.size()));
    const std::uint32_t day = std::uint32_t(RecordEpochDate().daysTo(QDate(2024, 3, 5))) * 86400u;
    for (const auto& [id, hour] : punches) {
        QByteArray r(ClockRecordSize, '\0');
        for (int i = 0; i < 4; ++i)
            r[1 + i] = char((std::uint32_t(id) >> (8 * (3 - i))) & 0xFF);
        const std::uint32_t seconds = day + std::uint32_t(hour) * 3600u;
        for (int i = 0; i < 4; ++i)
            r[5 + i] = char((seconds >> (8 * (3 - i))) & 0xFF);
        data += r;
    }
    return data;
}

} // namespace

// The download's writer on its own connection and thread: batches in shared transactions, a
// punch sent again stored once, the new punches of the batches that ask for them.
TEST_P(RecordStoreTest, WriterStoresTheBatchesOfADownloadOnItsOwnConnection)
{
    QSqlQuery(database.connection()).exec(QStringLiteral("INSERT INTO Checkinout (Userid, CheckTime, CheckType, "
                                                         "Sensorid) VALUES (7, '2024-03-05 08:00:00', '0', '0')"));
    RecordWriter writer(database.connection());
    writer.add(replyOf({{7, 8}, {7, 9}}), 2, false);
    writer.add(replyOf({{8, 8}, {7, 9}, {9, 10}}), 3, true);
    writer.add(replyOf({{10, 11}}), 25, false); // a short batch: what it holds counts
    ASSERT_TRUE(writer.finish()) << writer.lastError().toStdString();
    EXPECT_FALSE(writer.refused());
    EXPECT_EQ(writer.stored(), 6);
    QStringList fresh;
    for (const ClockRecord& r : writer.newPunches())
        fresh << QString::number(r.employeeId);
    EXPECT_EQ(fresh, (QStringList {"8", "9"}));
    EXPECT_EQ(rows(), (QStringList {"7|2024-03-05 08:00:00|0|0", "7|2024-03-05 09:00:00|0|0", "8|2024-03-05 08:00:00|0|0",
                                    "9|2024-03-05 10:00:00|0|0", "10|2024-03-05 11:00:00|0|0"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // The names replace the bare index in the test output, so a failure
                             // tells which engine it concerns.
                             return std::string(info.param == Engine::Sqlite ? "Sqlite" : "Postgres");
                         });

// An SQLite database that refuses every punch of employee 666 (a trigger plays the full disk).
class RecordStoreSqlite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Database::createBlankSqlite(dir.file("Chronex.db")));
        ASSERT_TRUE(database.open(QString(), dir.path()));
        QSqlQuery q(database.connection());
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Checkinout WHEN NEW.Userid = 666 "
                                          "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));
    }
    TempAppDir dir;
    Database database {QStringLiteral("record-store-trigger")};
};

// A refusal in the middle of a batch keeps nothing of it.
TEST_F(RecordStoreSqlite, RefusalInsideABatchRollsItBack)
{
    QSqlQuery q(database.connection());
    RecordStore store(database.connection());
    EXPECT_FALSE(store.saveBatch({punch(1, 8), punch(666, 8), punch(2, 8)}));
    EXPECT_TRUE(store.lastError().contains(QStringLiteral("full")));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM Checkinout")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    // The store goes on working after the refusal.
    EXPECT_TRUE(store.saveBatch({punch(1, 8)}));
}

// Inside a group, a refused batch takes nothing of itself and nothing of the batches before it.
TEST_F(RecordStoreSqlite, RefusalInsideAGroupKeepsTheBatchesBeforeIt)
{
    QSqlQuery q(database.connection());
    {
        RecordWriter writer(database.connection());
        writer.add(replyOf({{1, 8}, {2, 8}}), 2, false);
        writer.add(replyOf({{3, 8}, {666, 8}}), 2, false);
        writer.add(replyOf({{4, 8}}), 1, false);
        EXPECT_FALSE(writer.finish());
        EXPECT_TRUE(writer.refused());
        EXPECT_TRUE(writer.lastError().contains(QStringLiteral("full")));
        EXPECT_EQ(writer.stored(), 2);
    }
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT group_concat(Userid) FROM (SELECT Userid FROM Checkinout ORDER BY 1)")) &&
                q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1,2"));
}
