#include "OperationPanel.h"

#include "Clock.h"
#include "ConnectionTest.h"
#include "DataModule.h"
#include "DateText.h"
#include "EmployeeBackup.h"
#include "EmployeeRestore.h"
#include "FrmMain.h"
#include "NavIcons.h"
#include "PeerServer.h"
#include "RecordStore.h"
#include "SelectedEmployees.h"
#include "TemplateFolder.h"
#include "TerminalEmployees.h"
#include "TerminalLink.h"
#include "TerminalList.h"
#include "TerminalOperations.h"
#include "TerminalUserRecord.h"
#include "TransferContext.h"
#include "dialogs/PopUp.h"
#include "pages/ClockPage.h"
#include "pages/HomePage.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kCommResource = QStringLiteral("CommResource");

// The terminal list of the Time Clock page as the runner sees it.
class ClockPageList final : public TerminalList
{
public:
    // Keeps a plain reference and no copy: what the runner changes through setEntry is changed in
    // the page's list at once, and the page must outlive the calls.
    explicit ClockPageList(ClockPage& page) : m_page(page) {}
    int entryCount() const override { return m_page.entryCount(); }
    TerminalEntry entry(int row) const override { return m_page.entry(row); }
    void setEntry(int row, const TerminalEntry& e) override { m_page.setEntry(row, e); }

private:
    ClockPage& m_page;
};

} // namespace

OperationPanel::OperationPanel(FrmMain& main, ClockPage& clock)
    : QObject(main.panel(FrmMain::ClockPageIndex)), m_main(main), m_clock(&clock),
      m_list(std::make_unique<ClockPageList>(clock))
{
    buildButtons();

    const auto pump = [] { QCoreApplication::processEvents(); };
    const ProgressMemo memo {[this](const QString& line) {
                                 if (m_clock)
                                     m_clock->Memo1->appendPlainText(line);
                             },
                             m_main.services().clock, &m_main.language()};
    const ProgressGauge gauge {[this](int max) { resetGauge(max); }, [this](int step) { advanceGauge(step); }};

    m_download.memo = memo;
    m_download.gauge = gauge;
    m_download.pump = pump;
    m_download.busyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QApplication::restoreOverrideCursor();
    };
    m_download.showPunch = [this](const ClockRecord& punch) { showPunch(punch); };

    OperationRunner::Hooks hooks;
    hooks.memo = memo;
    hooks.clearMemo = [this] {
        if (m_clock)
            m_clock->Memo1->clear();
    };
    hooks.gauge = gauge;
    hooks.pump = pump;
    hooks.notice = [this](const QString& text) { m_main.notice(text); };
    hooks.question = [this](const QString& text) { return m_main.question(text); };
    m_timedFailures = std::make_unique<TimedFailureLog>(clock.link().log(), &m_main.language());
    hooks.failureLog = m_timedFailures.get();
    hooks.failureCause = [this] { return TimedFailureLog::causeOf(m_download.failure); };
    m_hooks = hooks;
    setRoutine(opReadNewRecords, [this](TerminalLink& link, std::uint64_t id) {
        return ReadNewRecords(link, id, m_download);
    });
    setRoutine(opReadAllRecords, [this](TerminalLink& link, std::uint64_t id) {
        return ReadAllRecords(link, id, m_download);
    });
    setRoutine(opBackupEmployees, [this](TerminalLink& link, std::uint64_t id) {
        return transferEmployees(opBackupEmployees, link, id);
    });
    setRoutine(opRestoreEmployees, [this](TerminalLink& link, std::uint64_t id) {
        return transferEmployees(opRestoreEmployees, link, id);
    });
    setRoutine(opInitializeTerminal, [memo](TerminalLink& link, std::uint64_t id) {
        return InitializeTerminal(link, id, memo);
    });
    setRoutine(opClearRecords, [memo](TerminalLink& link, std::uint64_t id) {
        return ClearTerminalRecords(link, id, memo);
    });

    connect(m_main.Timer2, &QTimer::timeout, this, &OperationPanel::Timer2Timer);
    m_testButton = m_main.findChild<QToolButton*>(QStringLiteral("S_Test"));
    if (m_testButton) {
        connect(m_testButton, &QToolButton::clicked, this, &OperationPanel::S_TestClick);
        m_testButton->installEventFilter(this);
    }

    // The server binds connections against a copy of the list; keep it current.
    QAbstractItemModel* model = clock.ListView1->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &OperationPanel::syncRegistry);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &OperationPanel::syncRegistry);
    connect(model, &QAbstractItemModel::dataChanged, this, &OperationPanel::syncRegistry);
    connect(model, &QAbstractItemModel::modelReset, this, &OperationPanel::syncRegistry);
}

