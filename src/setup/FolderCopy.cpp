/*
 * Copies a program folder entry by entry and stops at the first failure, whose path and reason
 * come back in the CopyResult. CopyFolder checks source and destination, makes the target folder
 * and hands over to copyTree, which calls itself for folders and passes links and files to
 * copyLink and copyFile. Both of these build the new entry under a temporary name and rename it
 * into place, so an existing entry stays whole until its replacement is complete. Entries copied
 * before a failure stay where they are.
 */
#include "FolderCopy.h"

#include "SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CopyResult failure(const QString& path, const QString& reason)
{
    return CopyResult{false, path, reason};
}

// Reads errno, so it must run straight after the failed call, before another system call can
// change it.
QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The path with every existing part resolved (links included), for paths that may not exist yet.
QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    // Takes missing parts off the end until something exists: with only /opt there, /opt/a/b
    // leaves /opt, with a and b in missing. They are joined on again after the links in /opt are
    // resolved, since canonicalFilePath gives an empty string for a path that does not exist.
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            break;
        missing.prepend(existing.mid(slash + 1));
        existing = existing.left(slash);
    }
    QString out = QFileInfo(existing).canonicalFilePath();
    if (out.isEmpty())
        out = existing;
    for (const QString& part : missing)
        out = JoinFolder(out, part);
    return out;
}

// Both paths must already be resolved. The folder is compared with a closing slash, so /opt/app2
// does not count as inside /opt/app.
bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(JoinFolder(folder, QString()));
}

// An entry of the file system without following a final link.
bool entryExists(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isRealFolder(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Execute follows read for owner, group and others: rw-r--r-- becomes rwxr-xr-x, and rw-r-----
// becomes rwxr-x---.
QFile::Permissions withExecute(QFile::Permissions p)
{
    if (p & QFile::ReadOwner)
        p |= QFile::ExeOwner | QFile::ExeUser;
    if (p & QFile::ReadGroup)
        p |= QFile::ExeGroup;
    if (p & QFile::ReadOther)
        p |= QFile::ExeOther;
    return p;
}

// The temporary file lies in the target's own folder because rename cannot cross file systems.
QString temporaryTemplate(const QString& folder, const QString& name)
{
    return JoinFolder(folder, u'.' + name + QStringLiteral(".XXXXXX"));
}

CopyResult copyFile(const QString& from, const QString& to, bool executable)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return failure(from, in.errorString());
    const QFileInfo target(to);
    QTemporaryFile out(temporaryTemplate(target.path(), target.fileName()));
    if (!out.open())
        return failure(to, out.errorString());
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return failure(to, out.errorString());
    }
    // read gives an empty chunk both at the end and on an error, so only this check tells a whole
    // file from a cut one.
    if (in.error() != QFile::NoError)
        return failure(from, in.errorString());
    if (!out.flush())
        return failure(to, out.errorString());
    QFile::Permissions modes = in.permissions();
    if (executable)
        modes = withExecute(modes);
    if (!out.setPermissions(modes))
        return failure(to, out.errorString());
    out.close();
    if (!renameOver(out.fileName(), to))
        return failure(to, lastError());
    // Up to the rename, an early return lets QTemporaryFile delete the unfinished file. Now its
    // temporary name is gone and there is nothing left to remove.
    out.setAutoRemove(false);
    return CopyResult{true, {}, {}};
}

CopyResult copyLink(const QString& from, const QString& to)
{
    QByteArray linkTarget(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(from).constData(), linkTarget.data(), size_t(linkTarget.size()));
    if (n < 0 || n >= linkTarget.size())
        return failure(from, lastError());
    linkTarget.truncate(n);
    const QFileInfo target(to);
    // A free temporary name beside the place, then the same rename as for files.
    QString temporary;
    {
        QTemporaryFile name(temporaryTemplate(target.path(), target.fileName()));
        if (!name.open())
            return failure(to, name.errorString());
        temporary = name.fileName();
    }
    if (::symlink(linkTarget.constData(), QFile::encodeName(temporary).constData()) != 0)
        return failure(to, lastError());
    if (!renameOver(temporary, to)) {
        // Saved first, because unlink may overwrite errno.
        const QString reason = lastError();
        ::unlink(QFile::encodeName(temporary).constData());
        return failure(to, reason);
    }
    return CopyResult{true, {}, {}};
}

CopyResult copyTree(const QString& from, const QString& to, const CopyOptions& options, bool top)
{
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        const QString dst = JoinFolder(to, name);
        // A kept folder is skipped whole, so nothing new from the source gets into it. Below the
        // top level the same name is copied normally.
        if (top && options.keepExisting.contains(name) && entryExists(dst))
            continue;
        CopyResult r{true, {}, {}};
        // Links are tested first because isDir and isFile follow them and would describe the
        // link's target.
        if (e.isSymLink()) {
            r = copyLink(e.filePath(), dst);
        } else if (e.isDir()) {
            if (!isRealFolder(dst)) {
                if (entryExists(dst) || !QDir().mkdir(dst))
                    return failure(dst, QStringLiteral("cannot create the folder"));
            }
            r = copyTree(e.filePath(), dst, options, false);
        } else if (e.isFile()) {
            r = copyFile(e.filePath(), dst, top && name == options.executableName);
        } // sockets, pipes and devices are no part of a program folder
        if (!r.ok)
            return r;
    }
    return CopyResult{true, {}, {}};
}

} // namespace

CopyResult CopyFolder(const QString& source, const QString& destination, const CopyOptions& options)
{
    const QFileInfo src(source);
    if (src.isSymLink() || !src.isDir())
        return failure(source, QStringLiteral("not a folder"));
    const QString target = JoinFolder(destination, QDir(source).dirName());
    const QString realSource = src.canonicalFilePath();
    // This also catches a target that is the source itself: copying /a/b into /a gives /a/b again.
    if (isInside(resolvedPath(target), realSource))
        return failure(target, QStringLiteral("the destination is inside the source"));
    if (!isRealFolder(target) && !QDir().mkpath(target))
        return failure(target, QStringLiteral("cannot create the folder"));
    return copyTree(realSource, target, options, true);
}

QStringList ListSourceFiles(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return names.isEmpty() ? QStringList{QString()} : names;
}
