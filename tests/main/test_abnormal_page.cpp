#include "DateText.h"
#include "DayPunchModel.h"
#include "HolidayModel.h"
#include "LeaveModel.h"
#include "DepartmentListModel.h"
#include "MainWindowFixture.h"
#include "pages/employee/DeptTree.h"
#include "pages/employee/EmployeeListPanel.h"
#include "pages/EmployeePage.h"
#include "pages/AbnormalPage.h"
#include "widgets/RecordGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>

namespace {

// The main window on the Abnormal page over departments Sales and Works and four employees:
// Ann (1) and Bob (2) in Sales, Cid (3) in Works, Dan (4) in none. Today is 5 March 2024.
class AbnormalPageTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
        show();
        addSalesAndWorks();
        dept = find<QComboBox>("M_Dept");
        user = find<QComboBox>("M_User");
        aType = find<QComboBox>("M_AType");
        ASSERT_TRUE(dept && user && aType);
        // The shared department list, as the tree reads it, with one entry more whose department
        // is no longer in the table.
        window->employeePage()->deptTree().LoadDeptTree();
        ctx().departments().appendDept({9999, "Gone"});
        ASSERT_EQ(dept->model(), &ctx().departments());
        ASSERT_EQ(dept->count(), 4);
        dept->setCurrentIndex(0);
        page()->M_DeptChange();
        window->S_AbnormalClick();
        prompts.boxes.clear();
    }

    AbnormalPage* page() { return window->abnormalPage(); }
    // Setting the index in code does not make Qt emit activated, which stands for a choice by the
    // user, so the signal is sent by hand.
    static void choose(QComboBox* c, int index)
    {
        c->setCurrentIndex(index);
        Q_EMIT c->activated(index);
    }
    void chooseDept(int index) { choose(dept, index); }
    // The search starts behind the "All" entry. The blanks after the number belong to the match,
    // so that 1 does not also find 10. An employee who is not listed fails the test, but only this
    // helper returns early.
    void chooseUser(int userId)
    {
        for (int i = 1; i < user->count(); ++i)
            if (user->itemText(i).startsWith(QString::number(userId) + "      ")) {
                choose(user, i);
                return;
            }
        FAIL() << "employee " << userId << " not listed";
    }
    QStringList userEntries() const
    {
        QStringList out;
        for (int i = 0; i < user->count(); ++i)
            out << user->itemText(i);
        return out;
    }
    void addPunch(int userId, const QDateTime& t)
    {
        exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked) VALUES (?, ?, '0', 0)",
             {userId, DateText::toDb(t)});
    }
    // A statement that fails gives -1, so a mistyped query cannot pass for an empty table.
    int count(const QString& sql)
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
    // Column 0 holds the employee number in the day and leave lists. The rows keep the order of
    // the model, so comparisons check the sorting too.
    template <typename M>
    static QList<int> ids(const M* model)
    {
        QList<int> out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->data(model->index(r, 0)).toInt();
        return out;
    }
    // Times lie in March 2024, the month of the fixture's clock: at(5, 8) is eight o'clock today.
    static QDateTime at(int d, int h, int m = 0, int s = 0)
    {
        return DateText::wallClock(QDate(2024, 3, d), QTime(h, m, s));
    }
    void clickRow(RecordGrid* grid, int row, Qt::KeyboardModifiers mods = {})
    {
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the grid itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, grid->visualRect(grid->model()->index(row, 0)).center());
    }

    QComboBox* dept = nullptr;
    QComboBox* user = nullptr;
    QComboBox* aType = nullptr;
};

// ---- Selectors ------------------------------------------------------------------------------

TEST_F(AbnormalPageTest, EmployeeSelectorFollowsTheDepartment)
{
    EXPECT_EQ(userEntries(), (QStringList{"All", "1      Ann", "2      Bob", "3      Cid", "4      Dan"}));
    EXPECT_EQ(ctx().FCurrentDeptId, -1);

    chooseDept(2);
    EXPECT_EQ(userEntries(), (QStringList{"All", "3      Cid"}));
    EXPECT_EQ(user->currentIndex(), 0);
    EXPECT_GT(ctx().FCurrentDeptId, 0);

    chooseDept(3); // a name that no department has
    EXPECT_EQ(userEntries(), QStringList{"All"});
    EXPECT_EQ(ctx().FCurrentDeptId, 0);
}

