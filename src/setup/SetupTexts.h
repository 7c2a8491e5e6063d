#pragma once

#include <QString>
#include <QStringList>

// The installer's texts: config/Language.alp of the media (UTF-16 INI), one section per offered
// language, each holding every text of the installer. Lookups follow the program's language
// rules (the \r\n escape, a missing or empty value gives the default) with values cut to 511
// characters. The file is read anew for each lookup.
class SetupTexts
{
public:
    SetupTexts() = default;
    explicit SetupTexts(const QString& appDir) : m_appDir(appDir) {}

    QString filePath() const;
    bool exists() const;
    // The section names in file order: the languages on offer.
    QStringList languages() const;
    QString text(const QString& language, const QString& key, const QString& defaultText) const;

    static constexpr int kMaxChars = 511;

private:
    QString m_appDir;
};
