/*
 * Gathers the updater's settings from its own client file, the main program's file version and the
 * application settings.
 */
#include "UpdateSettings.h"

#include "FileVersion.h"
#include "IniFile.h"

UpdateSettings LoadUpdateSettings(const QString& appDir)
{
    UpdateSettings s;
    const IniFile client = IniFile::load(appDir + QLatin1String(kUpdateClientFileName));
    s.serverUrl = client.value(QStringLiteral("Server"), QStringLiteral("URL"), QString());
    s.mainProg.Name = client.value(QStringLiteral("Server"), QStringLiteral("MainProgName"), QString());
    // Without a name the path would be the folder itself; the version then stays empty.
    if (!s.mainProg.Name.isEmpty())
        s.mainProg.Version = FileVersionText(appDir + s.mainProg.Name);
    const AppSettings app = LoadSettings(appDir);
    s.mainProg.Language = app.language;
    s.fontSet = app.fontSet;
    return s;
}
