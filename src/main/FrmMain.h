#pragma once

#include "AppSettings.h"
#include "AttendanceRules.h"
#include "DateTimeFormats.h"
#include "LanguageFile.h"
#include "MainServices.h"
#include "Prompts.h"
#include "dialogs/LoginUser.h"

#include <QPointer>
#include <QImage>
#include <QWidget>

#include <array>

class DataModule;
class FrmFlash;
class PopUp;
class QLabel;
class QStackedWidget;
class QTimer;
class QToolButton;
class HomePage;
class EmployeePage;
class ClockPage;
class AbnormalPage;
class ReportPage;
class SettingPage;
class OperationPanel;
class FlashPanel;
class EnrollPanel;

// The main window: six pages behind a navigation bar, the clock timer and the timed download's
// timer, and the state the pages share.
class FrmMain : public QWidget
{
    Q_OBJECT
public:
    enum Page { HomePageIndex = 0, EmployeePageIndex, ClockPageIndex, AbnormalPageIndex, ReportPageIndex, SettingPageIndex };

    FrmMain(const MainServices& services, DataModule& dm, QWidget* parent = nullptr);
    ~FrmMain() override;

    // Creation: formats, folders, settings, texts, database, upgrade, login. False when
    // start-up ends here (the window must then never be shown).
    bool FormCreate();
    // First show: runs once, only after a successful creation and login.
    void FormShow();

    void SelectMainPage(int page);
    // The page whose navigation button carries its highlighted image, -1 for none.
    int shownPage() const;
    bool isPageShown(int page) const { return shownPage() == page; }
    int buttonImage(int page) const;

    // Language text of the current language.
    QString text(const QString& section, const QString& key, const QString& defaultText) const;
    // Notice (caption MsgCaption1) and question (caption MsgCaption2) boxes.
    void notice(const QString& text, Prompts::Icon icon = Prompts::Icon::Question);
    bool question(const QString& text);

    const MainServices& services() const { return m_services; }
    DataModule& dm() { return m_dm; }
    QString appDir() const { return m_services.appDir; }
    const LanguageFile& language() const { return m_lang; }
    AppSettings& settings() { return m_settings; }
    const DateTimeFormats& formats() const { return m_formats; }

    HomePage* homePage() const { return m_home; }
    EmployeePage* employeePage() const { return m_employee; }
    ClockPage* clockPage() const { return m_clock; }
    AbnormalPage* abnormalPage() const { return m_abnormal; }
    ReportPage* reportPage() const { return m_report; }
    SettingPage* settingPage() const { return m_setting; }
    OperationPanel* operations() const { return m_operations; }
    FlashPanel* flashPanel() const { return m_flash; }
    EnrollPanel* enrollPanel() const { return m_enroll; }
    QWidget* panel(int page) const { return m_panels.at(page); }

    // Re-reads the language-dependent settings and re-applies the texts to this window.
    void applyLanguage();

    // The rules and the fixed texts every page reads (company, "all", new department, search
    // placeholder, EnableLog); the rules part is loaded from table BaseSet at the first show.
    TBasePar SysParams;

    // State read by the pages.
    bool FBusy = false;          // an interactive long job runs
    bool FAutoBusy = false;      // the timed download runs
    bool FDbConnected = false;
    bool FLoginOk = false;
    bool FCtrlHeld = false;
    int FHelpContext = 0;
    int FCurrentDeptId = -1;
    QString FKeyBuffer;
    QString FConnectionString;
    QString FLanguage;
    QString FMsgCaption1;
    QString FMsgCaption2;

    // Desk-scanner enrolment: the 200 x 260 grey preview picture, the finger chosen (-1 none or
    // cancelled, 1 or 2) and the quality of the last scanner image.
    QImage FFingerBitmap;
    int FEnrollFinger = -1;
    std::uint16_t FScannerQuality = 0;

    LoginUser CurrentUser;           // set by the login window
    PopUp* ClockPopup = nullptr;     // the clock-in notifier, from the first show
    FrmFlash* Flash = nullptr;       // the splash window while the first show loads

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

Q_SIGNALS:
    // F1: the help topic of the page shown.
    void helpRequested(int context);
    // Timer1's tick (the home page refreshes its clock and welcome line).
    void clockTick();

public Q_SLOTS:
    void S_HomeClick();
    void S_EmployeeClick();
    void S_ClockClick();
    void S_AbnormalClick();
    void S_ReportClick();
    void S_SettingClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void copySettingsTexts();
    void setButtonImage(int page, int image);
    void FormKeyDown(int qtKey, Qt::KeyboardModifiers modifiers);
    void Timer1Timer();
    // Disables the window for the length of a page refresh.
    template <typename F>
    void whileDisabled(F&& f);

    MainServices m_services;
    DataModule& m_dm;
    LanguageFile m_lang;
    AppSettings m_settings;
    DateTimeFormats m_formats;
    bool m_shownOnce = false;
    const QEvent* m_lastKeyEvent = nullptr;
    QPointer<QWidget> m_lastKeyReceiver;

    std::array<QToolButton*, 6> m_navButtons{};
    std::array<int, 6> m_navImages{};
    std::array<QWidget*, 6> m_panels{};
    QStackedWidget* m_stack = nullptr;

    HomePage* m_home = nullptr;
    EmployeePage* m_employee = nullptr;
    ClockPage* m_clock = nullptr;
    AbnormalPage* m_abnormal = nullptr;
    ReportPage* m_report = nullptr;
    SettingPage* m_setting = nullptr;
    OperationPanel* m_operations = nullptr;
    FlashPanel* m_flash = nullptr;
    EnrollPanel* m_enroll = nullptr;
};
