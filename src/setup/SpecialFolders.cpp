#include "SpecialFolders.h"

#include <QStandardPaths>

QString StandardSpecialFolders::path(Id id) const
{
    switch (id) {
    case Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case Programs:
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    }
    return {};
}

QString GetSpecialFolderPath(const SpecialFolders& folders, SpecialFolders::Id id)
{
    return folders.path(id);
}

QString JoinFolder(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}