// The server's notifier points back to this object, so the server is stopped before the members
// are destroyed.
OperationPanel::~OperationPanel()
{
    stopServer();
}

void OperationPanel::buildButtons()
{
    QGroupBox* group = m_clock->communicationGroup;
    // One row per button: the member that receives the pointer, its object name, its English
    // caption and the click handler. The order of the rows sets the place in the grid.
    struct Def {
        QPushButton** button;
        const char* name;
        const char* caption;
        void (OperationPanel::*click)();
    };
    const Def defs[] = {
        {&T_Backup, "T_Backup", "Backup Employee and Fingerprint", &OperationPanel::T_BackupClick},
        {&T_Restore, "T_Restore", "Restore Employee and Fingerprint", &OperationPanel::T_RestoreClick},
        {&T_New, "T_New", "Download New Records", &OperationPanel::T_NewClick},
        {&T_All, "T_All", "Download All Records", &OperationPanel::T_AllClick},
        {&T_Init, "T_Init", "Initialize the Terminal", &OperationPanel::T_InitClick},
        {&T_Clear, "T_Clear", "Delete All Records", &OperationPanel::T_ClearClick},
        {&T_UnitInfo, "T_UnitInfo", "Terminal Information", &OperationPanel::T_UnitInfoClick},
        {&T_Setlan, "T_Setlan", "IP Configuration", &OperationPanel::T_SetlanClick},
    };
    int i = 0;
    for (const Def& d : defs) {
        auto* b = new QPushButton(QString::fromUtf8(d.caption), group);
        b->setObjectName(QLatin1String(d.name));
        // Two columns of four rows; the terminal dialogs in the last.
        b->setGeometry(8 + (i % 2) * 214, 20 + (i / 2) * 34, 208, 30);
        connect(b, &QPushButton::clicked, this, d.click);
        *d.button = b;
        ++i;
    }
}

QString OperationPanel::commText(const char* key, const char* defaultText) const
{
    return m_main.text(kCommResource, QLatin1String(key), QString::fromUtf8(defaultText));
}

// A second call with the same code replaces the earlier routine. The map is read at the start of
// each run, so a change takes effect with the next one.
void OperationPanel::setRoutine(int code, OperationRunner::Routine routine)
{
    m_routines[code] = std::move(routine);
}

void OperationPanel::resetGauge(int maximum)
{
    if (m_clock)
        m_clock->resetGauge(maximum);
}

void OperationPanel::advanceGauge(int step)
{
    if (m_clock)
        m_clock->advanceGauge(step);
}

// ---- the runner and its buttons ----

void OperationPanel::RunTerminalOperation(int code)
{
    if (!m_clock)
        return;
    // Each run gets its own store on the current database. m_download holds only a bare pointer to
    // it.
    m_store = std::make_unique<RecordStore>(m_main.dm().db());
    m_download.store = m_store.get();
    m_download.automatic = m_main.FAutoBusy;
    // Runs on every way out, and clears the pointer before the store is deleted, so m_download is
    // not left pointing at a dead object.
    const auto done = qScopeGuard([this] {
        m_download.store = nullptr;
        m_store.reset();
    });
    // The page rebuilds its link when the server changes, so the runner takes the link of now.
    OperationRunner runner(m_clock->link(), *m_list, m_hooks);
    // The runner is new each time, so the registered routines are handed over again.
    for (const auto& [c, routine] : m_routines)
        runner.setRoutine(c, routine);
    runner.run(code, m_main.FAutoBusy);
}

// The common path of the operation buttons. A click during any manual or automatic run is dropped,
// not queued.
void OperationPanel::runButton(int code)
{
    if (m_main.FBusy || m_main.FAutoBusy)
        return;
    m_main.FBusy = true;
    // With the window disabled, the events processed during the run cannot bring user input into
    // it.
    m_main.setEnabled(false);
    const auto restore = qScopeGuard([this] {
        m_main.setEnabled(true);
        m_main.FBusy = false;
    });
    RunTerminalOperation(code);
    // Only the two downloads bring in punches, so only they recount today's figure. This happens
    // before the guard fires, with the window still locked.
    if (code == opReadNewRecords || code == opReadAllRecords)
        if (HomePage* home = m_main.homePage())
            home->CountPassedToday();
}

