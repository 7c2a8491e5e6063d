/*
 * Checks how a database is located, opened, laid out and upgraded. The first part covers
 * connection settings and SQLite files: what is refused, which locks are held, which files belong
 * to the open database, and how commits are flushed. The second part runs on both engines through
 * EngineTest, whose tests start without tables and either create the current ones or build an
 * older layout by hand. The three upgrade tests belong together: between them they pin down when
 * administrator flags are converted and when they must be left alone.
 */
#include "DatabaseFiles.h"
#include "DbConnectionInfo.h"
#include "ProcessLocks.h"
#include "Database.h"
#include "Schema.h"
#include "TempAppDir.h"
#include "TestDatabase.h"
#include "Upgrade.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// ---- Where the database is ---------------------------------------------------------------

TEST(DbConnectionInfo, SettingTexts)
{
    const QString app = "/opt/chronex/";
    struct Case {
        const char* text;
        DbConnectionInfo::Kind kind;
        const char* file;
    };
    // An empty setting means Chronex.db in the application folder, and a relative name is looked
    // up there too, so site.db becomes /opt/chronex/site.db. Absolute paths stay as they are. A
    // setting that names no database, whether file or server, is Invalid.
    const Case cases[] = {
        {"", DbConnectionInfo::Kind::Sqlite, "/opt/chronex/Chronex.db"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/att.mdb", DbConnectionInfo::Kind::Sqlite, "/srv/att.mdb"},
        {"Data Source=site.db", DbConnectionInfo::Kind::Sqlite, "/opt/chronex/site.db"},
        {"Data Source=/srv/att/site.db;Persist Security Info=False", DbConnectionInfo::Kind::Sqlite, "/srv/att/site.db"},
        {"Provider=x;Mode=Share Deny None", DbConnectionInfo::Kind::Invalid, ""},
        {"Driver=QPSQL;Host=db.local;Port=5433;Database=att;User=clerk;Password=s3cret", DbConnectionInfo::Kind::Postgres, ""},
        {"Driver=QPSQL;Host=db.local", DbConnectionInfo::Kind::Invalid, ""}, // no database named
    };
    for (const Case& c : cases) {
        const DbConnectionInfo s = ParseConnectionString(QString::fromLatin1(c.text), app);
        EXPECT_EQ(s.kind, c.kind) << c.text;
        // A file is expected for the SQLite kind alone, so the other cases are checked by kind.
        if (c.kind == DbConnectionInfo::Kind::Sqlite)
            EXPECT_EQ(s.file, QString::fromLatin1(c.file)) << c.text;
    }
    const DbConnectionInfo pg = ParseConnectionString("Driver=QPSQL;Host=db.local;Port=5433;Database=att;User=clerk;Password=s3cret", app);
    EXPECT_EQ(pg.host, "db.local");
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.user, "clerk");
    EXPECT_EQ(pg.password, "s3cret");
    // The description must leave the password out.
    EXPECT_FALSE(pg.describe().contains("s3cret"));
}

TEST(Database, RefusesWhatIsNotAnExistingDatabaseAndCreatesNothing)
{
    TempAppDir dir;
    dir.write("garbage.db", QByteArray(4096, 'x'));
    dir.write("empty.db", QByteArray());
    // In order: the default file, which is not there, a file that is no database, an empty file, a
    // missing file, and a setting that names no file.
    for (const char* setting : {"", "Data Source=garbage.db", "Data Source=empty.db", "Data Source=nothere.db", "Provider=x"}) {
        Database db("t");
        EXPECT_FALSE(db.open(QString::fromLatin1(setting), dir.path())) << setting;
        EXPECT_FALSE(db.isOpen());
        EXPECT_FALSE(db.lastError().isEmpty());
    }
    // SQLite by default creates a missing file when it opens one and accepts an empty file as a
    // new database. The checks make sure that a refused open leaves neither a new file nor any
    // content behind.
    EXPECT_FALSE(QFileInfo::exists(dir.file("Chronex.db")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("nothere.db")));
    EXPECT_EQ(QFileInfo(dir.file("empty.db")).size(), 0);
}

