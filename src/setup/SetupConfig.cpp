/*
 * Builds the paths of the install media and reads Setup.ini into a SetupConfig. appDir has to end
 * with a slash, since names are appended directly: /media/ gives /media/config/Setup.ini. When
 * ReadSetupConfig returns nothing, FormCreate shows a notice and ends the installer.
 */
#include "SetupConfig.h"

#include "IniFile.h"
#include "SetupNames.h"

#include <QFileInfo>

namespace SetupMedia {
QString configFolder(const QString& appDir)
{
    return appDir + QStringLiteral("config/");
}
QString setupIniPath(const QString& appDir)
{
    return configFolder(appDir) + QStringLiteral("Setup.ini");
}
QString languageFilePath(const QString& appDir)
{
    return configFolder(appDir) + QStringLiteral("Language.alp");
}
QString editionFolder(const QString& appDir, const QString& edition)
{
    return appDir + QStringLiteral("ProgramFile/") + edition;
}
} // namespace SetupMedia

std::optional<SetupConfig> ReadSetupConfig(const QString& appDir)
{
    const QString path = SetupMedia::setupIniPath(appDir);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const IniFile ini = IniFile::load(path);
    if (!ini.exists())
        return std::nullopt;
    const QString section = QStringLiteral("Application");
    SetupConfig c;
    // The field's present value is the default, so a missing key keeps what SetupConfig starts
    // with.
    const auto read = [&](const char* key, QString& field) { field = ini.value(section, QLatin1String(key), field).trimmed(); };
    read("Name", c.name);
    read("Language", c.language);
    read("StandardEdition", c.standardEdition);
    read("StandardFileName", c.standardFileName);
    read("StandardConfigName", c.standardConfigName);
    read("StandardItemName", c.standardItemName);
    // These values are joined to folder paths, so each has to be a single name.
    for (const QString* name : {&c.standardEdition, &c.standardFileName, &c.standardConfigName})
        if (!IsOnePathComponent(*name))
            return std::nullopt;
    return c;
}

// The -wal and -shm files are SQLite's companions to the database and are listed with it. copyTree
// compares these names exactly.
QStringList SiteKeptEntries(const SetupConfig& config)
{
    return {config.standardConfigName, QStringLiteral("Chronex.db"), QStringLiteral("Chronex.db-wal"),
            QStringLiteral("Chronex.db-shm"), QStringLiteral("Template"), QStringLiteral("Log")};
}
