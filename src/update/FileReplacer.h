#pragma once

#include "UpdateIndex.h"

#include <QList>
#include <QString>

#include <functional>

// Moves one file to another name, failing when that cannot be done (the file system's rename).
using RenameFile = std::function<bool(const QString& from, const QString& to)>;
bool RenameInPlace(const QString& from, const QString& to);

// Puts the downloaded files (each listed name + ".tmp" in the program folder) in place of the
// installed ones (each entry's target), reversibly: every installed file is first moved aside and
// kept until all new files are in place; the new file takes the old one's permissions (a new main
// program is executable even when none was installed). On any failure every step is undone, the
// old files are back and the downloads are ".tmp" files again; false is returned.
bool ReplaceFiles(const QString& appDir, const QList<UpdateFile>& files, const RenameFile& rename = RenameInPlace);