TEST_F(AbnormalPageTest, ComingBackToThePageListsTheEmployeesOfNow)
{
    chooseDept(1);
    chooseUser(2);
    // Changed on the employee page meanwhile: Eve joins Sales, Ann leaves the company.
    exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (5, 'Eve', (SELECT Deptid FROM Dept WHERE DeptName = 'Sales'))");
    exec("DELETE FROM Userinfo WHERE Userid = 1");
    ctx().FCurrentDeptId = 77; // chosen in the tree since
    window->S_HomeClick();
    window->S_AbnormalClick();
    EXPECT_EQ(userEntries(), (QStringList{"All", "2      Bob", "5      Eve"}));
    EXPECT_EQ(user->currentText(), "2      Bob");
    EXPECT_EQ(ctx().FCurrentDeptId, 77);

    // A punch for all reaches only the employees there are.
    chooseUser(5);
    exec("DELETE FROM Userinfo WHERE Userid = 5");
    window->S_AbnormalClick();
    EXPECT_EQ(user->currentIndex(), 0);
    prompts.answers = {true};
    find<QPushButton>("M_Add")->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout"), 1);
    EXPECT_EQ(ids(page()->dayRecords()), QList<int>{2});
}

TEST_F(AbnormalPageTest, DayListNarrowedByEmployeeOverDepartment)
{
    for (int id : {1, 2, 3, 4})
        addPunch(id, at(5, 8, id));
    // The last second of the day still counts, which together with the next line pins both sides
    // of midnight.
    addPunch(1, at(5, 23, 59, 59));
    addPunch(1, at(6, 0, 0, 0)); // the next midnight is another day
    // Ann's punch at 23:59:59 is expected before Bob's at 08:02, so the list is ordered by
    // employee first and not by time alone.
    const struct {
        const char* what;
        int deptIndex;
        int userId; // 0: All
        QList<int> listed;
    } cases[] = {
        {"company and All", 0, 0, {1, 1, 2, 3, 4}},
        {"department", 1, 0, {1, 1, 2}},
        {"employee of the chosen department", 1, 2, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chooseDept(c.deptIndex);
        // Choosing a department has already put the employee back to All, so 0 needs no step of
        // its own.
        if (c.userId)
            chooseUser(c.userId);
        EXPECT_EQ(ids(page()->dayRecords()), c.listed);
    }
    // The chosen employee wins even when the department list names another department.
    dept->setCurrentIndex(2);
    // No activated signal was sent for the department, so Bob is still in the employee list while
    // the department reads Works.
    page()->M_UserClick();
    EXPECT_EQ(ids(page()->dayRecords()), QList<int>{2});
}

TEST_F(AbnormalPageTest, HolidayPanelDisablesSelectorsAndBackReopens)
{
    auto* panels = find<QStackedWidget>("AbnormalPanels");
    chooseDept(1);
    chooseUser(2);
    choose(aType, 2);
    EXPECT_FALSE(dept->isEnabled());
    EXPECT_FALSE(user->isEnabled());
    // Opening the holidays also drops the chosen employee, so the day list read below covers all
    // of Sales and not just Bob.
    EXPECT_EQ(user->currentIndex(), 0);
    EXPECT_EQ(panels->currentWidget()->objectName(), "Panel12");

    addPunch(1, at(5, 8));
    // The holidays' date shares the day list's date handler: the hidden list is read again.
    find<QDateEdit>("H_Date")->setDate(QDate(2024, 3, 9));
    // Ann's punch of the 5th is listed although H_Date says the 9th: the day list keeps to its own
    // date.
    EXPECT_EQ(ids(page()->dayRecords()), QList<int>{1});
    // Added after that reading, so Bob can appear below only if going back to the punches reads
    // the list once more.
    addPunch(2, at(5, 8));

    choose(aType, 0);
    EXPECT_TRUE(dept->isEnabled());
    EXPECT_TRUE(user->isEnabled());
    EXPECT_EQ(panels->currentWidget()->objectName(), "Panel10");
    EXPECT_EQ(ids(page()->dayRecords()), (QList<int>{1, 2}));
}

TEST_F(AbnormalPageTest, ListsAreNotReadWhileAnotherPageIsShown)
{
    window->S_HomeClick();
    addPunch(1, at(5, 8));
    // Setting the date it already has would cause no change signal, so the date goes away and
    // comes back. The list must stay empty although Ann's punch matches the final date.
    find<QDateEdit>("M_Date")->setDate(QDate(2024, 3, 4));
    find<QDateEdit>("M_Date")->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(page()->dayRecords()->rowCount(), 0);
    window->S_AbnormalClick();
    EXPECT_EQ(page()->dayRecords()->rowCount(), 1);
}

// ---- Punches entered by hand --------------------------------------------------------------

TEST_F(AbnormalPageTest, PunchForTheChosenEmployeeShowsAtOnce)
{
    chooseUser(3);
    choose(find<QComboBox>("M_Type"), 1);
    find<QTimeEdit>("M_Time")->setTime(QTime(17, 45, 10));
    find<QPushButton>("M_Add")->click();
    // A punch for one employee is added without a question, unlike one for All.
    EXPECT_TRUE(prompts.boxes.empty());
    ASSERT_EQ(ids(page()->dayRecords()), QList<int>{3});
    // Type '1' comes from the second entry of M_Type. Checked is 1 for a punch entered by hand,
    // whereas addPunch() writes 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout WHERE Userid = 3 AND CheckTime = '2024-03-05 17:45:10' "
                    "AND CheckType = '1' AND Checked = 1"),
              1);

    // The same punch again is refused without a word.
    find<QPushButton>("M_Add")->click();
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(page()->dayRecords()->rowCount(), 1);
}

