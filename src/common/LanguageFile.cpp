/*
 * Finds the text for a section and key in a language file and falls back on the caller's built-in
 * text. A lookup goes through a process-wide cache of parsed files under one mutex, reports itself
 * to the lookup recorders, then cuts the text and expands its line breaks. The lister returns
 * names in the form that the path builder takes back.
 */
#include "LanguageFile.h"

#include "IniFile.h"
#include "LanguageLookups.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace {

// Parsed files, keyed by path and refreshed when size or modification time change. Lookups
// happen a few hundred times per window, so parsing the file each time would be wasteful.
struct CachedFile {
    // No existing file has size -1, so a freshly made entry fails the comparison in text() and is
    // loaded on first use.
    qint64 size = -1;
    QDateTime modified;
    IniFile ini;
};

// Guards the map and the parsed files in it; hold it for as long as a reference to an entry is in
// use.
QMutex g_cacheMutex;
std::map<QString, CachedFile>& cache()
{
    static std::map<QString, CachedFile> c;
    return c;
}

} // namespace

LanguageFile::LanguageFile(const QString& appDir, const QString& language) : m_appDir(appDir), m_language(language) {}

QString LanguageFile::filePath() const
{
    // The folder is joined as it stands, so it must end with its own separator: "/opt/app/" and
    // "English" give "/opt/app/English.lng".
    return m_appDir + m_language + QStringLiteral(".lng");
}

QString LanguageFile::cut(const QString& value, int maxChars)
{
    if (value.size() <= maxChars)
        return value;
    int n = maxChars;
    // A high surrogate in the last kept place would lose its partner, so it goes too: a limit of 3
    // on "ab" plus a two-unit character gives "ab".
    if (n > 0 && value.at(n - 1).isHighSurrogate())
        --n;
    return value.left(n);
}

QString LanguageFile::expandEscapes(const QString& value)
{
    static const QString esc = QStringLiteral("\\r\\n");
    QString rest = value;
    QString result;
    auto append = [&result](const QString& part) {
        // Tests the result so far, not the part, so breaks are dropped until some text has
        // arrived: \r\nA\r\nB gives "A", a line break and "B". Breaks after the first text are all
        // kept, even doubled or at the end.
        if (result.isEmpty())
            result = part;
        else
            result += QStringLiteral("\r\n") + part;
    };
    qsizetype pos;
    while ((pos = rest.indexOf(esc)) >= 0) {
        append(rest.left(pos));
        rest = rest.mid(pos + esc.size());
    }
    append(rest);
    return result;
}

QString LanguageFile::text(const QString& section, const QString& key, const QString& defaultText) const
{
    const QString path = filePath();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        NoteLanguageLookup(path, section, key, defaultText, false);
        return defaultText;
    }

    std::optional<QString> raw;
    {
        QMutexLocker lock(&g_cacheMutex);
        CachedFile& entry = cache()[path];
        // Either difference triggers a reload, and both stamps are stored afterwards so that the
        // next lookup can use the parsed copy.
        if (entry.size != info.size() || entry.modified != info.lastModified()) {
            entry.ini = IniFile::load(path);
            entry.size = info.size();
            entry.modified = info.lastModified();
        }
        raw = entry.ini.value(cut(section, m_maxChars), cut(key, m_maxChars));
    }
    // Noted after the cache lock is released, with the names uncut. A key that is present but
    // empty counts as found, although the caller then gets the default.
    NoteLanguageLookup(path, section, key, defaultText, raw.has_value());
    const QString value = cut(raw.value_or(cut(defaultText, m_maxChars)), m_maxChars);
    const QString result = expandEscapes(value);
    return result.isEmpty() ? defaultText : result;
}

QStringList ListLanguageFiles(const QString& appDir)
{
    QDir dir(appDir);
    QStringList out;
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& f : files)
        out << f.completeBaseName();
    return out;
}
