#pragma once

#include <QString>
#include <QStringList>

class SpecialFolders;

// The installer's shortcuts: desktop entries on the user's desktop and in a program group (a
// sub-folder of the menus' applications folder). None of them shows a message.

// Creates the program group's folder; an existing folder is no error. False when it cannot be made.
bool CreateProgramGroup(const SpecialFolders& folders, const QString& groupName);

// Writes a desktop entry at linkPath that starts target with the arguments in target's own
// folder. The link path must end in ".desktop" (any letter case); otherwise nothing is written.
// The entry's name is the link file's name without its extension. False when nothing was written.
bool CreateShortcut(const QString& target, const QStringList& arguments, const QString& linkPath,
                    const QString& description);

// linkFileName is a file name ending in ".desktop".
bool CreateDesktopShortcut(const SpecialFolders& folders, const QString& target, const QString& linkFileName,
                           const QString& description);
bool CreateProgramGroupShortcut(const SpecialFolders& folders, const QString& groupName, const QString& target,
                                const QString& linkFileName, const QString& description);

// The folder part of a path: up to and including its last "/".
QString FolderOfPath(const QString& path);
