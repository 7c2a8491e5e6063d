#include "FrmMain.h"

#include "AppFolders.h"
#include "Clock.h"
#include "DataModule.h"
#include "FormText.h"
#include "NavIcons.h"
#include "Upgrade.h"
#include "WindowPlace.h"
#include "dialogs/FrmFlash.h"
#include "dialogs/FrmLogin.h"
#include "dialogs/PopUp.h"
#include "pages/AbnormalPage.h"
#include "pages/ClockPage.h"
#include "pages/EmployeePage.h"
#include "pages/HomePage.h"
#include "pages/ReportPage.h"
#include "pages/SettingPage.h"
#include "pages/clock/FlashPanel.h"
#include "pages/clock/OperationPanel.h"
#include "pages/employee/EnrollPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QScopeGuard>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

struct NavDef {
    const char* name;
    const char* caption;
};
constexpr std::array<NavDef, 6> kNav = {{
    {"S_Home", "Home"},
    {"S_Employee", "Employee"},
    {"S_Clock", "Time Clock"},
    {"S_Abnormal", "Abnormal"},
    {"S_Report", "Report"},
    {"S_Setting", "Setting"},
}};

constexpr int kHighlightOffset = 7;
const QString kCodeWord = QStringLiteral("TRELK");

// The character a key adds to the report page's key buffer: the key's virtual-key code, so
// letters arrive as capitals whatever the shift state and modifier keys add characters too.
QChar virtualKeyChar(int qtKey)
{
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

FrmMain::FrmMain(const MainServices& services, DataModule& dm, QWidget* parent)
    : QWidget(parent), m_services(services), m_dm(dm), m_lang(services.appDir, QStringLiteral("English"))
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Chronex"));
    buildWindow();
}

FrmMain::~FrmMain()
{
    qApp->removeEventFilter(this);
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

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("sCoolBar1"));
    bar->setGeometry(0, 30, 904, 60);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(kNav[i].name));
        b->setText(QLatin1String(kNav[i].caption));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 27));
        b->setAutoRaise(true);
        b->setMinimumWidth(90);
        m_navButtons[i] = b;
        barLayout->addWidget(b);
        setButtonImage(i, i);
    }
    barLayout->addStretch(1);
    auto* test = new QToolButton(bar);
    test->setObjectName(QStringLiteral("S_Test"));
    test->setText(QStringLiteral("Not Connected"));
    test->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    test->setIconSize(QSize(32, 27));
    test->setAutoRaise(true);
    test->setIcon(NavIcons::image(6));
    barLayout->addWidget(test);
    setButtonImage(HomePageIndex, HomePageIndex + kHighlightOffset);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("PageStack"));
    m_stack->setGeometry(0, 90, 904, 488);
    for (int i = 0; i < 6; ++i) {
        auto* p = new QWidget(m_stack);
        p->setObjectName(QStringLiteral("sPanel%1").arg(i));
        m_panels[i] = p;
        m_stack->addWidget(p);
    }

    auto* welcome = new QLabel(this);
    welcome->setObjectName(QStringLiteral("L_Welcome"));
    welcome->setGeometry(560, 4, 336, 22);
    welcome->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* help = new QLabel(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("L_Help"));
    help->setGeometry(10, 584, 100, 20);
    auto* update = new QLabel(QStringLiteral("Check for new version"), this);
    update->setObjectName(QStringLiteral("L_New"));
    update->setGeometry(120, 584, 200, 20);
    auto* totalIcon = new QLabel(this);
    totalIcon->setObjectName(QStringLiteral("Image14"));
    totalIcon->setGeometry(560, 584, 20, 20);
    totalIcon->setToolTip(QStringLiteral("Employees"));
    auto* total = new QLabel(this);
    total->setObjectName(QStringLiteral("L_Total"));
    total->setGeometry(584, 584, 140, 20);
    auto* passedIcon = new QLabel(this);
    passedIcon->setObjectName(QStringLiteral("Image15"));
    passedIcon->setGeometry(730, 584, 20, 20);
    passedIcon->setToolTip(QStringLiteral("Attendance today"));
    auto* passed = new QLabel(this);
    passed->setObjectName(QStringLiteral("L_Passed"));
    passed->setGeometry(754, 584, 140, 20);
    auto* version = new QLabel(QStringLiteral("Version"), this);
    version->setObjectName(QStringLiteral("L_Version"));
    version->setVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &FrmMain::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(3000);

    connect(m_navButtons[0], &QToolButton::clicked, this, &FrmMain::S_HomeClick);
    connect(m_navButtons[1], &QToolButton::clicked, this, &FrmMain::S_EmployeeClick);
    connect(m_navButtons[2], &QToolButton::clicked, this, &FrmMain::S_ClockClick);
    connect(m_navButtons[3], &QToolButton::clicked, this, &FrmMain::S_AbnormalClick);
    connect(m_navButtons[4], &QToolButton::clicked, this, &FrmMain::S_ReportClick);
    connect(m_navButtons[5], &QToolButton::clicked, this, &FrmMain::S_SettingClick);

    m_home = new HomePage(*this, m_panels[HomePageIndex]);
    m_employee = new EmployeePage(*this, m_panels[EmployeePageIndex]);
    m_clock = new ClockPage(*this, m_panels[ClockPageIndex]);
    m_abnormal = new AbnormalPage(*this, m_panels[AbnormalPageIndex]);
    m_report = new ReportPage(*this, m_panels[ReportPageIndex]);
    m_setting = new SettingPage(*this, m_panels[SettingPageIndex]);
    m_operations = new OperationPanel(*this, *m_clock);
    m_flash = new FlashPanel(*this, *m_clock);
    m_enroll = new EnrollPanel(*this);

    // Key preview: the window sees every key before the focused control.
    qApp->installEventFilter(this);

    // Centred on the screen; a window manager would otherwise put it in a corner. On a screen
    // too small for it the title bar stays reachable.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(CentredTopLeft(screen->availableGeometry(), size()));
}

