// Every text the main program's windows, dialogs and reports ask for is in the shipped
// English.lng: the keys are gathered from the lookups themselves while each form is built, shown
// and laid out, so a new control or report cell without its line in the language file fails here.
#include "LanguageLookups.h"
#include "MainWindowFixture.h"
#include "ShippedTextsGuard.h"

#include "ClockRecord.h"
#include "FileDialogs.h"
#include "dialogs/FrmCameraSet.h"
#include "dialogs/FrmFlash.h"
#include "dialogs/FrmLogin.h"
#include "dialogs/FrmSure.h"
#include "pages/AbnormalPage.h"
#include "pages/ClockPage.h"
#include "pages/EmployeePage.h"
#include "pages/ReportPage.h"
#include "pages/clock/ClockInPopup.h"
#include "pages/clock/FrmNetInfo.h"
#include "pages/clock/FrmNew.h"
#include "pages/clock/FrmUnitInfo.h"
#include "pages/clock/OperationPanel.h"
#include "pages/employee/CameraSource.h"
#include "pages/employee/EmployeeSheets.h"
#include "pages/employee/PhotoPanel.h"
#include "pages/report/ReportOutput.h"

#include "ResultTables.h"
#include "TerminalCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

#include <set>

namespace {

class NoCamera final : public CameraSource
{
public:
    QStringList devices() const override { return {QStringLiteral("Camera")}; }
    QList<QSize> frameSizes(int) const override { return {QSize(320, 240)}; }
    bool start(int, const QSize&) override { return false; }
    QImage frame() override { return {}; }
    void stop() override {}
};

class LanguageCoverage : public MainWindowFixture
{
protected:
    std::set<QString> sectionsAsked() const
    {
        std::set<QString> out;
        for (const LanguageLookup& l : recorder.lookups())
            out.insert(l.section);
        return out;
    }
    // A control that shows a text of its own must be named, or the language file cannot reach it.
    void noteUnnamedTexts(QWidget* window)
    {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull())
                text = l->text();
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                text = g->title();
            if (!text.trimmed().isEmpty() && w->objectName().isEmpty())
                unnamed << QStringLiteral("%1 \"%2\" in %3").arg(w->metaObject()->className(), text, window->objectName());
        }
    }

    LanguageLookupRecorder recorder;
    QStringList unnamed;
};

TEST_F(LanguageCoverage, EveryFormDialogAndReportFindsItsTextsInEnglishLng)
{
    // The main window's creation (login window included) and first show (splash, popup).
    runLogin = [this](FrmLogin& login) {
        login.show();
        noteUnnamedTexts(&login);
        login.findChild<QPushButton*>(QStringLiteral("S_OK"))->click();
    };
    ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
    addSalesAndWorks();
    show();

    // Every page, as its navigation button opens it, and the Abnormal page's three panels.
    for (const char* button : {"S_Employee", "S_Clock", "S_Abnormal", "S_Report", "S_Setting", "S_Home"})
        find<QToolButton>(button)->click();
    window->S_AbnormalClick();
    auto* type = find<QComboBox>("M_AType");
    for (int i = 0; i < type->count(); ++i)
        type->setCurrentIndex(i);
    type->setCurrentIndex(0);

    // A language switch applies every text again.
    ctx().setLanguage(QStringLiteral("English"));

    // The clock-in popup of one punch.
    window->operations()->clockInPopup().showPunch(ClockRecord{1, QDateTime(QDate(2024, 3, 5), QTime(9, 1)), "0"});

    // The Time Clock page's dialogs.
    {
        ClockPage& clock = *window->clockPage();
        clock.execDialog = [this](QDialog& d) {
            d.show();
            noteUnnamedTexts(&d);
            QApplication::processEvents();
            return int(QDialog::Rejected);
        };
        clock.T_AddClick();
        NetConfig config;
        FrmNetInfo net(ctx(), clock, config);
        net.show();
        noteUnnamedTexts(&net);
        FrmUnitInfo info(ctx(), clock);
        info.show();
        noteUnnamedTexts(&info);
        QApplication::processEvents();
    }

    // The employee page's photo settings and the import's four-way question.
    {
        window->S_EmployeeClick();
        PhotoPanel& photos = window->employeePage()->photos();
        photos.makeCamera = [] { return std::make_unique<NoCamera>(); };
        photos.runCameraSetDialog = [this](FrmCameraSet& d) {
            d.show();
            noteUnnamedTexts(&d);
        };
        photos.P_SetClick();
        FrmSure sure(ctx().texts().file(), ctx().texts().settings().fontSet);
        sure.setQuestion("1[Ann;Sales] is already existing,\r\nAre you sure to rewrite employee with [Anne;Sales] ?");
        sure.show();
        noteUnnamedTexts(&sure);
    }

    // The report page: a run's grids, both printed reports and both exports.
    {
        exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked) VALUES (1, '2024-03-04 09:12:00', '0', 0)");
        exec("INSERT INTO UserLeave (Userid, BeginTime, EndTime, LeaveClassid, Whys) VALUES "
             "(1, '2024-03-05 08:00:00', '2024-03-05 17:00:00', 1, '')");
        window->S_ReportClick();
        find<QDateEdit>("M_BDate")->setDate(QDate(2024, 3, 4));
        find<QPushButton>("M_Stat")->click();
        ReportPage& report = *window->reportPage();
        ASSERT_TRUE(report.results() && !report.results()->tables.Records.empty());
        ReportOutput& output = report.output();
        output.runPreview = [](QPrintPreviewDialog& d) {
            d.show();
            QApplication::processEvents();
        };
        output.chooseWorkbookFile = [this](const QString&) { return appDir.path() + "run.xlsx"; };
        output.chooseCsvFolder = [this](const QString&, const QString&) { return appDir.path(); };
        output.M_DayClick();
        output.M_AllClick();
        output.M_OutClick();
        output.M_Out2Click();
    }

    // The employee export's sheet.
    {
        window->S_EmployeeClick();
        FileDialogs::setRunner([this](QFileDialog& d) {
            d.selectFile(appDir.path() + "staff.xlsx");
            return int(QDialog::Accepted);
        });
        const auto usualDialogs = qScopeGuard([] { FileDialogs::setRunner({}); });
        window->employeePage()->sheets().U_OutClick();
    }

    noteUnnamedTexts(window.get());
    EXPECT_TRUE(unnamed.isEmpty()) << "controls whose texts no language file can reach:\n  "
                                   << unnamed.join("\n  ").toStdString();

    const std::set<QString> asked = sectionsAsked();
    for (const char* section : {"FrmMain", "FrmLogin", "FrmFlash", "FrmNew", "FrmNetInfo", "FrmUnitInfo", "FrmSure",
                                "FrmCameraSet", "Resource", "System", "Report_Day", "Report_Stat", "ReportSource"})
        EXPECT_TRUE(asked.count(QLatin1String(section))) << section << " was never asked: the walk missed a form";

    // The program folder's English.lng is the shipped one: a text it does not hold is missing.
    const QStringList lacking = MissingShippedTexts(recorder.lookups());
    EXPECT_TRUE(lacking.isEmpty()) << "English.lng lacks:\n  " << lacking.join("\n  ").toStdString();
}

} // namespace
