/*
 * Checks the deletion of old clock records and leave entries, and the compaction that shrinks the
 * database afterwards. The tests go from the rule for the clean-up date, through deletion on both
 * engines, to compaction of an SQLite file with 20000 punches, first when it succeeds and then
 * when it is made to fail. The fixtures ask the Database for its connection on each use and keep
 * no handle, because compaction reopens the database. The failure test changes folder permissions
 * and the thread's file access identity, and both are put back before its results are checked.
 */
#include "DatabaseCompaction.h"
#include "DateText.h"
#include "ObsoleteData.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

// Builds the text form in which a time is stored, with the same DateText functions that the read
// helpers use, so expected and stored values compare as plain strings.
QString at(const QDate& day, int h, int m, int s)
{
    return DateText::toDb(DateText::wallClock(day, QTime(h, m, s)));
}

// ---- The clean-up date ---------------------------------------------------------------------

TEST(ObsoleteDataDate, OnlyDaysAtLeastThirtyOneDaysBackAreAccepted)
{
    const QDate today(2024, 3, 31);
    struct Case {
        QDate chosen;
        bool accepted;
    };
    const Case cases[] = {
        {QDate(2024, 2, 29), true},   // exactly 31 days back (over a leap day)
        {QDate(2024, 3, 1), false},   // 30 days back
        {QDate(2024, 2, 28), true},
        {QDate(2023, 3, 31), true},
        {today, false},
        {QDate(2024, 5, 1), false},   // a day after today
        {QDate(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObsoleteData::dateAccepted(today, c.chosen), c.accepted) << c.chosen.toString(Qt::ISODate).toStdString();
    // The default is the latest day that is still accepted: 31 March less 31 days is 29 February,
    // and one day later would be refused.
    EXPECT_EQ(ObsoleteData::defaultDate(today), QDate(2024, 2, 29));
    EXPECT_TRUE(ObsoleteData::dateAccepted(today, ObsoleteData::defaultDate(today)));
}

// ---- Deleting on both engines ---------------------------------------------------------------

// Clock records and leave entries around the clean-up day of 5 March 2024.
class ObsoleteDataTest : public ::testing::TestWithParam<DbEngine>
{
protected:
    const QDate day{2024, 3, 5};

    void SetUp() override
    {
        OpenTestDatabase(GetParam(), dir, database);
        // A skip or a fatal failure in OpenTestDatabase does not end SetUp, and fill() needs an
        // open database.
        if (IsSkipped() || HasFatalFailure())
            return;
        fill();
    }

    QSqlDatabase db() const { return database.connection(); }

    // Empties both tables first, so a test can call it again to get the same five punches and
    // three leave entries after a deletion.
    void fill()
    {
        ExecSql(db(), "DELETE FROM Checkinout");
        ExecSql(db(), "DELETE FROM UserLeave");
        const QDate before = day.addDays(-1);
        // With the day at 5 March, the times are 24 January 08:00, 4 March 23:59:59, 5 March
        // 00:00:00 and 00:00:01, and 6 March 09:00. The first two lie before the day's first
        // second, so two go and three stay.
        for (const QString& t : {at(before.addDays(-40), 8, 0, 0), at(before, 23, 59, 59), at(day, 0, 0, 0),
                                 at(day, 0, 0, 1), at(day.addDays(1), 9, 0, 0)})
            ExecSql(db(), "INSERT INTO Checkinout (Userid, CheckTime, CheckType, Sensorid) VALUES (1, ?, '0', '1')", {t});
        // Began before the day and ends after it; began before and ended before; began on the day.
        addLeave(at(before, 9, 0, 0), at(day.addDays(2), 18, 0, 0));
        addLeave(at(before.addDays(-10), 9, 0, 0), at(before.addDays(-10), 18, 0, 0));
        addLeave(at(day, 0, 0, 0), at(day, 18, 0, 0));
    }
    void addLeave(const QString& begin, const QString& end)
    {
        ExecSql(db(), "INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid, Whys) VALUES (1, ?, ?, 1, '')",
                {begin, end});
    }
    // Reads each time as a date-time and writes it out again, so that the result has the same form
    // whatever type the engine's driver returns.
    QStringList punchTimes() const
    {
        QStringList out;
        QSqlQuery q(db());
        q.exec("SELECT CheckTime FROM Checkinout ORDER BY CheckTime");
        while (q.next())
            out << DateText::toDb(DateText::dateTimeFromDb(q.value(0)));
        return out;
    }
    QStringList leaveBegins() const
    {
        QStringList out;
        QSqlQuery q(db());
        q.exec("SELECT BeginTime FROM UserLeave ORDER BY BeginTime");
        while (q.next())
            out << DateText::toDb(DateText::dateTimeFromDb(q.value(0)));
        return out;
    }

    TempAppDir dir;
    Database database{"cleanup-test"};
};

TEST_P(ObsoleteDataTest, DeletesWhatTheBoxesChooseFromBeforeTheDaysFirstSecond)
{
    const QStringList punchesKept = {at(day, 0, 0, 0), at(day, 0, 0, 1), at(day.addDays(1), 9, 0, 0)};
    // The beginning of a leave decides: the entry that runs from 4 to 7 March goes although it
    // ends after the day, and the one that begins at midnight of the day stays.
    const QStringList leaveKept = {at(day, 0, 0, 0)};
    // Taken before the first deletion, as the expected content whenever a box is not ticked. The
    // two size checks make sure that the comparison is not between empty lists.
    const QStringList allPunches = punchTimes();
    const QStringList allLeave = leaveBegins();
    ASSERT_EQ(allPunches.size(), 5);
    ASSERT_EQ(allLeave.size(), 3);
    struct Case {
        bool punches;
        bool leave;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "punches " << c.punches << " leave " << c.leave);
        // The previous turn may have deleted rows, so every turn starts from the full set.
        fill();
        const ObsoleteData::Result r = ObsoleteData::clear(db(), day, c.punches, c.leave);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(punchTimes(), c.punches ? punchesKept : allPunches);
        EXPECT_EQ(leaveBegins(), c.leave ? leaveKept : allLeave);
        // Two punches and two leave entries lie before the day; a kind that was not chosen must
        // report 0.
        EXPECT_EQ(r.punches, c.punches ? 2 : 0);
        EXPECT_EQ(r.leaves, c.leave ? 2 : 0);
    }
}

TEST_P(ObsoleteDataTest, AnErrorInEitherDeletionDeletesNothing)
{
    // Makes the leave deletion fail. All five punches must remain whichever table is handled
    // first, so a punch deletion that was already done has to be undone.
    ExecSql(db(), "DROP TABLE UserLeave");
    const ObsoleteData::Result r = ObsoleteData::clear(db(), day, true, true);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(punchTimes().size(), 5);
}

TEST_P(ObsoleteDataTest, CompactionKeepsWhatTheCleanUpLeftAndReopens)
{
    ASSERT_TRUE(ObsoleteData::clear(db(), day, true, true).ok);
    // Runs on both engines, so the result has to be reported as compacted and reopened on
    // PostgreSQL as well as on SQLite.
    const CompactionResult r = CompactDatabaseInPlace(database);
    EXPECT_TRUE(r.compacted) << r.error.toStdString();
    EXPECT_TRUE(r.reopened) << r.error.toStdString();
    ASSERT_TRUE(database.isOpen());
    EXPECT_EQ(punchTimes().size(), 3);
    EXPECT_EQ(leaveBegins().size(), 1);
    // New rows go to the compacted database.
    ExecSql(db(), "INSERT INTO Checkinout (Userid, CheckTime, CheckType) VALUES (2, ?, '1')", {at(day, 17, 0, 0)});
    EXPECT_EQ(punchTimes().size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Engines, ObsoleteDataTest, AllDbEngines(), DbEngineName);

// ---- The SQLite file ----------------------------------------------------------------------

// A database file with a few thousand clock records.
class CompactionTest : public ::testing::Test
{
protected:
    static constexpr int kPunches = 20000;

    void SetUp() override
    {
        OpenTestDatabase(DbEngine::Sqlite, dir, database);
        if (HasFatalFailure())
            return;
        QSqlDatabase c = db();
        // One transaction for all rows, since a commit for every one of the 20000 inserts would
        // make the set-up slow.
        ASSERT_TRUE(c.transaction());
        QSqlQuery q(c);
        ASSERT_TRUE(q.prepare("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Sensorid) VALUES (?, ?, '0', '12')"));
        // Gives 500 employees one punch a day for 40 days, 1 January to 9 February 2024. Row 501,
        // for example, is employee 2 on 2 January at 08:00:01. No employee has the same time
        // twice, which the table's key would refuse.
        for (int i = 0; i < kPunches; ++i) {
            q.addBindValue(1 + i % 500);
            q.addBindValue(DateText::toDb(DateText::wallClock(QDate(2024, 1, 1).addDays(i / 500), 8 * 3600 + i % 500)));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        // Ends the prepared statement's activity before the commit.
        q.finish();
        ASSERT_TRUE(c.commit());
    }

    QSqlDatabase db() const { return database.connection(); }
    QString file() const { return dir.file("Chronex.db"); }
    // The name under which compaction builds its copy, beside the database file.
    QString scratch() const { return dir.file("new.db"); }
    int punches() const { return QueryValue(db(), "SELECT count(*) FROM Checkinout").toInt(); }
    QString journalMode() const { return QueryValue(db(), "PRAGMA journal_mode").toString(); }

    TempAppDir dir;
    Database database{"compaction-test"};
};

TEST_F(CompactionTest, TheFileIsSmallerAfterALargeCleanUp)
{
    // Deletes the 36 days from 1 January to 5 February. Four days of 500 punches stay, so 2000 are
    // left, under the limit of 4000 checked below.
    ASSERT_TRUE(ObsoleteData::clear(db(), QDate(2024, 2, 6), true, true).ok);
    const int left = punches();
    ASSERT_GT(left, 0);
    ASSERT_LT(left, kPunches / 5);
    // Moves the write-ahead log into the main file and empties it, so the size taken next covers
    // the whole database. By default SQLite keeps freed pages in the file, so the deletion alone
    // does not shrink it.
    ExecSql(db(), "PRAGMA wal_checkpoint(TRUNCATE)");
    const qint64 before = QFileInfo(file()).size();

    const CompactionResult r = CompactDatabaseInPlace(database);
    ASSERT_TRUE(r.compacted) << r.error.toStdString();
    ASSERT_TRUE(r.reopened);

    // A tenth of the punches is left; a third of the size leaves room for the other tables and
    // partly filled pages.
    EXPECT_LT(QFileInfo(file()).size(), before / 3);
    EXPECT_EQ(punches(), left);
    EXPECT_EQ(QueryValue(db(), "PRAGMA integrity_check").toString(), "ok");
    // The replaced file must be back in write-ahead mode, and neither the copy nor a journal may
    // stay in the folder.
    EXPECT_EQ(journalMode(), "wal");
    for (const char* name : {"new.db", "new.db-journal", "Chronex.db-journal"})
        EXPECT_FALSE(QFileInfo::exists(dir.file(name))) << name;
}

TEST_F(CompactionTest, AStaleScratchFileIsRemovedFirst)
{
    // Neither file holds SQLite data, so the compaction can succeed only if it clears them away
    // before it builds its copy.
    ASSERT_TRUE(dir.write("new.db", QByteArray(8192, 'x')));
    // A journal beside it would otherwise be rolled into the new copy.
    ASSERT_TRUE(dir.write("new.db-journal", QByteArray(4096, 'y')));
    const CompactionResult r = CompactDatabaseInPlace(database);
    ASSERT_TRUE(r.compacted) << r.error.toStdString();
    EXPECT_EQ(punches(), kPunches);
    EXPECT_EQ(QueryValue(db(), "PRAGMA integrity_check").toString(), "ok");
    EXPECT_FALSE(QFileInfo::exists(scratch()));
    EXPECT_FALSE(QFileInfo::exists(dir.file("new.db-journal")));
}

// Makes the test folder unwritable for this thread: by its mode, and for root (whom modes do
// not stop) by acting as an ordinary user for file access, which owns the database's files.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const TempAppDir& dir) : m_dir(dir.path())
    {
        // Without write permission on the folder no file in it can be created, renamed or removed,
        // though existing files can still be written. The group and other bits matter when the
        // test runs as root: the folder stays root's, and the switched thread must still be able
        // to enter it.
        QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                         | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        if (::geteuid() == 0) {
            // The files change owner while the thread still acts as root, since an ordinary user
            // may not give files away. The name is appended directly, so the folder path has to
            // end in a slash.
            for (const QString& name : QDir(m_dir).entryList(QDir::Files))
                chownOrFail(m_dir + name);
            ::setfsuid(kNobody);
            m_asNobody = true;
        }
    }
    ~UnwritableFolder()
    {
        // Root's identity comes back first, because the ordinary user does not own the folder and
        // could not change its mode.
        if (m_asNobody)
            ::setfsuid(0);
        QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    static constexpr uid_t kNobody = 65534;
    void chownOrFail(const QString& path) { EXPECT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0); }
    QString m_dir;
    // Remembers whether the identity was switched, so that a run without root leaves it alone.
    bool m_asNobody = false;
};

// Each failure leaves the database as it was, opened again, with no scratch file beside it.
TEST_F(CompactionTest, AFailedCompactionLeavesTheDatabaseWhole)
{
    enum class Cause { UnwritableFolder, SecondConnection, ScratchNameTaken };
    for (const Cause cause : {Cause::UnwritableFolder, Cause::SecondConnection, Cause::ScratchNameTaken}) {
        SCOPED_TRACE(int(cause));
        // The date moves on by one day with each cause, so the new row does not clash with the one
        // from the turn before.
        ExecSql(db(), "INSERT INTO Checkinout (Userid, CheckTime, CheckType) VALUES (900, ?, '0')",
                {at(QDate(2030, 1, 1).addDays(int(cause)), 8, 0, 0)});
        const int stored = punches();
        CompactionResult r;
        switch (cause) {
        case Cause::UnwritableFolder: {
            // Lives until the end of this block, so the folder is writable again before the checks
            // below and a possible reopening.
            const UnwritableFolder readOnly(dir);
            r = CompactDatabaseInPlace(database);
            break;
        }
        case Cause::SecondConnection: {
            Database other("compaction-other");
            ASSERT_TRUE(other.open(QString(), dir.path())) << other.lastError().toStdString();
            // The read makes the second connection really use the file, so it is in the way when
            // the compaction starts.
            ASSERT_EQ(QueryValue(other.connection(), "SELECT count(*) FROM Checkinout").toInt(), stored);
            r = CompactDatabaseInPlace(database);
            // The other connection still writes into the one database file.
            ExecSql(other.connection(), "INSERT INTO Checkinout (Userid, CheckTime, CheckType) VALUES (901, ?, '0')",
                    {at(QDate(2031, 1, 1), 8, 0, 0)});
            break;
        }
        case Cause::ScratchNameTaken:
            // Writing a file below new.db makes new.db a folder, which must not be deleted for its
            // name. It stays there, so this cause comes last and is left out of the scratch file
            // check.
            ASSERT_TRUE(dir.write("new.db/keep", "a folder of someone's"));
            r = CompactDatabaseInPlace(database);
            break;
        }
        EXPECT_FALSE(r.compacted);
        EXPECT_FALSE(r.error.isEmpty());
        // Records the failure but opens the database again, so the remaining checks and causes can
        // still run.
        if (!database.isOpen()) {
            ADD_FAILURE() << "not reopened: " << r.error.toStdString();
            ASSERT_TRUE(database.open(QString(), dir.path()));
        }
        EXPECT_TRUE(r.reopened);
        // The row written through the second connection must show up here. Had the file been
        // replaced beneath that connection, the row would have gone into the old file and the
        // count would be one short.
        EXPECT_EQ(punches(), stored + (cause == Cause::SecondConnection ? 1 : 0));
        EXPECT_EQ(QueryValue(db(), "PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(journalMode(), "wal");
        if (cause != Cause::ScratchNameTaken) {
            EXPECT_FALSE(QFileInfo::exists(scratch()));
        }
    }
}

} // namespace
