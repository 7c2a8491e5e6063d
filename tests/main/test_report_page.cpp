#include "DateText.h"
#include "DepartmentListModel.h"
#include "MainWindowFixture.h"
#include "pages/employee/DeptTree.h"
#include "pages/employee/EmployeeListPanel.h"
#include "pages/EmployeePage.h"
#include "pages/ReportPage.h"
#include "pages/report/FitTextButton.h"
#include "pages/report/ReportOutput.h"
#include "ReportPunchModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QFontMetrics>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// The main window on the Report page over departments Sales and Works: Ann (1) and Bob (2) in
// Sales, Cid (3) in Works, Dan (4) in none, and Eve (5) whose name holds six blanks. Today is
// 5 March 2024.
class ReportPageTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
        show();
        addSalesAndWorks();
        exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (5, 'Eve      Long', -1)");
        dept = find<QComboBox>("M_DeptRpt");
        user = find<QComboBox>("M_UserRpt");
        bDate = find<QDateEdit>("M_BDate");
        tDate = find<QDateEdit>("M_TDate");
        ASSERT_TRUE(dept && user && bDate && tDate);
        // The first show filled both selectors (the database was still empty then).
        EXPECT_EQ(dept->currentIndex(), 0);
        EXPECT_FALSE(dept->currentText().isEmpty());
        EXPECT_EQ(user->count(), 1);
        EXPECT_EQ(user->itemText(0), "All");
        // The shared department list, as the tree reads it, with one entry more whose department
        // is no longer in the table.
        window->employeePage()->deptTree().LoadDeptTree();
        ctx().departments().appendDept({9999, "Gone"});
        ASSERT_EQ(dept->model(), &ctx().departments());
        ASSERT_EQ(dept->count(), 4);
        dept->setCurrentIndex(0);
        page()->M_DeptRptChange();
        window->S_ReportClick();
        prompts.boxes.clear();
    }

    ReportPage* page() { return window->reportPage(); }
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the signal
    // is sent by hand.
    static void choose(QComboBox* c, int index)
    {
        c->setCurrentIndex(index);
        Q_EMIT c->activated(index);
    }
    void chooseUser(int userId)
    {
        // Starts at 1 to pass over "All". The blanks are part of the comparison, so that ID 1 does
        // not match an entry such as 12.
        for (int i = 1; i < user->count(); ++i)
            if (user->itemText(i).startsWith(QString::number(userId) + "      ")) {
                choose(user, i);
                return;
            }
        // FAIL leaves only this helper; the calling test goes on with the selection unchanged.
        FAIL() << "employee " << userId << " not listed";
    }
    QStringList userEntries() const
    {
        QStringList out;
        for (int i = 0; i < user->count(); ++i)
            out << user->itemText(i);
        return out;
    }
    // Writes the row behind the page's back: the list does not change until it is reopened. Type
    // "0" is shown as On duty and "1" as Off duty.
    void addPunch(int userId, const QDateTime& t, const char* type = "0")
    {
        exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked) VALUES (?, ?, ?, 0)",
             {userId, DateText::toDb(t), QString::fromLatin1(type)});
    }
    static QDateTime at(int d, int h, int m = 0, int s = 0) { return DateText::wallClock(QDate(2024, 3, d), QTime(h, m, s)); }
    // The punch list as "id time" lines.
    QStringList listed() const
    {
        // The cast is needed because page() is not const; the model is only read here.
        const ReportPunchModel* m = const_cast<ReportPageTest*>(this)->page()->punchModel();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << QStringLiteral("%1 %2").arg(m->punch(r).userId).arg(DateText::toDb(m->punch(r).checkTime));
        return out;
    }
    void setPeriod(const QDate& first, const QDate& last)
    {
        // With a week button still chosen, setting one date would move the other, so the free
        // period is selected first.
        find<QRadioButton>("RB3")->setChecked(true);
        tDate->setDate(last);
        bDate->setDate(first);
        page()->OpenReportRecords(); // dates already shown raise no change
    }

    QComboBox* dept = nullptr;
    QComboBox* user = nullptr;
    QDateEdit* bDate = nullptr;
    QDateEdit* tDate = nullptr;
};