TEST_F(AbnormalPageTest, PunchForAllAsksAndCancelInsertsNothing)
{
    chooseDept(1);
    // Cancel must leave the table untouched. The question names the department, so the user can
    // see whom the punch would reach.
    prompts.answers = {false};
    find<QPushButton>("M_Add")->click();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_TRUE(prompts.boxes[0].isQuestion);
    EXPECT_EQ(prompts.boxes[0].text.toStdString(), "You have selected all the employees in \"Sales\",\r\nAre you sure to continue?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout"), 0);

    prompts.answers = {true};
    find<QPushButton>("M_Add")->click();
    // This test does not set M_Time, so nine o'clock is the page's own default. Two rows are
    // right, one each for Ann and Bob.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout WHERE CheckTime = '2024-03-05 09:00:00'"), 2);
    EXPECT_EQ(ids(page()->dayRecords()), (QList<int>{1, 2}));
}

TEST_F(AbnormalPageTest, PunchTypeSetsItsDefaultTime)
{
    auto* type = find<QComboBox>("M_Type");
    auto* time = find<QTimeEdit>("M_Time");
    const struct {
        const char* onDuty;
        const char* offDuty;
        QTime onTime;
        QTime offTime;
    } cases[] = {
        {"", "", QTime(9, 0), QTime(17, 0)},
        {"08:15", "18:30", QTime(8, 15), QTime(18, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offDuty);
        ctx().SysParams.Intime1 = c.onDuty;
        ctx().SysParams.OutTime1 = c.offDuty;
        choose(type, 1);
        EXPECT_EQ(time->time(), c.offTime);
        choose(type, 0);
        EXPECT_EQ(time->time(), c.onTime);
    }
}

TEST_F(AbnormalPageTest, FirstShowTakesTheOnDutyTimeWhenTheRulesHaveOne)
{
    auto* time = find<QTimeEdit>("M_Time");
    time->setTime(QTime(11, 11));
    ctx().SysParams.Intime1 = "";
    page()->showDefaults();
    EXPECT_EQ(time->time(), QTime(11, 11));
    ctx().SysParams.Intime1 = "08:30";
    page()->showDefaults();
    EXPECT_EQ(time->time(), QTime(8, 30));
    EXPECT_EQ(find<QDateEdit>("M_Date")->date(), QDate(2024, 3, 5));
    EXPECT_EQ(find<QComboBox>("M_Type")->currentIndex(), 0);
    EXPECT_EQ(find<QComboBox>("L_Type")->currentIndex(), 0);
    EXPECT_EQ(aType->currentIndex(), 0);
}

TEST_F(AbnormalPageTest, DeleteButtonFollowsSelectionAndDeletesAfterOk)
{
    for (int h : {7, 8, 9})
        addPunch(1, at(5, h));
    // The punches were written behind the page's back, so the list is opened again before a row
    // can be clicked.
    page()->OpenDayRecords();
    auto* grid = find<RecordGrid>("DB_Record");
    auto* del = find<QPushButton>("M_Del");
    EXPECT_FALSE(del->isEnabled());
    // Row 1 is the punch at eight, as one employee's punches are sorted by time.
    clickRow(grid, 1);
    EXPECT_TRUE(del->isEnabled());

    prompts.answers = {false};
    del->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout"), 3);
    // After a refused delete the selection stays, so the button does too; after a real one nothing
    // is selected and it goes grey.
    EXPECT_TRUE(del->isEnabled());

    prompts.answers = {true};
    del->click();
    EXPECT_EQ(prompts.boxes.back().text, "Are you sure to delete the selected records?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout WHERE CheckTime = '2024-03-05 08:00:00'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout"), 2);
    EXPECT_FALSE(del->isEnabled());

    // Ctrl, then A over the grid selects the rest; one delete takes both.
    grid->setFocus();
    // The events are handed straight to the grid, first Ctrl alone and then A with Ctrl held, just
    // as a keyboard would deliver them.
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(grid, &ctrl);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(grid, &a);
    EXPECT_TRUE(del->isEnabled());
    del->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout"), 0);
    EXPECT_EQ(page()->dayRecords()->rowCount(), 0);
}

