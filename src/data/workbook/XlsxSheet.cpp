#include "XlsxSheet.h"

#include "DateCells.h"
#include "SheetTrim.h"
#include "XlsxParts.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace Workbook {

namespace {

struct BookInfo {
    QString sheetPart;
    QString sheetName;
    QString stringsPart;
    QString stylesPart;
    DateSystem dateSystem = DateSystem::Days1900;
};

bool isTrue(QStringView v)
{
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The relationship id of a <sheet>: the "id" attribute in the relationships namespace.
QString relationshipId(const QXmlStreamAttributes& attributes)
{
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    }
    return {};
}

bool readBook(XlsxParts& parts, BookInfo* book)
{
    QString bookPart;
    parts.relationships(QString(), &bookPart, QStringLiteral("/officeDocument"));
    if (bookPart.isEmpty())
        bookPart = QStringLiteral("xl/workbook.xml");
    if (!parts.has(bookPart))
        return parts.fail(Error::NotAWorkbook, QStringLiteral("The archive holds no workbook."));
    QByteArray bytes;
    if (!parts.read(bookPart, &bytes))
        return false;

    struct Entry {
        QString name, id;
    };
    QList<Entry> sheets;
    int activeTab = -1;
    bool isWorkbook = false;
    QXmlStreamReader xml(bytes);
    while (nextToken(xml, parts)) {
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("workbook")) {
            isWorkbook = true;
        } else if (name == QLatin1String("workbookPr")) {
            if (isTrue(xml.attributes().value("date1904")))
                book->dateSystem = DateSystem::Days1904;
        } else if (name == QLatin1String("workbookView") && activeTab < 0) {
            activeTab = xml.attributes().value("activeTab").toInt(); // absent: 0
        } else if (name == QLatin1String("sheet")) {
            sheets.append({xml.attributes().value("name").toString(), relationshipId(xml.attributes())});
        }
    }
    if (parts.error() != Error::None)
        return false;
    if (!isWorkbook)
        return parts.fail(Error::NotAWorkbook, QStringLiteral("The archive holds no workbook."));
    if (sheets.isEmpty())
        return parts.fail(Error::Damaged, QStringLiteral("The workbook has no sheet."));

    const QHash<QString, QString> targets = parts.relationships(bookPart, &book->stringsPart, QStringLiteral("/sharedStrings"));
    parts.relationships(bookPart, &book->stylesPart, QStringLiteral("/styles"));
    if (parts.error() != Error::None)
        return false;
    const Entry& shown = sheets.at(activeTab >= 0 && activeTab < sheets.size() ? activeTab : 0);
    book->sheetName = shown.name;
    book->sheetPart = targets.value(shown.id);
    if (book->sheetPart.isEmpty())
        return parts.fail(Error::Damaged, QStringLiteral("The sheet %1 has no part.").arg(shown.name));
    return true;
}

