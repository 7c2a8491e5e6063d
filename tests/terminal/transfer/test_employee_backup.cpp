#include "TransferFixture.h"

#include "EmployeeBackup.h"

#include <QDir>
#include <QFileInfo>

using namespace TerminalFrame;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

class BackupTest : public TransferFixture
{
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        ASSERT_TRUE(link.OpenTerminal());
    }
    bool backup() { return BackupEmployees(link, 1, context); }
};

TEST_F(BackupTest, UsersComeInBatchesOfTheirNameWidth)
{
    struct Case {
        int users;
        bool wide;
        QVector<QByteArray> reads;
    };
    const Case cases[] = {
        {25, false, {bytes({1, 12}), bytes({0, 12}), bytes({0, 1})}},
        {25, true, {bytes({1, 8}), bytes({0, 8}), bytes({0, 8}), bytes({0, 1})}},
        {12, false, {bytes({1, 12})}},
        {8, true, {bytes({1, 8})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.users << " users, wide " << c.wide);
        QSqlQuery(database.connection()).exec(QStringLiteral("DELETE FROM Userinfo"));
        lines.clear();
        setWide(c.wide);
        emulator.updateState([](TerminalState& s) {
            s.users.clear();
            s.requests.clear();
        });
        addUsers(c.users);
        ASSERT_TRUE(backup());
        EXPECT_EQ(requestsOf(cmdReadUsers), c.reads);
        EXPECT_EQ(employeeCount(), c.users);
        EXPECT_EQ(employeeRow(c.users), QStringLiteral("User%1|||0|-1").arg(c.users));
        EXPECT_EQ(gaugeMax, c.users);
        EXPECT_EQ(gaugePos, c.users);
        EXPECT_EQ(cursorDepth, 0);
    }
    EXPECT_EQ(lines, (QStringList {stamp("Backup employee information..."),
                                   stamp("The employee data downloading completed, the total record:8 succeed record:8 ."),
                                   stamp("Backup employee fingerprint..."), stamp("Backup complete!")}));
}

TEST_F(BackupTest, NewEmployeesAreAddedKnownOnesTakeTheTerminalsPasswordCardAndFlag)
{
    addEmployee(1, "Ann", "1111", "999", 1);
    addEmployee(2, QVariant(), "2222");
    emulator.updateState([](TerminalState& s) {
        AddSimUser(s, SimUser {1, "Terminal"}); // no password, no card, not an administrator
        AddSimUser(s, SimUser {2, "Bob", QByteArray("\x40\x00\x2A", 3), 123456, true});
        AddSimUser(s, SimUser {3, QString::fromLatin1("Zo\xeb"), QByteArray("\x10\x00\x07", 3), 0, false});
    });
    ASSERT_TRUE(backup());
    EXPECT_EQ(employeeRow(1), "Ann|||0|-1");         // the name stays, the rest is the terminal's
    EXPECT_EQ(employeeRow(2), "Bob|0042|123456|1|-1"); // an empty name is filled
    EXPECT_EQ(employeeRow(3), QString::fromUtf8("Zoë|7||0|-1"));
}

TEST_F(BackupTest, EnrolledFingersAreFetchedIntoTheirFiles)
{
    emulator.updateState([](TerminalState& s) {
        AddSimUser(s, SimUser {10, "Both"}, 3);
        AddSimUser(s, SimUser {11, "Second"}, 2);
        AddSimUser(s, SimUser {12, "None"}, 0);
        AddSimUser(s, SimUser {13, "First"}, 1);
    });
    writeTemplateFile(10, 1, SimTemplate(77, 1)); // replaced
    writeTemplateFile(12, 2, SimTemplate(78, 1)); // not on the terminal: stays
    ASSERT_TRUE(backup());
    EXPECT_EQ(requestsOf(cmdDownloadTemplate), (QVector<QByteArray> {bytes({0, 0, 0, 0, 10, 1}), bytes({0, 0, 0, 0, 10, 2}),
                                                                     bytes({0, 0, 0, 0, 11, 2}), bytes({0, 0, 0, 0, 13, 1})}));
    EXPECT_EQ(templateFile(10, 1), SimTemplate(10, 1));
    EXPECT_EQ(templateFile(10, 2), SimTemplate(10, 2));
    EXPECT_EQ(templateFile(11, 2), SimTemplate(11, 2));
    EXPECT_EQ(templateFile(13, 1), SimTemplate(13, 1));
    EXPECT_EQ(templateFile(12, 2), SimTemplate(78, 1));
    EXPECT_EQ(QDir(dir.file("Template")).entryList(QDir::Files).size(), 5);
}

TEST_F(BackupTest, NothingToReadOrNoCounts)
{
    EXPECT_TRUE(backup());
    EXPECT_EQ(lines, (QStringList {stamp("Backup employee information..."), stamp("No employee information.")}));
    EXPECT_TRUE(requestsOf(cmdReadUsers).isEmpty());

    lines.clear();
    emulator.injectFault(SimFault::NonZeroAck);
    EXPECT_FALSE(backup());
    EXPECT_EQ(lines, (QStringList {stamp("Backup employee information..."), stamp("Backup failed!")}));
}

TEST_F(BackupTest, ALostOrGarbledBatchWritesNoEmployee)
{
    for (const SimFault fault : {SimFault::Stall, SimFault::BadChecksum, SimFault::Truncated, SimFault::WrongCode,
                                 SimFault::NonZeroAck}) {
        SCOPED_TRACE(FaultName(fault));
        emulator.updateState([](TerminalState& s) { s.users.clear(); });
        addUsers(25, 1);
        link.CloseTerminal();
        ASSERT_TRUE(link.OpenTerminal());
        clearRequests();
        lines.clear();
        failReply(cmdReadUsers, 2, fault);
        EXPECT_FALSE(backup());
        EXPECT_EQ(lines.last(), stamp("Backup failed,the total record:25 succeed record:12 ."));
        EXPECT_EQ(employeeCount(), 0);
        EXPECT_TRUE(requestsOf(cmdDownloadTemplate).isEmpty());
        EXPECT_EQ(cursorDepth, 0);
    }
}

TEST_F(BackupTest, AShortReplyGivesTheUsersItHolds)
{
    addUsers(25);
    const auto read = SimReadUsersHandler();
    emulator.registerCommand(cmdReadUsers, [read](TerminalState& s, const QByteArray& d) {
        TerminalEmulator::Answer a = read(s, d);
        if (d.at(0) == 0 && std::uint8_t(a.data.at(0)) == 12)
            a.data.truncate(1 + 5 * 30); // five records, the count byte still says 12
        return a;
    });
    ASSERT_TRUE(backup());
    EXPECT_EQ(employeeCount(), 18);
    EXPECT_EQ(lines.at(1), stamp("The employee data downloading completed, the total record:25 succeed record:25 ."));
    EXPECT_EQ(gaugeMax, 18);
}

TEST_F(BackupTest, AFailedTemplateEndsTheBackupAfterItsEmployee)
{
    addUsers(5, 3);
    emulator.updateState([](TerminalState& s) { s.userFaults.refusedTemplates.insert({3, 2}); });
    EXPECT_FALSE(backup());
    EXPECT_EQ(lines.last(), stamp("Backup fingerprints failed!"));
    EXPECT_EQ(employeeCount(), 3);
    EXPECT_EQ(templateFile(2, 2), SimTemplate(2, 2));
    EXPECT_EQ(templateFile(3, 1), SimTemplate(3, 1));
    EXPECT_TRUE(templateFile(3, 2).isEmpty());
    EXPECT_EQ(cursorDepth, 0);
    // The progress line names the user whose template failed.
    EXPECT_EQ(lines.at(lines.size() - 2), "Backup employee:3(User3)");
}

TEST_F(BackupTest, AFileThatCannotBeWrittenEndsTheBackupAfterItsEmployee)
{
    // A folder where a template file should go: the file cannot replace it. The first finger of
    // a user with both is written while the second is on the wire, the second one after.
    for (const int finger : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "finger " << finger);
        QSqlQuery(database.connection()).exec(QStringLiteral("DELETE FROM Userinfo"));
        QDir(dir.file("Template")).removeRecursively();
        emulator.updateState([](TerminalState& s) { s.users.clear(); });
        addUsers(5, 3);
        lines.clear();
        const QString blocked = QStringLiteral("Template/3_%1.vtp").arg(finger - 1);
        ASSERT_TRUE(QDir().mkpath(dir.file(blocked)));
        EXPECT_FALSE(backup());
        EXPECT_EQ(lines.last(), stamp("Backup fingerprints failed!"));
        EXPECT_EQ(lines.at(lines.size() - 2), "Backup employee:3(User3)");
        EXPECT_EQ(employeeCount(), 3);
        EXPECT_EQ(templateFile(2, 2), SimTemplate(2, 2));
        EXPECT_EQ(templateFile(3, 1).isEmpty(), finger == 1);
        EXPECT_TRUE(templateFile(3, 2).isEmpty());
        EXPECT_TRUE(QFileInfo(dir.file(blocked)).isDir());
        // The files before the failed one and nothing after it.
        EXPECT_EQ(QDir(dir.file("Template")).entryList(QDir::Files).size(), 3 + finger);
        EXPECT_EQ(cursorDepth, 0);
    }
}

