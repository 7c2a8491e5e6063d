#include "SetupTexts.h"

#include "IniFile.h"
#include "LanguageFile.h"
#include "LanguageLookups.h"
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
    if (!exists()) {
        NoteLanguageLookup(filePath(), language, key, defaultText, false);
        return defaultText;
    }
    const IniFile ini = IniFile::load(filePath());
    const std::optional<QString> raw = ini.value(language, key);
    NoteLanguageLookup(filePath(), language, key, defaultText, raw.has_value());
    const QString value = LanguageFile::cut(raw.value_or(defaultText), kMaxChars);
    const QString result = LanguageFile::expandEscapes(value);
    return result.isEmpty() ? defaultText : result;
}
