/*
 * Employee records are saved, moved, deleted, listed and counted against a real database, with the
 * template files of the employees in a temporary folder beside it. The fixture supplies a record
 * builder and a helper that turns a list filter into the IDs found. Tests store their data through
 * the class under test or by plain SQL, then check both what it returns and what the tables and
 * the folder hold. Some tests break the database on purpose, with a trigger or a dropped table, to
 * see that failures are reported.
 */
#include "EmployeeList.h"
#include "Employees.h"
#include "StaffDb.h"
#include "TemplateFiles.h"

#include <QFileInfo>

namespace {

class EmployeesTest : public StaffDb
{
protected:
    // Builds a record in memory only; nothing is stored until a test saves it. The default
    // department -1 means none.
    EmployeeRecord person(qint64 id, const QString& name, int dept = -1)
    {
        EmployeeRecord e;
        e.userid = id;
        e.name = name;
        e.deptId = dept;
        return e;
    }
    // Keeps the order of the list, so comparing the result with expected IDs checks the sorting as
    // well as the selection.
    QList<qint64> idsOf(const EmployeeListFilter& f)
    {
        QList<EmployeeRow> rows;
        QString error;
        EXPECT_TRUE(ListEmployees(db(), f, &rows, &error)) << error.toStdString();
        QList<qint64> ids;
        for (const EmployeeRow& r : rows)
            ids << r.userid;
        return ids;
    }
};

TEST_P(EmployeesTest, SaveAddsThenUpdatesAndCutsTexts)
{
    Employees staff(db(), dir.path());
    EmployeeRecord e = person(7, QStringLiteral("O'Brien & \"Sons\""));
    e.sex = "1";
    e.pwd = "123456";
    // Twelve characters, of which the first ten are expected back.
    e.cardnum = "123456789012";
    e.mgFlag = 1;
    ASSERT_TRUE(staff.save(e));
    EXPECT_TRUE(staff.exists("7"));
    EXPECT_FALSE(staff.exists("8"));
    // The ID arrives as text, and "7a" must not pass for 7 by its leading digit.
    EXPECT_FALSE(staff.exists("7a"));

    auto got = staff.load(7);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->name, e.name);
    EXPECT_EQ(got->sex, "1");
    EXPECT_EQ(got->pwd, "123456");
    EXPECT_EQ(got->cardnum, "1234567890");
    EXPECT_EQ(got->mgFlag, 1);
    EXPECT_EQ(got->deptId, -1);

    // Saving an ID that exists updates it, keeping his photo.
    exec("UPDATE Userinfo SET Picture=? WHERE Userid=7", {QByteArray("\xff\xd8jpeg", 6)});
    // The record still has no picture, as the photo was put in by SQL alone. Saving must leave
    // that column out of the update, or the photo would be lost.
    e.name = QString(70, u'n');
    e.mgFlag = 0;
    e.deptId = 3;
    ASSERT_TRUE(staff.save(e));
    got = staff.load(7);
    EXPECT_EQ(got->name.size(), 50);
    EXPECT_EQ(got->mgFlag, 0);
    EXPECT_EQ(got->deptId, 3);
    EXPECT_EQ(got->picture, QByteArray("\xff\xd8jpeg", 6));
    // Still one employee: the second save changed the row and added none.
    EXPECT_EQ(staff.count(), 1);
}

TEST_P(EmployeesTest, MoveChangesEveryGivenEmployee)
{
    Employees staff(db(), dir.path());
    for (int id : {1, 2, 3})
        ASSERT_TRUE(staff.save(person(id, "p")));
    // Employee 2 is left out of the list and has to keep his department.
    ASSERT_TRUE(staff.moveToDept({1, 3}, 5));
    EXPECT_EQ(staff.load(1)->deptId, 5);
    EXPECT_EQ(staff.load(2)->deptId, -1);
    EXPECT_EQ(staff.load(3)->deptId, 5);
}

