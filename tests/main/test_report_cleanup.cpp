#include "DateText.h"
#include "MainWindowFixture.h"
#include "pages/report/ReportImport.h"
#include "XlsxFixture.h"
#include "pages/AbnormalPage.h"
#include "pages/ReportPage.h"
#include "DayPunchModel.h"
#include "HolidayModel.h"
#include "LeaveModel.h"
#include "EmployeeListModel.h"
#include "ReportPunchModel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <sys/stat.h>

namespace {

const QString kAsk = "Are you sure to delete?";
const QString kDone = "The obsolete data clearing completed.";
const QString kTooRecent = "To clear the data before only one month, please re-select the ending time.";

// The main window on the Report page, today 5 March 2024, with clock records and leave on
// both sides of 1 February 2024.
class ReportCleanUpTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
        show();
        addSalesAndWorks();
        for (const char* t : {"2024-01-31 23:59:59", "2024-02-01 00:00:00", "2024-03-05 08:00:00"})
            exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked) VALUES (1, ?, '0', 0)", {t});
        exec("INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid, Whys) VALUES "
             "(1, '2024-01-31 09:00:00', '2024-02-02 18:00:00', 1, '')");
        exec("INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid, Whys) VALUES "
             "(2, '2024-02-01 00:00:00', '2024-02-01 18:00:00', 1, '')");
        cDate = find<QDateEdit>("C_Date");
        att = find<QCheckBox>("CB_Att");
        leave = find<QCheckBox>("CB_Leave");
        clear = find<QPushButton>("M_Clear");
        ASSERT_TRUE(cDate && att && leave && clear);
        window->S_ReportClick();
        // The period shows every punch of the fixture.
        find<QRadioButton>("RB3")->setChecked(true);
        find<QDateEdit>("M_TDate")->setDate(QDate(2024, 3, 5));
        find<QDateEdit>("M_BDate")->setDate(QDate(2024, 1, 1));
        prompts.boxes.clear();
    }

    ReportPage* page() { return window->reportPage(); }
    int count(const char* table) { return QueryValue(db(), QStringLiteral("SELECT count(*) FROM %1").arg(table)); }
    int QueryValue(const QSqlDatabase& c, const QString& sql)
    {
        QSqlQuery q(c);
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
    QStringList listed()
    {
        QStringList out;
        for (int r = 0; r < page()->punchModel()->rowCount(); ++r)
            out << DateText::toDb(page()->punchModel()->punch(r).checkTime);
        return out;
    }

    // The database file's inode: a compacted copy put in its place has another one.
    ino_t databaseInode() const
    {
        struct stat st {};
        return ::stat(QFile::encodeName(appDir.file("Chronex.db")).constData(), &st) == 0 ? st.st_ino : 0;
    }

    QDateEdit* cDate = nullptr;
    QCheckBox* att = nullptr;
    QCheckBox* leave = nullptr;
    QPushButton* clear = nullptr;
};

// The compaction closes the database and opens it again: every list that shows data reads it
// afresh, on whatever page it is, so none keeps rows the clean-up deleted or misses rows that
// came meanwhile.
TEST_F(ReportCleanUpTest, EveryListReadsTheDatabaseAgainAfterTheCompaction)
{
    // The Abnormal page's lists on 31 January (punch and leave both go) and the holidays, read
    // while that page was shown; then the report page again, which closes the employee list.
    window->S_AbnormalClick();
    find<QDateEdit>("M_Date")->setDate(QDate(2024, 1, 31));
    find<QDateEdit>("L_BDate")->setDate(QDate(2024, 1, 31));
    find<QDateEdit>("L_TDate")->setDate(QDate(2024, 1, 31));
    AbnormalPage* abnormal = window->abnormalPage();
    ASSERT_EQ(abnormal->dayRecords()->rowCount(), 1);
    ASSERT_EQ(abnormal->leaveRecords()->rowCount(), 2);
    ASSERT_EQ(abnormal->holidays()->rowCount(), 0);
    window->S_ReportClick();
    ASSERT_FALSE(ctx().employees().isOpen());
    // What came into the database since: a holiday.
    exec("INSERT INTO Holiday (Name, BDate, Days) VALUES ('Spring', '2024-03-20 00:00:00', 1)");

    cDate->setDate(QDate(2024, 2, 1));
    prompts.boxes.clear();
    clear->click();
    ASSERT_EQ(prompts.texts(), QStringList({kAsk, kDone}));

    const struct {
        const char* list;
        int rows;
        int shown;
    } lists[] = {
        {"employee list (every employee, as the closed list was put back to)", 4, ctx().employees().rowCount()},
        {"day's punches", 0, abnormal->dayRecords()->rowCount()},
        {"leave list", 1, abnormal->leaveRecords()->rowCount()}, // the leave that began on 1 February
        {"holidays", 1, abnormal->holidays()->rowCount()},
        {"report page's punch list", 2, int(listed().size())},
    };
    for (const auto& l : lists)
        EXPECT_EQ(l.shown, l.rows) << l.list;
    EXPECT_TRUE(ctx().employees().isOpen());
}

