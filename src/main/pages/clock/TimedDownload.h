#pragma once

#include <QObject>

class ClockPage;
class PageContext;
class QTimer;
class TerminalRun;

// The timed download of the Home page: at each tick of Timer2, while the Home page is shown and
// no busy flag is set, new records are read from every terminal of the list without asking,
// with FAutoBusy set; then today's count is refreshed and the timer starts again.
class TimedDownload : public QObject
{
    Q_OBJECT
public:
    TimedDownload(PageContext& context, ClockPage& page, TerminalRun& run, QTimer* timer2);

public Q_SLOTS:
    void Timer2Timer();

private:
    PageContext& m_ctx;
    ClockPage& m_page;
    TerminalRun& m_run;
    QTimer* m_timer;
};