// Text of a string item: its own <t> or the <t> of its runs, leaving out phonetic hints.
QString itemText(QXmlStreamReader& xml, XlsxParts& parts, QStringView end)
{
    QString text;
    int phonetic = 0;
    while (nextToken(xml, parts)) {
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

bool readStrings(XlsxParts& parts, const QString& part, QStringList* strings)
{
    if (part.isEmpty())
        return true;
    QByteArray bytes;
    if (!parts.read(part, &bytes))
        return false;
    QXmlStreamReader xml(bytes);
    while (nextToken(xml, parts)) {
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings->append(itemText(xml, parts, u"si"));
    }
    return parts.error() == Error::None;
}

// What each cell style shows its numbers as.
bool readStyles(XlsxParts& parts, const QString& part, QList<DateCells::Kind>* styles)
{
    if (part.isEmpty())
        return true;
    QByteArray bytes;
    if (!parts.read(part, &bytes))
        return false;
    QHash<int, QString> codes;
    bool inCellXfs = false;
    QXmlStreamReader xml(bytes);
    while (nextToken(xml, parts)) {
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt"))
                codes.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = a.value("numFmtId").toInt();
                styles->append(DateCells::kindOfFormat(id, codes.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return parts.error() == Error::None;
}

// "BC12" -> column 55; 0 when the reference has no letters.
int columnOf(QStringView ref)
{
    int column = 0;
    for (QChar c : ref) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        column = column * 26 + (u - u'A' + 1);
        if (column > 16384)
            return 16385;
    }
    return column;
}

Cell valueCell(QStringView type, const QString& value, DateCells::Kind kind, DateSystem system,
               const QStringList& strings, XlsxParts& parts)
{
    Cell cell;
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= strings.size()) {
            parts.fail(Error::Damaged, QStringLiteral("A cell names a shared string that does not exist."));
            return cell;
        }
        cell.text = strings.at(index);
        cell.type = CellType::Text;
    } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr") || type == QLatin1String("e")) {
        cell.text = value;
        cell.type = CellType::Text;
    } else if (type == QLatin1String("b")) {
        cell.type = CellType::Bool;
        cell.number = value.trimmed() == QLatin1String("1") ? 1 : 0;
    } else if (type == QLatin1String("d")) {
        // An ISO 8601 date written as text.
        const QDateTime t = QDateTime::fromString(value.trimmed(), Qt::ISODate);
        if (t.isValid()) {
            cell.type = CellType::Date;
            cell.date = t.date();
            cell.seconds = t.time().msecsSinceStartOfDay() / 1000;
        } else {
            cell.type = CellType::Text;
            cell.text = value;
        }
    } else {
        bool ok = false;
        const double n = value.trimmed().toDouble(&ok);
        if (!ok) {
            cell.type = CellType::Text;
            cell.text = value;
        } else {
            cell = DateCells::fromSerial(n, system, kind);
        }
    }
    if (cell.type == CellType::Text && cell.text.isEmpty())
        cell.type = CellType::Empty;
    return cell;
}

bool readSheet(XlsxParts& parts, const BookInfo& book, const QStringList& strings,
               const QList<DateCells::Kind>& styles, const Limits& limits, Sheet* sheet)
{
    QByteArray bytes;
    if (!parts.read(book.sheetPart, &bytes))
        return false;
    QXmlStreamReader xml(bytes);
    int row = 0;
    int column = 0;
    while (nextToken(xml, parts)) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const int r = xml.attributes().value("r").toInt();
            row = r > 0 ? r : row + 1;
            column = 0;
            if (row > limits.maxRows)
                break;
            continue;
        }
        if (xml.name() != QLatin1String("c") || row < 1)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const int c = columnOf(a.value("r"));
        column = c > 0 ? c : column + 1;
        const QString type = a.value("t").toString();
        const int style = a.value("s").toInt();
        QString value;
        bool hasValue = false;
        while (nextToken(xml, parts)) {
            if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                value = xml.readElementText();
                hasValue = true;
            } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                value = itemText(xml, parts, u"is");
                hasValue = true;
            } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        if (!hasValue || column > limits.maxColumns)
            continue;
        const DateCells::Kind kind = style >= 0 && style < styles.size() ? styles.at(style) : DateCells::Kind::None;
        Cell cell = valueCell(type, value, kind, book.dateSystem, strings, parts);
        if (parts.error() != Error::None)
            return false;
        if (cell.isEmpty())
            continue;
        while (sheet->rows.size() < row)
            sheet->rows.append(QList<Cell>());
        QList<Cell>& cells = sheet->rows[row - 1];
        if (cells.size() < column)
            cells.resize(column);
        cells[column - 1] = std::move(cell);
    }
    return parts.error() == Error::None;
}

} // namespace

Result readXlsxSheet(const QString& path, const Limits& limits)
{
    Result result;
    XlsxParts parts(path, limits.maxBytes);
    BookInfo book;
    QStringList strings;
    QList<DateCells::Kind> styles;
    if (parts.open() && readBook(parts, &book) && readStrings(parts, book.stringsPart, &strings)
        && readStyles(parts, book.stylesPart, &styles) && readSheet(parts, book, strings, styles, limits, &result.sheet)) {
        result.sheet.name = book.sheetName;
        result.sheet.dateSystem = book.dateSystem;
        trimEmptyEnds(result.sheet);
        return result;
    }
    result = Result{};
    result.error = parts.error() == Error::None ? Error::Damaged : parts.error();
    result.detail = parts.detail();
    return result;
}

} // namespace Workbook
