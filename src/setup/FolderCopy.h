#pragma once

#include <QString>
#include <QStringList>

// The copy of an edition's program folder into the install folder.
struct CopyOptions {
    // Entries at the top of the copied folder that the site makes or changes (its database,
    // settings, templates, logs): when one exists already it is kept as it is.
    QStringList keepExisting;
    // The program at the top of the copied folder: made executable wherever its read bits allow,
    // also when the media keeps no file modes.
    QString executableName;
};

struct CopyResult {
    bool ok = false;
    QString failedPath;  // the entry that could not be copied
    QString reason;
};

// Copies the source folder, with everything in it, into the destination folder (as
// destination/<source folder's name>), creating missing folders and replacing existing files.
// Each file is written under a temporary name beside its place and renamed into it, with the
// source's file modes. Symbolic links are copied as links, never followed; other special files
// are left out. A destination inside the source folder is refused.
CopyResult CopyFolder(const QString& source, const QString& destination, const CopyOptions& options = {});

// The names of the files (not folders) at the top of a folder. A folder without files, or a
// missing one, gives one empty name, so the progress display always has a line to show.
QStringList ListSourceFiles(const QString& folder);