void OperationPanel::T_BackupClick() { runButton(opBackupEmployees); }
void OperationPanel::T_RestoreClick() { runButton(opRestoreEmployees); }
void OperationPanel::T_NewClick() { runButton(opReadNewRecords); }
void OperationPanel::T_AllClick() { runButton(opReadAllRecords); }
void OperationPanel::T_InitClick() { runButton(opInitializeTerminal); }
void OperationPanel::T_ClearClick() { runButton(opClearRecords); }

void OperationPanel::Timer2Timer()
{
    // A tick is skipped, with the timer left running, when other work is going on or the home page
    // is not showing.
    if (m_main.FBusy || m_main.FAutoBusy || !m_main.isPageShown(FrmMain::HomePageIndex) || !m_clock)
        return;
    // The timer rests during the run and is started again by the guard, so the next interval
    // counts from the end of the download and not from its start.
    m_main.Timer2->stop();
    m_main.FAutoBusy = true;
    // The window stays usable meanwhile, but the list must not change under the run and no
    // terminal dialog may open inside it.
    QList<QPointer<QPushButton>> held;
    // Only buttons that are enabled now are remembered, so one that was already disabled is not
    // switched on afterwards.
    for (QPushButton* b : {m_clock->T_Add, m_clock->T_Edit, m_clock->T_Del})
        if (b && b->isEnabled()) {
            b->setEnabled(false);
            held.append(b);
        }
    // held is copied into the guard, so it must be complete by this point. Its guarded pointers
    // turn null if a button is deleted while events are processed.
    const auto restart = qScopeGuard([this, held] {
        for (const QPointer<QPushButton>& b : held)
            if (b)
                b->setEnabled(true);
        m_main.FAutoBusy = false;
        m_main.Timer2->start();
    });
    // An automatic download covers the whole list, so unticked rows are ticked first, and they
    // stay ticked afterwards. Rows already ticked are not written again.
    for (int row = 0; row < m_clock->entryCount(); ++row) {
        TerminalEntry e = m_clock->entry(row);
        if (!e.checked) {
            e.checked = true;
            m_clock->setEntry(row, e);
        }
    }
    RunTerminalOperation(opReadNewRecords);
    if (HomePage* home = m_main.homePage())
        home->CountPassedToday();
}

// ---- employees and templates ----

bool OperationPanel::transferEmployees(int code, TerminalLink& link, std::uint64_t terminalId)
{
    SqlTerminalEmployees employees(m_main.dm().db());
    TemplateFolder templates(m_main.appDir());
    const TerminalCodePage codePage(TerminalCodePage::configuredName(m_main.appDir()));
    TransferContext c;
    c.employees = &employees;
    c.templates = &templates;
    c.codePage = &codePage;
    c.memo = m_download.memo;
    // The one progress line the operation keeps overwriting.
    c.memo.lineCount = [this] { return m_clock ? m_clock->Memo1->document()->blockCount() : 0; };
    c.memo.setLine = [this](int index, const QString& line) {
        if (!m_clock)
            return;
        QTextCursor cursor(m_clock->Memo1->document()->findBlockByNumber(index));
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(line);
    };
    c.gauge = m_download.gauge;
    c.pump = m_download.pump;
    c.busyCursor = m_download.busyCursor;
    c.notice = [this](const QString& text) { m_main.notice(text); };
    return code == opBackupEmployees ? BackupEmployees(link, terminalId, c) : RestoreEmployees(link, terminalId, c);
}

