#include "MainWindowFixture.h"
#include "pages/employee/DeptTree.h"
#include "pages/employee/EmployeeListPanel.h"
#include "pages/EmployeePage.h"
#include "widgets/RecordGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class EmployeeEditor : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
        // Sales gets Deptid 1 and Stock 2, which are also their positions in L_Dept, since index 0
        // is the company.
        exec("INSERT INTO Dept (DeptName) VALUES ('Sales'), ('Stock')");
        exec("INSERT INTO Userinfo (Userid, Name, Pwd, Cardnum, Deptid, Sex, MGFlag) VALUES "
             "(12, 'Ann', '1234', '99', 1, '1', 1), (30, 'Bob', NULL, NULL, -1, NULL, 0)");
        show();
        window->S_EmployeeClick();
        id = find<QLineEdit>("L_ID");
        name = find<QLineEdit>("L_Name");
        pwd = find<QLineEdit>("L_PWD");
        card = find<QLineEdit>("L_Card");
        dept = find<QComboBox>("L_Dept");
        gender = find<QComboBox>("L_Gender");
        admin = find<QComboBox>("L_Admin");
        status = find<QLabel>("L_User");
        save = find<QPushButton>("U_Save");
        // A fatal failure in SetUp() makes the test framework skip the test body, so the tests may
        // use these pointers unchecked.
        ASSERT_TRUE(id && name && pwd && card && dept && gender && admin && status && save);
    }
    EmployeePage* page() { return window->employeePage(); }
    // Position 0 is the company and n the nth department, the same numbering as in L_Dept. The
    // click handler is called by hand because setCurrentItem() does not click.
    void chooseNode(int position)
    {
        auto* tree = find<QTreeWidget>("DeptList");
        QTreeWidgetItem* root = tree->topLevelItem(0);
        tree->setCurrentItem(position == 0 ? root : root->child(position - 1));
        page()->DeptListClick();
    }
    // Sends key presses so that filter and lookup run as for a user. Typing "12" passes through
    // "1", which has no row, before Ann is loaded.
    void typeId(const QString& text)
    {
        id->setFocus();
        id->clear();
        QTest::keyClicks(id, text);
    }
    // The editor's columns as text, "NULL" for none.
    QStringList row(int userid)
    {
        QSqlQuery q(db());
        q.prepare("SELECT Name, Pwd, Cardnum, Deptid, Sex, MGFlag FROM Userinfo WHERE Userid=?");
        q.addBindValue(userid);
        if (!q.exec() || !q.next())
            return {};
        QStringList out;
        for (int i = 0; i < 6; ++i)
            out << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        return out;
    }
    QLineEdit *id, *name, *pwd, *card;
    QComboBox *dept, *gender, *admin;
    QLabel* status;
    QPushButton* save;
};

TEST_F(EmployeeEditor, TypingAnIdLoadsTheEmployeeOrStartsANewOne)
{
    EXPECT_EQ(gender->itemText(0) + "," + gender->itemText(1), "Male,Female");
    EXPECT_EQ(admin->itemText(0) + "," + admin->itemText(1), "Employee,Admin");
    // Stock is chosen on purpose: Ann belongs to Sales, so the selector must move from 2 to 1 when
    // she loads and back to 2 for the unknown ID 123.
    chooseNode(2); // Stock, no employees
    EXPECT_EQ(dept->currentIndex(), 2);
    typeId("12");
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_EQ(pwd->text(), "1234");
    EXPECT_EQ(card->text(), "99");
    EXPECT_EQ(dept->currentIndex(), 1);
    EXPECT_EQ(gender->currentIndex(), 1);
    EXPECT_EQ(admin->currentIndex(), 1);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(find<QPushButton>("U_Enroll")->isEnabled());

    // One more digit: an ID without a row, preset to the chosen department.
    QTest::keyClicks(id, "3");
    EXPECT_EQ(id->text(), "123");
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(pwd->text(), "");
    EXPECT_EQ(card->text(), "");
    EXPECT_EQ(dept->currentIndex(), 2);
    EXPECT_EQ(gender->currentIndex(), 0);
    EXPECT_EQ(admin->currentIndex(), 0);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(find<QPushButton>("U_Enroll")->isEnabled());

    // An employee without sex given shows no selection.
    typeId("30");
    // A missing sex gives -1, unlike a new employee, who is preset to 0. Bob's Deptid of -1 maps
    // to the company at index 0.
    EXPECT_EQ(gender->currentIndex(), -1);
    EXPECT_EQ(dept->currentIndex(), 0);
}

TEST_F(EmployeeEditor, KeysAcceptDigitsOnlyAndEnterWalksTheFields)
{
    struct Case {
        QLineEdit* field;
        const char* typed;
        const char* kept;
    };
    // The limits apply to the digits that are kept: in the password case x is dropped and the
    // first six digits, 012345, remain. In the first ID case the leading 0 is refused, but the one
    // after 1 is accepted.
    const Case cases[] = {
        {id, "0a1b0c", "10"},          // no leading zero, no letters
        {id, "12345678", "123456"},    // six digits at most
        {pwd, "0x12345678", "012345"}, // a password may start with 0
        {card, "12345678901", "1234567890"},
    };
    for (const Case& c : cases) {
        c.field->setFocus();
        c.field->clear();
        QTest::keyClicks(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.kept) << c.typed;
    }
    id->clear();
    QTest::keyClicks(id, "5");
    // With the cursor in front of the 5, a zero would make "05". The filter must look at where the
    // key lands and not just at whether the field is empty.
    id->setCursorPosition(0);
    QTest::keyClick(id, Qt::Key_0);
    EXPECT_EQ(id->text(), "5");

    const QList<QWidget*> order = {id, name, pwd, card, dept, gender, admin, save};
    order.first()->setFocus();
    // Stops one short of the end, since Enter on the save button saves instead of moving on.
    for (int i = 0; i + 1 < order.size(); ++i) {
        ASSERT_EQ(QApplication::focusWidget(), order.at(i)) << i;
        QTest::keyClick(order.at(i), Qt::Key_Return);
    }
    EXPECT_EQ(QApplication::focusWidget(), save);
    // There Enter saves.
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(status->text(), "Add employee succeed.");
    EXPECT_FALSE(row(5).isEmpty());
}