void FrmMain::setButtonImage(int page, int image)
{
    m_navImages[page] = image;
    m_navButtons[page]->setIcon(NavIcons::image(image));
    m_navButtons[page]->setProperty("ImageIndex", image);
}

int FrmMain::buttonImage(int page) const
{
    return m_navImages.at(page);
}

int FrmMain::shownPage() const
{
    for (int i = 0; i < 6; ++i)
        if (m_navImages[i] == i + kHighlightOffset)
            return i;
    return -1;
}

QString FrmMain::text(const QString& section, const QString& key, const QString& defaultText) const
{
    return m_lang.text(section, key, defaultText);
}

void FrmMain::notice(const QString& text, Prompts::Icon icon)
{
    if (m_services.prompts)
        m_services.prompts->notice(FMsgCaption1, text, icon);
}

bool FrmMain::question(const QString& text)
{
    return m_services.prompts ? m_services.prompts->question(FMsgCaption2, text) : false;
}

void FrmMain::copySettingsTexts()
{
    SysParams.Company = m_settings.company;
    SysParams.AllText = m_settings.allText;
    SysParams.NewDeptText = m_settings.newDeptText;
    SysParams.NameText = m_settings.nameText;
    SysParams.EnableLog = m_settings.enableLog;
}

void FrmMain::applyLanguage()
{
    m_lang.setLanguage(FLanguage);
    m_settings.language = FLanguage;
    LoadLanguageSettings(appDir(), m_settings);
    copySettingsTexts();
    FMsgCaption1 = m_settings.msgCaption1;
    FMsgCaption2 = m_settings.msgCaption2;
    // Combo boxes whose items come from the language lose their choice: choose the same item
    // again, in the new language.
    QHash<QComboBox*, int> chosen;
    for (QComboBox* c : findChildren<QComboBox*>())
        chosen.insert(c, c->currentIndex());
    ApplyLanguage(this, m_lang, m_settings.fontSet);
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
        if (it.key()->currentIndex() < 0 && it.value() >= 0 && it.value() < it.key()->count())
            it.key()->setCurrentIndex(it.value());
}

bool FrmMain::FormCreate()
{
    m_formats = BuildSystemDateTimeFormats();
    FHelpContext = 0;
    FCtrlHeld = false;
    m_dm.ShiftHeld = false;
    FBusy = false;
    FAutoBusy = false;

    if (!EnsureAppFolders(appDir())) {
        // The folders beside the program are where templates and logs go; without them the
        // program cannot keep what it downloads.
        if (m_services.prompts)
            m_services.prompts->notice(QStringLiteral("Chronex"),
                                       QStringLiteral("Cannot create the folders \"Template\" and \"Log\" in %1.").arg(appDir()),
                                       Prompts::Icon::Stop);
        return false;
    }

    m_settings = LoadSettings(appDir());
    FLanguage = m_settings.language;
    FConnectionString = m_settings.connectionString;
    m_lang.setLanguage(FLanguage);
    FMsgCaption1 = m_settings.msgCaption1;
    FMsgCaption2 = m_settings.msgCaption2;
    copySettingsTexts();

    QApplication::setApplicationDisplayName(QString());
    ApplyLanguage(this, m_lang, m_settings.fontSet);
    qApp->setApplicationName(windowTitle());

    auto* version = findChild<QLabel*>(QStringLiteral("L_Version"));
    version->setText(version->text() + u' ' + QStringLiteral(CHRONEX_VERSION_TEXT));

    FDbConnected = false;
    if (!m_dm.database().open(FConnectionString, appDir())) {
        notice(text(QStringLiteral("Resource"), QStringLiteral("LinkDBError"), QStringLiteral("Database connection failed.")),
               Prompts::Icon::Stop);
        return false;
    }
    FDbConnected = true;
    QSqlDatabase db = m_dm.db();
    UpgradeDatabase(db);

    // The enrolment preview's picture.
    FEnrollFinger = -1;
    m_enroll->createFingerBitmap();

    // Login: without it the program ends here and the window is never shown.
    FLoginOk = false;
    {
        FrmLogin login(*this);
        if (m_services.runLogin)
            m_services.runLogin(login);
        else
            login.exec();
    }
    return FLoginOk;
}

void FrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void FrmMain::FormShow()
{
    if (!FDbConnected || !FLoginOk)
        return;
    auto* total = findChild<QLabel*>(QStringLiteral("Image14"));
    total->setToolTip(text(QStringLiteral("FrmMain"), QStringLiteral("Image14.Hint"), total->toolTip()));
    auto* passed = findChild<QLabel*>(QStringLiteral("Image15"));
    passed->setToolTip(text(QStringLiteral("FrmMain"), QStringLiteral("Image15.Hint"), passed->toolTip()));

    // The splash says what loads; Flash is there for the loads that drive its gauge.
    auto splash = std::make_unique<FrmFlash>(m_lang, m_settings.fontSet);
    Flash = splash.get();
    const auto noSplash = qScopeGuard([this] { Flash = nullptr; });
    Flash->setInfo(text(QStringLiteral("Resource"), QStringLiteral("ProcessInfo1"), QStringLiteral("Loading parameters ...")));
    Flash->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    ClockPopup = new PopUp(this);
    m_home->UpdateWelcomeBanner();
    m_home->CheckEmployeeLimit();
    m_home->CountPassedToday();

    Timer1->start();
    m_stack->setCurrentIndex(HomePageIndex);

    // The rules, before anything that reads them.
    m_setting->LoadAttendanceRules();

    // Default choices and dates of the Abnormal page, and its holiday list.
    m_abnormal->FormShowDefaults();
    // The report page's period: today to today.
    m_report->FormShowDefaults();

    // The search placeholder, the department tree with its lists, and the employee list.
    m_employee->showSearchPlaceholder();
    m_employee->LoadDeptTree();
    m_employee->DeptListClick();
    m_abnormal->M_DeptChange();
    m_report->M_DeptRptChange();

    // The rules page shows the rules once; later visits keep what the user left there.
    m_setting->fillFromRules();

    // The terminal list, before the terminal server and the connection test.
    m_clock->LoadTerminalList();
    // The server for terminals in client mode, then every terminal tested and its clock set.
    m_operations->startServer();
    m_operations->TestAllTerminals();

    Flash->setInfo(text(QStringLiteral("Resource"), QStringLiteral("ProcessInfo2"), QStringLiteral("Loading fingerprints ...")));
    m_enroll->LoadTemplateLibrary(Flash);
    Flash = nullptr;
    splash.reset();

    // The timed download of new records.
    Timer2->start();
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (FBusy || FAutoBusy)
        return;
    if (!question(text(QStringLiteral("Resource"), QStringLiteral("ExitSystem"), QStringLiteral("Are you sure to exit?"))))
        return;
    Timer2->stop();
    Timer1->stop();
    delete ClockPopup;
    ClockPopup = nullptr;
    m_operations->stopServer();
    event->accept();
}

void FrmMain::SelectMainPage(int page)
{
    for (int i = 0; i < 6; ++i)
        setButtonImage(i, i);
    FHelpContext = page;
    if (page >= 0 && page < 6) {
        setButtonImage(page, page + kHighlightOffset);
        m_stack->setCurrentIndex(page);
    }
}

template <typename F>
void FrmMain::whileDisabled(F&& f)
{
    setEnabled(false);
    f();
    repaint();
    setEnabled(true);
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
        if (w && w->window() == this) {
            // A key a child ignores travels on to its parents through this filter again: see each
            // key once, at the first widget that receives it.
            const bool propagated = event == m_lastKeyEvent && m_lastKeyReceiver && w != m_lastKeyReceiver
                                    && w->isAncestorOf(m_lastKeyReceiver);
            m_lastKeyEvent = event;
            m_lastKeyReceiver = w;
            if (!propagated) {
                auto* ke = static_cast<QKeyEvent*>(event);
                FormKeyDown(ke->key(), ke->modifiers());
            }
        }
    }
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
        if (auto* in = findChild<QWidget*>(QStringLiteral("M_In")))
            in->setVisible(true);
    }
}