TEST_P(EmployeesTest, DeleteTakesHisRowsAndEveryTemplateFile)
{
    Employees staff(db(), dir.path());
    // The two IDs share their first digit, so matching rows or file names by the prefix "1" would
    // also hit employee 12.
    for (int id : {1, 12})
        ASSERT_TRUE(staff.save(person(id, "p")));
    for (int id : {1, 12}) {
        exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType) VALUES (?, '2024-03-05 08:00:00', '0')", {id});
        exec("INSERT INTO UserLeave (Userid, BeginTime, EndTime) VALUES (?, '2024-03-05 08:00:00', '2024-03-05 12:00:00')", {id});
    }
    // A template belongs to employee 1 if its name is "1_", a number and ".vtp".
    const QStringList mine = {"Template/1_0.vtp", "Template/1_1.vtp", "Template/1_9.vtp"};
    // Near misses that must survive: another employee's file, one with a letter in place of the
    // number, and one with a further extension.
    const QStringList others = {"Template/12_0.vtp", "Template/1_x.vtp", "Template/1_0.vtp.bak"};
    for (const QString& f : mine + others)
        ASSERT_TRUE(dir.write(f, "t"));
    EXPECT_EQ(TemplateFiles::ofEmployee(dir.path(), 1).size(), 3);

    ASSERT_TRUE(staff.remove(1));
    EXPECT_FALSE(staff.exists("1"));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM Checkinout WHERE Userid=1"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM UserLeave WHERE Userid=1"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM Checkinout WHERE Userid=12"), 1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM UserLeave WHERE Userid=12"), 1);
    for (const QString& f : mine)
        EXPECT_FALSE(QFileInfo::exists(dir.file(f))) << f.toStdString();
    for (const QString& f : others)
        EXPECT_TRUE(QFileInfo::exists(dir.file(f))) << f.toStdString();
}

TEST_P(EmployeesTest, ARefusedDeleteLeavesEverything)
{
    Employees staff(db(), dir.path());
    ASSERT_TRUE(staff.save(person(4, "p")));
    exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType) VALUES (4, '2024-03-05 08:00:00', '0')");
    ASSERT_TRUE(dir.write("Template/4_0.vtp", "t"));
    // The trigger makes the database refuse to delete the employee. SQLite can raise the error in
    // the trigger body, while PostgreSQL needs a function for the trigger to call.
    if (isSqlite()) {
        exec("CREATE TRIGGER keep BEFORE DELETE ON Userinfo BEGIN SELECT RAISE(ABORT, 'kept'); END");
    } else {
        exec("CREATE FUNCTION keep() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'kept'; END $$ LANGUAGE plpgsql");
        exec("CREATE TRIGGER keep BEFORE DELETE ON Userinfo FOR EACH ROW EXECUTE FUNCTION keep()");
    }
    QString error;
    EXPECT_FALSE(staff.remove(4, &error));
    // The trigger's own text has to come through in the error message.
    EXPECT_TRUE(error.contains("kept")) << error.toStdString();
    // The punch is still there because a refused delete must undo all of its work. The template
    // file has to stay as well, since removing a file can't be rolled back with the database.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM Checkinout WHERE Userid=4"), 1);
    EXPECT_TRUE(staff.exists("4"));
    EXPECT_TRUE(QFileInfo::exists(dir.file("Template/4_0.vtp")));
}

