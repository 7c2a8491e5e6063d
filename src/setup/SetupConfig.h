#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The installer media, relative to the installer's own folder:
//   config/Setup.ini        what to install (section Application)
//   config/Language.alp     the installer's texts, one section per offered language
//   config/<picture>        the picture of a language button
//   ProgramFile/<edition>/  the program folder that is copied
namespace SetupMedia {
QString setupIniPath(const QString& appDir);
QString languageFilePath(const QString& appDir);
QString configFolder(const QString& appDir);
QString editionFolder(const QString& appDir, const QString& edition);
} // namespace SetupMedia

// Section Application of config/Setup.ini, every value trimmed.
struct SetupConfig {
    QString name = QStringLiteral("Setup");          // program title
    QString language = QStringLiteral("中文");        // texts shown before a language is chosen
    QString standardEdition = QStringLiteral("SimpleEdition");
    QString standardFileName = QStringLiteral("Ferrow.exe");
    QString standardConfigName = QStringLiteral("Quillet.dat");
    QString standardItemName = QStringLiteral("SYSCONTROL");
};

// The installer's settings; nothing when config/Setup.ini is missing or when the edition, program
// or settings-file name is not a single path component (such media cannot be installed safely).
std::optional<SetupConfig> ReadSetupConfig(const QString& appDir);

// What the site makes or changes in its program folder and an install over it keeps: the
// settings file, the database (with its write-ahead files), the templates and the logs.
QStringList SiteKeptEntries(const SetupConfig& config);
