#pragma once

#include "Navigation.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class AbnormalPage;
class ClockPage;
class Database;
class EmployeePage;
class EnrollPanel;
class FlashPanel;
class FrmFlash;
class HelpLinks;
class HomePage;
class NavigationBar;
class OperationPanel;
class PageContext;
class QStackedWidget;
class QTimer;
class ReportPage;
class SettingPage;
class StatusStrip;
struct MainServices;

// The main window: the navigation bar over six pages, the clock timer and the timed download's
// timer, and the start-up steps that put the pages together. What the pages share is the
// context; the window itself holds only navigation, timers and assembly.
class FrmMain : public QWidget
{
    Q_OBJECT
public:
    enum Page {
        HomePageIndex = Navigation::Home,
        EmployeePageIndex = Navigation::Employee,
        ClockPageIndex = Navigation::Clock,
        AbnormalPageIndex = Navigation::Abnormal,
        ReportPageIndex = Navigation::Report,
        SettingPageIndex = Navigation::Setting,
    };

    FrmMain(const MainServices& services, Database& database, QWidget* parent = nullptr);
    ~FrmMain() override;

    // How creation ended: the window may be shown, the login window was left without a
    // login, or start-up failed (folders, database).
    enum class StartUp { Ready, LoginCancelled, Failed };
    // Creation: formats, folders, settings, texts, database, upgrade, login. Unless Ready the
    // window must never be shown.
    StartUp FormCreate();
    // First show: runs once, only after a successful creation and login. While it loads, the
    // window refuses to close.
    void FormShow();

    void SelectMainPage(int page);
    // The page whose navigation button carries its highlighted image, -1 for none.
    int shownPage() const;
    bool isPageShown(int page) const { return shownPage() == page; }
    int buttonImage(int page) const;

    PageContext& context() const { return *m_ctx; }
    HomePage* homePage() const { return m_home; }
    EmployeePage* employeePage() const { return m_employee; }
    ClockPage* clockPage() const { return m_clock; }
    AbnormalPage* abnormalPage() const { return m_abnormal; }
    ReportPage* reportPage() const { return m_report; }
    SettingPage* settingPage() const { return m_setting; }
    OperationPanel* operations() const { return m_operations; }
    FlashPanel* flashPanel() const { return m_flash; }
    EnrollPanel* enrollPanel() const;
    HelpLinks& help() const { return *m_help; }
    QWidget* panel(int page) const { return m_panels.at(page); }

    // The window's texts again, in the current language (after a language switch).
    void applyLanguage();

    bool FDbConnected = false;
    bool FLoginOk = false;
    int FHelpContext = 0;  // the help topic of the page shown
    QString FKeyBuffer;    // keys typed on the report page
    FrmFlash* Flash = nullptr; // the splash window while the first show loads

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
    void buildPages();
    void openPage(int page);
    void FormKeyDown(int qtKey, Qt::KeyboardModifiers modifiers);
    void Timer1Timer();
    // Disables the window for the length of a page refresh.
    template <typename F>
    void whileDisabled(F&& f);

    std::unique_ptr<PageContext> m_ctx;
    std::unique_ptr<HelpLinks> m_help;
    bool m_shownOnce = false;
    bool m_starting = false; // the first show is loading: a close is refused
    const QEvent* m_lastKeyEvent = nullptr;
    QPointer<QWidget> m_lastKeyReceiver;

    NavigationBar* m_navBar = nullptr;
    std::array<QWidget*, 6> m_panels{};
    QStackedWidget* m_stack = nullptr;
    StatusStrip* m_strip = nullptr;

    HomePage* m_home = nullptr;
    EmployeePage* m_employee = nullptr;
    ClockPage* m_clock = nullptr;
    AbnormalPage* m_abnormal = nullptr;
    ReportPage* m_report = nullptr;
    SettingPage* m_setting = nullptr;
    OperationPanel* m_operations = nullptr;
    FlashPanel* m_flash = nullptr;
};
