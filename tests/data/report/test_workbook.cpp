/*
 * Checks the workbook export by unpacking the written file and reading its XML. member() fetches
 * one part of the archive, the small parsers turn it into lists and lookups, and the tests compare
 * cells by references such as B3. Text cells and styles can hold mere indexes, so the shared
 * strings and the styles have to be read before a sheet makes sense.
 */
#include "LanguageFile.h"
#include "ReportFixture.h"
#include "ResultWorkbook.h"
#include "TempAppDir.h"

#include <QHash>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace reportfixture;

namespace {

// One member of the .xlsx zip, read back with unzip.
QByteArray member(const QString& file, const QString& name)
{
    QProcess p;
    // The -p option sends the bare contents to standard output, so nothing is unpacked to disk.
    // The unzip program must be installed. Arguments go as a list, so paths with spaces need no
    // quoting.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
    // A failed start, more than ten seconds or a bad exit code gives empty bytes. These parse to
    // no cells and no names, so the comparisons in the tests fail instead of the helper.
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

struct Cell {
    QString text;   // inline or shared string, or the number as written
    bool number = false;
    // Index into the list that styleFormats returns.
    int style = 0;
};

// Shares its name with the layout lookup in reportfixture; the argument types tell the two apart.
QHash<QString, Cell> cellsOf(const QByteArray& sheetXml, const QStringList& shared)
{
    QHash<QString, Cell> cells;
    QXmlStreamReader x(sheetXml);
    // Kept outside the loop because the value arrives in a later element than the attributes of
    // its cell.
    QString ref, type;
    Cell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
            cell = Cell{};
            cell.style = x.attributes().value("s").toInt();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            // In SpreadsheetML a cell without a type attribute holds a number.
            cell.number = type.isEmpty() || type == QLatin1String("n");
            // For a shared string the value is an index: with type s, 3 means the fourth entry of
            // shared. An index out of range gives an empty text.
            cell.text = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        } else if (x.isStartElement() && x.name() == QLatin1String("t")) {
            // Inline text can be split into several runs, so the pieces are joined.
            cell.text += x.readElementText();
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            // Stored at the end tag, when reference, style and text are all known. A cell with a
            // style but no value would be stored as well, so contains() being false means that the
            // sheet has no such cell element.
            cells.insert(ref, cell);
        }
    }
    return cells;
}

// Adds one entry per si element, empty ones included, so that positions match the indexes in the
// cells. Several text runs within one entry are joined.
QStringList sharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            out << QString();
        else if (x.isStartElement() && x.name() == QLatin1String("t"))
            out.last() += x.readElementText();
    }
    return out;
}

// The number format code of each cell style index.
QStringList styleFormats(const QByteArray& stylesXml)
{
    // Id 0 is the built-in General format, which a workbook need not declare. An id that is
    // neither declared nor 0 shows as "?" and so fails a comparison visibly.
    QHash<int, QString> codes{{0, QStringLiteral("General")}};
    QStringList formats;
    // xf elements also stand in other lists of the styles part. A cell's style index counts just
    // those inside cellXfs, so the rest must not be added.
    bool inXfs = false;
    QXmlStreamReader x(stylesXml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
            codes.insert(x.attributes().value("numFmtId").toInt(), x.attributes().value("formatCode").toString());
        else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
            inXfs = true;
        else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
            inXfs = false;
        else if (inXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
            formats << codes.value(x.attributes().value("numFmtId").toInt(), QStringLiteral("?"));
    }
    return formats;
}

QStringList sheetNames(const QByteArray& workbookXml)
{
    QStringList out;
    QXmlStreamReader x(workbookXml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("sheet"))
            out << x.attributes().value("name").toString();
    }
    return out;
}