// Only SQLite opens the file: a second connection of this process must not close a
// descriptor of it, which would drop the first connection's locks.
TEST(Database, OpeningASecondConnectionKeepsTheLocksOfTheFirst)
{
    TempAppDir dir;
    ASSERT_TRUE(Database::createBlankSqlite(dir.file("Chronex.db")));
    Database first("first");
    ASSERT_TRUE(first.open(QString(), dir.path())) << first.lastError().toStdString();
    QSqlQuery write(first.connection());
    // The write makes the connection use the file, so that it holds locks that can be counted.
    ASSERT_TRUE(write.exec("INSERT INTO Dept (DeptName) VALUES ('Sales')")) << write.lastError().text().toStdString();
    // In write-ahead mode SQLite locks both the main file and the -shm file, so the two counts are
    // added.
    const int held = PosixLocksHeldOn(dir.file("Chronex.db")) + PosixLocksHeldOn(dir.file("Chronex.db-shm"));
    // With a count of 0 the comparison at the end would hold whatever happened to the locks.
    ASSERT_GT(held, 0);
    Database second("second");
    ASSERT_TRUE(second.open(QString(), dir.path())) << second.lastError().toStdString();
    second.close();
    // The second connection has been opened and closed by now. A count below the earlier one would
    // mean that closing it released locks of the first, which is still open.
    EXPECT_GE(PosixLocksHeldOn(dir.file("Chronex.db")) + PosixLocksHeldOn(dir.file("Chronex.db-shm")), held)
        << PosixLocksHeldOn(dir.file("Chronex.db")) << " + " << PosixLocksHeldOn(dir.file("Chronex.db-shm"));
}

// Files chosen in a dialog are checked against the open database without being opened.
TEST(Database, TellsItsOwnFilesUnderAnyName)
{
    TempAppDir dir;
    ASSERT_TRUE(Database::createBlankSqlite(dir.file("Chronex.db")));
    Database db("t");
    ASSERT_TRUE(db.open(QString(), dir.path()));
    QSqlQuery write(db.connection());
    // After a write in write-ahead mode the -wal and -shm files exist, so the cases that name them
    // refer to real files.
    ASSERT_TRUE(write.exec("INSERT INTO Dept (DeptName) VALUES ('Sales')"));
    // A hard link is the same file under an unrelated name, so comparing paths is not enough to
    // recognise it.
    ASSERT_EQ(::link(QFile::encodeName(dir.file("Chronex.db")).constData(), QFile::encodeName(dir.file("linked.xls")).constData()), 0);
    dir.write("other.xls", "not the database");
    struct Case {
        const char* name;
        bool isDatabase;
    };
    // The ./ case is the same file with its path spelled differently. A file that does not exist
    // is not the database's.
    for (const Case& c : {Case{"Chronex.db", true}, Case{"Chronex.db-wal", true}, Case{"Chronex.db-shm", true},
                          Case{"./Chronex.db", true}, Case{"linked.xls", true}, Case{"other.xls", false},
                          Case{"missing.xls", false}})
        EXPECT_EQ(IsDatabaseFile(db.connection(), dir.file(c.name)), c.isDatabase) << c.name;
}

TEST(Database, OpensTheBlankDatabase)
{
    TempAppDir dir;
    ASSERT_TRUE(Database::createBlankSqlite(dir.file("Chronex.db")));
    Database db("t");
    ASSERT_TRUE(db.open("", dir.path())) << db.lastError().toStdString();
    for (const QString& t : Schema::tableNames())
        EXPECT_TRUE(Schema::hasTable(db.connection(), t)) << t.toStdString();
}