// ---- Leave ----------------------------------------------------------------------------------

TEST_F(AbnormalPageTest, LeaveListKeepsToTheWidenedWindow)
{
    auto addLeave = [this](int id, const QDateTime& b, const QDateTime& e) {
        exec("INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid, Whys) VALUES (?, ?, ?, 2, 'flu')",
             {id, DateText::toDb(b), DateText::toDb(e)});
    };
    addLeave(1, at(4, 8), at(5, 17));
    addLeave(2, at(2, 8), at(11, 17));
    addLeave(3, at(11, 8), at(20, 17));
    choose(aType, 1);
    find<QDateEdit>("L_BDate")->setDate(QDate(2024, 3, 10));
    find<QDateEdit>("L_TDate")->setDate(QDate(2024, 3, 12));
    // Ann's leave ended on the 5th, before the chosen begin, yet it is listed, so the window
    // reaches further back than the dates say. The other two overlap the chosen days but start too
    // early or end too late, so overlapping alone is not enough.
    ASSERT_EQ(ids(page()->leaveRecords()), QList<int>{1});
    // The entries store only the number 2; the list turns it into the name of the leave.
    EXPECT_EQ(page()->leaveRecords()->data(page()->leaveRecords()->index(0, 4)).toString(), "Sick Leave");
}