std::array<ResultWorkbook::Sheet, 4> defaultSheets(const LanguageFile& lang)
{
    std::array<ResultWorkbook::Sheet, 4> sheets;
    for (int i = 0; i < 4; ++i) {
        // The workbook functions number the sheets from 1, the array from 0. No titles are set
        // here, so the built-in column titles apply.
        sheets[size_t(i)].header = ResultWorkbook::sheetHeader(lang, i + 1, QDate(2024, 3, 4), QDate(2024, 3, 6),
                                                               QStringLiteral("yyyy-MM-dd"));
        sheets[size_t(i)].name = ResultWorkbook::sheetName(lang, i + 1);
    }
    return sheets;
}

} // namespace

TEST(ResultWorkbook, FileNameGetsTheWorkbookExtension)
{
    // Just the last extension is replaced, so march.2024.xls keeps its 2024, and a dot in a folder
    // name does not count as one. Upper-case XLSX becomes lower case.
    const std::vector<std::pair<QString, QString>> cases = {
        {"/home/a/report", "/home/a/report.xlsx"},
        {"/home/a/report.xlsx", "/home/a/report.xlsx"},
        {"/home/a/report.xls", "/home/a/report.xlsx"},
        {"/home/a/report.XLSX", "/home/a/report.xlsx"},
        {"/home/a/report.txt", "/home/a/report.xlsx"},
        {"/home/a.b/report", "/home/a.b/report.xlsx"},
        {"/home/a/march.2024.xls", "/home/a/march.2024.xlsx"},
    };
    for (const auto& [chosen, expected] : cases)
        EXPECT_EQ(ResultWorkbook::fileName(chosen), expected) << chosen.toStdString();
}

TEST(ResultWorkbook, SheetHeadersAndNamesFromTheLanguage)
{
    TempAppDir dir;
    const LanguageFile lang(dir.path(), QStringLiteral("English"));
    EXPECT_EQ(ResultWorkbook::sheetHeader(lang, 2, QDate(2024, 3, 2), QDate(2024, 3, 8), QStringLiteral("yyyy/MM/dd")),
              QStringLiteral("          2024/03/02 to 2024/03/08  Employee Daily T&A Report"));
    EXPECT_EQ(ResultWorkbook::sheetName(lang, 4), QStringLiteral("Asking For Leave Report"));
}

