/*
 * Checks the models that list punches, leave and holidays, along with the employee filter and the
 * texts behind the selectors. A RecordsTest test usually puts rows in with the SQL helpers, opens
 * a model for a period and a filter, and compares its rows with those expected. Inserts and
 * deletes made through an open model must change both its list and the table, so these tests look
 * at both and sometimes open the model again. The fixture supplies the departments and employees
 * anew for each test on each engine, while the plain TEST cases need no database.
 */
#include "DateText.h"
#include "Database.h"
#include "DayPunchModel.h"
#include "EmployeeChoices.h"
#include "EmployeeFilter.h"
#include "HandTime.h"
#include "HolidayModel.h"
#include "LeaveModel.h"
#include "ReportPunchModel.h"
#include "TestDatabase.h"
#include "Schema.h"
#include "TempAppDir.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using Engine = DbEngine;

// With the hour left out the result is midnight, which the tests use for the edges of days.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return DateText::wallClock(QDate(y, m, d), QTime(h, min, s));
}

// A database on either engine holding departments Sales (1) and Works (2) and four
// employees: Ann and Bob in Sales, Cid in Works, Dan in no department.
class RecordsTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        OpenTestDatabase(GetParam(), dir, database);
        // A skip or fatal assertion inside OpenTestDatabase returns only from that function, so
        // SetUp has to stop by itself before it uses a database that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("INSERT INTO Dept (DeptName) VALUES (?)", {"Sales"});
        exec("INSERT INTO Dept (DeptName) VALUES (?)", {"Works"});
        // The keys are looked up by name instead of being assumed. An unknown name gives 0, so the
        // assertion below also catches a failed insert.
        sales = EmployeeChoices::deptIdByName(db(), "Sales");
        works = EmployeeChoices::deptIdByName(db(), "Works");
        ASSERT_GT(sales, 0);
        // Bob goes in before Ann so that a list in ID order differs from one in insertion order.
        addEmployee(2, "Bob", sales);
        addEmployee(1, "Ann", sales);
        addEmployee(3, "Cid", works);
        // A department of -1 matches no Dept row. Lists show the company text in its place.
        addEmployee(4, "Dan", -1);
        texts.company = "Head office";
    }

    QSqlDatabase db() const { return database.connection(); }

    // The assertions end only this helper, not the calling test, which runs on after a failed
    // statement and may report further failures.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    }
    // A failed query gives -1, which no real count can equal, so it cannot pass for an expected 0.
    int count(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    void addEmployee(int id, const QString& name, int dept)
    {
        exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (?, ?, ?)", {id, name, dept});
    }
    // Writes straight to the table with Checked 0, so a test can tell these rows from the ones a
    // model inserts, which have Checked 1.
    void addPunch(int user, const QDateTime& t, const QString& type = "0")
    {
        exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked) VALUES (?, ?, ?, 0)",
             {user, DateText::toDb(t), type});
    }
    // Every row gets leave class 1, so a count of another class sees only leave that came from a
    // model.
    void addLeave(int user, const QDateTime& b, const QDateTime& e)
    {
        exec("INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid, Whys) VALUES (?, ?, ?, 1, '')",
             {user, DateText::toDb(b), DateText::toDb(e)});
    }
    // Reads through data(), as a view would. In the punch and leave models column 0 holds the
    // employee ID.
    template <typename M>
    static QList<int> column0(const M& model)
    {
        QList<int> out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(r, 0)).toInt();
        return out;
    }

    // Must come before the database, so that the directory is still there when the database is
    // destroyed.
    TempAppDir dir;
    Database database{QStringLiteral("records-test")};
    RecordTexts texts;
    int sales = 0;
    int works = 0;
};

// ---- The day's punches ---------------------------------------------------------------------

TEST_P(RecordsTest, DayListHoldsTheWholeDayAndNothingElse)
{
    // The four times lie one second either side of the day's two midnights, so a bound that was a
    // second too wide would bring in a third row.
    addPunch(1, at(2024, 3, 4, 23, 59, 59)); // day before
    addPunch(1, at(2024, 3, 5, 0, 0, 0));
    addPunch(1, at(2024, 3, 5, 23, 59, 59));
    addPunch(1, at(2024, 3, 6, 0, 0, 0)); // next midnight
    DayPunchModel model;
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 5), EmployeeFilter::everyone()));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.punch(0).checkTime, at(2024, 3, 5, 0, 0, 0));
    EXPECT_EQ(model.punch(1).checkTime, at(2024, 3, 5, 23, 59, 59));
}

