#include "StaffDb.h"
#include "TerminalEmployees.h"

namespace {

class TerminalEmployeesTest : public StaffDb
{
protected:
    QString row(qint64 id)
    {
        QSqlQuery q(db());
        q.prepare("SELECT Name, Pwd, Cardnum, MGFlag, Deptid, Sex, Telephone FROM Userinfo WHERE Userid = ?");
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return QString();
        QStringList parts;
        for (int i = 0; i < 7; ++i)
            parts << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        return parts.join('|');
    }
};

TEST_P(TerminalEmployeesTest, ATerminalUserCreatesOrUpdatesHisEmployee)
{
    exec("INSERT INTO Userinfo (Userid, Name, Pwd, Cardnum, MGFlag, Deptid, Sex, Telephone) "
         "VALUES (1, 'Ann', '1111', '999', 1, 3, '1', '555')");
    exec("INSERT INTO Userinfo (Userid, Name, Pwd) VALUES (2, '', '2')");
    SqlTerminalEmployees store(db());
    store.beginRun();
    struct Case {
        TerminalEmployee fromTerminal;
        const char* row;
    };
    const Case cases[] = {
        // Password, card and flag replaced even when empty; name, department and the rest kept.
        {{1, "Terminal", "", "", 0}, "Ann|-|-|0|3|1|555"},
        {{2, "Bob", "0042", "123456", 1}, "Bob|0042|123456|1|-1|-|-"}, // an empty name is filled
        {{3, QString::fromUtf8("Zoë"), "7", "", 0}, "Zoë|7|-|0|-1|-|-"}, // a new employee
        {{4, "", "", "", 0}, "-|-|-|0|-1|-|-"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(store.keepFromTerminal(c.fromTerminal)) << store.lastError().toStdString();
        EXPECT_EQ(row(c.fromTerminal.userid), QString::fromUtf8(c.row)) << c.fromTerminal.userid;
    }
    store.endRun();
    EXPECT_EQ(store.count(), 4);
    const auto bob = store.find(2);
    ASSERT_TRUE(bob.has_value());
    EXPECT_EQ(bob->pwd, "0042");
    EXPECT_EQ(bob->cardnum, "123456");
    EXPECT_EQ(bob->mgFlag, 1);
    EXPECT_FALSE(store.find(99).has_value());
}

TEST_P(TerminalEmployeesTest, EveryEmployeeInIdOrderPageByPage)
{
    QSqlQuery q(db());
    ASSERT_TRUE(db().transaction());
    q.prepare("INSERT INTO Userinfo (Userid, Name) VALUES (?, ?)");
    QList<qint64> expected;
    for (int i = 1; i <= 1203; ++i) {
        const qint64 id = (i * 7919) % 100003; // not in insertion order
        q.addBindValue(id);
        q.addBindValue(QStringLiteral("N%1").arg(id));
        ASSERT_TRUE(q.exec());
        expected << id;
    }
    ASSERT_TRUE(db().commit());
    std::sort(expected.begin(), expected.end());

    SqlTerminalEmployees store(db());
    QList<qint64> seen;
    ASSERT_TRUE(store.forEach([&](const TerminalEmployee& e) {
        seen << e.userid;
        EXPECT_EQ(e.name, QStringLiteral("N%1").arg(e.userid));
        return true;
    }));
    EXPECT_EQ(seen, expected);

    seen.clear();
    ASSERT_TRUE(store.forEach([&](const TerminalEmployee& e) {
        seen << e.userid;
        return seen.size() < 3;
    }));
    EXPECT_EQ(seen, expected.mid(0, 3));
}

TEST_P(TerminalEmployeesTest, ARefusedRowIsAFailureWithItsReason)
{
    exec("DROP TABLE Userinfo");
    SqlTerminalEmployees store(db());
    EXPECT_FALSE(store.keepFromTerminal({5, "Eve", "", "", 0}));
    EXPECT_FALSE(store.lastError().isEmpty());
    EXPECT_EQ(store.count(), -1);
    EXPECT_FALSE(store.forEach([](const TerminalEmployee&) { return true; }));
}

TEST_P(TerminalEmployeesTest, ARunKeepsEveryRowBeforeARefusalAndGoesOnAfterIt)
{
    if (isSqlite())
        exec("CREATE TRIGGER refuse BEFORE INSERT ON Userinfo WHEN NEW.Userid = 304 "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    else
        exec("ALTER TABLE Userinfo ADD CONSTRAINT refuse CHECK (Userid <> 304)");
    SqlTerminalEmployees store(db());
    store.beginRun();
    for (int id = 1; id <= 303; ++id)
        ASSERT_TRUE(store.keepFromTerminal({id, "N", "", "", 0})) << id;
    EXPECT_FALSE(store.keepFromTerminal({304, "Refused", "", "", 0}));
    EXPECT_FALSE(store.lastError().isEmpty());
    // Everything before the refusal is already in the database, seen from another connection.
    Database other(QStringLiteral("staff-other"));
    if (isSqlite()) {
        ASSERT_TRUE(other.open(QString(), dir.path()));
        EXPECT_EQ(QueryValue(other.connection(), "SELECT COUNT(*) FROM Userinfo").toInt(), 303);
    }
    EXPECT_TRUE(store.keepFromTerminal({305, "After", "", "", 0}));
    store.endRun();
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM Userinfo"), 304);
    EXPECT_EQ(row(304), QString());
    EXPECT_EQ(row(305), "After|-|-|0|-1|-|-");
}

INSTANTIATE_TEST_SUITE_P(Engines, TerminalEmployeesTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

} // namespace