// ---- Controls and selectors -------------------------------------------------------------------

TEST_F(ReportPageTest, StartStateOfThePage)
{
    EXPECT_EQ(bDate->date(), QDate(2024, 3, 5));
    EXPECT_EQ(tDate->date(), QDate(2024, 3, 5));
    EXPECT_TRUE(find<QRadioButton>("RB3")->isChecked());
    EXPECT_TRUE(find<QPushButton>("M_Stat")->isEnabled());
    // There is nothing to put out before the first run.
    for (const char* name : {"M_Day", "M_All", "M_Out", "M_Out2"})
        EXPECT_FALSE(find<QPushButton>(name)->isEnabled()) << name;
    // isVisibleTo asks whether the button would show along with the window, which tells a button
    // hidden on purpose from one whose parents are hidden.
    EXPECT_FALSE(find<QPushButton>("M_In")->isVisibleTo(window.get()));
    for (const char* name : {"DBGrid1", "DBGrid2", "DBGrid3", "DBGrid4"})
        ASSERT_NE(find<QTableView>(name), nullptr) << name;
    EXPECT_EQ(find<QTableView>("DBGrid3")->model()->headerData(3, Qt::Horizontal).toString(), "Duty");
    EXPECT_EQ(find<QTableView>("DB_Record2")->model()->headerData(4, Qt::Horizontal).toString(), "Status");

    // The code word typed on this page shows the hidden import button.
    QTest::keyClicks(find<QTableView>("DB_Record2"), "TRELK");
    EXPECT_TRUE(find<QPushButton>("M_In")->isVisibleTo(window.get()));
}

// The button column is narrow: a long caption is drawn smaller instead of being cut off, a
// short one keeps the window's font.
TEST_F(ReportPageTest, ButtonCaptionsFitTheirButtons)
{
    for (const char* name : {"M_Stat", "M_Day", "M_All", "M_Out", "M_Out2", "M_In"}) {
        auto* b = dynamic_cast<FitTextButton*>(find<QPushButton>(name));
        ASSERT_NE(b, nullptr) << name;
        // captionFont() is the font the caption is drawn with, while font() stays the one the
        // button was given. The difference shows whether the caption was shrunk.
        const QFont f = b->captionFont();
        // 12 pixels of the width are kept free for the button's border and padding.
        EXPECT_LE(QFontMetrics(f).horizontalAdvance(b->text()), b->width() - 12) << name;
        if (QFontMetrics(b->font()).horizontalAdvance(b->text()) <= b->width() - 12)
            EXPECT_EQ(f.pointSizeF(), b->font().pointSizeF()) << name;
    }
    auto* in = dynamic_cast<FitTextButton*>(find<QPushButton>("M_In"));
    // A caption far too long for the column, so the shrinking is tested even if the captions above
    // happen to fit.
    in->setText(QStringLiteral("Import Record from .XLS File"));
    EXPECT_LT(in->captionFont().pointSizeF(), in->font().pointSizeF());
}

TEST_F(ReportPageTest, EmployeeSelectorFollowsTheDepartment)
{
    EXPECT_EQ(userEntries(), (QStringList{"All", "1      Ann", "2      Bob", "3      Cid", "4      Dan", "5      Eve      Long"}));
    EXPECT_EQ(ctx().FCurrentDeptId, -1);

    choose(dept, 1);
    EXPECT_EQ(userEntries(), (QStringList{"All", "1      Ann", "2      Bob"}));
    EXPECT_EQ(user->currentIndex(), 0);
    EXPECT_GT(ctx().FCurrentDeptId, 0);

    choose(dept, 3); // a name that no department has
    EXPECT_EQ(userEntries(), QStringList{"All"});
    EXPECT_EQ(ctx().FCurrentDeptId, 0);

    // An empty department text disables the run.
    dept->addItem(QString());
    choose(dept, 4);
    EXPECT_FALSE(find<QPushButton>("M_Stat")->isEnabled());
    choose(dept, 0);
    EXPECT_TRUE(find<QPushButton>("M_Stat")->isEnabled());
}

// ---- Period ---------------------------------------------------------------------------------

