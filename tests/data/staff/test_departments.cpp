/*
 * Checks how departments are named, listed, renamed, found and removed, running every test once on
 * SQLite and once on PostgreSQL. Each test builds a Departments on the connection from db() and
 * compares what it returns with the rows in Dept and Userinfo, which exec and countOf reach by
 * plain SQL.
 */
#include "Departments.h"
#include "StaffDb.h"

namespace {

class DepartmentsTest : public StaffDb
{
};

TEST_P(DepartmentsTest, NewNamesFillTheFirstGapWithoutRegardToCase)
{
    Departments depts(db());
    EXPECT_EQ(depts.freeNewName("New dept"), "New dept1");
    ASSERT_NE(depts.add("New dept1"), Departments::kNone);
    ASSERT_NE(depts.add("NEW DEPT3"), Departments::kNone);
    EXPECT_EQ(depts.freeNewName("New dept"), "New dept2");
    ASSERT_NE(depts.add("new dept2"), Departments::kNone);
    // Now 1, 2 and 3 are taken. A comparison that minded case would offer 2 again, since that name
    // was added in small letters.
    EXPECT_EQ(depts.freeNewName("New dept"), "New dept4");
}

TEST_P(DepartmentsTest, AllNewNamesTakenGivesNone)
{
    Departments depts(db());
    // One transaction around the inserts spares a commit for every row.
    ASSERT_TRUE(db().transaction());
    for (int n = 1; n <= Departments::kMaxNewNames; ++n)
        exec("INSERT INTO Dept (DeptName) VALUES (?)", {QStringLiteral("D%1").arg(n)});
    ASSERT_TRUE(db().commit());
    EXPECT_EQ(depts.freeNewName("D"), QString());
}

TEST_P(DepartmentsTest, AddListRenameAndFindKeepNamesLiterally)
{
    Departments depts(db());
    const QString odd = QStringLiteral("R&D 'lab' \"x\"; --");
    const int a = depts.add("Sales");
    const int b = depts.add(odd);
    ASSERT_NE(a, Departments::kNone);
    ASSERT_GT(b, a);
    ASSERT_EQ(depts.list().size(), 2);
    // R&D sorts before Sales, so finding it at index 1 shows that the list does not run by name.
    EXPECT_EQ(depts.list().at(1).name, odd);
    EXPECT_EQ(depts.nameOf(b), odd);
    EXPECT_EQ(depts.nameOf(9999), QString());

    // Finding a name ignores case and can leave out the department being renamed.
    ASSERT_TRUE(depts.findByName("SALES").has_value());
    EXPECT_EQ(depts.findByName("SALES")->id, a);
    EXPECT_FALSE(depts.findByName("SALES", a).has_value());
    EXPECT_FALSE(depts.findByName("Sale").has_value());

    ASSERT_TRUE(depts.rename(a, "SALES"));
    EXPECT_EQ(depts.nameOf(a), "SALES");

    // Names are cut to their column.
    ASSERT_TRUE(depts.rename(a, QString(60, u'x')));
    EXPECT_EQ(depts.nameOf(a).size(), 50);
}

TEST_P(DepartmentsTest, RemovingKeepsTheEmployeesWithoutDepartment)
{
    Departments depts(db());
    const int a = depts.add("A");
    const int b = depts.add("B");
    exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (1, 'x', ?), (2, 'y', ?), (3, 'z', ?)", {a, a, b});
    ASSERT_TRUE(depts.remove(a));
    EXPECT_EQ(depts.list().size(), 1);
    // A Deptid of -1 marks an employee without department.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM Userinfo WHERE Deptid=-1"), 2);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM Userinfo WHERE Deptid=?", {b}), 1);
}

TEST_P(DepartmentsTest, RefusalsAreReported)
{
    Departments depts(db());
    exec("DROP TABLE Dept");
    QString error;
    EXPECT_EQ(depts.add("A", &error), Departments::kNone);
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the message from add cannot satisfy the check on remove.
    error.clear();
    EXPECT_FALSE(depts.remove(1, &error));
    EXPECT_FALSE(error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DepartmentsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

} // namespace
