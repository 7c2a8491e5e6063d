/*
 * Writes the database's employees and their fingerprint templates to three files in the root of a
 * flash disk. BackupEmployeesToFlashDisk() turns away an unreadable or empty employee table, then
 * hands over to an Export, which feeds each employee to add() and through it to the file writers.
 * The writers go through their stages together: all are created, filled, finished, and only then
 * committed. A failure at any stage goes through failed(), which discards the scratch files still
 * there and writes the reason.
 */
#include "FlashEmployeeExport.h"

#include "FlashContext.h"
#include "FlashDisk.h"
#include "FlashUserRecord.h"
#include "TemplateFolder.h"
#include "TemplateRecord.h"
#include "TerminalEmployees.h"
#include "TransferFile.h"

#include <array>
#include <cstring>

namespace {

constexpr int kMaxFinger = 10;

// Indexes into kNames, m_files and the counts in run(), so all three must keep this order.
enum { Users, Templates, WideUsers, FileCount };

const std::array<const char*, FileCount> kNames {TransferFile::UsersName, TransferFile::TemplatesName,
                                                 TransferFile::WideUsersName};

// Good for one run(): the counters start at 0 here and are not reset.
class Export
{
public:
    explicit Export(const FlashDisk& disk, const FlashContext& c) : m_disk(disk), m_c(c) {}

    bool run()
    {
        m_folder = m_disk.openFolder(QString());
        if (!m_folder)
            return failed(errno);
        // Creating all the files first lets a disk that refuses them end the run before any
        // employee is read.
        for (int i = 0; i < FileCount; ++i)
            if (!m_files[i].create(m_folder.fd(), QLatin1String(kNames[i])))
                return failed(m_files[i].error());
        bool written = true;
        const bool read = m_c.transfer.employees->forEach([&](const TerminalEmployee& e) {
            m_c.transfer.runPump();
            // Kept outside the lambda because forEach's own result stands for the reading; a
            // failed write is reported apart from a database error.
            written = add(e);
            m_c.transfer.advanceGauge(1);
            return written;
        });
        if (!read) {
            m_c.line("RestoreDbError", "The employees could not be read: %s", {m_c.transfer.employees->lastError()});
            return false;
        }
        if (!written)
            return failed(firstError());
        // add() appends to both user files or counts nobody, so one number serves both.
        const std::array<int, FileCount> counts {m_users, m_templates, m_users};
        // Finishing flushes the data, so a full disk shows here, before the first file takes its
        // final name.
        for (int i = 0; i < FileCount; ++i)
            if (!m_files[i].finish(counts[i]))
                return failed(m_files[i].error());
        for (int i = 0; i < FileCount; ++i)
            if (!m_files[i].commit())
                return failed(m_files[i].error());
        // The new names reach the disk too.
        if (::fsync(m_folder.fd()) != 0)
            return failed(errno);
        return true;
    }

private:
    // False means a write failed and ends the run; an employee who is skipped returns true.
    bool add(const TerminalEmployee& e)
    {
        const TerminalUserFields fields = UserFieldsOf(e);
        TerminalUserDropped narrowLost, wideLost;
        const QByteArray narrow = FlashUserRecord::build(fields, false, *m_c.transfer.codePage, &narrowLost);
        const QByteArray wide = FlashUserRecord::build(fields, true, *m_c.transfer.codePage, &wideLost);
        // Both layouts refuse the same IDs, so testing the narrow record covers the wide one.
        if (narrow.isEmpty()) {
            m_c.line("UserIdSkipped", "Employee ID %s is outside 1 to 2147483647; skipped.", {QString::number(e.userid)});
            return true;
        }
        // A password can fit the wide field of 4 bytes and not the narrow one of 3; one line
        // covers either loss.
        if (narrowLost.any() || wideLost.any())
            m_c.line("UDiskDataNotWritten",
                     "The password or card number of employee %s does not fit the U disk files; it was written as none.",
                     {QString::number(e.userid)});
        if (!m_files[Users].append(narrow) || !m_files[WideUsers].append(wide))
            return false;
        ++m_users;
        QByteArray fingerTemplate;
        for (int finger = 1; finger <= kMaxFinger; ++finger) {
            // Without a template for this finger there is no record, and the next finger is tried.
            if (!m_c.transfer.templates->read(std::uint64_t(e.userid), finger, fingerTemplate))
                continue;
            if (!m_files[Templates].append(TemplateRecord::build(std::uint64_t(e.userid), finger, fingerTemplate)))
                return false;
            ++m_templates;
        }
        return true;
    }

    int firstError() const
    {
        for (const TransferFileWriter& f : m_files)
            if (f.error())
                return f.error();
        return 0;
    }

    // The error comes in as a value, so the unlinking in discard() cannot change it through errno.
    // 0 is shown as EIO.
    bool failed(int error)
    {
        for (TransferFileWriter& f : m_files)
            f.discard();
        m_c.line("UDiskBackupFailed", "Backup to the U disk failed: %s",
                 {QString::fromLocal8Bit(std::strerror(error ? error : EIO))});
        return false;
    }

    const FlashDisk& m_disk;
    const FlashContext& m_c;
    // Declared before m_files and so destroyed after them: the writers' destructors still unlink
    // scratch files through this descriptor.
    FileHandle m_folder;
    std::array<TransferFileWriter, FileCount> m_files;
    int m_users = 0;
    int m_templates = 0;
};

} // namespace

bool BackupEmployeesToFlashDisk(const FlashDisk& disk, const FlashContext& c)
{
    const int count = c.transfer.employees->count();
    if (count < 0) {
        c.resetMemo();
        c.line("RestoreDbError", "The employees could not be read: %s", {c.transfer.employees->lastError()});
        return false;
    }
    if (count == 0) {
        c.notice("Msg44", "There is no user in the database!");
        return false;
    }
    // The inner block ends the cursor's life before the closing lines are written.
    bool ok = false;
    {
        TransferCursor cursor(c.transfer);
        c.resetMemo();
        c.line("Msg45", "Backup the user to U disk...");
        c.transfer.resetGauge(count);
        ok = Export(disk, c).run();
    }
    if (!ok)
        return false;
    c.plainLine(c.text("Msg46", "Save the user to:") + disk.path(QString(), QLatin1String(TransferFile::UsersName)));
    c.plainLine(c.text("Msg46", "Save the user to:") + disk.path(QString(), QLatin1String(TransferFile::WideUsersName)));
    c.plainLine(c.text("Msg47", "Save the fingerprint template to:")
                + disk.path(QString(), QLatin1String(TransferFile::TemplatesName)));
    c.line("Msg48", "Backup the user to U disk successfully!");
    return true;
}
