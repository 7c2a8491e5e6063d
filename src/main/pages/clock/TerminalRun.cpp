#include "TerminalRun.h"

#include "ClockInPopup.h"
#include "CommLog.h"
#include "EmployeeBackup.h"
#include "EmployeeRestore.h"
#include "PageContext.h"
#include "RecordStore.h"
#include "TemplateFolder.h"
#include "TerminalEmployees.h"
#include "TerminalUserRecord.h"
#include "TimedFailureLog.h"
#include "TransferContext.h"
#include "TerminalList.h"
#include "Terminals.h"
#include "pages/ClockPage.h"

#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>

TerminalRun::TerminalRun(PageContext& context, ClockPage& page, ClockInPopup& popup) : m_ctx(context), m_page(page)
{
    const auto pump = [] { QCoreApplication::processEvents(); };
    const ProgressMemo memo {[this](const QString& line) { m_page.Memo1->appendPlainText(line); }, &m_ctx.clock(),
                             &m_ctx.texts().file()};
    const ProgressGauge gauge {[this](int max) { m_page.resetGauge(max); }, [this](int step) { m_page.advanceGauge(step); }};

    m_download.memo = memo;
    m_download.gauge = gauge;
    m_download.pump = pump;
    m_download.busyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QApplication::restoreOverrideCursor();
    };
    m_download.showPunch = [&popup](const ClockRecord& punch) { popup.showPunch(punch); };

    m_hooks.memo = memo;
    m_hooks.clearMemo = [this] { m_page.Memo1->clear(); };
    m_hooks.gauge = gauge;
    m_hooks.pump = pump;
    m_hooks.notice = [this](const QString& text) { m_ctx.notice(text); };
    m_hooks.question = [this](const QString& text) { return m_ctx.question(text); };
    m_timedFailures = std::make_unique<TimedFailureLog>(m_ctx.terminals().log(), &m_ctx.texts().file());
    m_hooks.failureLog = m_timedFailures.get();
    m_hooks.failureCause = [this] { return TimedFailureLog::causeOf(m_download.failure); };
    setRoutine(opReadNewRecords, [this](TerminalLink& link, std::uint64_t id) { return ReadNewRecords(link, id, m_download); });
    setRoutine(opReadAllRecords, [this](TerminalLink& link, std::uint64_t id) { return ReadAllRecords(link, id, m_download); });
    setRoutine(opBackupEmployees, [this](TerminalLink& link, std::uint64_t id) {
        return transferEmployees(opBackupEmployees, link, id);
    });
    setRoutine(opRestoreEmployees, [this](TerminalLink& link, std::uint64_t id) {
        return transferEmployees(opRestoreEmployees, link, id);
    });
    setRoutine(opInitializeTerminal, [memo](TerminalLink& link, std::uint64_t id) { return InitializeTerminal(link, id, memo); });
    setRoutine(opClearRecords, [memo](TerminalLink& link, std::uint64_t id) { return ClearTerminalRecords(link, id, memo); });
}

TerminalRun::~TerminalRun() = default;

void TerminalRun::setRoutine(int code, OperationRunner::Routine routine)
{
    m_routines[code] = std::move(routine);
}

bool TerminalRun::transferEmployees(int code, TerminalLink& link, std::uint64_t terminalId)
{
    SqlTerminalEmployees employees(m_ctx.db());
    TemplateFolder templates(m_ctx.appDir());
    const TerminalCodePage codePage(TerminalCodePage::configuredName(m_ctx.appDir()));
    TransferContext c;
    c.employees = &employees;
    c.templates = &templates;
    c.codePage = &codePage;
    c.memo = m_download.memo;
    // The one progress line the operation keeps overwriting.
    c.memo.lineCount = [this] { return m_page.Memo1->document()->blockCount(); };
    c.memo.setLine = [this](int index, const QString& line) {
        QTextCursor cursor(m_page.Memo1->document()->findBlockByNumber(index));
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(line);
    };
    c.gauge = m_download.gauge;
    c.pump = m_download.pump;
    c.busyCursor = m_download.busyCursor;
    c.notice = [this](const QString& text) { m_ctx.notice(text); };
    return code == opBackupEmployees ? BackupEmployees(link, terminalId, c) : RestoreEmployees(link, terminalId, c);
}

void TerminalRun::RunTerminalOperation(int code)
{
    const bool automatic = m_ctx.busy().isAutoBusy();
    m_store = std::make_unique<RecordStore>(m_ctx.db());
    m_download.store = m_store.get();
    m_download.automatic = automatic;
    const auto done = qScopeGuard([this] {
        m_download.store = nullptr;
        m_store.reset();
    });
    // The link is built again when the server changes, so the runner takes the link of now.
    OperationRunner runner(m_ctx.terminals().link(), m_ctx.terminals().list(), m_hooks);
    for (const auto& [c, routine] : m_routines)
        runner.setRoutine(c, routine);
    runner.run(code, automatic);
}
