/*
 * Checks, on SQLite and on PostgreSQL, how attendance rules are loaded and saved and how a
 * statistics run reads its input. The fixture opens a test database for the test and offers two
 * helpers, one to run a statement and one to read a single value back, so results are compared
 * with what the tables hold as well as with what the calls return. Rules go from the BaseSet row
 * into a TBasePar, from there into a RulesPage, and back on saving. The statistics tests insert
 * rows around the edges of a period and compare what is loaded. Tests that provoke a database
 * error drop a table last.
 */
#include "Database.h"
#include "LanguageFile.h"
#include "TestDatabase.h"
#include "RulesStore.h"
#include "Schema.h"
#include "DateText.h"
#include "StatInputLoader.h"
#include "StatTexts.h"
#include "TempAppDir.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <tuple>

namespace {

using Engine = DbEngine;

// A blank database on either engine.
class AttendanceStore : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        OpenTestDatabase(GetParam(), dir, database);
        // A fatal assertion or a skip inside OpenTestDatabase ends just that function, so SetUp
        // has to look for either before it takes the connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        db = database.connection();
    }
    void TearDown() override
    {
        // QSqlDatabase objects are handles on a shared connection. This one is let go first,
        // because Qt expects no handle to be in use when a connection is removed.
        db = QSqlDatabase();
        database.close();
    }
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db);
        if (values.isEmpty()) { // statements PostgreSQL will not prepare (DROP TABLE)
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return;
        }
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        // Values are bound by position from 0, so they must stand in the order of the
        // placeholders.
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // Gives the first column of the first row. A failed statement and an empty result both give an
    // invalid QVariant, which reads as 0 or as an empty text.
    QVariant value(const QString& sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }

    // Members are destroyed in reverse order, so the connection objects go before the folder that
    // holds the SQLite file.
    TempAppDir dir;
    Database database{QStringLiteral("att-store")};
    QSqlDatabase db;
    LanguageFile language;
};

INSTANTIATE_TEST_SUITE_P(Engines, AttendanceStore, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return info.param == Engine::Sqlite ? "Sqlite" : "Postgres"; });

} // namespace

TEST_P(AttendanceStore, EmptyBaseSetGetsTheDefaultRow)
{
    TBasePar rules;
    rules.Company = "Head office";
    // Differs from the default in the first five places, so the check below shows that loading
    // replaced it.
    rules.WorkDay = "NNNNNNN";
    QString error;
    ASSERT_TRUE(LoadAttendanceRules(db, rules, &error)) << error.toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM BaseSet").toInt(), 1);
    EXPECT_EQ(rules.WorkDay, "YYYYYNN");
    EXPECT_EQ(rules.OverTime3, 30);
    EXPECT_EQ(rules.WorkDayLong, 480); // null reads as 0, which is 480 in memory
    EXPECT_EQ(rules.ShiftCount, 0);
    EXPECT_FALSE(rules.IsOT1);
    // Unlike WorkDay, Company keeps the caller's value through the load.
    EXPECT_EQ(rules.Company, "Head office");

    // The second load finds the row that the first one added, so the count stays at 1.
    ASSERT_TRUE(LoadAttendanceRules(db, rules));
    EXPECT_EQ(value("SELECT COUNT(*) FROM BaseSet").toInt(), 1);
}

