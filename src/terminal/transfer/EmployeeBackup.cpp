#include "EmployeeBackup.h"

#include "TemplateFolder.h"
#include "TemplateTransfer.h"
#include "TemplateWriter.h"
#include "TerminalCommands.h"
#include "TerminalEmployees.h"
#include "TerminalLink.h"
#include "TerminalUserRecord.h"
#include "TransferCommands.h"
#include "TransferContext.h"

#include <QScopeGuard>
#include <QSet>

namespace {

QString number(std::uint64_t v)
{
    return QString::number(v);
}

// Reads every user in batches; false (with its line) when a batch fails.
bool readAllUsers(TerminalLink& link, std::uint64_t terminalId, int total, TransferContext& c,
                  QVector<TerminalUser>& users)
{
    const bool wide = link.CurrentTerminal.WideNames;
    const int batch = TerminalUserRecord::batchSize(wide);
    c.resetGauge(total);
    int done = 0;
    for (int i = 0; i * batch < total; ++i) {
        c.runPump();
        const int n = qMin(batch, total - batch * i);
        if (!ReadUserBatch(link, terminalId, i == 0, n, wide, *c.codePage, users)) {
            c.line("BackupData9", "Backup failed,the total record:%d succeed record:%d .",
                   {QString::number(total), QString::number(done)});
            return false;
        }
        c.advanceGauge(n);
        done += n;
    }
    c.line("BackupData7", "The employee data downloading completed, the total record:%d succeed record:%d .",
           {QString::number(total), QString::number(done)});
    return true;
}

} // namespace

bool BackupEmployees(TerminalLink& link, std::uint64_t terminalId, TransferContext& c)
{
    c.line("BackupData2", "Backup employee information...");
    TerminalCounts counts;
    if (!GetTerminalCounts(link, terminalId, counts)) {
        c.line("BackupData8", "Backup failed!");
        return false;
    }
    const int total = counts.Employees;
    if (total <= 0) {
        c.line("BackupData4", "No employee information.");
        return true;
    }

    TransferCursor cursor(c);
    QVector<TerminalUser> users;
    if (!readAllUsers(link, terminalId, total, c, users))
        return false;

    c.resetGauge(int(users.size()));
    c.line("BackupData3", "Backup employee fingerprint...");
    const int progress = c.memo.addOverwritable();

    // Whatever happens below, what was written reaches the disk once, at the end.
    c.employees->beginRun();
    bool filesSynced = false;
    const auto flush = qScopeGuard([&] {
        c.employees->endRun();
        if (!filesSynced)
            c.templates->sync();
    });
    // The first finger's file is written on the writer's thread while the second one is on the
    // wire; the last one of an employee here, once the writer is done. So every file of an
    // employee is written, or its failure known, before the next employee is kept. Made after the
    // flush above, the writer is done before it.
    TemplateWriter writer(*c.templates, c.templateWaitNs);

    QSet<std::uint64_t> seen; // a user the terminal lists twice is kept once, as first listed
    for (const TerminalUser& u : users) {
        c.runPump();
        const auto next = qScopeGuard([&] { c.advanceGauge(1); });
        if (!TerminalUserRecord::fitsEmployeeId(std::int64_t(u.employeeId))) {
            c.line("UserIdSkipped", "Employee ID %s is outside 1 to 2147483647; skipped.", {number(u.employeeId)});
            continue;
        }
        if (seen.contains(u.employeeId))
            continue;
        seen.insert(u.employeeId);
        c.memo.overwrite(progress, c.text("BackupData5", "Backup employee:") + number(u.employeeId) + QLatin1Char('(') +
                                       u.name + QLatin1Char(')'));

        TerminalEmployee e;
        e.userid = qint64(u.employeeId);
        e.name = u.name;
        e.pwd = u.password;
        e.cardnum = u.card;
        e.mgFlag = u.admin;
        if (!c.employees->keepFromTerminal(e)) {
            c.line("BackupDbError", "The database refused employee %s: %s", {number(u.employeeId), c.employees->lastError()});
            return false;
        }
        const bool both = (u.fingers & 3) == 3;
        for (int finger = 1; finger <= 2; ++finger) {
            if ((u.fingers & (1 << (finger - 1))) == 0)
                continue;
            const bool inBackground = both && finger == 1;
            if (!DownloadTemplate(link, writer, u.employeeId, finger, terminalId, inBackground)) {
                c.line("BackupData10", "Backup fingerprints failed!");
                return false;
            }
        }
    }

    filesSynced = true;
    if (!c.templates->sync()) {
        c.line("BackupData10", "Backup fingerprints failed!");
        return false;
    }
    c.memo.overwrite(progress, c.stamped(c.text("BackupData6", "Backup complete!")));
    return true;
}
