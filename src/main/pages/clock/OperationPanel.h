#pragma once

#include <QObject>

#include <memory>

class ClockInPopup;
class ClockPage;
class ConnectionButton;
class OperationButtons;
class PageContext;
class QTimer;
class QToolButton;
class TerminalDialogs;
class TerminalRun;
class TerminalServer;
class TimedDownload;

// The terminal work of the Time Clock page, put together: the runner of one operation, the six
// operation buttons, the two terminal dialog buttons, the timed download of the Home page
// (Timer2), the connection button S_Test of the navigation bar, the PC's server for terminals
// in client mode and the clock-in popup.
class OperationPanel : public QObject
{
    Q_OBJECT
public:
    OperationPanel(PageContext& context, ClockPage& page, QTimer* timer2, QToolButton* testButton);
    ~OperationPanel() override;

    TerminalRun& run() const { return *m_run; }
    OperationButtons& buttons() const { return *m_buttons; }
    TerminalDialogs& dialogs() const { return *m_dialogs; }
    TimedDownload& timedDownload() const { return *m_timed; }
    ConnectionButton& connection() const { return *m_connection; }
    TerminalServer& server() const { return *m_server; }
    ClockInPopup& clockInPopup() const { return *m_popup; }

private:
    std::unique_ptr<ClockInPopup> m_popup;
    std::unique_ptr<TerminalRun> m_run;
    OperationButtons* m_buttons = nullptr;
    TerminalDialogs* m_dialogs = nullptr;
    TimedDownload* m_timed = nullptr;
    ConnectionButton* m_connection = nullptr;
    TerminalServer* m_server = nullptr;
};