TEST_P(AttendanceStore, SaveStoresThePageAndCopiesItIntoTheRules)
{
    TBasePar rules;
    ASSERT_TRUE(LoadAttendanceRules(db, rules));
    RulesPage page;
    // The page starts from the loaded rules, so fields the test does not touch carry loaded values
    // into the save.
    FillRulesPage(page, rules);
    page.T_intime1 = "08:00";
    page.T_outtime1 = "17:00";
    // The text "00" is stored as the number 0, which means 480 in memory. The column therefore
    // reads 0 below, while the rules and a fresh load both give 480.
    page.C_Daylong = "00";
    page.C_Latetime = "";
    page.CB_Noin = true;
    // The seven boxes become the seven letters of WorkDay, true as Y and false as N, which gives
    // YYYYYYN here.
    page.CheckBox = {true, true, true, true, true, true, false};
    const RulesSaveOutcome outcome = SaveRulesPage(db, page, rules, language);
    EXPECT_EQ(outcome.status, RulesSaveOutcome::Status::Saved);
    EXPECT_EQ(outcome.message, "Parameter setting saved!");
    // Saving also writes into the page: the field left empty comes back as 0.
    EXPECT_EQ(page.C_Latetime, "0");
    EXPECT_EQ(value("SELECT WorkDayLong FROM BaseSet").toInt(), 0);
    EXPECT_EQ(value("SELECT WorkDay FROM BaseSet").toString(), "YYYYYYN");
    EXPECT_EQ(value("SELECT NoClockIn FROM BaseSet").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM BaseSet").toInt(), 1);
    EXPECT_EQ(rules.WorkDayLong, 480);
    // One pair of times, 08:00 and 17:00, counts as one shift.
    EXPECT_EQ(rules.ShiftCount, 1);
    EXPECT_TRUE(rules.NoClockIn);

    TBasePar again;
    ASSERT_TRUE(LoadAttendanceRules(db, again));
    EXPECT_EQ(again.WorkDayLong, 480);
    EXPECT_EQ(again.Intime1, "08:00");
    EXPECT_EQ(again.OutTime1, "17:00");
    EXPECT_EQ(again.WorkDay, "YYYYYYN");
}

TEST_P(AttendanceStore, RefusedSavesChangeNothing)
{
    TBasePar rules;
    ASSERT_TRUE(LoadAttendanceRules(db, rules));
    const TBasePar before = rules;

    // T_outtime1 is left empty while the second pair is complete. A second shift needs a whole
    // first one, so the page is refused.
    RulesPage twoWithoutFirstOff;
    twoWithoutFirstOff.T_intime1 = "08:00";
    twoWithoutFirstOff.T_intime2 = "13:00";
    twoWithoutFirstOff.T_outtime2 = "17:00";
    RulesSaveOutcome outcome = SaveRulesPage(db, twoWithoutFirstOff, rules, language);
    EXPECT_EQ(outcome.status, RulesSaveOutcome::Status::Failed);
    EXPECT_EQ(outcome.message, "Error in parameter setting. Save failed!");

    // The text begins with a digit but must be refused as a whole, not read as 1. It has a status
    // of its own, and the message quotes what was typed.
    RulesPage bad;
    bad.C_Latetime = "1a";
    outcome = SaveRulesPage(db, bad, rules, language);
    EXPECT_EQ(outcome.status, RulesSaveOutcome::Status::NotANumber);
    EXPECT_EQ(outcome.message, "'1a' is not a valid integer value");

    EXPECT_EQ(rules.Intime1, before.Intime1);
    EXPECT_EQ(rules.ShiftCount, before.ShiftCount);
    // Intime2 would hold 13:00 if any part of the first refused page had reached the table.
    EXPECT_TRUE(value("SELECT Intime2 FROM BaseSet").toString().isEmpty());

    // With the table gone the failure comes from the database, and it is reported with the same
    // status and message as the refused shift times.
    exec("DROP TABLE BaseSet");
    RulesPage fine;
    outcome = SaveRulesPage(db, fine, rules, language);
    EXPECT_EQ(outcome.status, RulesSaveOutcome::Status::Failed);
    EXPECT_EQ(outcome.message, "Error in parameter setting. Save failed!");
}

TEST_P(AttendanceStore, LoadsTheRunsInputsAndRunsIt)
{
    exec("INSERT INTO Dept (Deptid, DeptName) VALUES (5, 'Sales')");
    // Ann and Di belong to department 5. Bob's -1 and Cy's 77 match no row of Dept, and both must
    // still be loaded, with an empty department name.
    exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (1, 'Ann', 5), (2, 'Bob', -1), (3, 'Cy', 77), "
         "(4, 'Di', 5)");
    // The period used below runs from Monday 4 to Sunday 10 March 2024. Three of Ann's five
    // punches fall in it; the others are one second before its start and at the midnight after its
    // end. With one punch each from Bob and Di that makes 5.
    exec("INSERT INTO Checkinout (Userid, CheckTime) VALUES "
         "(1, '2024-03-04 09:00:00'), (1, '2024-03-04 18:00:00'), (1, '2024-03-10 23:59:59'), "
         "(1, '2024-03-11 00:00:00'), (1, '2024-03-03 23:59:59'), (2, '2024-03-05 09:00:00'), "
         "(4, '2024-03-06 09:00:00')");
    // The first entry ends one minute into the period and the third begins in its last minute, and
    // neither is loaded. The second began a day early but reaches into the period, so it is the
    // one that counts.
    exec("INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid, Whys) VALUES "
         "(1, '2024-03-01 09:00:00', '2024-03-04 00:01:00', 1, 'over'), "
         "(1, '2024-03-03 09:00:00', '2024-03-05 18:00:00', 2, 'flu'), "
         "(2, '2024-03-10 23:59:00', '2024-03-12 18:00:00', 1, 'late start')");
    // Thirty days counted from 10 February end on 10 March, as February 2024 has 29 days, so the
    // first holiday covers the whole period. The second begins after it.
    exec("INSERT INTO Holiday (Name, BDate, Days) VALUES ('Long', '2024-02-10', 30), ('Later', '2024-03-20', 2)");

    StatRunInput settings;
    ASSERT_TRUE(LoadAttendanceRules(db, settings.Rules));
    // With a shift set here, the MustTime of 0 further down cannot be put down to missing working
    // hours.
    settings.Rules.Intime1 = "09:00";
    settings.Rules.OutTime1 = "18:00";
    settings.Rules.Worklong1 = 480;
    settings.Rules.Company = "Head office";
    settings.WeekDayNames = StatTexts::weekDayNames(language);

    // The two empty optionals are the employee and the department; with neither given, everyone is
    // taken.
    StatRunRequest request{QDate(2024, 3, 4), QDate(2024, 3, 10), std::nullopt, std::nullopt};
    StatRunInput input;
    QString error;
    ASSERT_TRUE(LoadStatInput(db, request, input, &error)) << error.toStdString();
    ASSERT_EQ(input.Employees.size(), 4u);
    EXPECT_EQ(input.Employees[0].DeptName, "Sales");
    EXPECT_EQ(input.Employees[1].DeptName, "");
    EXPECT_EQ(input.Employees[2].DeptName, "");  // its department no longer exists
    EXPECT_EQ(input.Punches.size(), 5u);         // the period's last second in, the next day out
    EXPECT_EQ(input.Leaves.size(), 1u);          // ending at 00:01 of the first day is out
    EXPECT_EQ(input.Holidays.size(), 1u);

    StatRunOutcome outcome = RunStatisticsOnDatabase(db, request, settings);
    ASSERT_EQ(outcome.status, StatRunOutcome::Status::Done);
    const StatRunResult& res = outcome.result;
    ASSERT_EQ(res.Stats.size(), 4u);
    // Employees without a department name get the Company of the rules as Udept. Bob and Cy come
    // before the Sales people here, so an index into Stats is not an index into Employees.
    EXPECT_EQ(res.Stats[0].Udept, "Head office");
    EXPECT_EQ(res.Stats[0].Ucode, 2);
    EXPECT_EQ(res.Stats[1].Ucode, 3);
    EXPECT_EQ(res.Stats[2].Udept, "Sales");
    // The holiday that began in February makes Monday to Friday rest days.
    EXPECT_DOUBLE_EQ(res.Stats[2].MustTime, 0);
    EXPECT_EQ(res.Records.size(), 5u);
    // Ann's third punch stands at index 2. In the order of Stats, Bob's punch would come first and
    // push it to 3; in plain time order it would be last, at 4.
    EXPECT_EQ(res.Records[2].Checktime.toString(), "2024-03-10 23:59:59");
    EXPECT_EQ(res.Leaves.size(), 1u);
    EXPECT_EQ(res.Leaves[0].Abnorshow, "Sick Leave");
    // There is an entry for every employee and day, even for Cy, who has no punches: 4 times 7 is
    // 28.
    EXPECT_EQ(res.Days.size(), 4u * 7u);

    // One employee, one department.
    outcome = RunStatisticsOnDatabase(db, {request.FirstDay, request.LastDay, 4, std::nullopt}, settings);
    ASSERT_EQ(outcome.result.Stats.size(), 1u);
    EXPECT_EQ(outcome.result.Records.size(), 1u);
    // Department 5 has Ann's three punches and Di's one, so 4 records are expected.
    outcome = RunStatisticsOnDatabase(db, {request.FirstDay, request.LastDay, std::nullopt, 5}, settings);
    ASSERT_EQ(outcome.result.Stats.size(), 2u);
    EXPECT_EQ(outcome.result.Records.size(), 4u);

    outcome = RunStatisticsOnDatabase(db, {request.FirstDay, request.LastDay, std::nullopt, 6}, settings);
    EXPECT_EQ(outcome.status, StatRunOutcome::Status::NoEmployees);
    EXPECT_EQ(StatTexts::noUser(language), "The department selected has no employees, please select it again.");
    outcome = RunStatisticsOnDatabase(db, {request.LastDay, request.FirstDay, std::nullopt, std::nullopt}, settings);
    EXPECT_EQ(outcome.status, StatRunOutcome::Status::ReversedPeriod);

    // Dropped last because the runs above need it. A missing input table must fail the run with an
    // error text and not pass for a period without holidays.
    exec("DROP TABLE Holiday");
    outcome = RunStatisticsOnDatabase(db, request, settings);
    EXPECT_EQ(outcome.status, StatRunOutcome::Status::DatabaseError);
    EXPECT_FALSE(outcome.error.isEmpty());
}

