/*
 * Runs the import and export of employees between the page and workbook files, then reads back the
 * database, the written file and the texts of the dialogs. File dialogs go to the runner set by
 * choose(), and questions about existing employees go to runSureDialog, which notes the texts and
 * presses the next button queued in answers. Plain message boxes are handled by the fixture's
 * prompts. Handlers stay installed until they are replaced, so their order within a test matters.
 */
#include "FileDialogs.h"
#include "MainWindowFixture.h"
#include "Workbook.h"
#include "XlsxFixture.h"
#include "BiffWorkbook.h"
#include "dialogs/FrmSure.h"
#include "pages/EmployeePage.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

// GoogleTest finds PrintTo through the namespace of its argument, so it has to be declared in the
// one that holds QString. With it, failed comparisons print readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}
QT_END_NAMESPACE

namespace {

// The title row that heads each workbook imported here; it is not counted as a record.
const QVariantList kTitles = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Dept")};

class EmployeeSheets : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
        addSalesAndWorks();
        show();
        window->S_EmployeeClick();
        page()->runSureDialog = [this](FrmSure& d) {
            d.show(); // applies the language, as the modal run would
            // The texts are noted before a button is pressed, while the dialog is still showing
            // them.
            shown << d.Label1->text();
            buttons << QStringList{d.Button1->text(), d.Button2->text(), d.Button3->text(), d.Button4->text()}.join(",");
            // Closing the dialog without a button is an answer of its own, and it also keeps an
            // unexpected question from taking a button that is not there.
            if (answers.isEmpty())
                d.reject();
            else
                (answers.takeFirst())->click();
        };
    }
    void TearDown() override
    {
        FileDialogs::setRunner({});
        MainWindowFixture::TearDown();
    }
    EmployeePage* page() { return window->employeePage(); }
    // The next file dialog chooses this file (empty: cancelled).
    void choose(const QString& file)
    {
        // The name is captured by value, because the runner is called long after choose() has
        // returned and may serve several dialogs.
        FileDialogs::setRunner([file, this](QFileDialog& d) {
            // Noted before the answer, so a cancelled dialog leaves a trace too and an empty list
            // means that none was opened.
            dialogFilters << d.nameFilters().join(";;");
            if (file.isEmpty())
                return int(QDialog::Rejected);
            d.selectFile(file);
            return int(QDialog::Accepted);
        });
    }
    // Gives "name;department". The left join keeps employees without a Dept row, who come out as
    // "Dan;", while "-" means that there is no such employee.
    QString employee(int id)
    {
        QSqlQuery q(db());
        q.prepare("SELECT u.Name || ';' || COALESCE(d.DeptName, '') FROM Userinfo u LEFT JOIN Dept d ON d.Deptid=u.Deptid "
                  "WHERE u.Userid=?");
        q.addBindValue(id);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("-");
    }
    // A combo box that is not found gives an empty list, which fails the comparison instead of
    // crashing.
    QStringList items(const char* combo)
    {
        QStringList out;
        if (auto* c = find<QComboBox>(combo))
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
        return out;
    }

    // One entry for each dialog, in the order in which they appeared.
    QStringList shown, buttons, dialogFilters;
    // Which button each question is answered with, in turn; none left: the dialog is closed.
    QList<QPushButton*> answers;
};

TEST_F(EmployeeSheets, ImportAsksAboutChangedEmployeesAndShowsNewDepartments)
{
    XlsxFixture w;
    w.addSheet(QStringLiteral("Staff"), {kTitles,
                                         {1, QStringLiteral("Ann & Co"), QStringLiteral("Sales")},
                                         {2, QStringLiteral("Bob"), QStringLiteral("Sales")},
                                         {3, QStringLiteral("Cid"), QStringLiteral("Lab")},
                                         {5, QStringLiteral("Eve"), QStringLiteral("Lab")},
                                         {4, QStringLiteral("Dan"), QStringLiteral("Head office")}});
    ASSERT_TRUE(w.save(appDir.file("staff.xlsx")));
    choose(appDir.file("staff.xlsx"));
    // Closing the dialog answers no; then yes to all.
    page()->runSureDialog = [this, inner = page()->runSureDialog](FrmSure& d) {
        // On the first question nothing has been noted yet, so no answer is queued and the dialog
        // is closed. On the second, one text has been noted and "Yes to all" is queued. The button
        // belongs to the dialog now open, so it cannot be queued any earlier.
        if (shown.size() == 1)
            answers = {d.Button3};
        // The handler from SetUp does the noting and the answering; it was copied before this one
        // replaced it.
        inner(d);
    };
    find<QPushButton>("U_In")->click();

    ASSERT_EQ(shown.size(), 2);
    // The ampersand is shown as itself; the question survives the dialog's language texts.
    EXPECT_EQ(QString(shown.at(0)).remove(u'\r'), "1[Ann;Sales] is already existing,\nAre you sure to rewrite employee with [Ann & Co;Sales] ?");
    EXPECT_EQ(buttons.at(0), "Yes,No,Yes to all,No to all");
    EXPECT_EQ(employee(1), "Ann;Sales");
    EXPECT_EQ(employee(3), "Cid;Lab");
    EXPECT_EQ(employee(5), "Eve;Lab");
    // The company's name in the Dept column puts Dan in no department, and does not create one
    // called "Head office".
    EXPECT_EQ(employee(4), "Dan;");
    ASSERT_FALSE(prompts.boxes.empty());
    // Five records were read and the refused change to employee 1 is not counted as a success,
    // which leaves four.
    EXPECT_EQ(prompts.boxes.back().text, "Importing completed, the total record:5 succeed record:4 .");
    // Both kinds of workbook are offered.
    ASSERT_FALSE(dialogFilters.isEmpty());
    EXPECT_TRUE(dialogFilters.first().contains("*.xls *.xlsx")) << dialogFilters.first().toStdString();
    // The new department is in the tree and in the four department lists, at the same place.
    auto* tree = find<QTreeWidget>("DeptList");
    // Two rows name Lab, but one department is added to Sales and Works.
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->child(2)->text(0), "Lab");
    for (const char* list : {"L_Dept", "M_DeptUser", "M_Dept", "M_DeptRpt"})
        EXPECT_EQ(items(list), QStringList({"Head office", "Sales", "Works", "Lab"})) << list;
}

