#pragma once

#include <QString>

// The texts of one language file ("<AppDir><Language>.lng"), looked up as (section, key, built-in
// default). The file is re-read whenever it changes on disk, so an edit takes effect at the next
// lookup. Rules:
//  - a missing file gives every default unchanged;
//  - a value is cut to 599 characters (never inside a surrogate pair);
//  - the four characters \r\n stand for a line break, except at the very start of a value;
//  - a missing key or an empty result gives the default.
class LanguageFile
{
public:
    LanguageFile() = default;
    LanguageFile(const QString& appDir, const QString& language);

    void setAppDir(const QString& appDir) { m_appDir = appDir; }
    void setLanguage(const QString& language) { m_language = language; }
    QString appDir() const { return m_appDir; }
    QString language() const { return m_language; }
    QString filePath() const;
    // The longest value kept (the companion programs keep fewer characters than the main one).
    void setMaxChars(int maxChars) { m_maxChars = maxChars; }

    QString text(const QString& section, const QString& key, const QString& defaultText) const;

    // The escape rule alone (exposed for the updater and tests).
    static QString expandEscapes(const QString& value);
    // Cuts to at most maxChars UTF-16 units without splitting a surrogate pair.
    static QString cut(const QString& value, int maxChars);

    static constexpr int kMaxChars = 599;

private:
    QString m_appDir;
    QString m_language = QStringLiteral("English");
    int m_maxChars = kMaxChars;
};

// Base names of the "*.lng" files in a folder, sorted by name.
QStringList ListLanguageFiles(const QString& appDir);