TEST_F(ReportPageTest, SpanRulesOfThePeriodButtons)
{
    struct Case {
        const char* button;
        int span;
    };
    // The span counts the days between the two dates, so a week is 6 and two weeks are 13 with
    // both ends included. With RB1, 2 March as first day gives 8 March as last, and 20 March as
    // last day gives 14 March as first.
    for (const Case& c : {Case{"RB1", 6}, Case{"RB2", 13}}) {
        find<QRadioButton>(c.button)->setChecked(true);
        EXPECT_EQ(bDate->date(), tDate->date().addDays(-c.span)) << c.button << ": chosen with the last day kept";
        bDate->setDate(QDate(2024, 3, 2));
        EXPECT_EQ(tDate->date(), QDate(2024, 3, 2 + c.span)) << c.button;
        tDate->setDate(QDate(2024, 3, 20));
        EXPECT_EQ(bDate->date(), QDate(2024, 3, 20 - c.span)) << c.button;
        // Frees the dates again, both for the next button and for the checks after the loop.
        find<QRadioButton>("RB3")->setChecked(true);
    }
    // Day: both dates move freely.
    bDate->setDate(QDate(2024, 3, 10));
    EXPECT_EQ(tDate->date(), QDate(2024, 3, 20));
    tDate->setDate(QDate(2024, 3, 11));
    EXPECT_EQ(bDate->date(), QDate(2024, 3, 10));
}

TEST_F(ReportPageTest, ChoosingOneWeekReopensTheListOnce)
{
    addPunch(1, at(1, 8));
    addPunch(1, at(5, 8));
    // Still empty although a punch of today is in the table, because the list has not been read
    // again since.
    EXPECT_EQ(listed(), QStringList{});
    // Reopens the list for 5 to 6 March, which leaves out the punch of 1 March.
    tDate->setDate(QDate(2024, 3, 6));
    EXPECT_EQ(listed(), (QStringList{"1 2024-03-05 08:00:00"}));
    find<QRadioButton>("RB1")->setChecked(true);
    // Six days before 6 March is 29 February, as 2024 is a leap year. The period now reaches back
    // over 1 March.
    EXPECT_EQ(bDate->date(), QDate(2024, 2, 29));
    EXPECT_EQ(listed(), (QStringList{"1 2024-03-01 08:00:00", "1 2024-03-05 08:00:00"}));
    // Again with the span already six days: nothing changes.
    find<QRadioButton>("RB3")->setChecked(true);
    find<QRadioButton>("RB1")->setChecked(true);
    EXPECT_EQ(bDate->date(), QDate(2024, 2, 29));
    EXPECT_EQ(tDate->date(), QDate(2024, 3, 6));
}

// ---- Punch list -----------------------------------------------------------------------------

TEST_F(ReportPageTest, OneDayListsItsPunchesFromMidnightToTheLastSecond)
{
    // Two punches lie on the first and last second of the day and two lie one second outside it,
    // so a limit that is off by a second changes the list.
    addPunch(1, at(4, 23, 59, 59));
    addPunch(1, at(5, 0, 0, 0));
    addPunch(1, at(5, 23, 59, 59), "1");
    addPunch(1, at(6, 0, 0, 0));
    setPeriod(QDate(2024, 3, 5), QDate(2024, 3, 5));
    EXPECT_EQ(listed(), (QStringList{"1 2024-03-05 00:00:00", "1 2024-03-05 23:59:59"}));
    const QAbstractItemModel* m = page()->punchModel();
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "Ann");
    EXPECT_EQ(m->data(m->index(0, 2)).toString(), "Sales");
    EXPECT_EQ(m->data(m->index(0, 4)).toString(), "On duty");
    EXPECT_EQ(m->data(m->index(1, 4)).toString(), "Off duty");
}