TEST_P(EmployeesTest, ListFollowsDepartmentAndSearch)
{
    Employees staff(db(), dir.path());
    exec("INSERT INTO Dept (DeptName) VALUES ('Sales')");
    // Only one department exists, so the query for its generated ID yields a single value.
    const int sales = countOf("SELECT Deptid FROM Dept");
    ASSERT_TRUE(staff.save(person(12, "Ann", sales)));
    ASSERT_TRUE(staff.save(person(3, "Bob 12a")));
    ASSERT_TRUE(staff.save(person(120, "100% sure", sales)));
    ASSERT_TRUE(staff.save(person(5, "")));

    struct Case {
        EmployeeListFilter filter;
        QList<qint64> ids;
    };
    // A search of digits alone is an exact ID: "12" finds neither 120 nor "Bob 12a". Other text is
    // looked for within names, ignoring case. The "_" must be taken literally, as the LIKE
    // wildcard would match any named employee. An empty search drops employee 5, who has no name.
    // Department and search both have to hold, so "3" within Sales finds nothing.
    const Case cases[] = {
        {EmployeeListFilter::all(), {3, 5, 12, 120}},
        {EmployeeListFilter::ofDept(sales), {12, 120}},
        {EmployeeListFilter::ofDept(-1), {3, 5}},
        {{std::nullopt, QStringLiteral("12")}, {12}},
        {{std::nullopt, QStringLiteral("12a")}, {3}},
        {{std::nullopt, QStringLiteral("BOB")}, {3}},
        {{std::nullopt, QStringLiteral("0%")}, {120}},
        {{std::nullopt, QStringLiteral("_")}, {}},
        {{std::nullopt, QString()}, {3, 12, 120}}, // every named employee
        {{sales, QStringLiteral("a")}, {12}},
        {{sales, QStringLiteral("3")}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(c.filter), c.ids) << (c.filter.search ? c.filter.search->toStdString() : "-");

    QList<EmployeeRow> rows;
    ASSERT_TRUE(ListEmployees(db(), EmployeeListFilter::all(), &rows));
    // Rows come by ascending ID: index 0 is employee 3 without a department, index 2 is employee
    // 12 in Sales.
    EXPECT_EQ(rows.at(0).deptName, QString());
    EXPECT_EQ(rows.at(2).deptName, "Sales");
    EXPECT_EQ(rows.at(2).deptId, sales);
}

// Today's count: each employee once, from 00:00:00 up to the next midnight, on both engines.
TEST_P(EmployeesTest, PassedCountTakesEachEmployeeOnceAndOnlyThatDay)
{
    Employees staff(db(), dir.path());
    // On 5 March employee 1 punches twice and counts once, 3 is on the first second and 5 on the
    // last, which makes 3. Employee 2 is one second too early, and 4 at the next midnight belongs
    // to 6 March.
    const char* punches[][2] = {
        {"1", "2024-03-05 08:01:00"}, {"1", "2024-03-05 17:59:59"}, {"2", "2024-03-04 23:59:59"},
        {"3", "2024-03-05 00:00:00"}, {"4", "2024-03-06 00:00:00"}, {"5", "2024-03-05 23:59:59"},
    };
    for (const auto& p : punches)
        exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType) VALUES (?, ?, '0')",
             {QString::fromLatin1(p[0]).toInt(), QString::fromLatin1(p[1])});
    EXPECT_EQ(staff.countPassedOn(QDate(2024, 3, 5)), 3);
    EXPECT_EQ(staff.countPassedOn(QDate(2024, 3, 6)), 1);
    EXPECT_EQ(staff.countPassedOn(QDate(2024, 3, 7)), 0);

    // Without the table the query fails, and -1 keeps that apart from a day on which nobody
    // passed.
    exec("DROP TABLE Checkinout");
    QString error;
    EXPECT_EQ(staff.countPassedOn(QDate(2024, 3, 5), &error), -1);
    EXPECT_FALSE(error.isEmpty());
}

// The popup's card: a failed lookup gives none (so no popup with an empty name), an ID that no
// employee has an empty card.
TEST_P(EmployeesTest, ClockInCardAndAdministratorsAreReadOrReportedAsUnreadable)
{
    Employees staff(db(), dir.path());
    exec("INSERT INTO Dept (DeptName) VALUES ('Sales')");
    const int sales = countOf("SELECT Deptid FROM Dept");
    ASSERT_TRUE(staff.save(person(1, "Ann", sales)));
    EmployeeRecord boss = person(2, "Bob");
    boss.mgFlag = 1;
    boss.pwd = "pw";
    ASSERT_TRUE(staff.save(boss));
    exec("UPDATE Userinfo SET Picture = ? WHERE Userid = 1", {QByteArray("jpeg bytes")});

    const auto ann = staff.clockInCard(1);
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->name, "Ann");
    EXPECT_EQ(ann->deptName, "Sales");
    EXPECT_EQ(ann->picture, QByteArray("jpeg bytes"));
    // Having no department must not cost Bob his card; only the department name is empty.
    const auto bob = staff.clockInCard(2);
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->deptName, QString());
    const auto nobody = staff.clockInCard(99);
    ASSERT_TRUE(nobody);
    EXPECT_TRUE(nobody->name.isEmpty());

    QList<EmployeeRecord> admins;
    // Only Bob has mgFlag set to 1, so Ann must not be in the list.
    ASSERT_TRUE(staff.administrators(&admins));
    ASSERT_EQ(admins.size(), 1);
    EXPECT_EQ(admins[0].userid, 2);
    EXPECT_EQ(admins[0].pwd, "pw");
    EXPECT_EQ(admins[0].name, "Bob");

    // With the table gone the lookup itself fails. The card is now absent altogether, unlike the
    // empty one for ID 99 above.
    exec("DROP TABLE Userinfo");
    EXPECT_FALSE(staff.clockInCard(1));
    QString error;
    EXPECT_FALSE(staff.administrators(&admins, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Runs the tests above once for each of the two engines, with engineName forming the suffix of the
// test names.
INSTANTIATE_TEST_SUITE_P(Engines, EmployeesTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

} // namespace