// The report's list runs the same query over a period: from the first day's midnight to the
// last second of the last day, for the chosen employees.
TEST_P(RecordsTest, ReportListHoldsThePeriodFromItsFirstMidnightToItsLastSecond)
{
    addPunch(1, at(2024, 3, 3, 23, 59, 59)); // before the period
    addPunch(1, at(2024, 3, 4, 0, 0, 0));
    addPunch(3, at(2024, 3, 5, 12, 0, 0));
    addPunch(2, at(2024, 3, 6, 23, 59, 59));
    addPunch(1, at(2024, 3, 7, 0, 0, 0)); // after it
    ReportPunchModel model;
    model.setTexts(texts);
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 4), QDate(2024, 3, 6), EmployeeFilter::everyone()));
    // The order is by employee, not by time: employee 3's punch is a day older than employee 2's
    // but comes after it.
    EXPECT_EQ(column0(model), QList<int>({1, 2, 3}));
    EXPECT_EQ(model.punch(1).checkTime, at(2024, 3, 6, 23, 59, 59));
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), "Works");
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 4), QDate(2024, 3, 6), EmployeeFilter::department("Sales")));
    EXPECT_EQ(column0(model), QList<int>({1, 2}));

    // The last successful open left two rows in the model. When the query fails, open must return
    // false and also clear them, or the old list would pass for the new period's.
    ExecSql(db(), "DROP TABLE Checkinout");
    EXPECT_FALSE(model.open(db(), QDate(2024, 3, 4), QDate(2024, 3, 6), EmployeeFilter::everyone()));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_P(RecordsTest, DayListFollowsTheEmployeeFilter)
{
    // Rows go in from employee 4 down to 1, so insertion order would give the reverse of the
    // expected list.
    for (int id : {4, 3, 2, 1})
        addPunch(id, at(2024, 3, 5, 8, id));
    addPunch(1, at(2024, 3, 5, 7, 0));
    // An unknown department is not an error: open succeeds with an empty list. Dan has no
    // department, so only the filters for everyone or for him alone could list him.
    const struct {
        const char* what;
        EmployeeFilter filter;
        QList<int> ids;
    } cases[] = {
        {"everyone, by ID then time", EmployeeFilter::everyone(), {1, 1, 2, 3, 4}},
        {"one employee", EmployeeFilter::employee(3), {3}},
        {"a department", EmployeeFilter::department("Sales"), {1, 1, 2}},
        {"an unknown department", EmployeeFilter::department("Nowhere"), {}},
        // A name that would change the statement's meaning is only a name.
        {"a hostile name", EmployeeFilter::department("x' OR '1'='1"), {}},
    };
    // One model serves all cases, so each open must replace the previous rows, not add to them.
    DayPunchModel model;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(model.open(db(), QDate(2024, 3, 5), c.filter));
        EXPECT_EQ(column0(model), c.ids);
    }
}

TEST(EmployeeFilterRule, ChosenEmployeeWinsOverTheDepartment)
{
    const QString entry = EmployeeChoices::entryText(12, "Ann Lee");
    // Index 0 in either selector means no choice. The employee's ID is taken from the entry text,
    // so it is 12 although the index is 3.
    const struct {
        int userIndex;
        int deptIndex;
        EmployeeFilter::Kind kind;
    } cases[] = {
        {3, 2, EmployeeFilter::Kind::Employee},
        {3, 0, EmployeeFilter::Kind::Employee},
        {0, 2, EmployeeFilter::Kind::Department},
        {0, 0, EmployeeFilter::Kind::Everyone},
    };
    for (const auto& c : cases) {
        const EmployeeFilter f = EmployeeFilter::fromSelectors(c.userIndex, entry, c.deptIndex, "Sales");
        EXPECT_EQ(f.kind, c.kind) << c.userIndex << "/" << c.deptIndex;
        // userId is compared only for this kind, as the other two do not choose an employee.
        if (f.kind == EmployeeFilter::Kind::Employee)
            EXPECT_EQ(f.userId, 12);
    }
}

