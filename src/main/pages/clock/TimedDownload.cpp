#include "TimedDownload.h"

#include "Headcount.h"
#include "Navigation.h"
#include "OperationRunner.h"
#include "PageContext.h"
#include "TerminalList.h"
#include "TerminalRun.h"
#include "Terminals.h"
#include "pages/ClockPage.h"

#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

TimedDownload::TimedDownload(PageContext& context, ClockPage& page, TerminalRun& run, QTimer* timer2)
    : QObject(timer2), m_ctx(context), m_page(page), m_run(run), m_timer(timer2)
{
    connect(m_timer, &QTimer::timeout, this, &TimedDownload::Timer2Timer);
}

void TimedDownload::Timer2Timer()
{
    if (!m_ctx.navigation().isShown(Navigation::Home))
        return;
    const auto autoBusy = m_ctx.busy().tryTakeAuto();
    if (!autoBusy)
        return;
    m_timer->stop();
    // The window stays usable meanwhile, but the list must not change under the run and no
    // terminal dialog may open inside it.
    QList<QPointer<QPushButton>> held;
    for (QPushButton* b : {m_page.T_Add, m_page.T_Edit, m_page.T_Del})
        if (b && b->isEnabled()) {
            b->setEnabled(false);
            held.append(b);
        }
    const auto restart = qScopeGuard([this, held] {
        for (const QPointer<QPushButton>& b : held)
            if (b)
                b->setEnabled(true);
        m_timer->start();
    });
    TerminalEntryList& list = m_ctx.terminals().list();
    for (int row = 0; row < list.entryCount(); ++row)
        if (!list.entry(row).checked)
            list.setChecked(row, true);
    m_run.RunTerminalOperation(opReadNewRecords);
    m_ctx.headcount().CountPassedToday();
}
