/*
 * Walks the terminal list and runs one operation on each ticked row, over a single link that is
 * opened and closed per terminal. run() asks for confirmation, resets the gauge and loops; serve()
 * handles one row, calling the routine that setRoutine() stored for the code. The automatic flag
 * travels through the calls and silences messages, while the failure log is used in that mode
 * alone. Exceptions from a routine are caught in run(), which closes the link.
 */
#include "OperationRunner.h"

#include "Clock.h"
#include "LanguageFile.h"
#include "ProgressLine.h"
#include "SafeFormat.h"
#include "TerminalLink.h"
#include "TerminalList.h"

#include <exception>

namespace {

struct OperationText {
    int code;
    const char* key;
    const char* name;
};
constexpr OperationText kOperations[] = {
    {opBackupEmployees, "BackupData", "Backup"},
    {opRestoreEmployees, "RestoreData", "Restore"},
    {opReadNewRecords, "ReadNewRecord", "Read new records"},
    {opReadAllRecords, "ReadAllRecord", "Read all records"},
    {opInitializeTerminal, "Initializtion", "Initializtion"},
    {opClearRecords, "ClearRecord", "Clear records"},
};

bool stepsPerTerminal(int code)
{
    return code >= 30;
}

} // namespace

OperationRunner::OperationRunner(TerminalLink& link, TerminalList& list, Hooks hooks)
    : m_link(link), m_list(list), m_hooks(std::move(hooks))
{
}

void OperationRunner::setRoutine(int code, Routine routine)
{
    m_routines[code] = std::move(routine);
}

QString OperationRunner::commText(const char* key, const char* defaultText) const
{
    const QString fallback = QString::fromUtf8(defaultText);
    if (!m_hooks.memo.language)
        return fallback;
    return m_hooks.memo.language->text(QStringLiteral("CommResource"), QLatin1String(key), fallback);
}

// An unknown code gives an empty name, so its log line starts with a space before the caption.
QString OperationRunner::operationName(int code) const
{
    for (const OperationText& op : kOperations)
        if (op.code == code)
            return commText(op.key, op.name);
    return QString();
}

void OperationRunner::addLine(const QString& text, bool automatic) const
{
    if (automatic || !m_hooks.memo.addLine)
        return;
    // Without a clock the line is stamped 00:00.
    const QTime time = m_hooks.memo.clock ? m_hooks.memo.clock->now().time() : QTime(0, 0);
    m_hooks.memo.addLine(ProgressLine(time, text));
}

void OperationRunner::run(int code, bool automatic)
{
    if (!automatic) {
        const int ticked = m_list.countChecked();
        if (ticked == 0) {
            if (m_hooks.notice)
                m_hooks.notice(commText("Msg1", "Have not select the terminal!"));
            return;
        }
        const QString pattern =
            commText("Msg0", "This operation will deal with the selected machine:%sAre you sure to continue?");
        // Without a question hook the operation goes ahead unasked.
        if (m_hooks.question && !m_hooks.question(SafeFormat(pattern, {m_list.checkedCaptions()})))
            return;
    }

    if (m_hooks.clearMemo)
        m_hooks.clearMemo();
    // The other codes start with a maximum of 0, because their routine resets the gauge once it
    // knows its own total, as the record download does.
    if (m_hooks.gauge.reset)
        m_hooks.gauge.reset(stepsPerTerminal(code) ? m_list.countChecked() : 0);

    // An error inside an operation ends the whole run; the link never stays open after it.
    try {
        for (int row = 0; row < m_list.entryCount(); ++row) {
            if (m_hooks.pump)
                m_hooks.pump();
            if (row >= m_list.entryCount()) // the list may change while messages run
                break;
            // The tick is read when the row's turn comes, so a change made while messages ran
            // still counts.
            if (m_list.entry(row).checked)
                serve(code, row, automatic);
        }
    } catch (const std::exception& e) {
        // The exception skipped the closing lines of serve(), so they are made up for here. The
        // rows after this one are not served, and the failing row keeps its online mark.
        m_link.CloseTerminal();
        m_link.CurrentTerminal.Connected = false;
        addLine(SafeFormat(commText("OperationError", "The operation stopped: %s"), {QString::fromUtf8(e.what())}),
                automatic);
    } catch (...) {
        m_link.CloseTerminal();
        m_link.CurrentTerminal.Connected = false;
        addLine(SafeFormat(commText("OperationError", "The operation stopped: %s"), {QStringLiteral("unknown error")}),
                automatic);
    }
}

void OperationRunner::serve(int code, int row, bool automatic)
{
    if (m_hooks.beforeEntry)
        m_hooks.beforeEntry();
    // This is a copy, so the caption and key stay usable even if the list changes during the
    // exchanges.
    TerminalEntry e = m_list.entry(row);
    const std::uint64_t terminalId = std::uint64_t(e.subItem(TerminalEntry::siTerminalId).toLongLong());
    addLine(operationName(code) + QLatin1Char(' ') + e.caption, automatic);
    LoadCurrentTerminal(e, m_link.CurrentTerminal);
    // Called on each return path of serve(), so that a refused terminal moves the gauge too and it
    // can reach its maximum.
    const auto step = [&] {
        if (stepsPerTerminal(code) && m_hooks.gauge.advance)
            m_hooks.gauge.advance(1);
    };

    // Entries are told apart by number and ID; the caption names them in the log.
    const QString key = e.subItem(TerminalEntry::siNumber) + QLatin1Char('/') + e.subItem(TerminalEntry::siTerminalId);
    TimedFailureLog* failures = automatic ? m_hooks.failureLog : nullptr;

    if (!m_link.OpenTerminal()) {
        addLine(e.caption + commText("NoDevice", "Can not connect to the terminal!"), automatic);
        if (failures)
            failures->failed(key, e.caption, TimedFailureLog::Cause::NoConnection);
        m_list.markOnline(row, false);
        step();
        return;
    }
    if (!automatic) {
        QString firmware = e.subItem(TerminalEntry::siFirmware);
        const bool ok = GetFirmwareVersionCached(m_link, firmware, terminalId);
        // setEntry() writes a whole row, so the row is fetched afresh and just its firmware text
        // replaced; writing back the earlier copy would undo changes made to the row since.
        e = m_list.entry(row);
        e.setSubItem(TerminalEntry::siFirmware, firmware);
        m_list.setEntry(row, e);
        if (!ok) {
            addLine(m_link.CurrentTerminal.Caption +
                        commText("Msg5", "Failed to Receive the Terminal Information."),
                    automatic);
            // This early return has to close the link itself, as the closing lines at the end are
            // not reached.
            m_link.CloseTerminal();
            m_link.CurrentTerminal.Connected = false;
            m_list.markOnline(row, false);
            step();
            return;
        }
    }

    // Stays true when no routine is set for the code, and the terminal is then marked online.
    bool ok = true;
    const auto it = m_routines.find(code);
    if (it != m_routines.end() && it->second)
        ok = it->second(m_link, terminalId);
    if (failures) {
        // The cause is asked for right after the routine and before the next terminal is served,
        // since it describes the latest failure. A success is reported as well, under the same
        // key.
        if (ok)
            failures->succeeded(key);
        else
            failures->failed(key, e.caption,
                             m_hooks.failureCause ? m_hooks.failureCause() : TimedFailureLog::Cause::Other);
    }
    // The mark follows the routine's result: a terminal that connected but failed its operation
    // goes offline.
    m_list.markOnline(row, ok);
    m_link.CloseTerminal();
    m_link.CurrentTerminal.Connected = false;
    step();
}