TEST_F(EmployeeSheets, ImportOfAFileThatIsNoWorkbook)
{
    // Comma-separated text under a workbook's name must be refused with a message, and its row
    // must not reach the database.
    ASSERT_TRUE(appDir.write("staff.xls", "ID,Name,Dept\r\n9,Ivy,Sales\r\n"));
    choose(appDir.file("staff.xls"));
    find<QPushButton>("U_In")->click();
    ASSERT_FALSE(prompts.boxes.empty());
    EXPECT_EQ(prompts.boxes.back().text,
              "Can't handle the Excel file, maybe the file being used by other program or system error.");
    EXPECT_EQ(employee(9), "-");
    // Cancelling the dialog does nothing.
    const size_t boxes = prompts.boxes.size();
    choose(QString());
    find<QPushButton>("U_In")->click();
    EXPECT_EQ(prompts.boxes.size(), boxes);
}

TEST_F(EmployeeSheets, ImportOfAnOldBinaryWorkbook)
{
    BiffWorkbook w;
    w.addSheet(QStringLiteral("Staff"), {kTitles, {7, QStringLiteral("Gil"), QStringLiteral("Works")}});
    ASSERT_TRUE(w.save(appDir.file("old.xls")));
    choose(appDir.file("old.xls"));
    find<QPushButton>("U_In")->click();
    EXPECT_EQ(employee(7), "Gil;Works");
    EXPECT_EQ(prompts.boxes.back().text, "Importing completed, the total record:1 succeed record:1 .");
    // The employee was not there before, so there is nothing to rewrite and nothing to ask.
    EXPECT_TRUE(shown.isEmpty());
}

// The export writes the list as shown (the chosen department), under the workbook name rule,
// and replaces an existing file only when the question is answered with OK.
TEST_F(EmployeeSheets, ExportWritesTheListedEmployees)
{
    auto* tree = find<QTreeWidget>("DeptList");
    tree->setCurrentItem(tree->topLevelItem(0)->child(0)); // Sales
    page()->DeptListClick();
    // The name is given with the old extension in capitals, and the export must replace it with
    // .xlsx, not add to it.
    choose(appDir.file("staff.XLS"));
    find<QPushButton>("U_Out")->click();
    const QString file = appDir.file("staff.xlsx");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(prompts.boxes.back().text, "The record has been exported to file \" " + file + " \".");
    const Workbook::Result r = Workbook::readFirstSheet(file);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(r.sheet.name, "Employee Information");
    // The title row and the two employees of Sales.
    ASSERT_EQ(r.sheet.rows.size(), 3);
    QStringList lines;
    // Rows and columns of the sheet are counted from 1.
    for (int row = 1; row <= 3; ++row)
        lines << r.sheet.cell(row, 1).toText() + "," + r.sheet.cell(row, 2).toText() + "," + r.sheet.cell(row, 3).toText();
    EXPECT_EQ(lines, QStringList({"ID,Name,Dept", "1,Ann,Sales", "2,Bob,Sales"}));

    // The exported file is overwritten with a marker, so that any write after the declined
    // question would show.
    ASSERT_TRUE(appDir.write("staff.xlsx", "old"));
    prompts.answers.push_back(false);
    choose(appDir.file("staff.xlsx"));
    find<QPushButton>("U_Out")->click();
    EXPECT_EQ(appDir.read("staff.xlsx"), "old");
    EXPECT_TRUE(prompts.boxes.back().isQuestion);

    // The company's whole list.
    tree->setCurrentItem(tree->topLevelItem(0));
    page()->DeptListClick();
    // No new file is chosen, so the last runner gives staff.xlsx again, and with no answer queued
    // the question is accepted.
    find<QPushButton>("U_Out")->click(); // answered OK
    const Workbook::Result all = Workbook::readFirstSheet(file);
    ASSERT_TRUE(all.ok());
    // The title row and four employees; the last has no department of its own and is written with
    // the company's name.
    EXPECT_EQ(all.sheet.rows.size(), 5);
    EXPECT_EQ(all.sheet.cell(5, 3).text, "Head office");
}

TEST_F(EmployeeSheets, ExportOfAnEmptyListDoesNothing)
{
    exec("INSERT INTO Dept (DeptName) VALUES ('Empty')");
    // The department was added behind the page's back, so the tree is loaded again before its
    // third entry can be chosen.
    page()->LoadDeptTree();
    auto* tree = find<QTreeWidget>("DeptList");
    tree->setCurrentItem(tree->topLevelItem(0)->child(2));
    page()->DeptListClick();
    const size_t boxes = prompts.boxes.size();
    // The runner would accept a file, so a missing export cannot be put down to a cancelled
    // dialog.
    choose(appDir.file("none.xlsx"));
    find<QPushButton>("U_Out")->click();
    // The page has to stop before asking for a file name, and the checks below show that it does
    // so without a message.
    EXPECT_TRUE(dialogFilters.isEmpty());
    EXPECT_FALSE(QFile::exists(appDir.file("none.xlsx")));
    EXPECT_EQ(prompts.boxes.size(), boxes);
}

} // namespace