void OperationPanel::ServeSelectedEmployees(SelectedEmployeesAction action, const QList<qint64>& ids)
{
    if (m_main.FBusy || m_main.FAutoBusy || !m_clock || ids.isEmpty())
        return;
    SqlTerminalEmployees employees(m_main.dm().db());
    const TemplateFolder templates(m_main.appDir());
    const TerminalCodePage codePage(TerminalCodePage::configuredName(m_main.appDir()));
    SelectedEmployees::Hooks hooks;
    hooks.notice = [this](const QString& text) { m_main.notice(text); };
    hooks.question = [this](const QString& text) { return m_main.question(text); };
    hooks.pump = [] { QCoreApplication::processEvents(); };
    // Busy like an operation: the window refuses to close and no other terminal job starts.
    hooks.busy = [this](bool busy) {
        m_main.FBusy = busy;
        m_main.setEnabled(!busy);
        if (busy)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QApplication::restoreOverrideCursor();
    };
    SelectedEmployees run(m_clock->link(), *m_list, employees, templates, codePage, &m_main.language(), hooks);
    run.run(action == UploadSelected ? SelectedEmployees::Action::Upload : SelectedEmployees::Action::Delete, ids);
}

// ---- the clock-in popup ----

void OperationPanel::showPunch(const ClockRecord& punch)
{
    PopUp* popup = m_main.ClockPopup;
    if (!popup)
        return;
    QSqlQuery q(m_main.dm().db());
    q.prepare(QStringLiteral("SELECT Userinfo.Userid, Userinfo.Name, Userinfo.Deptid, Userinfo.Picture, Dept.DeptName "
                             "FROM Userinfo LEFT JOIN Dept ON Userinfo.Deptid = Dept.Deptid WHERE Userid = ?"));
    q.addBindValue(punch.employeeId);
    QString name;
    QString dept;
    QByteArray picture;
    // LEFT JOIN keeps an employee whose department is missing; the department name is then empty
    // and the company name takes its place below.
    if (q.exec() && q.next()) {
        name = q.value(1).toString();
        picture = q.value(3).toByteArray();
        dept = q.value(4).toString();
    }
    q.finish();
    if (dept.isEmpty())
        dept = m_main.settings().company;

    QImage image;
    if (!picture.isEmpty()) {
        // A stored photo that cannot be read shows no popup, as any failing step of one punch.
        if (!image.loadFromData(picture))
            return;
    } else {
        // The path is joined without a separator, so appDir has to end with one. If the file does
        // not exist, the popup gets an empty image.
        const QString noPhoto = m_main.appDir() + QStringLiteral("NoPhoto.bmp");
        if (QFile::exists(noPhoto))
            image.load(noPhoto);
    }

    const QString resource = QStringLiteral("Resource");
    // The fallback labels end in a tab, which separates them from the values; translated labels
    // need their own separator because none is added here.
    const QStringList lines {
        m_main.text(resource, QStringLiteral("EmployeeID"), QStringLiteral("ID\t")) + QString::number(punch.employeeId),
        m_main.text(resource, QStringLiteral("EmployeeName"), QStringLiteral("Name\t")) + name,
        m_main.text(resource, QStringLiteral("EmployeeDept"), QStringLiteral("Dept\t")) + dept,
        m_main.text(resource, QStringLiteral("EmployeeTime"), QStringLiteral("Time\t")) +
            punch.checkTime.toString(QStringLiteral("HH:mm:ss")),
    };
    popup->TextAlignment = Qt::AlignLeft;
    popup->Title = QString();
    popup->Width = 300;
    popup->Height = 210;
    popup->Text = lines.join(QStringLiteral("\r\n"));
    popup->IconBitmap = image;
    popup->ShowPopUp();
}

// ---- the connection test ----

void OperationPanel::TestAllTerminals()
{
    // The flag is set before the first event is processed, so a timer tick or a button click
    // during the test finds the program busy. The window itself is locked by S_TestClick, not
    // here.
    if (m_main.FBusy || m_main.FAutoBusy || !m_clock)
        return;
    // Terminal work of its own: no operation may start inside it.
    m_main.FBusy = true;
    const auto restore = qScopeGuard([this] { m_main.FBusy = false; });
    const Clock* clock = m_main.services().clock;
    // The :: picks the free function over this member of the same name. It gets the clock and the
    // event pump as callbacks and returns the number shown on the button.
    const int online = ::TestAllTerminals(m_clock->link(), *m_list, [clock] { return clock->now(); },
                                          [] { QCoreApplication::processEvents(); });
    showConnectionSummary(online);
}

