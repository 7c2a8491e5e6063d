/*
 * Builds the XML parts of a workbook in memory from the added sheets and packs them into a zip
 * archive. One pass over the sheets writes each worksheet and, beside it, that sheet's entries in
 * the workbook, the relationships and the content types. Text cells fill the shared string table
 * on the way, so that table is written only after the pass. The parts set by the caller are laid
 * over the generated ones last, and save() zips the outcome.
 */
#include "XlsxFixture.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>

#include <QFile>

#include <zip.h>

namespace {

// Escapes <, >, & and the double quote, which covers element text as well as attributes in double
// quotes.
QString escaped(const QString& s)
{
    return s.toHtmlEscaped();
}

// Turns a zero-based column into its letters. The letters count in base 26 without a zero digit,
// hence the c - 1 at each step: column 25 gives "Z", and column 26 starts with c = 27, yields "A",
// goes on with c = 1 and yields a second "A", so "AA".
QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// Whole days since day zero of the chosen date system: 2024-03-05 is 45356 from 1899-12-30 and
// 43894 from 1904-01-01. The first base agrees with spreadsheet programs from 1900-03-01 (serial
// 61) on, because they count a 29 February 1900 that never was.
double serialOf(const QDate& day, bool date1904)
{
    return double(date1904 ? QDate(1904, 1, 1).daysTo(day) : QDate(1899, 12, 30).daysTo(day));
}

} // namespace

void XlsxFixture::addSheet(const QString& name, const QList<Row>& rows)
{
    m_sheets.append({name, rows});
}

