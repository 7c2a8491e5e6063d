#include "FrmMain.h"

#include "AppFolders.h"
#include "Database.h"
#include "FormText.h"
#include "Headcount.h"
#include "PageContext.h"
#include "SafeFormat.h"
#include "Upgrade.h"
#include "WindowPlace.h"
#include "dialogs/FrmFlash.h"
#include "dialogs/FrmLogin.h"
#include "pages/AbnormalPage.h"
#include "pages/ClockPage.h"
#include "pages/EmployeePage.h"
#include "pages/HomePage.h"
#include "pages/ReportPage.h"
#include "pages/SettingPage.h"
#include "pages/clock/ClockInPopup.h"
#include "pages/clock/ConnectionButton.h"
#include "pages/clock/FlashPanel.h"
#include "pages/clock/OperationPanel.h"
#include "pages/clock/TerminalServer.h"
#include "pages/employee/DeptTree.h"
#include "pages/employee/EmployeeListPanel.h"
#include "pages/employee/EnrollPanel.h"
#include "shell/HelpLinks.h"
#include "shell/NavigationBar.h"
#include "shell/StatusStrip.h"
#include "widgets/WindowDisabled.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kCodeWord = QStringLiteral("TRELK");

// The character a key adds to the report page's key buffer: the key's virtual-key code, so
// letters arrive as capitals whatever the shift state and modifier keys add characters too.
QChar virtualKeyChar(int qtKey)
{
    // For these keys Qt's key number equals the character code, so it can be used directly. The
    // keys below have Qt numbers too large for a QChar and need a translation.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || qtKey == Qt::Key_Space)
        return QChar(qtKey);
    switch (qtKey) {
    case Qt::Key_Shift:
        return QChar(16);
    case Qt::Key_Control:
        return QChar(17);
    case Qt::Key_Alt:
        return QChar(18);
    case Qt::Key_Tab:
        return QChar(9);
    default:
        break;
    }
    return QChar(0xFF); // any other key breaks a match
}

} // namespace

FrmMain::FrmMain(const MainServices& services, Database& database, QWidget* parent)
    : QWidget(parent), m_ctx(std::make_unique<PageContext>(services, database)),
      m_help(std::make_unique<HelpLinks>(*m_ctx))
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Chronex"));
    buildWindow();
    buildPages();
}

FrmMain::~FrmMain()
{
    qApp->removeEventFilter(this);
    Timer1->stop();
    Timer2->stop();
    // The pages and their parts hold the context: they go before it does.
    const QList<QObject*> children = findChildren<QObject*>(Qt::FindDirectChildrenOnly);
    const QList<QPointer<QObject>> guarded(children.cbegin(), children.cend());
    for (const QPointer<QObject>& child : guarded)
        delete child.data();
}