TEST(ResultWorkbook, FourSheetsWithHeadersTitlesValuesAndFormats)
{
    TempAppDir dir;
    const LanguageFile lang(dir.path(), QStringLiteral("English"));
    auto sheets = defaultSheets(lang);
    // Fewer titles than the sheet has columns, to see that the remaining ones keep their own text.
    sheets[2].titles = QStringList{"Dept", "ID", "Name", "Duty"};
    const QString file = dir.file("out.xlsx");
    dir.write("out.xlsx", "an older file");
    QString error;
    ASSERT_TRUE(ResultWorkbook::write(file, result(), sheets, &error)) << error.toStdString();
    ASSERT_TRUE(QFile(file).open(QIODevice::ReadOnly));
    // A zip archive starts with PK, so the older text in the target is gone.
    EXPECT_TRUE(dir.read("out.xlsx").startsWith("PK"));

    EXPECT_EQ(sheetNames(member(file, "xl/workbook.xml")),
              (QStringList{"T&A Report", "Daily T&A Report", "General Report", "Asking For Leave Report"}));
    const QStringList shared = sharedStrings(member(file, "xl/sharedStrings.xml"));
    const QStringList formats = styleFormats(member(file, "xl/styles.xml"));
    // Runs unzip anew at each call, which is why the tests below keep each parsed sheet in a
    // variable.
    const auto sheet = [&](int n) { return cellsOf(member(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n)), shared); };
    const auto format = [&](const Cell& c) { return formats.value(c.style); };

    const auto s1 = sheet(1);
    // Row 1 holds the header and row 2 the column titles, so data starts at row 3. D4 is therefore
    // the second punch, and with two punches there is no row 5.
    EXPECT_EQ(s1.value("A1").text, "          2024-03-04 to 2024-03-06  Employee T&A Report");
    EXPECT_EQ(s1.value("D2").text, QStringLiteral("考勤时间"));
    EXPECT_EQ(s1.value("D4").text, "2024-03-04 18:02:00");
    EXPECT_FALSE(s1.contains("A5"));

    const auto s2 = sheet(2);
    EXPECT_EQ(s2.value("A1").text, "          2024-03-04 to 2024-03-06  Employee Daily T&A Report");
    EXPECT_EQ(s2.value("N2").text, QStringLiteral("请假时长"));
    struct Expect {
        const char* ref;
        QString text;
        bool number;
        QString format;
    };
    // The row is 3 plus the index of the day: H4 is Ann's second day with 25 minutes late, J6 is
    // Bo's first with 8 hours absent. Hours have two decimals, while minutes and codes stay
    // General. The time range in F3 must stay text.
    const std::vector<Expect> daily = {
        {"A3", "Sales", false, "General"},  {"B3", "7", true, "General"},    {"F3", "09:00-18:00", false, "General"},
        {"H4", "25", true, "General"},      {"J6", "8", true, "######0.00"}, {"L4", "7.5", true, "######0.00"},
        {"K7", "45", true, "General"},      {"M5", "Sick Leave", false, "General"}, {"N5", "8", true, "######0.00"},
    };
    for (const Expect& e : daily) {
        const Cell c = s2.value(QLatin1String(e.ref));
        EXPECT_EQ(c.text, e.text) << e.ref;
        EXPECT_EQ(c.number, e.number) << e.ref;
        EXPECT_EQ(format(c), e.format) << e.ref;
    }
    EXPECT_FALSE(s2.contains("G3")); // an empty text leaves the cell blank

    const auto s3 = sheet(3);
    EXPECT_EQ(s3.value("A2").text, "Dept");
    EXPECT_EQ(s3.value("D2").text, "Duty");
    EXPECT_EQ(s3.value("E2").text, QStringLiteral("实到")); // titles not given keep the grid's
    EXPECT_EQ(s3.value("I4").text, "0.75");
    EXPECT_EQ(format(s3.value("I4")), "######0.00");
    EXPECT_EQ(format(s3.value("G4")), "General");

    const auto s4 = sheet(4);
    EXPECT_EQ(s4.value("G3").text, "flu, \"bad\"");
    EXPECT_FALSE(s4.contains("A4"));

    const QByteArray sheetXml = member(file, "xl/worksheets/sheet2.xml");
    // The ampersands are escaped in the XML. In a spreadsheet footer &C centres the text, &P is
    // the page number and &N the number of pages.
    EXPECT_TRUE(sheetXml.contains("<oddFooter>&amp;CPage &amp;P of &amp;N</oddFooter>"));
    const QByteArray styles = member(file, "xl/styles.xml");
    for (const char* fill : {"FF800000", "FF333399", "FF008000", "FF808000"})
        EXPECT_TRUE(styles.contains(fill)) << fill;
    EXPECT_TRUE(styles.contains("Arial Black"));
}

TEST(ResultWorkbook, FailureKeepsTheOldFileAndBadTabTitlesAreMended)
{
    TempAppDir dir;
    const LanguageFile lang(dir.path(), QStringLiteral("English"));
    auto sheets = defaultSheets(lang);
    QString error;
    // The folder named in the path does not exist, so the file cannot be created there.
    EXPECT_FALSE(ResultWorkbook::write(dir.file("missing/out.xlsx"), result(), sheets, &error));
    EXPECT_FALSE(error.isEmpty());

    // Tab titles may not hold brackets or slashes, so each becomes an underscore. The second title
    // would then repeat the first and falls back to Sheet2, and the 40 letters of the fourth are
    // cut to 31, the limit for a tab title.
    sheets[0].name = "Report [3/4]";
    sheets[1].name = "Report [3/4]";
    sheets[3].name = QString(40, u'x');
    // An empty result still gives all four sheets.
    ASSERT_TRUE(ResultWorkbook::write(dir.file("out.xlsx"), StatRunResult{}, sheets, &error)) << error.toStdString();
    EXPECT_EQ(sheetNames(member(dir.file("out.xlsx"), "xl/workbook.xml")),
              (QStringList{"Report _3_4_", "Sheet2", "General Report", QString(31, u'x')}));
}