TEST_F(EmployeeEditor, SaveAddsAndUpdates)
{
    // Without an ID nothing is saved.
    chooseNode(2);
    save->setEnabled(true);
    save->click();
    ASSERT_EQ(prompts.texts(), QStringList({"Please enter employee ID!"}));
    EXPECT_EQ(QApplication::focusWidget(), id);

    typeId("7");
    QTest::keyClicks(name, "O'Neil & \"Co\"");
    QTest::keyClicks(pwd, "42");
    gender->setCurrentIndex(1);
    admin->setCurrentIndex(1);
    save->click();
    EXPECT_EQ(status->text(), "Add employee succeed.");
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(0xBE, 0x86, 0x01));
    EXPECT_EQ(row(7), QStringList({"O'Neil & \"Co\"", "42", "NULL", "2", "1", "1"}));
    // Saved into the listed department: the list shows and selects him.
    auto* grid = page()->list().grid();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "O'Neil & \"Co\"");
    EXPECT_EQ(grid->selectedRowNumbers(), QList<int>({0}));
    EXPECT_TRUE(find<QPushButton>("U_Enroll")->isEnabled());
    // The row-click steps ran: the list buttons act on him at once.
    for (const char* b : {"U_Move", "U_Del", "U_Del2", "U_Upload"})
        EXPECT_TRUE(find<QPushButton>(b)->isEnabled()) << b;

    // An ID that exists is updated; the company entry means no department.
    typeId("12");
    name->setText("Anna");
    dept->setCurrentIndex(0);
    save->click();
    EXPECT_EQ(status->text(), "Add employee succeed.");
    EXPECT_EQ(row(12), QStringList({"Anna", "1234", "99", "-1", "1", "1"}));
    // Another department than the listed one leaves the list as it was.
    EXPECT_EQ(grid->model()->rowCount(), 1);
    // A change in the editor clears the status line.
    QTest::keyClicks(name, "x");
    EXPECT_EQ(status->text(), "");
}

// Employees that came from a spreadsheet, a terminal or a flash disk may have longer IDs and
// passwords than can be typed here: they are shown whole and saved unchanged.
TEST_F(EmployeeEditor, LongerStoredIdsAndPasswordsAreShownAndSavedWhole)
{
    exec("INSERT INTO Userinfo (Userid, Name, Pwd, Deptid) VALUES (1234567, 'Long', '1048575', -1)");
    chooseNode(0);
    auto* grid = page()->list().grid();
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == "1234567")
            row = r;
    ASSERT_GE(row, 0);
    grid->selectRow(row);
    page()->list().DB_UserCellClick();
    EXPECT_EQ(id->text(), "1234567");
    EXPECT_EQ(name->text(), "Long");
    EXPECT_EQ(pwd->text(), "1048575");
    name->setText("Longer");
    save->click();
    EXPECT_EQ(this->row(1234567), QStringList({"Longer", "1048575", "NULL", "-1", "NULL", "0"}));
    EXPECT_TRUE(this->row(123456).isEmpty()); // no employee made from a cut ID
    // Typing keeps its limit once the fields are emptied for another employee.
    typeId("12345678");
    EXPECT_EQ(id->text(), "123456");
}

TEST_F(EmployeeEditor, ARefusedSaveKeepsWhatWasTyped)
{
    // Makes each insert into Userinfo fail from here on, though the ID 8 is free. The trigger
    // comes after SetUp() has stored its employees, as it would refuse those too.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON Userinfo BEGIN SELECT RAISE(ABORT, 'refused'); END");
    chooseNode(1);
    typeId("8");
    QTest::keyClicks(name, "Cid");
    QTest::keyClicks(card, "555");
    save->click();
    // A failed insert is reported as a repeated ID in the red status line, without a box, and the
    // fields stay filled for another try.
    EXPECT_EQ(status->text(), "Employee ID Repeated, Add failed.");
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    EXPECT_TRUE(row(8).isEmpty());
    EXPECT_EQ(id->text(), "8");
    EXPECT_EQ(name->text(), "Cid");
    EXPECT_EQ(card->text(), "555");
    EXPECT_EQ(dept->currentIndex(), 1);
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(EmployeeEditor, SavingAboveTheLimitSaysSo)
{
    // 5000 employees are still accepted; the one after is over the limit.
    exec("DELETE FROM Userinfo");
    // The recursion starts at 1 and stops at 4999, so one statement leaves room for exactly one
    // more employee.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
         "INSERT INTO Userinfo (Userid, Name, Deptid) SELECT i, 'P' || i, -1 FROM n");
    chooseNode(0);
    typeId("5000");
    save->click();
    EXPECT_TRUE(prompts.boxes.empty());
    // The table now holds 5000 employees, so this save meets the limit and raises the box.
    typeId("5001");
    save->click();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, "Employee over the limit.");
    EXPECT_EQ(prompts.boxes[0].icon, Prompts::Icon::Stop);
}

} // namespace