TEST_F(ReportPageTest, ListNarrowedByEmployeeOverDepartment)
{
    for (int id = 1; id <= 5; ++id)
        addPunch(id, at(5, 8, id));
    setPeriod(QDate(2024, 3, 5), QDate(2024, 3, 5));
    EXPECT_EQ(listed().size(), 5);

    choose(dept, 1);
    EXPECT_EQ(listed(), (QStringList{"1 2024-03-05 08:01:00", "2 2024-03-05 08:02:00"}));
    chooseUser(2);
    // The chosen employee narrows the list further than the department does.
    EXPECT_EQ(listed(), QStringList{"2 2024-03-05 08:02:00"});

    // Going back to the first entry also clears the chosen employee, so all five punches return.
    choose(dept, 0);
    EXPECT_EQ(listed().size(), 5);
    chooseUser(5); // the name's own six blanks do not shift the ID
    EXPECT_EQ(listed(), QStringList{"5 2024-03-05 08:05:00"});
    const QAbstractItemModel* m = page()->punchModel();
    // Eve has no department, so her punch is shown under the name at the top of the list.
    EXPECT_EQ(m->data(m->index(0, 2)).toString(), "Head office");
}

TEST_F(ReportPageTest, ReversedPeriodOrAnotherPageKeepsTheList)
{
    addPunch(1, at(5, 8));
    setPeriod(QDate(2024, 3, 5), QDate(2024, 3, 5));
    ASSERT_EQ(listed().size(), 1);
    // This punch lies outside the shown period. The size of the list tells from here on whether it
    // was read again.
    addPunch(1, at(4, 8));
    // The first day is now 6 March and the last 5 March. Such a period is not read; the former
    // list stays, without a message.
    bDate->setDate(QDate(2024, 3, 6)); // after the last day
    EXPECT_EQ(listed().size(), 1);

    window->S_HomeClick();
    // The period is valid again, but another page is in front, so the change of date alone does
    // not reopen the list.
    bDate->setDate(QDate(2024, 3, 4));
    EXPECT_EQ(listed().size(), 1);
    window->S_ReportClick(); // showing the page reopens it
    EXPECT_EQ(listed().size(), 2);
    EXPECT_TRUE(prompts.boxes.empty());
}

// ---- Statistics run -------------------------------------------------------------------------

TEST_F(ReportPageTest, RunFillsTheResultGridsAndEnablesTheOutputs)
{
    // The run works with the rules in memory (as the first show or the rules page left them).
    ctx().SysParams.Intime1 = "09:00";
    ctx().SysParams.OutTime1 = "18:00";
    ctx().SysParams.Worklong1 = 480;
    FinishRules(ctx().SysParams);
    addPunch(1, at(4, 9, 12));
    addPunch(1, at(4, 18), "1");
    addPunch(2, at(5, 9));
    addPunch(3, at(5, 9));
    setPeriod(QDate(2024, 3, 4), QDate(2024, 3, 5));
    choose(dept, 1);
    find<QPushButton>("M_Stat")->click();

    EXPECT_TRUE(prompts.boxes.empty()) << prompts.texts().join(" | ").toStdString();
    const auto results = page()->results();
    ASSERT_TRUE(results);
    EXPECT_EQ(results->firstDay, QDate(2024, 3, 4));
    EXPECT_EQ(results->lastDay, QDate(2024, 3, 5));
    EXPECT_EQ(results->tables.Days.size(), 4u); // two employees, two days
    EXPECT_EQ(results->tables.Stats.size(), 2u);
    EXPECT_EQ(results->tables.Records.size(), 3u);
    EXPECT_EQ(results->tables.Days.at(0).UCode, 1);
    EXPECT_EQ(results->tables.Days.at(0).LateTime, 12);
    EXPECT_EQ(results->tables.Days.at(0).CheckTime1.text(), "09:12");
    EXPECT_EQ(find<QTableView>("DBGrid1")->model()->rowCount(), 3);
    EXPECT_EQ(find<QTableView>("DBGrid2")->model()->rowCount(), 4);
    EXPECT_EQ(find<QTableView>("DBGrid3")->model()->data(find<QTableView>("DBGrid3")->model()->index(1, 2)).toString(), "Bob");
    for (const char* name : {"M_Stat", "M_Day", "M_All", "M_Out", "M_Out2"})
        EXPECT_TRUE(find<QPushButton>(name)->isEnabled()) << name;
    EXPECT_TRUE(find<QLabel>("L_Info")->text().isEmpty());
    EXPECT_EQ(find<QProgressBar>("Gauge2")->value(), find<QProgressBar>("Gauge2")->maximum());

    // A department without employees: the notice, empty results, the outputs stay enabled.
    choose(dept, 3);
    find<QPushButton>("M_Stat")->click();
    EXPECT_EQ(prompts.texts(), QStringList{"The department selected has no employees, please select it again."});
    EXPECT_TRUE(page()->results()->tables.Days.empty());
    EXPECT_TRUE(find<QPushButton>("M_Stat")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("M_Day")->isEnabled());

    // A reversed period runs nothing.
    prompts.boxes.clear();
    bDate->setDate(QDate(2024, 3, 9));
    find<QPushButton>("M_Stat")->click();
    EXPECT_TRUE(prompts.boxes.empty());
}