TEST_P(RecordsTest, DayListShowsLookupsAndTypeTexts)
{
    addPunch(1, at(2024, 3, 5, 8, 0), "0");
    addPunch(4, at(2024, 3, 5, 17, 0), "1");
    addPunch(9, at(2024, 3, 5, 12, 0), "x"); // no such employee, unknown type
    DayPunchModel model;
    texts.dateTimeFormat = "dd/MM/yyyy HH:mm:ss";
    model.setTexts(texts);
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 5), EmployeeFilter::everyone()));
    // The punch of employee 9 has no Userinfo row but must still be listed, with its name left
    // blank.
    ASSERT_EQ(model.rowCount(), 3);
    // Rows follow the employee ID, so 0, 1 and 2 are employees 1, 4 and 9.
    auto cell = [&](int r, int c) { return model.data(model.index(r, c)).toString(); };
    EXPECT_EQ(cell(0, 1), "Ann");
    EXPECT_EQ(cell(0, 2), "Sales");
    EXPECT_EQ(cell(0, 3), "05/03/2024 08:00:00");
    EXPECT_EQ(cell(0, 4), "On duty");
    // Dan has no department, so the company text from the fixture stands there.
    EXPECT_EQ(cell(1, 2), "Head office");
    EXPECT_EQ(cell(1, 4), "Off duty");
    EXPECT_EQ(cell(2, 1), "");
    EXPECT_EQ(cell(2, 4), "");
}

TEST_P(RecordsTest, HandEnteredPunchIsStoredMarkedAndListed)
{
    DayPunchModel model;
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 5), EmployeeFilter::everyone()));
    ASSERT_TRUE(model.insertPunch(db(), 2, at(2024, 3, 5, 9, 0), "1"));
    // The new punch is in the list without another open, with the employee's name filled in.
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.punch(0).userName, "Bob");
    EXPECT_TRUE(model.punch(0).checked);
    // A punch entered by hand is marked as checked and has no source, so Sensorid must be NULL and
    // not an empty text.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout WHERE Userid = 2 AND CheckTime = ? AND CheckType = '1' "
                    "AND Checked = 1 AND Sensorid IS NULL",
                    {"2024-03-05 09:00:00"}),
              1);

    // The same employee and time again is refused and changes nothing.
    EXPECT_FALSE(model.insertPunch(db(), 2, at(2024, 3, 5, 9, 0), "0"));
    // The refused call asked for type 0; the row of type 1 must survive in both the list and the
    // table.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout"), 1);
}

TEST_P(RecordsTest, PunchForManySkipsWhoAlreadyHasOneAndListsTheRest)
{
    addPunch(1, at(2024, 3, 5, 9, 0), "1");
    DayPunchModel model;
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 5), EmployeeFilter::everyone()));
    ASSERT_EQ(model.rowCount(), 1);

    // Ann (1) already has a punch at that time: she keeps hers, the others get theirs.
    EXPECT_EQ(model.insertPunches(db(), {3, 1, 2, 4}, at(2024, 3, 5, 9, 0), "0"), 3);
    // New rows go to the end in the order they were passed, without the skipped employee: 3, 2, 4
    // after the existing 1. They are not sorted by ID until the model is opened again.
    EXPECT_EQ(column0(model), (QList<int>{1, 3, 2, 4}));
    EXPECT_EQ(model.punch(1).userName, "Cid");
    EXPECT_EQ(model.punch(1).deptName, "Works");
    EXPECT_TRUE(model.punch(3).checked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout WHERE CheckTime = ? AND CheckType = '0' AND Checked = 1",
                    {"2024-03-05 09:00:00"}),
              3);
    // Ann's punch keeps its own type and its unchecked mark, so the repeat was skipped and did not
    // overwrite it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout WHERE Userid = 1 AND CheckType = '1' AND Checked = 0"), 1);

    // Everyone already has it: nothing more stored or listed.
    EXPECT_EQ(model.insertPunches(db(), {1, 2, 3, 4}, at(2024, 3, 5, 9, 0), "0"), 0);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout"), 4);
}

TEST_P(RecordsTest, DeletesExactlyTheChosenRows)
{
    for (int h : {7, 8, 9, 10})
        addPunch(1, at(2024, 3, 5, h, 0));
    addPunch(1, at(2024, 3, 6, 8, 0)); // same employee, another day: untouched
    DayPunchModel model;
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 5), EmployeeFilter::everyone()));
    // Both numbers refer to the list as it stands before the call, 07:00 and 09:00. If row 0 went
    // first without allowing for the shift, row 2 would then be the 10:00 punch.
    ASSERT_TRUE(model.deleteRows(db(), {2, 0}));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.punch(0).checkTime, at(2024, 3, 5, 8, 0));
    EXPECT_EQ(model.punch(1).checkTime, at(2024, 3, 5, 10, 0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout"), 3);
    // Opening again reads the table, which must agree with the list the model kept after the
    // delete.
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 5), EmployeeFilter::everyone()));
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_P(RecordsTest, ADeleteThatFailsPartWayDeletesNothing)
{
    // The trigger syntax below is SQLite's own, so the test is skipped on the other engine.
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "the refusal is made with an SQLite trigger";
    addPunch(1, at(2024, 3, 5, 8, 0));
    addPunch(3, at(2024, 3, 5, 8, 0));
    // Employee 1's row stands first in the list and could already be deleted when employee 3's is
    // refused. That both remain shows the deletes count as one unit.
    exec("CREATE TRIGGER keep3 BEFORE DELETE ON Checkinout WHEN old.Userid = 3 BEGIN SELECT RAISE(ABORT, 'kept'); END");
    DayPunchModel model;
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 5), EmployeeFilter::everyone()));
    EXPECT_FALSE(model.deleteRows(db(), {0, 1}));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout"), 2);
}