TEST_F(ReportCleanUpTest, TheGroupStartsThirtyOneDaysBackWithBothBoxesTicked)
{
    EXPECT_EQ(find<QGroupBox>("GB_Clear")->title(), "Clear Obsolete Data");
    EXPECT_EQ(cDate->date(), QDate(2024, 2, 3));
    EXPECT_TRUE(att->isChecked());
    EXPECT_TRUE(leave->isChecked());
    EXPECT_EQ(clear->text(), "Delete");
    EXPECT_EQ(listed().size(), 3);
}

// Which rows go follows the boxes; the punch list then shows what is left of its period, and
// the database was compacted and opened again.
TEST_F(ReportCleanUpTest, DeletesTheChosenRowsCompactsAndReopensThePunchList)
{
    struct Case {
        bool punches;
        bool leave;
        int punchesLeft;
        int leaveLeft;
    };
    // 1 February is 33 days back: accepted. Each case deletes from what the earlier ones left.
    cDate->setDate(QDate(2024, 2, 1));
    for (const Case c : {Case{false, true, 3, 1}, Case{true, false, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.punches << c.leave);
        att->setChecked(c.punches);
        leave->setChecked(c.leave);
        prompts.boxes.clear();
        const ino_t before = databaseInode();
        clear->click();
        EXPECT_EQ(prompts.texts(), QStringList({kAsk, kDone}));
        EXPECT_NE(databaseInode(), before);
        EXPECT_FALSE(ctx().busy().isBusy());
        ASSERT_TRUE(database->isOpen());
        EXPECT_EQ(count("Checkinout"), c.punchesLeft);
        EXPECT_EQ(count("UserLeave"), c.leaveLeft);
        EXPECT_EQ(listed().size(), c.punchesLeft);
        EXPECT_FALSE(QFileInfo::exists(appDir.file("new.db")));
    }
    EXPECT_EQ(listed(), QStringList({"2024-02-01 00:00:00", "2024-03-05 08:00:00"}));
}

TEST_F(ReportCleanUpTest, NothingHappensWithoutBoxesTooRecentADateOrACancel)
{
    struct Case {
        const char* what;
        QDate date;
        bool punches;
        bool leave;
        bool answer;
        QStringList boxes;
    };
    const Case cases[] = {
        {"both boxes cleared", QDate(2024, 2, 1), false, false, true, {}},
        {"30 days back", QDate(2024, 2, 4), true, true, true, {kTooRecent}},
        {"a day ahead", QDate(2024, 3, 6), true, true, true, {kTooRecent}},
        {"cancelled", QDate(2024, 2, 1), true, true, false, {kAsk}},
    };
    for (const Case& c : cases) {
        cDate->setDate(c.date);
        att->setChecked(c.punches);
        leave->setChecked(c.leave);
        prompts.boxes.clear();
        prompts.answers = {c.answer};
        clear->click();
        EXPECT_EQ(prompts.texts(), c.boxes) << c.what;
        EXPECT_EQ(count("Checkinout"), 3) << c.what;
        EXPECT_EQ(count("UserLeave"), 2) << c.what;
    }
}

// While a terminal operation or the timed download uses the database, the clean-up does not
// start (it would close the connection under them).
TEST_F(ReportCleanUpTest, RefusesToStartWhileTheTerminalsAreBusy)
{
    cDate->setDate(QDate(2024, 2, 1));
    for (void (BusyState::*set)(bool) : {&BusyState::setBusy, &BusyState::setAutoBusy}) {
        (ctx().busy().*set)(true);
        clear->click();
        (ctx().busy().*set)(false);
    }
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(count("Checkinout"), 3);
}

// ---- The punch import ------------------------------------------------------------------------

TEST_F(ReportCleanUpTest, ImportsPunchesAndTellsTheCounts)
{
    XlsxFixture book;
    book.addSheet("Records", {{"ID", "Time", "Type", "Source"},
                              {2, QDateTime(QDate(2024, 3, 5), QTime(8, 5)), "0", "1"},
                              {3, "no time", "0", "1"},
                              {1, "2024-03-05 08:00:00", "0", "1"}}); // already stored
    ASSERT_TRUE(book.save(appDir.file("punches.xlsx")));
    ASSERT_TRUE(appDir.write("notes.xls", "ID;Time\n"));
    QString offered;
    QString chosen;
    page()->importer().chooseImportFile = [&](const QString& filter) {
        offered = filter;
        return chosen;
    };
    struct Case {
        QString file;
        QStringList boxes;
        int punches;
    };
    const Case cases[] = {
        {QString(), {}, 3}, // the dialog cancelled
        {appDir.file("notes.xls"),
         {"Can't handle the Excel file, maybe the file being used by other program or system error."},
         3},
        {appDir.file("punches.xlsx"), {"Importing completed, the total record:3 succeed record:1 ."}, 4},
        {appDir.file("Chronex.db"),
         {"Can't handle the Excel file, maybe the file being used by other program or system error."},
         4},
    };
    for (const Case& c : cases) {
        chosen = c.file;
        prompts.boxes.clear();
        page()->M_InClick();
        EXPECT_EQ(prompts.texts(), c.boxes) << c.file.toStdString();
        EXPECT_EQ(count("Checkinout"), c.punches) << c.file.toStdString();
    }
    EXPECT_TRUE(offered.contains("*.xls *.xlsx")) << offered.toStdString();
    // The punch list shows the new punch when it is next opened.
    EXPECT_EQ(listed().size(), 3);
    page()->OpenReportRecords();
    EXPECT_EQ(listed().size(), 4);
}

} // namespace
