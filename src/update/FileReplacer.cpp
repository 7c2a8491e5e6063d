/*
 * Installs a set of downloaded files by renaming, so that either all of them end up in place or
 * the earlier state is put back. ReplaceFiles checks that every download exists, then handles the
 * files in list order and records each in a Step. When a rename fails, undo walks those records
 * backwards; when all succeed, the files set aside are deleted.
 */
#include "FileReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>

namespace {

// lstat does not follow symbolic links, so a name held by a dangling link counts as taken.
bool present(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A free name beside `target` for keeping the installed file until the update is complete.
QString asideName(const QString& target)
{
    QString name = target + QStringLiteral(".old");
    // With app.old and app.old1 both taken, the loop ends at app.old2.
    for (int i = 1; present(name); ++i)
        name = target + QStringLiteral(".old") + QString::number(i);
    return name;
}

struct Step {
    QString tmp;
    QString target;
    QString aside;   // empty when no file was installed under the target
    bool placed = false;
};

void undo(QList<Step>& steps, const RenameFile& rename)
{
    // Last step first, and within a step the new file leaves the target before the old one returns
    // to it.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (it->placed)
            rename(it->target, it->tmp);
        if (!it->aside.isEmpty())
            rename(it->aside, it->target);
    }
}

} // namespace

bool RenameInPlace(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool ReplaceFiles(const QString& appDir, const QList<UpdateFile>& files, const RenameFile& rename)
{
    // Checked before anything is renamed, so a missing download leaves the installation untouched.
    for (const UpdateFile& f : files)
        if (!QFileInfo(appDir + f.name + QStringLiteral(".tmp")).isFile())
            return false;

    QList<Step> steps;
    for (qsizetype i = 0; i < files.size(); ++i) {
        Step s;
        s.tmp = appDir + files[i].name + QStringLiteral(".tmp");
        s.target = appDir + files[i].target;
        // The mode is set on the ".tmp" file, so the new file already has it when it appears under
        // its target name.
        QFile::Permissions mode = QFile::permissions(s.tmp);
        if (present(s.target))
            mode = QFile::permissions(s.target);
        else if (i == 0)
            mode |= QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(s.tmp, mode);
        QDir().mkpath(QFileInfo(s.target).absolutePath());
        if (present(s.target)) {
            const QString aside = asideName(s.target);
            if (!rename(s.target, aside)) {
                undo(steps, rename);
                return false;
            }
            s.aside = aside;
        }
        // Recorded before the second rename: if that fails, undo still finds the aside name, and
        // placed is false, so only the old file is moved back.
        steps << s;
        if (!rename(s.tmp, s.target)) {
            undo(steps, rename);
            return false;
        }
        steps.last().placed = true;
    }
    // A file that cannot be removed here does not change the result; the next update picks another
    // aside name.
    for (const Step& s : steps)
        if (!s.aside.isEmpty())
            QFile::remove(s.aside);
    return true;
}