// Many employees' punches are read in ranges of IDs side by side; together they are exactly the
// period's punches of the chosen employees, each once.
TEST_P(AttendanceStore, ManyEmployeesPunchesAreReadOnceEach)
{
    // The keys are the employee, the Julian day and the second of the day, the same three values
    // that are read from a StatPunch below.
    std::set<std::tuple<int, qint64, int>> expected, expectedInDept;
    QStringList users, punches;
    for (int id = 1; id <= 1100; ++id) {
        const int dept = id % 3 == 0 ? 7 : 8;
        users << QStringLiteral("(%1, 'E%1', %2)").arg(id).arg(dept);
        // An employee gets id % 4 + 1 punches, three days apart, from the 4th for odd IDs and the
        // 3rd for even ones. ID 3 gets 4, 7, 10 and 13 March, three of them in the period; ID 4
        // gets the 3rd alone and so adds nothing.
        for (int n = 0; n <= id % 4; ++n) {
            const QDate day = QDate(2024, 3, 3).addDays(n * 3 + id % 2); // the 3rd is before the period
            // The ID is part of the time, so a punch credited to the wrong employee does not
            // match.
            const int seconds = 8 * 3600 + id;
            punches << QStringLiteral("(%1, '%2')").arg(id).arg(DateText::toDb(DateText::wallClock(day, seconds)));
            if (day >= QDate(2024, 3, 4) && day <= QDate(2024, 3, 10)) {
                expected.insert({id, day.toJulianDay(), seconds});
                if (dept == 7)
                    expectedInDept.insert({id, day.toJulianDay(), seconds});
            }
        }
    }
    exec("INSERT INTO Dept (Deptid, DeptName) VALUES (7, 'Sales'), (8, 'Works')");
    exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES " + users.join(", "));
    exec("INSERT INTO Checkinout (Userid, CheckTime) VALUES " + punches.join(", "));

    for (const std::optional<int> dept : {std::optional<int>(), std::optional<int>(7)}) {
        StatRunInput input;
        QString error;
        ASSERT_TRUE(LoadStatInput(db, {QDate(2024, 3, 4), QDate(2024, 3, 10), std::nullopt, dept}, input, &error))
            << error.toStdString();
        // A multiset keeps doubles, so a punch read by two ranges raises the size, where a set
        // would hide it. Its sorting also makes the order in which the ranges arrive irrelevant.
        std::multiset<std::tuple<int, qint64, int>> loaded;
        for (const StatPunch& p : input.Punches)
            loaded.insert({p.Userid, p.Day, p.Seconds});
        const auto& want = dept ? expectedInDept : expected;
        EXPECT_EQ(loaded.size(), want.size()) << (dept ? "one department" : "everyone");
        EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), want.begin(), want.end()))
            << (dept ? "one department" : "everyone");
    }
}

TEST(PunchTime, ParsesStoredTextsAndDateTimes)
{
    qint64 day = 0;
    int seconds = 0;
    ASSERT_TRUE(ParsePunchTime(QVariant(QString("2024-03-04 09:05:07")), day, seconds));
    EXPECT_EQ(day, QDate(2024, 3, 4).toJulianDay());
    EXPECT_EQ(seconds, 9 * 3600 + 5 * 60 + 7);
    // The clock reading of the date-time itself counts, without a shift to the local zone:
    // 23:59:59 UTC stays on 5 March, as second 86399 of that day.
    ASSERT_TRUE(ParsePunchTime(QVariant(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59), Qt::UTC)), day, seconds));
    EXPECT_EQ(day, QDate(2024, 3, 5).toJulianDay());
    EXPECT_EQ(seconds, 86399);
    // Well formed but no real date, since February 2024 ends on the 29th.
    EXPECT_FALSE(ParsePunchTime(QVariant(QString("2024-02-30 09:00:00")), day, seconds));
    EXPECT_FALSE(ParsePunchTime(QVariant(QString("garbage")), day, seconds));
}