void OperationPanel::showConnectionSummary(int online)
{
    if (!m_testButton || !m_clock)
        return;
    const QString section = QStringLiteral("FrmMain");
    const ConnectionSummary s =
        SummarizeConnections(online, m_clock->entryCount(),
                             m_main.text(section, QStringLiteral("S_Test.Caption1"), QStringLiteral("Connected")),
                             m_main.text(section, QStringLiteral("S_Test.Caption2"), QStringLiteral("Not Connected")),
                             m_main.text(section, QStringLiteral("S_Test.Caption3"), QStringLiteral("No Device")));
    m_testButton->setText(s.caption);
    m_testButton->setIcon(NavIcons::image(s.image));
    // An icon does not tell which image it was made from, so the index is kept beside it as a
    // property.
    m_testButton->setProperty("ImageIndex", s.image);
}

void OperationPanel::S_TestClick()
{
    m_main.setEnabled(false);
    TestAllTerminals();
    // The page changes even when the test returned at once because other work was running; the
    // window is unlocked after that.
    m_main.SelectMainPage(FrmMain::ClockPageIndex);
    m_main.setEnabled(true);
}

// Counts the online entries already in the list, so hovering refreshes the caption without a new
// connection test.
void OperationPanel::S_TestMouseEnter()
{
    showConnectionSummary(CountOnlineEntries(*m_list));
}

bool OperationPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and still goes on to the base class, so the button keeps its
    // normal hover behaviour.
    if (watched == m_testButton && event->type() == QEvent::Enter)
        S_TestMouseEnter();
    return QObject::eventFilter(watched, event);
}

// ---- the server for terminals in client mode ----

void OperationPanel::startServer()
{
    // A second call while a server exists does nothing.
    if (m_server || !m_clock)
        return;
    m_server = std::make_unique<PeerServer>(*m_main.services().clock, m_clock->link().log());
    // The notifier runs on a server thread: it only posts the drain to the GUI thread.
    m_server->setMarkNotifier([this] { QMetaObject::invokeMethod(this, &OperationPanel::drainMarks, Qt::QueuedConnection); });
    // The list is filled in before start, so the first terminal to connect already finds it.
    syncRegistry();
    PeerServer::Settings settings;
    settings.port = serverPort;
    settings.listenAddress = serverAddress;
    m_server->start(settings); // a port already taken is no reason to stop the program
    m_clock->setPeerServer(m_server.get());
}

void OperationPanel::stopServer()
{
    if (!m_server)
        return;
    // The order matters: the link is closed and the page loses its pointer while the server still
    // exists, and only then is the server stopped and deleted. Otherwise the page could keep using
    // a deleted server.
    if (m_clock) {
        m_clock->link().CloseTerminal();
        m_clock->setPeerServer(nullptr);
    }
    m_server->stop();
    m_server.reset();
}

// Builds the whole list anew from the rows, number and terminal id only, instead of tracking
// single changes.
void OperationPanel::syncRegistry()
{
    if (!m_server || !m_clock)
        return;
    QVector<PeerServer::RegistryEntry> entries;
    for (int row = 0; row < m_clock->entryCount(); ++row) {
        const TerminalEntry e = m_clock->entry(row);
        entries.append({e.subItem(TerminalEntry::siNumber), e.subItem(TerminalEntry::siTerminalId)});
    }
    m_server->setRegistry(entries);
}

void OperationPanel::drainMarks()
{
    // A drain posted earlier may arrive after stopServer, when there is no server left to ask.
    if (!m_server || !m_clock)
        return;
    // takeMarks hands over a batch, so one drain can handle several marks, in the order given.
    for (const PeerMark& mark : m_server->takeMarks()) {
        for (int row = 0; row < m_clock->entryCount(); ++row) {
            TerminalEntry e = m_clock->entry(row);
            if (e.subItem(TerminalEntry::siTerminalId) != mark.terminalId)
                continue;
            e.markOnline(mark.kind == PeerMark::Online);
            // An offline mark leaves the last known address in the row; the connect time is
            // written for both kinds.
            if (mark.kind == PeerMark::Online)
                e.setSubItem(TerminalEntry::siIpAddress, mark.ip);
            e.setSubItem(TerminalEntry::siConnectTime, mark.time.toString(m_main.formats().dateTimeFmt));
            m_clock->setEntry(row, e);
            // The first row with the terminal's id takes the mark, and a later row with the same
            // id is left alone. A mark that matches no row is dropped.
            break;
        }
    }
}