TEST(Database, WriteAheadLogWithEveryCommitFlushedUnlessDeferred)
{
    TempAppDir dir;
    ASSERT_TRUE(Database::createBlankSqlite(dir.file("Chronex.db")));
    Database db("t");
    ASSERT_TRUE(db.open("", dir.path()));
    EXPECT_EQ(QueryValue(db.connection(), "PRAGMA journal_mode").toString(), "wal");
    EXPECT_EQ(QueryValue(db.connection(), "PRAGMA synchronous").toInt(), 2); // FULL
    // In write-ahead mode FULL flushes the log at every commit. NORMAL leaves that to the
    // checkpoints, so the last commits can be lost in a power cut, but the database stays
    // consistent.
    Database::deferDurableCommits(db.connection(), true);
    EXPECT_EQ(QueryValue(db.connection(), "PRAGMA synchronous").toInt(), 1); // NORMAL
    // Turning deferral off must bring back full flushing for the commits that follow.
    Database::deferDurableCommits(db.connection(), false);
    EXPECT_EQ(QueryValue(db.connection(), "PRAGMA synchronous").toInt(), 2);
}

TEST(Schema, TextsAreCutToTheirColumns)
{
    EXPECT_EQ(Schema::maxLength("Userinfo", "Name"), 50);
    // Table and column names are matched without regard to case.
    EXPECT_EQ(Schema::maxLength("userinfo", "CARDNUM"), 10);
    // A column without a text limit gives 0.
    EXPECT_EQ(Schema::maxLength("Userinfo", "Userid"), 0);
    EXPECT_EQ(Schema::fit("Checkinout", "Sensorid", "12345678901234"), "1234567890");
    EXPECT_EQ(Schema::fit("Userinfo", "Name", "short"), "short");
    // The emoji takes two UTF-16 units, so the text is 51 units long against a limit of 50. A cut
    // at 50 would leave half a character, so the whole emoji goes and 49 letters stay.
    const QString name = QString(49, u'a') + QString::fromUtf8("😀");
    EXPECT_EQ(Schema::fit("Userinfo", "Name", name), QString(49, u'a'));
}

// ---- The same behaviour on both engines ----------------------------------------------------

// Each test makes its own tables: some build the layout of an older database.
class EngineTest : public ::testing::TestWithParam<DbEngine>
{
protected:
    void SetUp() override { OpenTestDatabase(GetParam(), dir, db, /*withTables=*/false); }

    // Reports failure as false and does not assert, so a test can also expect a statement to be
    // refused.
    bool run(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db.connection());
        bool ok;
        if (values.isEmpty()) {
            ok = q.exec(sql); // PostgreSQL prepares no DDL
        } else {
            if (!q.prepare(sql))
                return false;
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        return ok;
    }

    QVariant scalar(const QString& sql) { return QueryValue(db.connection(), sql); }

    // Gives the column names in table order and in lower case, or an empty list if there is no
    // such table. PostgreSQL folds unquoted names to lower case while SQLite keeps them as
    // written, so both the table search and the result ignore case.
    QStringList columns(const QString& table)
    {
        QStringList out;
        for (const QString& t : db.connection().tables())
            if (t.compare(table, Qt::CaseInsensitive) == 0) {
                // Asks with the name as the engine lists it, not as the caller wrote it.
                const QSqlRecord rec = db.connection().record(t);
                for (int i = 0; i < rec.count(); ++i)
                    out << rec.fieldName(i).toLower();
            }
        return out;
    }

    TempAppDir dir;
    Database db{"engine"};
};