TEST_F(AbnormalPageTest, LeaveAddedWithTypedTimes)
{
    choose(aType, 1);
    auto* add = find<QPushButton>("L_Add");
    auto* bTime = find<QLineEdit>("L_BTime");
    auto* tTime = find<QLineEdit>("L_TTime");
    find<QComboBox>("L_Type")->setCurrentIndex(3);
    find<QLineEdit>("L_Why")->setText("moving");
    chooseUser(2);

    bTime->setText("10:00:00");
    tTime->setText("10:00:00");
    add->click(); // same day, begin not before end
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLeave"), 0);

    // A begin that cannot be read counts as midnight, and a time without seconds is accepted.
    // "ten" to "12:30" therefore becomes 00:00:00 to 12:30:00 and passes the check that begin lies
    // before end.
    bTime->setText("ten");
    tTime->setText("12:30");
    add->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLeave WHERE Userid = 2 AND BeginTime = '2024-03-05 00:00:00' "
                    "AND EndTime = '2024-03-05 12:30:00' AND LeaveClassid = 3 AND Whys = 'moving'"),
              1);
    EXPECT_EQ(ids(page()->leaveRecords()), QList<int>{2});

    // For everyone of a department, after OK: one entry each with the same times.
    chooseDept(1);
    bTime->setText("08:00:00");
    tTime->setText("17:00:00");
    prompts.answers = {true};
    add->click();
    // Two rows for Sales, and three in all with the earlier one for Bob.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLeave WHERE BeginTime = '2024-03-05 08:00:00'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLeave"), 3);
}

TEST_F(AbnormalPageTest, LeaveDeletedAfterOk)
{
    choose(aType, 1);
    chooseUser(1);
    find<QPushButton>("L_Add")->click();
    find<QPushButton>("L_Add")->click(); // a second, identical entry is allowed
    auto* grid = find<RecordGrid>("DB_Free");
    auto* del = find<QPushButton>("L_Del");
    ASSERT_EQ(page()->leaveRecords()->rowCount(), 2);
    clickRow(grid, 0);
    prompts.answers = {true};
    del->click();
    // Both entries have the same employee, times and kind, so one row left shows that the delete
    // takes the selected record and not everything that looks like it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLeave"), 1);
    EXPECT_FALSE(del->isEnabled());
}

// ---- Holidays -------------------------------------------------------------------------------

TEST_F(AbnormalPageTest, HolidayAddedRefusedWhenRepeatedAndDeleted)
{
    choose(aType, 2);
    auto* name = find<QLineEdit>("H_Name");
    auto* days = find<QLineEdit>("H_Day");
    auto* add = find<QPushButton>("H_Add");
    // A missing name or a missing number of days makes Add do nothing, without a message.
    const struct {
        const char* name;
        const char* days;
    } nothing[] = {{"", "2"}, {"Spring", ""}};
    for (const auto& c : nothing) {
        name->setText(c.name);
        days->setText(c.days);
        add->click();
    }
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Holiday"), 0);

    name->setText("Spring");
    days->setText("3");
    add->click();
    ASSERT_EQ(page()->holidays()->rowCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Holiday WHERE Name = 'Spring' AND BDate = '2024-03-05' AND Days = 3"), 1);

    // A repeated holiday is refused with a notice, whereas a repeated punch is refused silently
    // and a repeated leave is accepted.
    add->click();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_FALSE(prompts.boxes[0].isQuestion);
    EXPECT_EQ(prompts.boxes[0].text, "Record Repeated . Add failed!");
    EXPECT_EQ(page()->holidays()->rowCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Holiday"), 1);

    auto* grid = find<RecordGrid>("DB_Holiday");
    auto* del = find<QPushButton>("H_Del");
    // A right click selects the row as well, which is enough to enable the delete button.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    EXPECT_TRUE(del->isEnabled());
    prompts.answers = {true};
    del->click();
    EXPECT_EQ(prompts.boxes.back().text, "Are you sure to delete the selected holiday?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Holiday"), 0);
    EXPECT_FALSE(del->isEnabled());
}

TEST_F(AbnormalPageTest, HolidayDaysTakeDigitsOnly)
{
    choose(aType, 2);
    auto* days = find<QLineEdit>("H_Day");
    days->setFocus();
    // The field starts out with "1", and typing goes on behind it.
    days->setCursorPosition(1);
    QTest::keyClicks(days, "x");
    EXPECT_EQ(days->text(), "1");
    QTest::keyClicks(days, "4");
    EXPECT_EQ(days->text(), "14");
    // Two digits are the limit, so a third is ignored and does not push out an earlier one.
    QTest::keyClicks(days, "5");
    EXPECT_EQ(days->text(), "14");
    QTest::keyClick(days, Qt::Key_Backspace);
    EXPECT_EQ(days->text(), "1");
}

} // namespace
