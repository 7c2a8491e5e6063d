// Pages and their parts built over a context alone, without the main window: what they share
// reaches them through the context and its shared lists.
#include "ClockRecord.h"
#include "Clock.h"
#include "DateText.h"
#include "Database.h"
#include "DepartmentListModel.h"
#include "Desktop.h"
#include "FakePrompts.h"
#include "LeaveTypeList.h"
#include "MainServices.h"
#include "Navigation.h"
#include "PageContext.h"
#include "ReportPunchModel.h"
#include "TempAppDir.h"
#include "dialogs/PopUp.h"
#include "pages/AbnormalPage.h"
#include "pages/ReportPage.h"
#include "pages/clock/ClockInPopup.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A context over a temporary program folder with the shipped texts and database, holding
// departments Sales and Works and employees Ann (1, Sales), Cid (3, Works) and Dan (4, none).
class PageContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dir.copyShipped("English.lng");
        dir.copyShipped("Chronex.db");
        ASSERT_TRUE(database.open(QString(), dir.path())) << database.lastError().toStdString();
        MainServices services;
        services.appDir = dir.path();
        services.prompts = &prompts;
        services.clock = &clock;
        services.desktop = &desktop;
        ctx = std::make_unique<PageContext>(services, database);
        ctx->loadSettings();
        ctx->setFormats(DateTimeFormats{QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"),
                                        QStringLiteral("yyyy-MM-dd HH:mm:ss")});
        exec("INSERT INTO Dept (DeptName) VALUES ('Sales')");
        exec("INSERT INTO Dept (DeptName) VALUES ('Works')");
        exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (1, 'Ann', (SELECT Deptid FROM Dept WHERE DeptName = 'Sales'))");
        exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (3, 'Cid', (SELECT Deptid FROM Dept WHERE DeptName = 'Works'))");
        exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (4, 'Dan', -1)");
        ASSERT_TRUE(ctx->departments().reload(ctx->db()));
    }
    void TearDown() override
    {
        panels.clear();
        ctx.reset();
    }

    void exec(const QString& sql)
    {
        QSqlQuery q(ctx ? ctx->db() : database.connection());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    // A page's panel, as the window's page stack would give it.
    QWidget* panel()
    {
        panels.push_back(std::make_unique<QWidget>());
        panels.back()->resize(904, 488);
        return panels.back().get();
    }
    template <typename T>
    T* in(QWidget* panel, const char* name)
    {
        T* w = panel->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    static QStringList items(const QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    TempAppDir dir;
    Database database{QStringLiteral("page-context")};
    FakePrompts prompts;
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC)};
    FakeDesktop desktop;
    std::unique_ptr<PageContext> ctx;
    std::vector<std::unique_ptr<QWidget>> panels;
};

// Every department selector of every page shows the one shared list: a department added,
// renamed or removed there shows at once, and a selector whose department goes shows the company
// again without running its change handler.
TEST_F(PageContextTest, DepartmentSelectorsOfTwoPagesFollowTheSharedList)
{
    QWidget* abnormalPanel = panel();
    QWidget* reportPanel = panel();
    AbnormalPage abnormal(*ctx, abnormalPanel);
    ReportPage report(*ctx, reportPanel);
    QComboBox* dept = in<QComboBox>(abnormalPanel, "M_Dept");
    QComboBox* deptRpt = in<QComboBox>(reportPanel, "M_DeptRpt");
    ASSERT_TRUE(dept && deptRpt);
    const QStringList expected{"Head office", "Sales", "Works"};
    EXPECT_EQ(items(dept), expected);
    EXPECT_EQ(items(deptRpt), expected);

    DepartmentListModel& depts = ctx->departments();
    depts.appendDept({77, "Stock"});
    depts.renameAt(1, "Sales & Co");
    EXPECT_EQ(items(dept), QStringList({"Head office", "Sales & Co", "Works", "Stock"}));
    EXPECT_EQ(items(deptRpt), items(dept));

    dept->setCurrentIndex(2);    // Works
    deptRpt->setCurrentIndex(3); // Stock
    ctx->FCurrentDeptId = 55;
    int changes = 0;
    QObject::connect(dept, &QComboBox::currentIndexChanged, [&] { ++changes; });
    depts.removeAt(2);
    EXPECT_EQ(dept->currentIndex(), 0) << "the company, not the entry that took the removed one's place";
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(deptRpt->currentIndex(), 2) << "a selector of another department keeps it";
    EXPECT_EQ(deptRpt->currentText(), "Stock");
    EXPECT_EQ(ctx->FCurrentDeptId, 55) << "no change handler ran";
}

