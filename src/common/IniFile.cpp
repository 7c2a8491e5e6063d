#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Gives the text between the brackets without outer blanks: "[ Main ] x" gives "Main". A line that
// is no header gives an empty string.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || t.front() != u'[')
        return {};
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return {};
    return t.mid(1, close - 1).trimmed();
}

bool isSectionHeader(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(u'[') && t.indexOf(u']') > 0;
}

// Removes one pair of matching quotes; unequal quotes stay. The size check matters because a lone
// quote is both first and last character.
QString unquote(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile ini;
    QString text;
    // The byte order mark decides the encoding and is cut off before decoding, so it never becomes
    // part of the first line.
    if (bytes.startsWith("\xFF\xFE")) {
        ini.m_encoding = Encoding::Utf16Le;
        auto dec = QStringDecoder(QStringDecoder::Utf16LE);
        text = dec(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        ini.m_encoding = Encoding::Utf16Be;
        auto dec = QStringDecoder(QStringDecoder::Utf16BE);
        text = dec(bytes.mid(2));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        ini.m_encoding = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        // Without a mark the bytes are tried as UTF-8. If that fails they are read as Latin-1,
        // which accepts any byte, and the next save writes UTF-8.
        ini.m_encoding = Encoding::Utf8;
        auto dec = QStringDecoder(QStringDecoder::Utf8);
        text = dec(bytes);
        if (dec.hasError())
            text = QString::fromLatin1(bytes); // an ANSI file from elsewhere
    }
    // One "\r\n" anywhere makes it the ending of every line on saving.
    if (text.contains(QStringLiteral("\r\n")))
        ini.m_eol = QStringLiteral("\r\n");
    else if (text.contains(u'\n'))
        ini.m_eol = QStringLiteral("\n");
    // Pairs go first: replacing single "\r" before them would turn each "\r\n" into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // The final line break is remembered and cut, or split() would add an empty last line:
    // "a=1\nb=2\n" gives two lines. Empty text counts as ended, so a new file gets a final line
    // break.
    ini.m_trailingEol = text.isEmpty() || text.endsWith(u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    ini.m_lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    return ini;
}

IniFile IniFile::load(const QString& path)
{
    IniFile ini;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        ini = fromBytes(f.readAll());
        ini.m_exists = true;
    }
    // Set even when the file could not be opened, so save() can create it there.
    ini.m_path = path;
    return ini;
}

// Splits at the first "=", so "a=b=c" gives key "a" and value "b=c". The value is passed on raw,
// and valueOut stays untouched when the line has no key.
QString IniFile::keyOf(const QString& line, QString* valueOut)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.front() == u';' || t.front() == u'#' || t.front() == u'[')
        return {};
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
        return {};
    if (valueOut)
        *valueOut = line.mid(eq + 1);
    return line.left(eq).trimmed();
}

// Names are compared without regard to case, and the first match wins; a later section of the same
// name is not searched.
int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (isSectionHeader(m_lines[i]) && sectionName(m_lines[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Index just past the section: the next header, or the number of lines for the last section.
int IniFile::sectionEnd(int headerLine) const
{
    int i = headerLine + 1;
    while (i < m_lines.size() && !isSectionHeader(m_lines[i]))
        ++i;
    return i;
}

int IniFile::findKey(int headerLine, const QString& key) const
{
    const int end = sectionEnd(headerLine);
    for (int i = headerLine + 1; i < end; ++i) {
        // Comments and blank lines also give an empty key; the second test keeps an empty search
        // key from matching them.
        if (keyOf(m_lines[i]).compare(key, Qt::CaseInsensitive) == 0 && !keyOf(m_lines[i]).isEmpty())
            return i;
    }
    return -1;
}

// Tells a missing key (nullopt) from one with an empty value, which the overload with a default
// returns as empty too.
std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const int header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const int line = findKey(header, key);
    if (line < 0)
        return std::nullopt;
    QString v;
    keyOf(m_lines[line], &v);
    return unquote(v);
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const QString& l : m_lines)
        if (isSectionHeader(l))
            out << sectionName(l);
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int header = findSection(section);
    if (header < 0)
        return out;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QString k = keyOf(m_lines[i]);
        if (!k.isEmpty())
            out << k;
    }
    return out;
}

QList<std::pair<QString, QString>> IniFile::entries(const QString& section) const
{
    QList<std::pair<QString, QString>> out;
    const int header = findSection(section);
    if (header < 0)
        return out;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        QString v;
        const QString k = keyOf(m_lines[i], &v);
        if (!k.isEmpty())
            out.append({k, unquote(v)});
    }
    return out;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    int header = findSection(section);
    if (header < 0) {
        // Puts a blank line before the new section unless the file is empty or already ends in
        // one.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QString();
        m_lines << QStringLiteral("[%1]").arg(section);
        m_lines << key + u'=' + value;
        return;
    }
    const int line = findKey(header, key);
    if (line >= 0) {
        const QString& old = m_lines[line];
        // Everything up to the "=" is kept, including the key's spelling and the blanks before it:
        // "Key = old" becomes "Key =new".
        m_lines[line] = old.left(old.indexOf(u'=') + 1) + value;
        return;
    }
    // After the section's last non-blank line, so blank separators stay in front of the next section.
    int insertAt = sectionEnd(header);
    // With the header at 0, a key at 1, a blank at 2 and the next header at 3, insertAt goes from
    // 3 to 2. It never moves above the line after the header.
    while (insertAt > header + 1 && m_lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, key + u'=' + value);
}

QByteArray IniFile::toBytes() const
{
    QString text = m_lines.join(m_eol);
    if (m_trailingEol && !m_lines.isEmpty())
        text += m_eol;
    switch (m_encoding) {
    case Encoding::Utf16Le: {
        auto enc = QStringEncoder(QStringEncoder::Utf16LE);
        // The encoder adds no byte order mark by default, so it is put in front here.
        return QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
    }
    case Encoding::Utf16Be: {
        auto enc = QStringEncoder(QStringEncoder::Utf16BE);
        return QByteArray("\xFE\xFF", 2) + QByteArray(enc(text));
    }
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

bool IniFile::save(const QString& path, QString* error)
{
    const QString target = path.isEmpty() ? m_path : path;
    if (target.isEmpty())
        return false;
    QSaveFile f(target);
    const auto failed = [&f, error] {
        if (error)
            *error = f.errorString();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return failed();
    const QByteArray bytes = toBytes();
    if (f.write(bytes) != bytes.size()) {
        failed();
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return failed();
    m_path = target;
    m_exists = true;
    return true;
}

QString IniFile::readValue(const QString& path, const QString& section, const QString& key, const QString& defaultValue)
{
    return load(path).value(section, key, defaultValue);
}

bool IniFile::writeValue(const QString& path, const QString& section, const QString& key, const QString& value,
                         QString* error)
{
    IniFile ini = load(path);
    ini.setValue(section, key, value);
    return ini.save(path, error);
}