TEST_P(EngineTest, SchemaKeysRefuseDoublesAndAssignKeys)
{
    QSqlDatabase c = db.connection();
    ASSERT_TRUE(Schema::createMissingTables(c));
    EXPECT_TRUE(run("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked, Sensorid) VALUES (?, ?, '0', 0, '1')",
                    {7, "2024-03-05 08:00:00"}));
    // The same employee at the same time is refused, while another employee at that time is
    // accepted. The statements run outside a transaction, so on PostgreSQL the refusal does not
    // block the ones after it.
    EXPECT_FALSE(run("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked, Sensorid) VALUES (?, ?, '0', 0, '1')",
                     {7, "2024-03-05 08:00:00"}));
    EXPECT_TRUE(run("INSERT INTO Checkinout (Userid, CheckTime) VALUES (?, ?)", {8, "2024-03-05 08:00:00"}));
    EXPECT_TRUE(run("INSERT INTO Holiday (Name, BDate, Days) VALUES (?, ?, 1)", {"New Year", "2024-01-01"}));
    // A different number of days does not make it another holiday: name and date are the same.
    EXPECT_FALSE(run("INSERT INTO Holiday (Name, BDate, Days) VALUES (?, ?, 3)", {"New Year", "2024-01-01"}));
    EXPECT_TRUE(run("INSERT INTO Userinfo (Userid, Name) VALUES (?, ?)", {1, "A"}));
    EXPECT_FALSE(run("INSERT INTO Userinfo (Userid, Name) VALUES (?, ?)", {1, "B"}));
    EXPECT_TRUE(run("INSERT INTO Dept (DeptName) VALUES (?)", {"Sales"}));
    EXPECT_TRUE(run("INSERT INTO Dept (DeptName) VALUES (?)", {"Stores"}));
    // Neither insert gave a Deptid. DISTINCT counts leave out nulls, so 2 means that both rows
    // were given a number and that the numbers differ.
    EXPECT_EQ(scalar("SELECT count(DISTINCT Deptid) FROM Dept").toInt(), 2);
    EXPECT_TRUE(run("INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid) VALUES (?, ?, ?, 1)",
                    {1, "2024-03-05 08:00:00", "2024-03-05 12:00:00"}));
    // Lsh was not given either, so a value above 0 was assigned by the database.
    EXPECT_GT(scalar("SELECT Lsh FROM UserLeave").toInt(), 0);
    EXPECT_EQ(scalar("SELECT Linkmode FROM FingerClient").isValid(), false);
    // SQLite accepts NULL in many primary keys, or fills in a number for it, so refusing it here
    // takes a rule in the table itself.
    EXPECT_FALSE(run("INSERT INTO FingerClient (Clientid, ClientNumber) VALUES (NULL, '1')"));
}

