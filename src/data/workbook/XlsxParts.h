#pragma once

#include "Workbook.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class QXmlStreamReader;

namespace Workbook {

// The parts of a zipped XML workbook, each read whole but never beyond the byte limit.
class XlsxParts
{
public:
    XlsxParts(const QString& path, qint64 maxBytes);
    ~XlsxParts();

    // False (with error() set) when the file is no zip archive that can be read.
    bool open();
    bool has(const QString& name) const;
    // The part's bytes; false with error() set when it is missing, damaged or too large.
    bool read(const QString& name, QByteArray* out);

    // The targets of a part's relationships by their Id, as part names (external targets left
    // out), and the target of the first relationship whose type ends with typeSuffix.
    QHash<QString, QString> relationships(const QString& part, QString* targetOfType = nullptr,
                                          const QString& typeSuffix = {});

    Error error() const { return m_error; }
    QString detail() const { return m_detail; }
    bool fail(Error error, const QString& detail);

    // A part name from a relationship target: relative to the source part's folder, or absolute
    // from the archive's root when it starts with "/".
    static QString resolve(const QString& sourcePart, const QString& target);

private:
    QString m_path;
    qint64 m_maxBytes;
    void* m_zip = nullptr; // the archive's handle (unzFile)
    Error m_error = Error::None;
    QString m_detail;
};

// Reads the next token and fails on entity declarations: workbook parts have no document type,
// and one that declares entities is refused rather than expanded.
bool nextToken(QXmlStreamReader& xml, XlsxParts& parts);

} // namespace Workbook
