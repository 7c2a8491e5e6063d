#include "AppTexts.h"

AppTexts::AppTexts(const QString& appDir) : m_appDir(appDir), m_file(appDir, QStringLiteral("English")) {}

void AppTexts::load()
{
    m_settings = LoadSettings(m_appDir);
    m_file.setLanguage(m_settings.language);
}

void AppTexts::setLanguage(const QString& language)
{
    m_settings.language = language;
    m_file.setLanguage(language);
    LoadLanguageSettings(m_appDir, m_settings);
}

QString AppTexts::text(const QString& section, const QString& key, const QString& defaultText) const
{
    return m_file.text(section, key, defaultText);
}

QString AppTexts::commText(const char* key, const char* defaultText) const
{
    return text(QStringLiteral("CommResource"), QLatin1String(key), QString::fromUtf8(defaultText));
}

QString AppTexts::resourceText(const char* key, const char* defaultText) const
{
    return text(QStringLiteral("Resource"), QLatin1String(key), QString::fromUtf8(defaultText));
}

QString AppTexts::versionText() const
{
    return text(QStringLiteral("FrmMain"), QStringLiteral("L_Version.Caption"), QStringLiteral("Version")) + u' '
           + QStringLiteral(CHRONEX_VERSION_TEXT);
}