TEST_P(EngineTest, RangeQueriesOnStoredTimes)
{
    QSqlDatabase c = db.connection();
    ASSERT_TRUE(Schema::createMissingTables(c));
    // One second before the day, its first and last seconds, and the midnight after it. BETWEEN
    // includes both ends, so the two in the middle are counted.
    for (const char* t : {"2024-03-04 23:59:59", "2024-03-05 00:00:00", "2024-03-05 23:59:59", "2024-03-06 00:00:00"})
        ASSERT_TRUE(run("INSERT INTO Checkinout (Userid, CheckTime) VALUES (1, ?)", {QString::fromLatin1(t)}));
    QSqlQuery q(c);
    ASSERT_TRUE(q.prepare("SELECT count(*) FROM Checkinout WHERE CheckTime BETWEEN ? AND ?"));
    q.addBindValue("2024-03-05 00:00:00");
    q.addBindValue("2024-03-05 23:59:59");
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_P(EngineTest, BothEnginesHaveTheSameColumns)
{
    QSqlDatabase c = db.connection();
    ASSERT_TRUE(Schema::createMissingTables(c));
    // The lists are compared in order, so a column added in a different place on one engine fails
    // here too.
    EXPECT_EQ(columns("Userinfo"), (QStringList{"userid", "name", "sex", "pwd", "deptid", "telephone", "picture", "mgflag", "cardnum"}));
    EXPECT_EQ(columns("Checkinout"), (QStringList{"userid", "checktime", "checktype", "checked", "sensorid"}));
    EXPECT_EQ(columns("FingerClient"), (QStringList{"clientid", "linkmode", "ipaddress", "clientname", "clientnumber"}));
    EXPECT_TRUE(columns("BaseSet").contains("isot3"));
    EXPECT_TRUE(columns("BaseSet").contains("overtime3"));
}

// An older database: rules without the newer overtime columns, administrators marked 3 and
// old-style 1, no terminal table.
TEST_P(EngineTest, UpgradeRunsOnceAndKeepsAdministrators)
{
    // These tables stand for the older layout: BaseSet lacks IsOT3 and OverTime3, and FingerClient
    // does not exist.
    ASSERT_TRUE(run("CREATE TABLE Userinfo (Userid INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(50), MGFlag INTEGER)"));
    ASSERT_TRUE(run("CREATE TABLE BaseSet (WorkDay VARCHAR(7), LateTime INTEGER)"));
    ASSERT_TRUE(run("INSERT INTO BaseSet (WorkDay, LateTime) VALUES ('YYYYYNN', 5)"));
    ASSERT_TRUE(run("INSERT INTO Userinfo VALUES (1, 'admin', 3), (2, 'old flag', 1), (3, 'staff', 0)"));

    QSqlDatabase c = db.connection();
    EXPECT_TRUE(UpgradeDatabase(c));
    EXPECT_TRUE(Schema::hasTable(c, "FingerClient"));
    EXPECT_TRUE(Schema::hasColumn(c, "BaseSet", "IsOT3"));
    EXPECT_TRUE(Schema::hasColumn(c, "BaseSet", "OverTime3"));
    // A row that does not name OverTime3 must get 30, so the added column needs that default.
    ASSERT_TRUE(run("INSERT INTO BaseSet (WorkDay) VALUES ('NNNNNNN')"));
    EXPECT_EQ(scalar("SELECT OverTime3 FROM BaseSet WHERE WorkDay='NNNNNNN'").toInt(), 30);
    // The old 3 becomes 1 and the old 1 becomes 0. The old 1s must not be mixed up with the new
    // ones: if the 3s were changed first and all 1s cleared afterwards, no administrator would be
    // left.
    EXPECT_EQ(scalar("SELECT MGFlag FROM Userinfo WHERE Userid=1").toInt(), 1);
    EXPECT_EQ(scalar("SELECT MGFlag FROM Userinfo WHERE Userid=2").toInt(), 0);

    // A second start changes nothing more.
    EXPECT_TRUE(UpgradeDatabase(c));
    // Converting a second time would turn this new 1 into 0, so the upgrade has to recognise that
    // it has already run.
    EXPECT_EQ(scalar("SELECT MGFlag FROM Userinfo WHERE Userid=1").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM Userinfo WHERE MGFlag=1").toInt(), 1);
}

TEST_P(EngineTest, UpgradeOfACurrentDatabaseLeavesFlagsAlone)
{
    QSqlDatabase c = db.connection();
    ASSERT_TRUE(Schema::createMissingTables(c));
    ASSERT_TRUE(run("INSERT INTO Userinfo (Userid, Name, MGFlag) VALUES (1, 'admin', 1), (2, 'x', 3)"));
    // Just the terminal table is missing, while BaseSet already has the newer columns. The table
    // must be added, but its absence alone must not start the flag conversion.
    ASSERT_TRUE(run("DROP TABLE FingerClient"));
    EXPECT_TRUE(UpgradeDatabase(c));
    EXPECT_TRUE(Schema::hasTable(c, "FingerClient"));
    EXPECT_EQ(scalar("SELECT MGFlag FROM Userinfo WHERE Userid=1").toInt(), 1);
    // A conversion would have made this 3 a 1 and the first user's 1 a 0.
    EXPECT_EQ(scalar("SELECT MGFlag FROM Userinfo WHERE Userid=2").toInt(), 3);
}

TEST_P(EngineTest, MissingRulesTableIsCreatedWithoutTouchingFlags)
{
    // There is no BaseSet at all here. It is created with the newer columns already in it, which
    // is different from adding them to an old table, so the administrator's 1 must stay.
    ASSERT_TRUE(run("CREATE TABLE Userinfo (Userid INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(50), MGFlag INTEGER)"));
    ASSERT_TRUE(run("INSERT INTO Userinfo VALUES (1, 'admin', 1)"));
    QSqlDatabase c = db.connection();
    EXPECT_TRUE(UpgradeDatabase(c));
    EXPECT_TRUE(Schema::hasColumn(c, "BaseSet", "IsOT3"));
    EXPECT_EQ(scalar("SELECT MGFlag FROM Userinfo WHERE Userid=1").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineTest, AllDbEngines(), DbEngineName);

} // namespace
