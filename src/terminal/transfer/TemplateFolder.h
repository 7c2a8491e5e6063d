#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cstdint>

// The template files of the program folder ("Template/<ID>_<finger - 1>.vtp") as the terminal
// transfers see them: 338-byte terminal templates in, the same out.
//
// A write goes to a file without a name that is named when whole, or to a scratch file beside the
// target ("<name>.part") renamed over it, so a failed write leaves the old file whole and a reader
// never sees half a file. The writes are not flushed to the disk one by one: sync() flushes all of
// them at once, at the end of an operation.
class TemplateFolder
{
public:
    explicit TemplateFolder(QString appDir);
    virtual ~TemplateFolder() = default;

    QString fileName(std::uint64_t employeeId, int finger) const;

    // Replaces the file of a finger; false when the template is not 338 bytes or the file
    // could not be written (the old one then stays).
    virtual bool write(std::uint64_t employeeId, int finger, const QByteArray& fingerTemplate);
    // False for a missing file and for one that is not a well-formed template file.
    virtual bool read(std::uint64_t employeeId, int finger, QByteArray& fingerTemplate) const;
    // Flushes what was written since the last call; true when there was nothing to flush. It ends
    // an operation: the next write looks for scratch files again.
    virtual bool sync();

private:
    QString m_appDir;
    QByteArray m_folder;         // the Template folder, once made
    bool m_namelessFiles = true; // written nameless (O_TMPFILE) until the file system refuses
    bool m_scratchListed = false;
    QSet<QByteArray> m_scratchLeft; // scratch files ended writes left, listed at an operation's first write
    bool m_unsynced = false;
};