// ---- Leave -------------------------------------------------------------------------------

TEST_P(RecordsTest, LeaveListedOnlyWhollyInsideTheWidenedWindow)
{
    // The window reaches seven days beyond the period on both sides: 10 to 12 March becomes 3
    // March 00:00:00 to 19 March 23:59:59. Leave must lie entirely within it, so one that overlaps
    // the period but starts on 2 March is left out, while one that ended on 5 March is listed.
    addLeave(1, at(2024, 3, 4, 8, 0), at(2024, 3, 5, 17, 0));    // inside
    addLeave(2, at(2024, 3, 2, 8, 0), at(2024, 3, 11, 17, 0));   // begins too early
    addLeave(3, at(2024, 3, 11, 8, 0), at(2024, 3, 20, 17, 0));  // ends too late
    addLeave(4, at(2024, 3, 3, 0, 0, 0), at(2024, 3, 19, 23, 59, 59)); // exactly the widened window
    addLeave(1, at(2024, 3, 2, 23, 59, 59), at(2024, 3, 4));     // one second before it
    LeaveModel model;
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 10), QDate(2024, 3, 12), EmployeeFilter::everyone()));
    EXPECT_EQ(column0(model), (QList<int>{1, 4}));
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 10), QDate(2024, 3, 12), EmployeeFilter::department("Sales")));
    EXPECT_EQ(column0(model), QList<int>{1});
}

TEST_P(RecordsTest, LeaveAddedListedInEntryOrderAndDeletedByKey)
{
    LeaveModel model;
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 5), QDate(2024, 3, 5), EmployeeFilter::everyone()));
    // Longer than the 250 characters that are kept, so the reason must be cut without the insert
    // being refused.
    const QString longWhy(300, u'w');
    ASSERT_TRUE(model.insertLeave(db(), 3, at(2024, 3, 5, 8, 0), at(2024, 3, 5, 17, 0), 2, longWhy));
    ASSERT_TRUE(model.insertLeave(db(), 1, at(2024, 3, 5, 8, 0), at(2024, 3, 5, 17, 0), 0, "trip"));
    ASSERT_TRUE(model.insertLeave(db(), 2, at(2024, 3, 6, 8, 0), at(2024, 3, 6, 12, 0), 6, ""));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.leave(0).userName, "Cid");
    EXPECT_EQ(model.leave(0).whys.size(), 250);
    // Keys grow with each entry, which lets a newly opened list keep the order of entry.
    EXPECT_GT(model.leave(1).lsh, model.leave(0).lsh);

    ASSERT_TRUE(model.deleteRows(db(), {1}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLeave WHERE Userid = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLeave"), 2);

    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 5), QDate(2024, 3, 5), EmployeeFilter::everyone()));
    // Employee 3 comes before 2 because leave is listed as entered, not by ID. The leave of 6
    // March appears although only 5 March was asked for, since it lies in the widened window.
    EXPECT_EQ(column0(model), (QList<int>{3, 2}));
    EXPECT_EQ(model.leave(1).beginTime, at(2024, 3, 6, 8, 0));
    EXPECT_EQ(model.leave(1).leaveClassId, 6);
}

TEST_P(RecordsTest, LeaveForManyIsStoredAndListedInTheOrderGiven)
{
    // This row is already listed when the others arrive, so they must be placed after it.
    addLeave(4, at(2024, 3, 5, 8, 0), at(2024, 3, 5, 9, 0));
    LeaveModel model;
    ASSERT_TRUE(model.open(db(), QDate(2024, 3, 5), QDate(2024, 3, 5), EmployeeFilter::everyone()));
    EXPECT_EQ(model.insertLeaves(db(), {3, 1, 2}, at(2024, 3, 5, 8, 0), at(2024, 3, 6, 17, 0), 2, QString(300, u'w')), 3);
    EXPECT_EQ(column0(model), (QList<int>{4, 3, 1, 2}));
    EXPECT_EQ(model.leave(1).userName, "Cid");
    EXPECT_EQ(model.leave(3).endTime, at(2024, 3, 6, 17, 0));
    EXPECT_EQ(model.leave(3).whys.size(), 250);
    // Class 2 leaves out the row added by the fixture's helper, which has class 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLeave WHERE LeaveClassid = 2 AND EndTime = ?", {"2024-03-06 17:00:00"}), 3);
    // Deleted by the keys they were given.
    ASSERT_TRUE(model.deleteRows(db(), {2}));
    // Row 2 of the list 4, 3, 1, 2 is employee 1's. The model was not opened again after the
    // inserts, so it must have taken note of the new keys itself.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLeave WHERE Userid = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLeave"), 3);
}

