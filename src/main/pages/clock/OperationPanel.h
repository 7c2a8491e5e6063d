#pragma once

#include "ClockRecord.h"
#include "OperationRunner.h"
#include "RecordDownload.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>

class ClockPage;
class FrmMain;
class PeerServer;
class QPushButton;
class QToolButton;
class RecordStore;
class TerminalLink;
class TerminalList;
struct NetConfig;

// The terminal operations of the Time Clock page: the six operation buttons, the timed download
// of the Home page (Timer2), the connection test behind the connection button S_Test, and the
// PC's server for terminals in client mode, whose online and offline marks it carries into the
// terminal list.
class OperationPanel : public QObject
{
    Q_OBJECT
public:
    OperationPanel(FrmMain& main, ClockPage& clock);
    ~OperationPanel() override;

    // First show: starts the server (a port that cannot be bound is ignored).
    void startServer();
    // Where the server listens: port 5010 on every address (tests take a free loopback port).
    std::uint16_t serverPort = 5010;
    QString serverAddress;
    // Close: disconnects every terminal and stops the server.
    void stopServer();
    PeerServer* server() const { return m_server.get(); }

    // Runs one operation over the ticked terminals (asking first unless the timed download runs).
    void RunTerminalOperation(int code);
    // Tests every terminal and shows the summary; nothing while an operation runs.
    void TestAllTerminals();
    void showConnectionSummary(int online);

    // Opens the one ticked terminal for a dialog: kind 1 the network dialog (its settings read
    // into `config`), kind 2 the information dialog. True when the link is open and ready.
    enum DialogKind { NetworkDialog = 1, InformationDialog = 2 };
    bool OpenSelectedTerminal(int kind, NetConfig* config = nullptr);

    // Operations built elsewhere plug in here.
    void setRoutine(int code, OperationRunner::Routine routine);

    // The employee page's upload to (or deletion from) the ticked terminals of the employees
    // with these IDs, in this order; nothing while another terminal job runs.
    enum SelectedEmployeesAction { UploadSelected, DeleteSelected };
    void ServeSelectedEmployees(SelectedEmployeesAction action, const QList<qint64>& ids);

    QPushButton* T_Backup = nullptr;
    QPushButton* T_Restore = nullptr;
    QPushButton* T_New = nullptr;
    QPushButton* T_All = nullptr;
    QPushButton* T_Init = nullptr;
    QPushButton* T_Clear = nullptr;
    QPushButton* T_UnitInfo = nullptr;
    QPushButton* T_Setlan = nullptr;

public Q_SLOTS:
    void T_BackupClick();
    void T_RestoreClick();
    void T_NewClick();
    void T_AllClick();
    void T_InitClick();
    void T_ClearClick();
    void T_UnitInfoClick();
    void T_SetlanClick();
    void Timer2Timer();
    void S_TestClick();
    void S_TestMouseEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildButtons();
    void closeDialogLink();
    void runButton(int code);
    void showPunch(const ClockRecord& punch);
    bool transferEmployees(int code, TerminalLink& link, std::uint64_t terminalId);
    void drainMarks();
    void syncRegistry();
    void resetGauge(int maximum);
    void advanceGauge(int step);
    QString commText(const char* key, const char* defaultText) const;

    FrmMain& m_main;
    QPointer<ClockPage> m_clock;
    QToolButton* m_testButton = nullptr;
    std::unique_ptr<TerminalList> m_list;
    std::unique_ptr<PeerServer> m_server;
    OperationRunner::Hooks m_hooks;
    std::map<int, OperationRunner::Routine> m_routines;
    std::unique_ptr<RecordStore> m_store; // for the length of one run
    std::unique_ptr<TimedFailureLog> m_timedFailures;
    DownloadContext m_download;
};
