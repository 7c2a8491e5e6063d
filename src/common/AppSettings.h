#pragma once

#include "LanguageFile.h"

#include <QString>

// The language font of section LanguageOptions.
struct TFontSet {
    QString FontName = QStringLiteral("MS Sans Serif");
    int FontSize = 9;
    int FontCharSet = 1;
};

// What start-up reads from "Chronex.ini" (section SYSCONTROL) and the language file.
struct AppSettings {
    QString language = QStringLiteral("English");
    QString company;           // SYSCONTROL/Company, else System/Company
    bool enableLog = false;    // SYSCONTROL/EnableLog non-zero
    QString connectionString;  // SYSCONTROL/DBConnection; empty means "Chronex.db" beside the program
    TFontSet fontSet;
    QString msgCaption1;       // Resource/MsgCaption1
    QString msgCaption2;       // Resource/MsgCaption2
    QString allText;           // System/All
    QString newDeptText;       // System/NewDept
    QString nameText;          // System/Name
};

inline constexpr const char* kSettingsFileName = "Chronex.ini";
inline constexpr const char* kSettingsSection = "SYSCONTROL";

QString SettingsFilePath(const QString& appDir);

// Whether a Language value names a language file beside the program (not empty, no path
// separator, no ".."); any other value gives the default language.
bool IsLanguageName(const QString& name);

// Reads the settings file (all defaults when it is missing) and the language-dependent texts.
AppSettings LoadSettings(const QString& appDir);
// The language-dependent part alone, as after a language switch; keeps the settings file's
// Company when it names one.
void LoadLanguageSettings(const QString& appDir, AppSettings& settings);

// Writes one key of section SYSCONTROL, keeping the rest of the file; the system's reason in
// *error when it fails.
bool WriteSetting(const QString& appDir, const QString& key, const QString& value, QString* error = nullptr);