// ---- Holidays -------------------------------------------------------------------------------

TEST_P(RecordsTest, HolidayRefusedWhenRepeatedAndDeletedByItsKey)
{
    HolidayModel model;
    ASSERT_TRUE(model.open(db()));
    ASSERT_TRUE(model.insertHoliday(db(), "Spring", QDate(2024, 4, 1), 3));
    // The same name is allowed on another date. Name and date together must be unique, so the next
    // insert is refused even though its number of days differs.
    ASSERT_TRUE(model.insertHoliday(db(), "Spring", QDate(2025, 4, 1), 2));
    EXPECT_FALSE(model.insertHoliday(db(), "Spring", QDate(2024, 4, 1), 1));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Holiday"), 2);

    ASSERT_TRUE(model.deleteRows(db(), {0}));
    // Read afresh, the table must hold only the 2025 holiday, although both shared a name.
    ASSERT_TRUE(model.open(db()));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.holiday(0).bDate, QDate(2025, 4, 1));
    EXPECT_EQ(model.holiday(0).days, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Holiday WHERE BDate = ?", {"2025-04-01"}), 1);
}

// ---- Employee selectors -----------------------------------------------------------------------

TEST_P(RecordsTest, SelectorEmployeesByDepartmentInIdOrder)
{
    auto ids = [](const QList<EmployeeChoices::Employee>& list) {
        QList<int> out;
        for (const auto& e : list)
            out << e.userId;
        return out;
    };
    EXPECT_EQ(ids(EmployeeChoices::employeesOfDept(db(), sales)), (QList<int>{1, 2}));
    EXPECT_EQ(ids(EmployeeChoices::allEmployees(db())), (QList<int>{1, 2, 3, 4}));
    // An unknown name gives 0, and 0 selects nobody, so a failed lookup cannot turn into a list of
    // everyone. Dan, stored with -1, is not found under it either.
    EXPECT_EQ(EmployeeChoices::deptIdByName(db(), "Nowhere"), 0);
    EXPECT_TRUE(EmployeeChoices::employeesOfDept(db(), 0).isEmpty());
}

// Each RecordsTest runs once per engine, and the engine's name ends the test's name in place of an
// index.
INSTANTIATE_TEST_SUITE_P(Engines, RecordsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return info.param == Engine::Sqlite ? "Sqlite" : "Postgres"; });

TEST(EmployeeEntry, IdIsTheTextBeforeTheSixBlanks)
{
    // The name itself contains two blanks, which must be kept; only a run of six separates it from
    // the ID.
    EXPECT_EQ(EmployeeChoices::entryText(17, "Ann  Lee"), "17      Ann  Lee");
    // The first run of six blanks ends the ID, so a name containing such a run does no harm. An
    // entry without one gives 0, as "All" does.
    const struct {
        const char* entry;
        int id;
    } cases[] = {{"17      Ann", 17}, {"17      Ann      Lee", 17}, {"All", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(EmployeeChoices::entryUserId(c.entry), c.id) << c.entry;
}

TEST(HandTimeText, InvalidTextsBecomeMidnight)
{
    // Out-of-range parts are neither carried over nor clamped: 12:60 becomes 00:00, not 13:00 or
    // 12:59. Blanks around the text, a single-digit hour and missing seconds are accepted. The
    // caller cannot tell a rejected text from midnight typed on purpose.
    const struct {
        const char* text;
        QTime time;
    } cases[] = {
        {"08:00:00", QTime(8, 0)}, {"8:30", QTime(8, 30)}, {" 17:05:09 ", QTime(17, 5, 9)},
        {"24:00:00", QTime(0, 0)}, {"12:60", QTime(0, 0)},  {"noon", QTime(0, 0)},
        {"", QTime(0, 0)},         {"  :  :  ", QTime(0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HandTime::orMidnight(c.text), c.time) << c.text;
}

} // namespace