// The punch list and the leave list of a run show their times as the display date format and a
// 24-hour time: the grids, the CSV files and the workbook's sheets hold the same texts, here under
// a date format other than the stored one and with an afternoon punch.
TEST_F(ReportPageTest, PunchAndLeaveTimesReadTheSameInTheGridsTheCsvFilesAndTheWorkbook)
{
    DateTimeFormats formats;
    formats.dateFmt = "dd.MM.yyyy";
    formats.timeFmt = "HH:mm:ss";
    formats.dateTimeFmt = "dd.MM.yyyy HH:mm:ss";
    ctx().setFormats(formats);
    addPunch(1, at(4, 18, 5, 7), "1");
    exec("INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid, Whys) VALUES "
         "(1, '2024-03-05 13:30:00', '2024-03-05 17:00:00', 2, 'flu')");
    setPeriod(QDate(2024, 3, 4), QDate(2024, 3, 5));
    chooseUser(1);
    find<QPushButton>("M_Stat")->click();
    ASSERT_TRUE(prompts.boxes.empty()) << prompts.texts().join(" | ").toStdString();

    const QString book = appDir.path() + "run.xlsx";
    page()->output().chooseWorkbookFile = [&](const QString&) { return book; };
    page()->output().chooseCsvFolder = [this](const QString&, const QString&) { return appDir.path(); };
    page()->M_OutClick();
    page()->M_Out2Click();
    const auto member = [&](const QString& name) {
        QProcess p;
        p.start("unzip", {"-p", book, name});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // A cell's text, written inline or through the shared strings.
    QStringList shared;
    static const QRegularExpression si("<si><t[^>]*>([^<]*)</t></si>");
    for (auto it = si.globalMatch(member("xl/sharedStrings.xml")); it.hasNext();)
        shared << it.next().captured(1);
    const auto cellText = [&](int sheet, const QString& ref) {
        const QRegularExpression c(QStringLiteral("<c r=\"%1\"([^>]*)>(.*?)</c>").arg(ref));
        const QRegularExpressionMatch m = c.match(member(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
        if (!m.hasMatch())
            return QString();
        static const QRegularExpression inlineText("<t[^>]*>([^<]*)</t>"), sharedIndex("<v>([0-9]+)</v>");
        if (m.captured(1).contains("t=\"s\""))
            return shared.value(sharedIndex.match(m.captured(2)).captured(1).toInt());
        return inlineText.match(m.captured(2)).captured(1);
    };

    const struct {
        int table; // grid DBGrid<n>, Data<n>.csv, sheet n
        int column;
        const char* text;
    } cases[] = {
        {1, 3, "04.03.2024 18:05:07"},
        {2, 3, "04.03.2024"}, // the daily details' date
        {4, 3, "05.03.2024 13:30:00"},
        {4, 4, "05.03.2024 17:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QAbstractItemModel* grid = find<QTableView>(QStringLiteral("DBGrid%1").arg(c.table).toLatin1().constData())->model();
        ASSERT_GE(grid->rowCount(), 1);
        EXPECT_EQ(grid->data(grid->index(0, c.column)).toString(), c.text);
        const QStringList lines = QString::fromUtf8(appDir.read(QStringLiteral("Data%1.csv").arg(c.table))).split("\r\n");
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[1].split(u',').value(c.column), c.text);
        // Row 3 of the sheet: under its header and its column titles.
        EXPECT_EQ(cellText(c.table, QStringLiteral("%1%2").arg(QChar(u'A' + c.column)).arg(3)), c.text);
    }
}

} // namespace
