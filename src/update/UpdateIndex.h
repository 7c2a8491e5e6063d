#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The server's version file "Update.ini": section NewVersion (key Version), section FileList
// (key=file name lines in order; the first entry is the new main program) and section SHA256
// (file name=SHA-256 of that file in hexadecimal), signed as a whole by "Update.ini.sig".
struct UpdateFile {
    QString name;   // as listed: the address below the server's base and the download's ".tmp" name
    QString target; // the installed file it replaces, relative to the program folder
    QByteArray sha256; // 32 bytes, empty when the file has no digest
};

struct FileList {
    QList<UpdateFile> files;
    bool ok = false;
    QString refusedName; // the entry that made the list unusable, empty when the list is empty
};

inline constexpr const char* kUpdateIndexName = "Update.ini";
inline constexpr const char* kUpdateSignatureName = "Update.ini.sig";

// NewVersion/Version, empty when missing.
QString LatestVersion(const QByteArray& updateIni);

// The file list of a version file. The first entry replaces `mainProgName`, every other entry
// the file of its own name. Refused (ok false): an empty list; a name that could leave the program
// folder (absolute, "..", empty parts) or names a folder; a name listed twice or two entries replacing one file; a
// malformed digest; and, when `requireDigests`, an entry without a digest.
FileList ReadFileList(const QByteArray& updateIni, const QString& mainProgName, bool requireDigests);

// A listed name that stays inside the program folder: relative, no "." or ".." part, no empty part.
bool IsSafeListedName(const QString& name);
