#pragma once

#include <QString>

// The program folder ("AppDir"): the folder of the executable, always ending in "/".
QString ProgramFolder();
// Appends "/" when missing.
QString WithTrailingSlash(const QString& folder);
// Creates "Template" and "Log" in the program folder when missing; false when one cannot be made,
// with the folder's name and the system's reason.
bool EnsureAppFolders(const QString& appDir, QString* failedFolder = nullptr, QString* error = nullptr);