// The leave types are one list: the leave page shows them, the statistics run names the classes
// by them, and a language switch renames them in both while the page keeps its choice.
TEST_F(PageContextTest, ALanguageSwitchRenamesTheLeaveTypesEverywhere)
{
    QWidget* abnormalPanel = panel();
    AbnormalPage abnormal(*ctx, abnormalPanel);
    QComboBox* type = in<QComboBox>(abnormalPanel, "L_Type");
    ASSERT_TRUE(type);
    EXPECT_EQ(items(type), ctx->leaveTypes().names());
    EXPECT_EQ(items(type).value(2), "Sick Leave");
    type->setCurrentIndex(2);

    QString german = QStringLiteral("[FrmMain]\r\nL_Type.Items.Text=Dienstreise\\r\\nUrlaub\\r\\nKrank\\r\\nFamilie\\r\\n"
                                    "Hochzeit\\r\\nMutterschutz\\r\\nSonstiges\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(german.utf16()), german.size() * 2);
    ASSERT_TRUE(dir.write("Deutsch.lng", bytes));
    int switches = 0;
    QObject::connect(ctx.get(), &PageContext::languageChanged, [&] { ++switches; });
    ctx->setLanguage("Deutsch");
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(ctx->leaveTypes().names().value(2), "Krank");
    EXPECT_EQ(items(type), ctx->leaveTypes().names());
    EXPECT_EQ(type->currentIndex(), 2);

    // A language whose list is longer or shorter gives its own names; the page shows them.
    german = QStringLiteral("[FrmMain]\r\nL_Type.Items.Text=Eins\\r\\nZwei\r\n");
    bytes = QByteArray("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(german.utf16()), german.size() * 2);
    ASSERT_TRUE(dir.write("Kurz.lng", bytes));
    ctx->setLanguage("Kurz");
    EXPECT_EQ(items(type), QStringList({"Eins", "Zwei"}));
}

// After the database was reopened (the compaction), the report page's punch list shows what the
// database holds now; while the page is not shown it stays as it is.
TEST_F(PageContextTest, AReopenedDatabaseRereadsTheShownPunchList)
{
    QWidget* reportPanel = panel();
    ReportPage report(*ctx, reportPanel);
    report.showDefaults();
    ctx->navigation().setShownPage(Navigation::Report);
    report.M_DeptRptChange();
    ASSERT_EQ(report.punchModel()->rowCount(), 0);

    exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked) VALUES (1, '2024-03-05 08:00:00', '0', 0)");
    ctx->navigation().setShownPage(Navigation::Home);
    Q_EMIT ctx->databaseReopened();
    EXPECT_EQ(report.punchModel()->rowCount(), 0);
    ctx->navigation().setShownPage(Navigation::Report);
    Q_EMIT ctx->databaseReopened();
    EXPECT_EQ(report.punchModel()->rowCount(), 1);
}

// The clock-in popup for a punch: the employee's card from the database, the company for one
// without department; a lookup that fails shows nothing at all rather than a popup with an
// empty name.
TEST_F(PageContextTest, ClockInPopupShowsTheCardAndNothingWhenTheLookupFails)
{
    QObject owner;
    ClockInPopup clockIn(*ctx);
    clockIn.showPunch({1, DateText::wallClock(QDate(2024, 3, 5), QTime(8, 1)), "0"});
    clockIn.create(&owner);
    PopUp* popup = clockIn.popup();
    ASSERT_TRUE(popup);
    popup->setAutoTick(false);
    popup->setScreenArea([] { return PopUp::ScreenArea{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}; });

    struct Case {
        const char* what;
        int userId;
        const char* text; // empty: no popup
    };
    const Case cases[] = {
        {"an employee of a department", 1, "ID\t1\r\nName\tAnn\r\nDept\tSales\r\nTime\t08:01:00"},
        {"an employee without department", 4, "ID\t4\r\nName\tDan\r\nDept\tHead office\r\nTime\t08:01:00"},
        {"an ID no employee has", 9, "ID\t9\r\nName\t\r\nDept\tHead office\r\nTime\t08:01:00"},
    };
    int shown = 0;
    for (const Case& c : cases) {
        popup->Text.clear();
        clockIn.showPunch({c.userId, DateText::wallClock(QDate(2024, 3, 5), QTime(8, 1)), "0"});
        EXPECT_EQ(popup->Text, QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(popup->windows().size(), ++shown) << c.what;
    }

    exec("ALTER TABLE Userinfo RENAME TO Staff");
    popup->Text.clear();
    clockIn.showPunch({1, DateText::wallClock(QDate(2024, 3, 5), QTime(8, 2)), "0"});
    EXPECT_TRUE(popup->Text.isEmpty());
    EXPECT_EQ(popup->windows().size(), shown) << "a failed lookup shows no popup";
    exec("ALTER TABLE Staff RENAME TO Userinfo");

    clockIn.destroy();
    EXPECT_EQ(clockIn.popup(), nullptr);
    EXPECT_TRUE(prompts.boxes.empty());
}

} // namespace
