#include "AppSettings.h"

#include "IniFile.h"

bool IsLanguageName(const QString& name)
{
    // The name of a file beside the program: no way out of the program folder.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QLatin1String(".."));
}

QString SettingsFilePath(const QString& appDir)
{
    // Plain concatenation: appDir has to end in "/".
    return appDir + QLatin1String(kSettingsFileName);
}

namespace {

// Blanks around the number are accepted: " 12 " gives 12, while "12pt" and empty text give the
// fallback.
int intOr(const QString& text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

void LoadLanguageSettings(const QString& appDir, AppSettings& s)
{
    const IniFile ini = IniFile::load(SettingsFilePath(appDir));
    const LanguageFile lang(appDir, s.language);
    // A size or character set that is not a number falls back to the defaults rather than
    // leaving the font undefined.
    s.fontSet.FontName = lang.text("LanguageOptions", "FontName", "MS Sans Serif");
    s.fontSet.FontSize = intOr(lang.text("LanguageOptions", "FontSize", "9"), 9);
    s.fontSet.FontCharSet = intOr(lang.text("LanguageOptions", "FontCharSet", "1"), 1);
    s.msgCaption1 = lang.text("Resource", "MsgCaption1", "Prompt Information");
    s.msgCaption2 = lang.text("Resource", "MsgCaption2", "Please Confirm...");
    s.company = ini.value(kSettingsSection, "Company", QString());
    // An empty Company entry counts as missing, so the language file's text is used.
    if (s.company.isEmpty())
        s.company = lang.text("System", "Company", "Head office");
    s.allText = lang.text("System", "All", "All");
    s.newDeptText = lang.text("System", "NewDept", "New dept");
    s.nameText = lang.text("System", "Name", "Name");
}

AppSettings LoadSettings(const QString& appDir)
{
    AppSettings s;
    const IniFile ini = IniFile::load(SettingsFilePath(appDir));
    s.language = ini.value(kSettingsSection, "Language", QString());
    if (!IsLanguageName(s.language))
        s.language = QStringLiteral("English");
    s.enableLog = intOr(ini.value(kSettingsSection, "EnableLog", "0"), 0) != 0;
    s.connectionString = ini.value(kSettingsSection, "DBConnection", QString());
    LoadLanguageSettings(appDir, s);
    return s;
}

bool WriteSetting(const QString& appDir, const QString& key, const QString& value, QString* error)
{
    return IniFile::writeValue(SettingsFilePath(appDir), kSettingsSection, key, value, error);
}
