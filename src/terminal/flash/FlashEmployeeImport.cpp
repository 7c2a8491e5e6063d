/*
 * Reads employees and fingerprint templates from a flash disk into the database and the template
 * files. RestoreEmployeesFromFlashDisk() visits the root and then the device folders, and
 * readFolder() picks the files to read in each. Both file readers open through startFile() and
 * then take as many records as the file's header announces, stopping at the first one that cannot
 * be used. One beginRun()/endRun() pair spans all folders.
 */
#include "FlashEmployeeImport.h"

#include "FlashContext.h"
#include "FlashDisk.h"
#include "FlashEmployees.h"
#include "FlashUserRecord.h"
#include "TemplateFolder.h"
#include "TemplateRecord.h"
#include "TransferFile.h"

#include <QStringList>

namespace {

constexpr int kMaxFinger = 10;

// Opens the reader of a file and writes its first lines; false (with the line that says so)
// when the file does not pass the size check.
bool startFile(const FlashDisk::File& file, TransferFileReader& reader, const char* key, const char* text,
               const FlashContext& c)
{
    c.plainLine(file.path);
    c.line(QLatin1Char(' ') + c.text(key, text));
    if (reader.start()) {
        c.transfer.resetGauge(reader.count());
        return true;
    }
    c.plainLine(c.text("Msg54", FlashText::BadFile));
    return false;
}

bool badFile(const FlashContext& c)
{
    c.plainLine(c.text("Msg54", FlashText::BadFile));
    return false;
}

// True when every announced record was read, even if the database refused some. Employees kept
// before a bad record are not taken back.
bool readUserFile(const FlashDisk::File& file, bool wide, const FlashContext& c)
{
    TransferFileReader reader(file.handle.fd(), FlashUserRecord::recordSize(wide));
    if (!startFile(file, reader, "Msg56", "Read user information...", c))
        return false;
    int success = 0;
    // The count comes from the header, not from the file size: with 5 announced and 3 present, the
    // fourth next() returns null and the file ends as bad.
    for (int i = 0; i < reader.count(); ++i) {
        c.transfer.runPump();
        const char* bytes = reader.next();
        if (!bytes)
            return badFile(c);
        const auto user = FlashUserRecord::parse(reinterpret_cast<const std::uint8_t*>(bytes), wide,
                                                 *c.transfer.codePage);
        // The ID arrives as 40 bits, so a first byte of 1 already means at least 4294967296. Such
        // a value ends the whole file, not just the record.
        if (user.employeeId > std::uint64_t(TerminalUserRecord::MaxEmployeeId))
            return badFile(c);
        const TerminalEmployee employee {qint64(user.employeeId), user.name, user.password, user.card, user.admin};
        // A row the database refuses is left out; the count tells.
        if (c.flashEmployees->keepFromFlashDisk(employee))
            ++success;
        c.transfer.advanceGauge(1);
    }
    c.line("Msg57", "User number:%d ; Success:%d", {QString::number(reader.count()), QString::number(success)});
    return true;
}

void readTemplateFile(const FlashDisk::File& file, const FlashContext& c)
{
    TransferFileReader reader(file.handle.fd(), TemplateRecord::Size);
    if (!startFile(file, reader, "Msg58", "Read fingerprint template...", c))
        return;
    int success = 0;
    for (int i = 0; i < reader.count(); ++i) {
        c.transfer.runPump();
        const char* bytes = reader.next();
        const auto record = bytes ? TemplateRecord::parse(bytes, TemplateRecord::Size) : std::nullopt;
        // A record cut short, one that does not parse and one with too large an ID all end the
        // file; templates written before it stay.
        if (!record || record->employeeId > std::uint64_t(TerminalUserRecord::MaxEmployeeId)) {
            badFile(c);
            return;
        }
        // A finger the program has no file name for is left out and not counted.
        if (record->finger >= 1 && record->finger <= kMaxFinger
            && c.transfer.templates->write(record->employeeId, record->finger, record->fingerTemplate))
            ++success;
        c.transfer.advanceGauge(1);
    }
    c.line("Msg59", "Fingerprint template number:%d ; Success:%d",
           {QString::number(reader.count()), QString::number(success)});
}

// The employee files of one folder; true when it had one.
bool readFolder(const FlashDisk& disk, const QString& folder, const FlashContext& c)
{
    // "found" means a user file could be opened, "read" that the narrow one was read to its end.
    // The wide file is tried only without the latter.
    bool found = false;
    bool read = false;
    if (auto users = disk.openFile(folder, QLatin1String(TransferFile::UsersName))) {
        found = true;
        read = readUserFile(*users, false, c);
    }
    if (!read) {
        if (auto users = disk.openFile(folder, QLatin1String(TransferFile::WideUsersName))) {
            found = true;
            readUserFile(*users, true, c);
        }
    }
    // Templates need only a user file that opened; they are read even when its records turned out
    // bad.
    if (found) {
        if (auto templates = disk.openFile(folder, QLatin1String(TransferFile::TemplatesName)))
            readTemplateFile(*templates, c);
    }
    return found;
}

} // namespace

bool RestoreEmployeesFromFlashDisk(const FlashDisk& disk, const FlashContext& c)
{
    TransferCursor cursor(c.transfer);
    // The empty name stands for the root, which is read first.
    QStringList folders {QString()};
    for (const DeviceFolder& folder : disk.deviceFolders())
        folders.append(folder.name);
    c.resetMemo();
    bool found = false;
    c.flashEmployees->beginRun();
    // readFolder() stands left of the ||; the other way round, the first folder with a file would
    // keep the later ones from being read.
    for (const QString& folder : folders)
        found = readFolder(disk, folder, c) || found;
    c.flashEmployees->endRun();
    c.transfer.templates->sync();
    if (!found)
        c.notice("Msg43", FlashText::NoUserFile);
    // The callback is optional, and runs even when no file was found.
    if (c.employeesChanged)
        c.employeesChanged();
    return found;
}
