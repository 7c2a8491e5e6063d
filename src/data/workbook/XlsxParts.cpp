#include "XlsxParts.h"

#include <QXmlStreamReader>

#include <QFile>

#include <unzip.h>

namespace Workbook {

XlsxParts::XlsxParts(const QString& path, qint64 maxBytes) : m_path(path), m_maxBytes(maxBytes) {}

XlsxParts::~XlsxParts()
{
    if (m_zip)
        unzClose(m_zip);
}

bool XlsxParts::fail(Error error, const QString& detail)
{
    if (m_error == Error::None) {
        m_error = error;
        m_detail = detail;
    }
    return false;
}

bool XlsxParts::open()
{
    m_zip = unzOpen64(QFile::encodeName(m_path).constData());
    if (!m_zip)
        return fail(Error::Damaged, QStringLiteral("Not a readable zip archive."));
    return true;
}

bool XlsxParts::has(const QString& name) const
{
    // Part names do not depend on case (2: compare without regard to case).
    return m_zip && unzLocateFile(m_zip, name.toUtf8().constData(), 2) == UNZ_OK;
}

bool XlsxParts::read(const QString& name, QByteArray* out)
{
    out->clear();
    if (!has(name))
        return fail(Error::Damaged, QStringLiteral("The part %1 is missing.").arg(name));
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        return fail(Error::Damaged, QStringLiteral("The part %1 cannot be unpacked.").arg(name));
    // The sizes in the archive's directory are what the file claims; the bytes are counted.
    char chunk[64 * 1024];
    for (;;) {
        const int n = unzReadCurrentFile(m_zip, chunk, sizeof chunk);
        if (n < 0) {
            unzCloseCurrentFile(m_zip);
            out->clear();
            return fail(Error::Damaged, QStringLiteral("The part %1 is damaged.").arg(name));
        }
        if (n == 0)
            break;
        if (out->size() + n > m_maxBytes) {
            unzCloseCurrentFile(m_zip);
            out->clear();
            return fail(Error::TooLarge, QStringLiteral("The part %1 unpacks to more than %2 bytes.").arg(name).arg(m_maxBytes));
        }
        out->append(chunk, n);
    }
    if (unzCloseCurrentFile(m_zip) != UNZ_OK) {
        out->clear();
        return fail(Error::Damaged, QStringLiteral("The part %1 fails its checksum.").arg(name));
    }
    return true;
}

QString XlsxParts::resolve(const QString& sourcePart, const QString& target)
{
    QStringList parts;
    if (!target.startsWith(u'/')) {
        parts = sourcePart.split(u'/');
        parts.removeLast();
    }
    for (const QString& piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (piece != QLatin1String("."))
            parts.append(piece);
    }
    return parts.join(u'/');
}

QHash<QString, QString> XlsxParts::relationships(const QString& part, QString* targetOfType, const QString& typeSuffix)
{
    QHash<QString, QString> targets;
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString relsName = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    QByteArray bytes;
    if (!has(relsName) || !read(relsName, &bytes))
        return targets;
    QXmlStreamReader xml(bytes);
    while (nextToken(xml, *this)) {
        if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value("TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
            continue;
        const QString target = resolve(part, a.value("Target").toString());
        targets.insert(a.value("Id").toString(), target);
        if (targetOfType && targetOfType->isEmpty() && !typeSuffix.isEmpty() && a.value("Type").endsWith(typeSuffix))
            *targetOfType = target;
    }
    return targets;
}

bool nextToken(QXmlStreamReader& xml, XlsxParts& parts)
{
    if (xml.atEnd()) {
        if (xml.hasError())
            parts.fail(Error::Damaged, QStringLiteral("Broken XML: %1").arg(xml.errorString()));
        return false;
    }
    xml.readNext();
    if (xml.tokenType() == QXmlStreamReader::DTD) {
        parts.fail(Error::Damaged, QStringLiteral("A workbook part declares a document type."));
        return false;
    }
    if (xml.hasError()) {
        parts.fail(Error::Damaged, QStringLiteral("Broken XML: %1").arg(xml.errorString()));
        return false;
    }
    return !xml.atEnd() || xml.tokenType() == QXmlStreamReader::EndDocument;
}

} // namespace Workbook
