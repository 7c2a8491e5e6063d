#include "EmployeeRestore.h"

#include "TemplateFolder.h"
#include "TemplateTransfer.h"
#include "TerminalEmployees.h"
#include "TerminalLink.h"
#include "TerminalUserRecord.h"
#include "TransferCommands.h"
#include "TransferContext.h"

#include <QVector>

namespace {

// One batch of user records waiting to be sent.
class RestoreBatch
{
public:
    RestoreBatch(TerminalLink& link, std::uint64_t terminalId, TransferContext& c, int progress)
        : m_link(link), m_terminalId(terminalId), m_c(c), m_progress(progress)
    {
    }

    void add(qint64 id, const QByteArray& record)
    {
        m_ids.append(id);
        m_records += record;
    }
    int size() const { return int(m_ids.size()); }

    // Sends the batch, then the templates of each user it accepted. False ends the restore.
    bool send()
    {
        const int n = size();
        std::uint16_t mask = UploadMaskAllOk;
        const bool ok = UploadUserBatch(m_link, m_terminalId, m_records, n, mask);
        m_records.clear();
        const QVector<qint64> ids = std::exchange(m_ids, {});
        if (!ok) {
            m_c.line("RestoreData7", "Restore employee information failure.");
            return false;
        }
        // Only the mask's bits count; every batch is shorter than 16 users.
        for (int i = 0; i < n; ++i) {
            const qint64 id = ids.at(i);
            const QString failed = m_c.text("RestoreData7", "Restore employee information failure") +
                                   QLatin1Char('(') + QString::number(id) + QLatin1Char(')');
            if (!UserAccepted(mask, i)) {
                m_c.line(failed);
                continue;
            }
            m_c.memo.overwrite(m_progress, m_c.text("RestoreData4", "Restoring employee:") + QString::number(id));
            if (!UploadTemplate(m_link, *m_c.templates, std::uint64_t(id), 1, m_terminalId) ||
                !UploadTemplate(m_link, *m_c.templates, std::uint64_t(id), 2, m_terminalId)) {
                m_c.line(failed);
                return false;
            }
        }
        return true;
    }

private:
    TerminalLink& m_link;
    std::uint64_t m_terminalId;
    TransferContext& m_c;
    int m_progress;
    QVector<qint64> m_ids;
    QByteArray m_records;
};

} // namespace

bool RestoreEmployees(TerminalLink& link, std::uint64_t terminalId, TransferContext& c)
{
    c.line("RestoreData2", "Restore employee and fingerprint information...");
    const int progress = c.memo.addOverwritable();
    const bool wide = link.CurrentTerminal.WideNames;
    const int batchSize = TerminalUserRecord::batchSize(wide);

    const int rows = c.employees->count();
    if (rows < 0) {
        c.line("RestoreDbError", "The employees could not be read: %s", {c.employees->lastError()});
        return false;
    }
    if (rows == 0) {
        if (c.notice)
            c.notice(c.text("RestoreData3", "No employee information in the database. "));
        return true;
    }

    const int maximum = rows + 6;
    int position = 0;
    c.resetGauge(maximum);
    RestoreBatch batch(link, terminalId, c, progress);
    bool sent = true;
    const bool read = c.employees->forEach([&](const TerminalEmployee& e) {
        c.runPump();
        ++position;
        c.advanceGauge(1);
        if (!TerminalUserRecord::fitsEmployeeId(e.userid)) {
            c.line("UserIdSkipped", "Employee ID %s is outside 1 to 2147483647; skipped.", {QString::number(e.userid)});
            return true;
        }
        TerminalUserDropped dropped;
        batch.add(e.userid, TerminalUserRecord::build(UserFieldsOf(e), wide, *c.codePage, &dropped));
        if (dropped.any())
            c.line("UserDataNotSent",
                   "The password or card number of employee %s does not fit a terminal user; it was sent as none.",
                   {QString::number(e.userid)});
        if (batch.size() == batchSize)
            sent = batch.send();
        return sent;
    });
    if (!sent)
        return false;
    if (!read) {
        c.line("RestoreDbError", "The employees could not be read: %s", {c.employees->lastError()});
        return false;
    }
    if (batch.size() > 0 && !batch.send())
        return false;

    c.advanceGauge(maximum - position);
    c.memo.overwrite(progress, c.stamped(c.text("RestoreData6", "Data restoration complete!")));
    return true;
}
