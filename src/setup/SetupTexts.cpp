#include "SetupTexts.h"

#include "IniFile.h"
#include "LanguageFile.h"
#include "SetupConfig.h"

#include <QFileInfo>

QString SetupTexts::filePath() const
{
    return SetupMedia::languageFilePath(m_appDir);
}

bool SetupTexts::exists() const
{
    return QFileInfo(filePath()).isFile();
}

QStringList SetupTexts::languages() const
{
    if (!exists())
        return {};
    return IniFile::load(filePath()).sections();
}

QString SetupTexts::text(const QString& language, const QString& key, const QString& defaultText) const
{
    if (!exists())
        return defaultText;
    const IniFile ini = IniFile::load(filePath());
    const QString value = LanguageFile::cut(ini.value(language, key).value_or(defaultText), kMaxChars);
    const QString result = LanguageFile::expandEscapes(value);
    return result.isEmpty() ? defaultText : result;
}