TEST_F(BackupTest, ADatabaseRefusalEndsTheBackupWithALine)
{
    addUsers(6, 1);
    QSqlQuery q(database.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Userinfo WHEN NEW.Userid = 4 "
                                      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));
    EXPECT_FALSE(backup());
    EXPECT_TRUE(lines.last().startsWith(stamp("The database refused employee 4: database or disk is full")))
        << lines.last().toStdString();
    EXPECT_EQ(employeeCount(), 3);
    EXPECT_EQ(requestsOf(cmdDownloadTemplate).size(), 3);
    EXPECT_EQ(cursorDepth, 0);
}

TEST_F(BackupTest, IdsTheProgramCannotKeepAreSkippedAndATwiceListedUserKeptOnce)
{
    emulator.updateState([](TerminalState& s) {
        AddSimUser(s, SimUser {0, "Zero"}, 1);
        AddSimUser(s, SimUser {0x80000000ull, "Big"}, 1);
        AddSimUser(s, SimUser {0xFFFFFFFFFFull, "Huge"}, 1);
        AddSimUser(s, SimUser {5, "Five"}, 1);
        s.users.append(SimUserRecord(SimUser {5, "Again"}, false));
        s.counts[0] = std::uint32_t(s.users.size());
    });
    ASSERT_TRUE(backup());
    EXPECT_EQ(employeeCount(), 1);
    EXPECT_EQ(employeeRow(5), "Five|||0|-1");
    EXPECT_EQ(requestsOf(cmdDownloadTemplate), QVector<QByteArray> {bytes({0, 0, 0, 0, 5, 1})});
    for (const char* id : {"0", "2147483648", "1099511627775"})
        EXPECT_TRUE(lines.contains(stamp(QStringLiteral("Employee ID %1 is outside 1 to 2147483647; skipped.").arg(id))))
            << id;
}