void FrmMain::buildWindow()
{
    setFixedSize(904, 612);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setFont(f);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(0, 0, 904, 30);
    logo->setText(QStringLiteral("  Chronex"));
    logo->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; font-size: 15px;"
                                       " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4f8a, stop:1 #6f9fd8); }"));

    m_navBar = new NavigationBar(this);
    m_navBar->highlight(HomePageIndex);
    m_ctx->navigation().setShownPage(HomePageIndex);
    connect(m_navBar, &NavigationBar::pageClicked, this, &FrmMain::openPage);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("PageStack"));
    m_stack->setGeometry(0, 90, 904, 488);
    for (int i = 0; i < 6; ++i) {
        auto* p = new QWidget(m_stack);
        p->setObjectName(QStringLiteral("sPanel%1").arg(i));
        m_panels[i] = p;
        m_stack->addWidget(p);
    }

    // The welcome line and the bottom line show the status line's values.
    m_strip = new StatusStrip(this, m_ctx->status());
    connect(m_strip, &StatusStrip::helpClicked, this, [this] { m_help->L_HelpClick(); });
    connect(m_strip, &StatusStrip::newVersionClicked, this, [this] { m_help->L_NewClick(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &FrmMain::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(3000);

    // Key preview: the window sees every key before the focused control.
    qApp->installEventFilter(this);

    // Centred on the screen; a window manager would otherwise put it in a corner. On a screen
    // too small for it the title bar stays reachable.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(CentredTopLeft(screen->availableGeometry(), size()));
}

void FrmMain::buildPages()
{
    PageContext& ctx = *m_ctx;
    m_home = new HomePage(ctx, m_panels[HomePageIndex]);
    m_employee = new EmployeePage(ctx, m_panels[EmployeePageIndex]);
    m_clock = new ClockPage(ctx, m_panels[ClockPageIndex]);
    m_abnormal = new AbnormalPage(ctx, m_panels[AbnormalPageIndex]);
    m_report = new ReportPage(ctx, m_panels[ReportPageIndex]);
    m_setting = new SettingPage(ctx, m_panels[SettingPageIndex]);
    m_operations = new OperationPanel(ctx, *m_clock, Timer2, m_navBar->testButton());
    m_flash = new FlashPanel(ctx, *m_clock, m_panels[ClockPageIndex]);

    Navigation& navigation = ctx.navigation();
    connect(&navigation, &Navigation::openRequested, this, &FrmMain::openPage);
    connect(&navigation, &Navigation::selectRequested, this, &FrmMain::SelectMainPage);
    connect(&navigation, &Navigation::pageClosed, this, [this](int page) { m_navBar->button(page)->setEnabled(false); });
    connect(&ctx, &PageContext::languageChanged, this, &FrmMain::applyLanguage);
    connect(this, &FrmMain::clockTick, m_home, &HomePage::UpdateWelcomeBanner);
    connect(this, &FrmMain::helpRequested, this, [this](int context) { m_help->HandleHelpCommand(1, context); });
}

EnrollPanel* FrmMain::enrollPanel() const
{
    return m_employee->enrollPanel();
}

int FrmMain::buttonImage(int page) const
{
    return m_navBar->buttonImage(page);
}

int FrmMain::shownPage() const
{
    return m_navBar->shownPage();
}

void FrmMain::applyLanguage()
{
    const AppTexts& texts = m_ctx->texts();
    // Combo boxes whose items come from the language lose their choice: choose the same item
    // again, in the new language.
    QHash<QComboBox*, int> chosen;
    for (QComboBox* c : findChildren<QComboBox*>())
        chosen.insert(c, c->currentIndex());
    ApplyLanguage(this, texts.file(), texts.settings().fontSet);
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
        if (it.key()->currentIndex() < 0 && it.value() >= 0 && it.value() < it.key()->count())
            it.key()->setCurrentIndex(it.value());
    m_strip->versionLabel()->setText(texts.versionText());
    qApp->setApplicationName(windowTitle());
}

FrmMain::StartUp FrmMain::FormCreate()
{
    PageContext& ctx = *m_ctx;
    ctx.setFormats(BuildSystemDateTimeFormats());
    FHelpContext = 0;
    ctx.busy().setBusy(false);
    ctx.busy().setAutoBusy(false);

    QString folder, reason;
    if (!EnsureAppFolders(ctx.appDir(), &folder, &reason)) {
        // The folders beside the program are where templates and logs go; without them the
        // program cannot keep what it downloads. The notice names the folder as the user sees
        // it beside the program, in the language of the settings; the system's reason goes to
        // the log.
        ctx.loadSettings();
        ctx.logNote(QStringLiteral("%1%2: %3").arg(ctx.appDir(), folder, reason));
        ctx.notice(FormatText(ctx.texts().resourceText("FolderError", "Cannot create the folder \"%s\" beside the program."),
                              folder),
                   Prompts::Icon::Stop);
        return StartUp::Failed;
    }

    ctx.loadSettings();
    QApplication::setApplicationDisplayName(QString());
    ApplyLanguage(this, ctx.texts().file(), ctx.texts().settings().fontSet);
    qApp->setApplicationName(windowTitle());
    m_strip->versionLabel()->setText(ctx.texts().versionText());

    FDbConnected = false;
    if (!ctx.database().open(ctx.texts().settings().connectionString, ctx.appDir())) {
        ctx.notice(ctx.texts().resourceText("LinkDBError", "Database connection failed."), Prompts::Icon::Stop);
        return StartUp::Failed;
    }
    FDbConnected = true;
    QSqlDatabase db = ctx.db();
    UpgradeDatabase(db);

    // The enrolment preview's picture.
    enrollPanel()->FEnrollFinger = -1;
    enrollPanel()->createFingerBitmap();

    // Login: without it the program ends here and the window is never shown.
    FLoginOk = false;
    {
        FrmLogin login(ctx);
        if (ctx.services().runLogin)
            ctx.services().runLogin(login);
        else
            login.exec();
        FLoginOk = login.loginOk();
    }
    return FLoginOk ? StartUp::Ready : StartUp::LoginCancelled;
}

void FrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window gets a show event each time it reappears. The flag is set before the call because
    // FormShow processes events while it loads.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void FrmMain::FormShow()
{
    if (!FDbConnected || !FLoginOk)
        return;
    PageContext& ctx = *m_ctx;
    const AppTexts& texts = ctx.texts();
    // The loads below let events through (splash, terminal test, fingerprints): a close asked
    // meanwhile, by the close box or on the program's socket, must not end a half-started
    // program. It is refused like one during a busy operation.
    m_starting = true;
    const auto started = qScopeGuard([this] { m_starting = false; });
    m_strip->showIconHints(texts);

    // The splash says what loads; Flash is there for the loads that drive its gauge.
    auto splash = std::make_unique<FrmFlash>(texts.file(), texts.settings().fontSet);
    Flash = splash.get();
    const auto noSplash = qScopeGuard([this] { Flash = nullptr; });
    Flash->setInfo(texts.resourceText("ProcessInfo1", "Loading parameters ..."));
    Flash->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    m_operations->clockInPopup().create(this);
    m_home->UpdateWelcomeBanner();
    ctx.headcount().CheckEmployeeLimit();
    ctx.headcount().CountPassedToday();

    Timer1->start();
    m_stack->setCurrentIndex(HomePageIndex);

    // The rules, before anything that reads them.
    m_setting->LoadAttendanceRules();

    // Default choices and dates of the Abnormal page, and its holiday list.
    m_abnormal->showDefaults();
    // The report page's period: today to today.
    m_report->showDefaults();

    // The search placeholder, the department tree with the lists that follow it (the
    // department and employee selectors of the records and report pages), and the employee list.
    m_employee->list().showSearchPlaceholder();
    m_employee->deptTree().LoadDeptTree();
    m_employee->DeptListClick();

    // The rules page shows the rules once; later visits keep what the user left there.
    m_setting->fillFromRules();

    // The terminal list, before the terminal server and the connection test.
    m_clock->LoadTerminalList();
    // The server for terminals in client mode, then every terminal tested and its clock set.
    m_operations->server().startServer();
    m_operations->connection().TestAllTerminals();

    Flash->setInfo(texts.resourceText("ProcessInfo2", "Loading fingerprints ..."));
    enrollPanel()->LoadTemplateLibrary(Flash);
    Flash = nullptr;
    splash.reset();

    // The timed download of new records.
    Timer2->start();
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (m_starting || m_ctx->busy().any())
        return;
    if (!m_ctx->question(m_ctx->texts().resourceText("ExitSystem", "Are you sure to exit?")))
        return;
    Timer2->stop();
    Timer1->stop();
    m_operations->clockInPopup().destroy();
    m_operations->server().stopServer();
    event->accept();
}

void FrmMain::SelectMainPage(int page)
{
    m_navBar->highlight(page);
    FHelpContext = page;
    if (page >= 0 && page < NavigationBar::PageCount)
        m_stack->setCurrentIndex(page);
    m_ctx->navigation().setShownPage(m_navBar->shownPage());
}

void FrmMain::openPage(int page)
{
    switch (page) {
    case HomePageIndex:
        S_HomeClick();
        break;
    case EmployeePageIndex:
        S_EmployeeClick();
        break;
    case ClockPageIndex:
        S_ClockClick();
        break;
    case AbnormalPageIndex:
        S_AbnormalClick();
        break;
    case ReportPageIndex:
        S_ReportClick();
        break;
    case SettingPageIndex:
        S_SettingClick();
        break;
    default:
        break;
    }
}

template <typename F>
void FrmMain::whileDisabled(F&& f)
{
    const WindowDisabled disabled(this);
    f();
    repaint();
}

void FrmMain::S_HomeClick()
{
    SelectMainPage(HomePageIndex);
}

void FrmMain::S_EmployeeClick()
{
    whileDisabled([this] {
        SelectMainPage(EmployeePageIndex);
        m_employee->pageSelected();
    });
}

void FrmMain::S_ClockClick()
{
    whileDisabled([this] {
        SelectMainPage(ClockPageIndex);
        repaint();
        m_clock->pageSelected();
        m_flash->U_RefreshClick();
    });
}

void FrmMain::S_AbnormalClick()
{
    whileDisabled([this] {
        SelectMainPage(AbnormalPageIndex);
        m_abnormal->pageSelected();
    });
}

void FrmMain::S_ReportClick()
{
    whileDisabled([this] {
        SelectMainPage(ReportPageIndex);
        m_report->pageSelected();
    });
}

void FrmMain::S_SettingClick()
{
    whileDisabled([this] { SelectMainPage(SettingPageIndex); });
}

// Stopped during the tick, so a slot that takes long or runs its own event loop is not entered
// again. The next second counts from the end of the work.
void FrmMain::Timer1Timer()
{
    Timer1->stop();
    Q_EMIT clockTick();
    Timer1->start();
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys typed in dialogs belong to another window and are left out, as are events sent to
        // objects that are not widgets.
        if (w && w->window() == this) {
            // A key a child ignores travels on to its parents through this filter again: see each
            // key once, at the first widget that receives it.
            const bool propagated = event == m_lastKeyEvent && m_lastKeyReceiver && w != m_lastKeyReceiver
                                    && w->isAncestorOf(m_lastKeyReceiver);
            // Updated at every step of the way up, not only at the first: edit field, then panel,
            // then window. The next key at the edit field is then new even if its event reuses the
            // same address, because the field is no ancestor of the window. The event pointer is
            // only compared and never followed, as the event may be gone.
            m_lastKeyEvent = event;
            m_lastKeyReceiver = w;
            if (!propagated) {
                auto* ke = static_cast<QKeyEvent*>(event);
                FormKeyDown(ke->key(), ke->modifiers());
            }
        }
    }
    // The key is only watched; the base class returns false, so the focused control still gets it.
    return QWidget::eventFilter(watched, event);
}

void FrmMain::FormKeyDown(int qtKey, Qt::KeyboardModifiers)
{
    if (!FDbConnected)
        return;
    if (qtKey == Qt::Key_F1) {
        Q_EMIT helpRequested(FHelpContext);
        return;
    }
    if (!isPageShown(ReportPageIndex)) {
        FKeyBuffer.clear();
        return;
    }
    if (qtKey == Qt::Key_Backspace || qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_Escape) {
        FKeyBuffer.clear();
        return;
    }
    FKeyBuffer += virtualKeyChar(qtKey);
    if (FKeyBuffer.contains(kCodeWord)) {
        FKeyBuffer.clear();
        if (QPushButton* in = m_report->importButton())
            in->setVisible(true);
    }
}
