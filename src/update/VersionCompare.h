#pragma once

#include <QString>

// Version texts such as "1.0.0.10" compared part by part as numbers: a missing part counts as 0
// ("1.2" equals "1.2.0.0"), and a part that is not a number is compared with its counterpart as
// text. Text order would rank 1.0.0.9 above 1.0.0.10 and offer an older server version as new.
// Returns < 0, 0 or > 0.
int CompareVersions(const QString& a, const QString& b);

// True when the server's latest version is newer than the installed one. An installed program
// without a version is older than any latest version; an empty latest version is never newer.
bool IsNewerVersion(const QString& installed, const QString& latest);
