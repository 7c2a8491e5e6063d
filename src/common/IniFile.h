#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Reader and writer of INI files as the program and its companions keep them: UTF-16 LE or BE
// with a byte-order mark, or UTF-8 with or without one. Section and key names are matched without
// regard to case (the first match wins). A write changes one key in place, keeps every other line,
// the line ending and the file's encoding, and replaces the file atomically.
class IniFile
{
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16Be };

    IniFile() = default;

    // Loads a file; a missing file gives an empty document (exists() false).
    static IniFile load(const QString& path);
    static IniFile fromBytes(const QByteArray& bytes);

    bool exists() const { return m_exists; }
    QString path() const { return m_path; }
    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding e) { m_encoding = e; }

    // The value of a key, without surrounding blanks or one pair of enclosing quotes.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& defaultValue) const;
    bool hasSection(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    // Every key=value line of a section in file order, repeated keys included (values as value()).
    QList<std::pair<QString, QString>> entries(const QString& section) const;

    void setValue(const QString& section, const QString& key, const QString& value);

    QByteArray toBytes() const;
    // Writes to path() (or the given path) through a temporary file and a rename; the system's
    // reason in *error when it fails.
    bool save(const QString& path = QString(), QString* error = nullptr);

    // One-shot helpers: open the file anew for each call, as the program does for its settings.
    static QString readValue(const QString& path, const QString& section, const QString& key,
                             const QString& defaultValue = QString());
    // Creates the file (UTF-8) when missing.
    static bool writeValue(const QString& path, const QString& section, const QString& key, const QString& value,
                           QString* error = nullptr);

private:
    int findSection(const QString& section) const;           // line index of the header, -1
    int sectionEnd(int headerLine) const;                    // first line after the section
    int findKey(int headerLine, const QString& key) const;   // line index, -1
    static QString keyOf(const QString& line, QString* valueOut = nullptr);

    QString m_path;
    QStringList m_lines;
    QString m_eol = QStringLiteral("\r\n");
    Encoding m_encoding = Encoding::Utf8;
    bool m_exists = false;
    bool m_trailingEol = true;
};
