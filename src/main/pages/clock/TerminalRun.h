#pragma once

#include "OperationRunner.h"
#include "RecordDownload.h"

#include <map>
#include <memory>

class ClockInPopup;
class ClockPage;
class PageContext;
class RecordStore;
class TerminalLink;
class TimedFailureLog;

// One run of a terminal operation over the ticked terminals of the list, with the Time Clock
// page's memo and gauge for its progress; the buttons and the timed download start it. Asks
// first unless the timed download runs (FAutoBusy), which also shows the clock-in popup. The
// routines: record downloads, backup and restore of employees and templates, initialising and
// clearing.
class TerminalRun
{
public:
    TerminalRun(PageContext& context, ClockPage& page, ClockInPopup& popup);
    ~TerminalRun();

    void RunTerminalOperation(int code);

    // Operations built elsewhere (backup, restore) plug in here.
    void setRoutine(int code, OperationRunner::Routine routine);
    // The progress memo and gauge as a routine writes to them.
    const ProgressMemo& memo() const { return m_hooks.memo; }
    const ProgressGauge& gauge() const { return m_hooks.gauge; }

private:
    // Backup (code opBackupEmployees) or restore of employees and templates on one terminal.
    bool transferEmployees(int code, TerminalLink& link, std::uint64_t terminalId);

    PageContext& m_ctx;
    ClockPage& m_page;
    OperationRunner::Hooks m_hooks;
    std::map<int, OperationRunner::Routine> m_routines;
    std::unique_ptr<RecordStore> m_store; // for the length of one run
    std::unique_ptr<TimedFailureLog> m_timedFailures;
    DownloadContext m_download;
};