QMap<QString, QByteArray> XlsxFixture::parts() const
{
    QMap<QString, QByteArray> parts;
    QStringList strings;
    // Position of each text in `strings`, so that a text used by several cells is stored once.
    QHash<QString, int> index;

    QString types = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>");
    QString book = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
    book += m_date1904 ? QStringLiteral("<workbookPr date1904=\"1\"/>") : QStringLiteral("<workbookPr/>");
    // The tab counts from 0, and a negative one leaves the attribute out. It is not checked
    // against the number of sheets, so a test can name a tab that does not exist.
    book += m_activeTab >= 0 ? QStringLiteral("<bookViews><workbookView activeTab=\"%1\"/></bookViews>").arg(m_activeTab)
                             : QStringLiteral("<bookViews><workbookView/></bookViews>");
    book += QStringLiteral("<sheets>");
    QString bookRels = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    for (int s = 0; s < m_sheets.size(); ++s) {
        const SheetData& sheet = m_sheets.at(s);
        // One number, counted from 1, ties a sheet together: the first sheet has sheetId 1,
        // relationship rId1 and the part sheet1.xml. The three places must agree, or a reader
        // cannot get from the sheet's name to its cells.
        book += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(escaped(sheet.name)).arg(s + 1);
        bookRels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                   "relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>").arg(s + 1);
        QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
        for (int r = 0; r < sheet.rows.size(); ++r) {
            xml += QStringLiteral("<row r=\"%1\">").arg(r + 1);
            for (int c = 0; c < sheet.rows.at(r).size(); ++c) {
                const QVariant& v = sheet.rows.at(r).at(c);
                const QString ref = columnName(c) + QString::number(r + 1);
                switch (v.typeId()) {
                case QMetaType::QString:
                    if (m_inline) {
                        // Both values go in with a single arg() call, so a "%1" inside the cell's
                        // text is not taken for a placeholder.
                        xml += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, escaped(v.toString()));
                    } else {
                        // A new text gets the table's present size as its index, then is appended:
                        // the first text is 0, the second 1, and a repeat of the first writes 0
                        // again.
                        if (!index.contains(v.toString())) {
                            index.insert(v.toString(), int(strings.size()));
                            strings << v.toString();
                        }
                        xml += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref).arg(index.value(v.toString()));
                    }
                    break;
                case QMetaType::Bool:
                    xml += QStringLiteral("<c r=\"%1\" t=\"b\"><v>%2</v></c>").arg(ref).arg(v.toBool() ? 1 : 0);
                    break;
                case QMetaType::QDate:
                    // The s attribute is a zero-based index into the cellXfs list of the styles
                    // part below. Seventeen significant digits let a double be read back exactly.
                    xml += QStringLiteral("<c r=\"%1\" s=\"1\"><v>%2</v></c>").arg(ref).arg(serialOf(v.toDate(), m_date1904), 0, 'g', 17);
                    break;
                case QMetaType::QDateTime: {
                    const QDateTime t = v.toDateTime();
                    // The time of day is the fraction of the serial, in milliseconds over the
                    // 86400000 of a day: 06:00 is 21600000 / 86400000 = 0.25.
                    const double serial = serialOf(t.date(), m_date1904) + t.time().msecsSinceStartOfDay() / 86400000.0;
                    xml += QStringLiteral("<c r=\"%1\" s=\"2\"><v>%2</v></c>").arg(ref).arg(serial, 0, 'g', 17);
                    break;
                }
                case QMetaType::QTime:
                    // A time alone has no day, so its serial is below 1 and does not depend on the
                    // date system: 18:00 is 0.75.
                    xml += QStringLiteral("<c r=\"%1\" s=\"3\"><v>%2</v></c>").arg(ref).arg(v.toTime().msecsSinceStartOfDay() / 86400000.0, 0, 'g', 17);
                    break;
                default:
                    if (v.isValid())
                        xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref).arg(v.toDouble(), 0, 'g', 17);
                    break;
                }
            }
            xml += QStringLiteral("</row>");
        }
        xml += QStringLiteral("</sheetData></worksheet>");
        parts.insert(QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1), xml.toUtf8());
        types += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>").arg(s + 1);
    }
    book += QStringLiteral("</sheets></workbook>");
    // The ids go on after those of the sheets, since they must be unique within the part: with two
    // sheets the shared strings are rId3 and the styles rId4.
    const int next = int(m_sheets.size()) + 1;
    bookRels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>").arg(next);
    // This target starts at the package root while the others are relative to xl/, so a reader has
    // to resolve both forms.
    bookRels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/styles\" Target=\"/xl/styles.xml\"/>").arg(next + 1);
    bookRels += QStringLiteral("</Relationships>");
    types += QStringLiteral("</Types>");

    QString shared = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"%1\" uniqueCount=\"%1\">").arg(strings.size());
    // Written in index order, as the cells refer to the texts by position. Without
    // xml:space="preserve" a reader may drop leading and trailing spaces.
    for (const QString& s : strings)
        shared += QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(escaped(s));
    shared += QStringLiteral("</sst>");

    // The order of the cellXfs entries is what the cells' s values rely on: 0 for plain cells, 1
    // for dates, 2 for date-times and 3 for times. A new format belongs at the end of the list.
    const QString styles = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd hh:mm:ss\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"h:mm:ss AM/PM\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"4\"><xf numFmtId=\"0\" xfId=\"0\"/><xf numFmtId=\"14\" xfId=\"0\"/>"
        "<xf numFmtId=\"164\" xfId=\"0\"/><xf numFmtId=\"165\" xfId=\"0\"/></cellXfs></styleSheet>");

    parts.insert(QStringLiteral("[Content_Types].xml"), types.toUtf8());
    parts.insert(QStringLiteral("_rels/.rels"),
                 QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                   "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                   "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"));
    parts.insert(QStringLiteral("xl/workbook.xml"), book.toUtf8());
    parts.insert(QStringLiteral("xl/_rels/workbook.xml.rels"), bookRels.toUtf8());
    parts.insert(QStringLiteral("xl/sharedStrings.xml"), shared.toUtf8());
    parts.insert(QStringLiteral("xl/styles.xml"), styles.toUtf8());
    // Only the part itself is replaced or removed. The relationship and content type that name it
    // stay, unless those parts are overridden too.
    for (auto it = m_overrides.begin(); it != m_overrides.end(); ++it) {
        if (it.value().isEmpty())
            parts.remove(it.key());
        else
            parts.insert(it.key(), it.value());
    }
    return parts;
}

bool XlsxFixture::save(const QString& path) const
{
    return writeZip(path, parts());
}

// Parts are written in the order of their names, as the map sorts them, and the first failure ends
// the loop.
bool XlsxFixture::writeZip(const QString& path, const QMap<QString, QByteArray>& parts)
{
    // Starts a new archive, in place of a file already there.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (auto it = parts.begin(); ok && it != parts.end(); ++it) {
        zip_fileinfo info{};
        ok = zipOpenNewFileInZip64(zip, it.key().toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, it.value().size() > 0xffffffffLL)
                 == ZIP_OK
             && zipWriteInFileInZip(zip, it.value().constData(), unsigned(it.value().size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // The archive is closed even after a part has failed, so the handle is freed; that is why
    // zipClose() stands before `ok`. On failure an incomplete file can stay behind.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}
