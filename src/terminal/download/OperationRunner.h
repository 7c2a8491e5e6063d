#pragma once

#include "RecordDownload.h"
#include "TerminalOperations.h"
#include "TimedFailureLog.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

class TerminalLink;
class TerminalList;

// Operation codes of the runner. Codes below 30 drive the gauge themselves; for the others the
// runner steps it once per ticked terminal.
enum TerminalOperation : int {
    opBackupEmployees = 6,
    opRestoreEmployees = 7,
    opReadNewRecords = 8,
    opReadAllRecords = 9,
    opInitializeTerminal = 31,
    opClearRecords = 34,
};

// Serves every ticked terminal of the list with one operation: asks once, opens each link, reads
// the firmware text, runs the operation, marks the entry online or offline and closes the link.
// In automatic mode (the timed download) it asks nothing, writes no line and reads no firmware.
class OperationRunner
{
public:
    using Routine = std::function<bool(TerminalLink& link, std::uint64_t terminalId)>;

    struct Hooks {
        ProgressMemo memo;                                  // lines of section CommResource
        std::function<void()> clearMemo;
        ProgressGauge gauge;
        std::function<void()> pump;
        std::function<void(const QString& text)> notice;
        std::function<bool(const QString& text)> question;  // true for OK
        std::function<void()> beforeEntry;                  // e.g. empties the backup table
        // Automatic mode: where terminals that keep failing are noted (may be null), and why
        // the routine that just returned false failed.
        TimedFailureLog* failureLog = nullptr;
        std::function<TimedFailureLog::Cause()> failureCause;
    };

    OperationRunner(TerminalLink& link, TerminalList& list, Hooks hooks);

    // The routine of an operation code; a code without one runs nothing and counts as success.
    void setRoutine(int code, Routine routine);
    // The memo name of an operation ("Read new records").
    QString operationName(int code) const;

    void run(int code, bool automatic);

private:
    void serve(int code, int row, bool automatic);
    QString commText(const char* key, const char* defaultText) const;
    void addLine(const QString& text, bool automatic) const;

    TerminalLink& m_link;
    TerminalList& m_list;
    Hooks m_hooks;
    std::map<int, Routine> m_routines;
};
