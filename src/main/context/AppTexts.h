#pragma once

#include "AppSettings.h"
#include "LanguageFile.h"

#include <QString>

// The settings file's values and the texts of the current language: every text a user sees is
// looked up here as (section, key, built-in default), and the message-box captions come from
// the same language.
class AppTexts
{
public:
    explicit AppTexts(const QString& appDir);

    // Reads the settings file and the language it names (start-up).
    void load();
    // Another language file: its texts, font, captions and fixed texts. The company stays the
    // settings file's when it names one.
    void setLanguage(const QString& language);

    QString language() const { return m_settings.language; } // FLanguage
    const LanguageFile& file() const { return m_file; }
    const AppSettings& settings() const { return m_settings; }
    AppSettings& settings() { return m_settings; }

    QString text(const QString& section, const QString& key, const QString& defaultText) const;
    // Section CommResource: the texts of terminal work.
    QString commText(const char* key, const char* defaultText) const;
    // Section Resource: messages.
    QString resourceText(const char* key, const char* defaultText) const;
    // The version line of the main window: FrmMain/L_Version.Caption and the program's version.
    QString versionText() const;

    QString msgCaption1() const { return m_settings.msgCaption1; } // notices
    QString msgCaption2() const { return m_settings.msgCaption2; } // questions

private:
    QString m_appDir;
    AppSettings m_settings;
    LanguageFile m_file;
};
