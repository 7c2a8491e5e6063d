#include "Shortcuts.h"

#include "DesktopEntry.h"
#include "SpecialFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kExtension = QStringLiteral(".desktop");
}

bool CreateProgramGroup(const SpecialFolders& folders, const QString& groupName)
{
    const QString programs = GetSpecialFolderPath(folders, SpecialFolders::Programs);
    if (programs.isEmpty())
        return false;
    // The applications folder itself may not exist yet on a new account.
    return QDir().mkpath(JoinFolder(programs, groupName));
}

QString FolderOfPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

bool CreateShortcut(const QString& target, const QStringList& arguments, const QString& linkPath,
                    const QString& description)
{
    if (!linkPath.endsWith(kExtension, Qt::CaseInsensitive))
        return false;
    const QString fileName = QFileInfo(linkPath).fileName();
    const QString name = fileName.left(fileName.size() - kExtension.size());
    const QByteArray text = DesktopEntryText(name, description, target, arguments, FolderOfPath(target)).toUtf8();
    QSaveFile f(linkPath);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(text) != text.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool CreateDesktopShortcut(const SpecialFolders& folders, const QString& target, const QString& linkFileName,
                           const QString& description)
{
    const QString desktop = GetSpecialFolderPath(folders, SpecialFolders::Desktop);
    if (desktop.isEmpty())
        return false;
    const QString link = JoinFolder(desktop, linkFileName);
    if (!CreateShortcut(target, {}, link, description))
        return false;
    // File managers start a launcher on the desktop only when it is executable.
    QFile::setPermissions(link, QFile::permissions(link) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return true;
}

bool CreateProgramGroupShortcut(const SpecialFolders& folders, const QString& groupName, const QString& target,
                                const QString& linkFileName, const QString& description)
{
    const QString programs = GetSpecialFolderPath(folders, SpecialFolders::Programs);
    if (programs.isEmpty())
        return false;
    return CreateShortcut(target, {}, JoinFolder(JoinFolder(programs, groupName), linkFileName), description);
}
