/*
 * Staff sheets are written to disk, imported into a test database and checked by the totals
 * returned, the questions raised and the rows stored afterwards. The fixture seeds three employees
 * and one department, then a test chains its helpers: one saves the rows as a workbook, one runs
 * the import with scripted answers and records the conflicts, one reads an employee back as text.
 * These tests are parameterised by database engine. The last test goes the other way and needs no
 * database: it writes an employee workbook, reads it back and looks at the raw sheet XML.
 */
#include "BiffWorkbook.h"
#include "Departments.h"
#include "EmployeeImport.h"
#include "EmployeeWorkbook.h"
#include "ProcessLocks.h"
#include "StaffDb.h"
#include "Workbook.h"
#include "XlsxFixture.h"

#include <QProcess>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to stand in the
// namespace of QString. That is the global one unless Qt was built with a namespace of its own,
// which these macros then open.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}
QT_END_NAMESPACE

namespace {

// Passed to the import as the company's name. A department cell holding this text means "no
// department", so it must not turn into a Dept row.
const QString kCompany = QStringLiteral("Head office");
using Rows = QList<QVariantList>;

QVariantList titles()
{
    return {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Dept")};
}

// Starts with Ann (1) and Gus (7) in Sales and Bob (2) in no department. IDs 3 to 6 are left free
// for rows that the tests add.
class EmployeeImportTest : public StaffDb
{
protected:
    void SetUp() override
    {
        StaffDb::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so without
        // this check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        sales = Departments(db()).add(QStringLiteral("Sales"));
        ASSERT_NE(sales, Departments::kNone);
        exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (1, 'Ann', ?)", {sales});
        exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (2, 'Bob', -1)");
        exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (7, 'Gus', ?)", {sales});
    }

    // Saves the rows (after the title row) as a workbook of either kind.
    QString sheetFile(const Rows& rows, bool xls)
    {
        // The name depends on the kind alone, so a second call of the same kind in one test writes
        // to the same path as the first.
        const QString path = dir.file(xls ? QStringLiteral("staff.xls") : QStringLiteral("staff.xlsx"));
        Rows all{titles()};
        all.append(rows);
        bool saved;
        if (xls) {
            BiffWorkbook w;
            w.addSheet(QStringLiteral("Staff"), all);
            saved = w.save(path);
        } else {
            XlsxFixture w;
            w.addSheet(QStringLiteral("Staff"), all);
            saved = w.save(path);
        }
        // EXPECT and not ASSERT, because the fatal macros return without a value and so can't be
        // used in a function that returns a QString.
        EXPECT_TRUE(saved);
        return path;
    }

    // Imports the file and answers its questions from the list in order. The list is taken by
    // value, so using it up leaves the caller's copy whole, which lets a table of cases be passed
    // in directly.
    ImportTotals run(const QString& path, QList<ImportAnswer> answers = {})
    {
        // After a run the list holds the conflicts of that run alone, so its size is the number of
        // questions asked.
        asked.clear();
        return EmployeeImport(db(), kCompany).importFile(path, [&](const ImportConflict& c) {
            asked << c;
            // Once the answers run out, or when none were given, a conflict is skipped. An
            // unexpected question therefore changes no employee and shows up in the recorded list.
            return answers.isEmpty() ? ImportAnswer::Skip : answers.takeFirst();
        });
    }

    // "name;department" of an employee as stored ("-" when there is none).
    QString employee(qint64 id)
    {
        // The LEFT JOIN keeps an employee whose Deptid matches no department. COALESCE is needed
        // because joining text with NULL gives NULL in SQL: Bob with Deptid -1 reads as "Bob;" and
        // not as a missing value.
        const QVariant v = QueryValue(db(), "SELECT u.Name || ';' || COALESCE(d.DeptName, '') FROM Userinfo u "
                                            "LEFT JOIN Dept d ON d.Deptid=u.Deptid WHERE u.Userid=?", {id});
        return v.isValid() ? v.toString() : QStringLiteral("-");
    }

    int sales = Departments::kNone;
    QList<ImportConflict> asked;
};

// Equal rows count without a question, new rows are added, new departments made once, and
// rows whose ID is no employee ID are read but not imported.
TEST_P(EmployeeImportTest, AddsNewCountsEqualAndCreatesDepartmentsOnce)
{
    for (const bool xls : {true, false}) {
        SCOPED_TRACE(xls ? "xls" : "xlsx");
        // Both kinds of file run against one database, so the second pass must lose what the first
        // one added. Otherwise its rows would merely count as equal and no department would be
        // created.
        exec("DELETE FROM Userinfo WHERE Userid>=3 AND Userid<>7");
        exec("DELETE FROM Dept WHERE Deptid<>?", {sales});
        // Eight rows carry a usable ID: 1, 2 twice, 3, 4, the text " 5 ", the text "6.0" and
        // 2147483647, the largest 32-bit signed integer. Five do not: "x12", 0, -3, 1.5 and
        // 2147483648. The row for 5 writes "sales" in lower case to be matched with the stored
        // Sales, and the name in row 6 is a number that has to arrive as the text "42".
        const QString file = sheetFile(
            {
                {1, QStringLiteral("Ann"), QStringLiteral("Sales")},
                {2, QStringLiteral("Bob"), kCompany},   // no department, named as the company
                {2, QStringLiteral("Bob")},             // ... or left empty
                {3.0, QStringLiteral("Cy"), QStringLiteral("Support")},
                {4, QStringLiteral("Di & Co"), QStringLiteral("Support")},
                {QStringLiteral(" 5 "), QStringLiteral("Ed"), QStringLiteral("sales")},
                {QStringLiteral("6.0"), 42, QString()},
                {QStringLiteral("x12"), QStringLiteral("Bad")},
                {0, QStringLiteral("Zero")},
                {-3, QStringLiteral("Negative")},
                {1.5, QStringLiteral("Fraction")},
                {2147483648.0, QStringLiteral("Too large")},
                {2147483647.0, QStringLiteral("Largest"), QStringLiteral("Support")},
            },
            xls);
        const ImportTotals t = run(file);
        EXPECT_FALSE(t.failed) << t.error.toStdString();
        // All 13 data rows count as read, while only the 8 with a valid ID count as succeeded, the
        // unchanged ones among them.
        EXPECT_EQ(t.total, 13);
        EXPECT_EQ(t.succeeded, 8);
        EXPECT_TRUE(t.departmentsCreated);
        EXPECT_TRUE(asked.isEmpty());
        // Three rows name Support (3, 4 and 2147483647), so the first has to create it and the
        // others have to find it.
        EXPECT_EQ(countOf("SELECT COUNT(*) FROM Dept WHERE DeptName='Support'"), 1);
        EXPECT_EQ(employee(3), "Cy;Support");
        EXPECT_EQ(employee(4), "Di & Co;Support");
        EXPECT_EQ(employee(5), "Ed;Sales");
        EXPECT_EQ(employee(6), "42;");
        EXPECT_EQ(employee(2147483647), "Largest;Support");
        // The three seeded employees plus the five new ones: 3, 4, 5, 6 and 2147483647.
        EXPECT_EQ(countOf("SELECT COUNT(*) FROM Userinfo"), 8);
    }
}

// Each answer of the four-way question; the standing choice lasts for one import only.
TEST_P(EmployeeImportTest, ChangedEmployeesFollowTheAnswers)
{
    // Each row differs from the stored employee in one respect: Ann in her name, Bob and Gus in
    // their department. Support does not exist yet, so overwriting Gus also has to create it.
    const QString file = sheetFile({{1, QStringLiteral("Ann Lee"), QStringLiteral("Sales")},
                                    {2, QStringLiteral("Bob"), QStringLiteral("Sales")},
                                    {7, QStringLiteral("Gus"), QStringLiteral("Support")}},
                                   false);
    struct Case {
        const char* what;
        QList<ImportAnswer> answers;
        // A standing answer ends the questions. With "no, then yes to all" Ann is asked about and
        // skipped, Bob is asked about and overwritten, and Gus is overwritten unasked: 2
        // questions, 2 successes.
        int questions;
        QStringList after; // employees 1, 2, 7
        int succeeded;
    };
    using A = ImportAnswer;
    // The last three cases each follow one that ended on a standing answer, so their first
    // question also shows that the earlier choice was dropped.
    const std::vector<Case> cases = {
        {"yes, no, yes", {A::Overwrite, A::Skip, A::Overwrite}, 3, {"Ann Lee;Sales", "Bob;", "Gus;Support"}, 2},
        {"yes to all", {A::OverwriteAll}, 1, {"Ann Lee;Sales", "Bob;Sales", "Gus;Support"}, 3},
        {"no to all", {A::SkipAll}, 1, {"Ann;Sales", "Bob;", "Gus;Sales"}, 0},
        {"no, then yes to all", {A::Skip, A::OverwriteAll}, 2, {"Ann;Sales", "Bob;Sales", "Gus;Support"}, 2},
        {"no to all, asked again next time", {A::SkipAll}, 1, {"Ann;Sales", "Bob;", "Gus;Sales"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the three employees back as seeded, since the case before may have overwritten
        // them. Support goes too, so that the count below tells whether this case created it.
        exec("UPDATE Userinfo SET Name='Ann', Deptid=? WHERE Userid=1", {sales});
        exec("UPDATE Userinfo SET Name='Bob', Deptid=-1 WHERE Userid=2");
        exec("UPDATE Userinfo SET Name='Gus', Deptid=? WHERE Userid=7", {sales});
        exec("DELETE FROM Dept WHERE Deptid<>?", {sales});
        const ImportTotals t = run(file, c.answers);
        EXPECT_EQ(t.total, 3);
        EXPECT_EQ(t.succeeded, c.succeeded);
        EXPECT_EQ(asked.size(), c.questions);
        EXPECT_EQ(QStringList({employee(1), employee(2), employee(7)}), c.after);
        // A department is made only for a row that is written.
        EXPECT_EQ(countOf("SELECT COUNT(*) FROM Dept WHERE DeptName='Support'"), c.after.last().endsWith("Support") ? 1 : 0);
    }
    // What is left is the one question of the last case, answered with SkipAll at the first row.
    // Both sides of a conflict are given as "name;department".
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first().userid, 1);
    EXPECT_EQ(asked.first().stored, "Ann;Sales");
    EXPECT_EQ(asked.first().sheet, "Ann Lee;Sales");
}

// A second row of one ID is compared with what its first row wrote.
TEST_P(EmployeeImportTest, RepeatedIdSeesItsFirstRow)
{
    // The first row adds employee 8 without a question, the second equals it, and the third
    // differs in the name and uses the single answer. Comparing with the state before the import
    // would ask nothing and miss the change.
    const ImportTotals t = run(sheetFile({{8, QStringLiteral("Hal"), QStringLiteral("Lab")},
                                          {8, QStringLiteral("Hal"), QStringLiteral("Lab")},
                                          {8, QStringLiteral("Hal 2"), QStringLiteral("Lab")}},
                                         true),
                               {ImportAnswer::Overwrite});
    EXPECT_EQ(t.total, 3);
    EXPECT_EQ(t.succeeded, 3);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().stored, "Hal;Lab");
    EXPECT_EQ(employee(8), "Hal 2;Lab");
}

// Texts longer than their columns are cut as the editor cuts them, so importing the same sheet
// again finds nothing changed.
TEST_P(EmployeeImportTest, LongTextsAreCutAndStayEqual)
{
    // Both texts exceed the 50 characters that are kept.
    const QString name = QString(60, u'n');
    const QString dept = QString(70, u'd');
    const QString file = sheetFile({{9, name, dept}}, false);
    ImportTotals t = run(file);
    EXPECT_EQ(t.succeeded, 1);
    EXPECT_EQ(employee(9), QString(50, u'n') + u';' + QString(50, u'd'));
    // The sheet's texts have to be cut before they are compared. With the full 60 characters the
    // name would differ from the stored 50 and raise a question, and the 70-character department
    // would not be found and would be made again.
    t = run(file);
    EXPECT_EQ(t.succeeded, 1);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(t.departmentsCreated);
}

TEST_P(EmployeeImportTest, AnEmptyIdEndsTheRows)
{
    // An empty ID stops the reading, unlike an invalid one such as "x12", which is counted and
    // passed over. The row for employee 10 is therefore not reached and the total stays 0.
    ImportTotals t = run(sheetFile({{QVariant(), QStringLiteral("Nobody")}, {10, QStringLiteral("After the gap")}}, true));
    EXPECT_FALSE(t.failed);
    EXPECT_EQ(t.total, 0);
    EXPECT_EQ(t.succeeded, 0);
    EXPECT_EQ(employee(10), "-");
}

// At most 5000 employees are read, the title row not counted.
TEST_P(EmployeeImportTest, ReadsAtMostTheEmployeeLimit)
{
    Rows rows;
    // IDs start at 1000, clear of the seeded ones. With a limit of 5000 the last row read has ID
    // 5999, and 6000 is the first left out.
    for (int i = 0; i < EmployeeImport::kMaxRows + 5; ++i)
        rows.append({1000 + i, QStringLiteral("E%1").arg(i)});
    const ImportTotals t = run(sheetFile(rows, false));
    EXPECT_EQ(t.total, EmployeeImport::kMaxRows);
    EXPECT_EQ(t.succeeded, EmployeeImport::kMaxRows);
    EXPECT_EQ(employee(1000 + EmployeeImport::kMaxRows - 1), QStringLiteral("E%1;").arg(EmployeeImport::kMaxRows - 1));
    EXPECT_EQ(employee(1000 + EmployeeImport::kMaxRows), "-");
}

// Files that are no workbook fail the import and write nothing; the database file itself is
// never opened (closing it would drop the program's locks on it).
TEST_P(EmployeeImportTest, FilesThatAreNoWorkbook)
{
    // Tab-separated text under a workbook's extension, so the content has to decide and not the
    // name.
    ASSERT_TRUE(dir.write("renamed.xls", "ID\tName\tDept\n11\tIvy\tSales\n"));
    const QString broken = sheetFile({{11, QStringLiteral("Ivy")}}, true);
    {
        // The inner block closes the file before the import opens it, so the shortened length is
        // on disk by then.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.resize(f.size() / 2);
    }
    QStringList files{dir.file("renamed.xls"), dir.file("missing.xlsx"), broken};
    // With SQLite the database is itself a file that a user could pick, and so is its write-ahead
    // log.
    if (isSqlite())
        files << db().databaseName() << db().databaseName() + QStringLiteral("-wal");
    // POSIX record locks belong to the process, and closing any descriptor of a file releases the
    // process's locks on it. The count taken before the imports must therefore be unchanged after
    // them.
    const int locks = isSqlite() ? PosixLocksHeldOn(db().databaseName()) : 0;
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        const ImportTotals t = run(f);
        EXPECT_TRUE(t.failed);
        EXPECT_EQ(t.total, 0);
    }
    // Both the text file and the halved workbook carry employee 11, so his absence covers the two.
    EXPECT_EQ(employee(11), "-");
    if (isSqlite())
        EXPECT_EQ(PosixLocksHeldOn(db().databaseName()), locks);
}

INSTANTIATE_TEST_SUITE_P(Engines, EmployeeImportTest, AllDbEngines(), engineName);

// Returns one member of a zip archive, which is what an xlsx file is, by way of the unzip program.
// The result is empty if unzip can't be started, fails or takes longer than 10 seconds, and the
// caller's search of the text then fails.
QByteArray member(const QString& file, const QString& name)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// The export read back: titles, then the rows in the list's order, IDs as numbers; the old
// file is replaced.
TEST(EmployeeExport, WritesTheListedEmployeesInOrder)
{
    TempAppDir dir;
    const QString file = dir.file("out.xlsx");
    ASSERT_TRUE(dir.write("out.xlsx", "an older file"));
    // The IDs are deliberately not ascending, so sorting on the way out would be noticed. The last
    // row has an empty name and the largest 32-bit ID.
    const QList<EmployeeWorkbook::Row> rows = {{12, QStringLiteral("Zoë & Co"), QStringLiteral("Sales")},
                                               {3, QStringLiteral("Bob"), kCompany},
                                               {2147483647, QString(), kCompany}};
    QString error;
    ASSERT_TRUE(EmployeeWorkbook::write(file, QStringLiteral("Employee Information"),
                                        {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Dept")}, rows, &error))
        << error.toStdString();
    const Workbook::Result r = Workbook::readFirstSheet(file);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(r.sheet.name, "Employee Information");
    // One title row and three employees. Cells are addressed from 1, so the first employee is in
    // row 2.
    ASSERT_EQ(r.sheet.rows.size(), 4);
    EXPECT_EQ(r.sheet.cell(1, 1).text, "ID");
    EXPECT_EQ(r.sheet.cell(1, 3).text, "Dept");
    EXPECT_EQ(r.sheet.cell(2, 1).type, Workbook::CellType::Number);
    EXPECT_EQ(r.sheet.cell(2, 1).toText(), "12");
    EXPECT_EQ(r.sheet.cell(2, 2).text, "Zoë & Co");
    EXPECT_EQ(r.sheet.cell(3, 1).toText(), "3");
    EXPECT_EQ(r.sheet.cell(3, 3).text, kCompany);
    EXPECT_EQ(r.sheet.cell(4, 1).toText(), "2147483647");
    EXPECT_TRUE(r.sheet.cell(4, 2).isEmpty());
    // Column widths are checked in the XML itself. Only the beginning of each width is compared,
    // so further decimals may follow.
    const QByteArray xml = member(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    for (const char* col : {"<col min=\"1\" max=\"1\" width=\"10.7", "<col min=\"2\" max=\"2\" width=\"20.7",
                            "<col min=\"3\" max=\"3\" width=\"30.7"})
        EXPECT_TRUE(xml.contains(col)) << col;
}

} // namespace
