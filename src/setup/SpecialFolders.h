#pragma once

#include <QString>

// The user's folders that receive the installer's shortcuts, behind an interface so tests put
// them in a temporary folder.
class SpecialFolders
{
public:
    enum Id { Desktop = 0, Programs = 2 };
    virtual ~SpecialFolders() = default;
    // The folder's path without a trailing "/", empty when unknown.
    virtual QString path(Id id) const = 0;
};

// The desktop folder and the applications folder of the menus (program groups are sub-folders
// there), as the desktop environment names them.
class StandardSpecialFolders final : public SpecialFolders
{
public:
    QString path(Id id) const override;
};

QString GetSpecialFolderPath(const SpecialFolders& folders, SpecialFolders::Id id);

// folder + "/" + name, without doubling the "/" of a root.
QString JoinFolder(const QString& folder, const QString& name);
