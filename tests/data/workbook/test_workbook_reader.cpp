#include "BiffWorkbook.h"
#include "TempAppDir.h"
#include "Workbook.h"
#include "XlsxFixture.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}
QT_END_NAMESPACE

using Workbook::CellType;
using Workbook::Error;

namespace {

enum class Kind { Xls, Xlsx };

std::string kindName(const ::testing::TestParamInfo<Kind>& info)
{
    return info.param == Kind::Xls ? "Xls" : "Xlsx";
}

using Rows = QList<QVariantList>;

struct Book {
    QList<std::pair<QString, Rows>> sheets;
    bool date1904 = false;
};

// The same workbook in either kind, saved under any name.
bool save(Kind kind, const Book& book, const QString& path)
{
    if (kind == Kind::Xls) {
        BiffWorkbook w;
        for (const auto& [name, rows] : book.sheets)
            w.addSheet(name, rows);
        w.setDate1904(book.date1904);
        return w.save(path);
    }
    XlsxFixture w;
    for (const auto& [name, rows] : book.sheets)
        w.addSheet(name, rows);
    w.setDate1904(book.date1904);
    return w.save(path);
}

QString describe(const Workbook::Cell& c)
{
    switch (c.type) {
    case CellType::Empty:
        return QStringLiteral("empty");
    case CellType::Number:
        return QStringLiteral("number ") + c.toText();
    case CellType::Text:
        return QStringLiteral("text ") + c.text;
    case CellType::Bool:
        return QStringLiteral("bool ") + c.toText();
    case CellType::Date:
        return QStringLiteral("date ") + c.toText();
    }
    return {};
}

class WorkbookReader : public ::testing::TestWithParam<Kind>
{
protected:
    QString file(const QString& name) { return dir.file(name); }
    TempAppDir dir;
};

} // namespace

// Every kind of value comes back as the same typed cell from both kinds of file, whatever the
// file's name says.
TEST_P(WorkbookReader, ReadsTypedCellsChosenByContentNotByName)
{
    Book book;
    book.sheets.append({QStringLiteral("Staff"),
                        Rows{{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Dept")},
                             {12.0, QStringLiteral("Zoë 张三 & <co>"), QStringLiteral("Sales")},
                             {7, 2.5, true, false},
                             {QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15), Qt::UTC), QVariant(),
                              QStringLiteral("after a gap")},
                             {},
                             {}}});
    for (const QString& name : {QStringLiteral("staff.xls"), QStringLiteral("staff.xlsx"), QStringLiteral("staff.txt")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(save(GetParam(), book, file(name)));
        const Workbook::Result r = Workbook::readFirstSheet(file(name));
        ASSERT_TRUE(r.ok()) << r.detail.toStdString();
        const Workbook::Sheet& s = r.sheet;
        EXPECT_EQ(s.name, QStringLiteral("Staff"));
        EXPECT_EQ(s.dateSystem, Workbook::DateSystem::Days1900);
        // Empty rows at the end are not kept.
        ASSERT_EQ(s.rows.size(), 4);
        const std::vector<std::tuple<int, int, QString>> cells = {
            {1, 1, "text ID"},          {1, 3, "text Dept"},   {2, 1, "number 12"},
            {2, 2, "text Zoë 张三 & <co>"}, {3, 1, "number 7"}, {3, 2, "number 2.5"},
            // The binary format's library gives booleans as the numbers 1 and 0.
            {3, 3, GetParam() == Kind::Xls ? "number 1" : "bool TRUE"},
            {3, 4, GetParam() == Kind::Xls ? "number 0" : "bool FALSE"},  {4, 1, "date 2024-03-05"},
            {4, 2, "date 2024-03-05 08:30:15"}, {4, 3, "empty"}, {4, 4, "text after a gap"},
            {5, 1, "empty"},            {1, 9, "empty"},       {0, 1, "empty"},
        };
        for (const auto& [row, column, expected] : cells)
            EXPECT_EQ(describe(s.cell(row, column)), expected) << row << "," << column;
        EXPECT_EQ(s.cell(4, 1).date, QDate(2024, 3, 5));
        EXPECT_EQ(s.cell(4, 2).seconds, 8 * 3600 + 30 * 60 + 15);
    }
}

TEST_P(WorkbookReader, DatesOfTheNineteenFourSystem)
{
    Book book;
    book.date1904 = true;
    book.sheets.append({QStringLiteral("S"), Rows{{QDate(2024, 3, 5), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC)}}});
    ASSERT_TRUE(save(GetParam(), book, file("d.bin")));
    const Workbook::Result r = Workbook::readFirstSheet(file("d.bin"));
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(r.sheet.dateSystem, Workbook::DateSystem::Days1904);
    EXPECT_EQ(r.sheet.cell(1, 1).toText(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(r.sheet.cell(1, 2).toText(), QStringLiteral("1999-12-31 23:59:59"));
}

TEST_P(WorkbookReader, ReadsNoMoreRowsAndColumnsThanAsked)
{
    Rows rows;
    for (int r = 1; r <= 10; ++r)
        rows.append({r, r * 10, r * 100});
    Book book;
    book.sheets.append({QStringLiteral("S"), rows});
    ASSERT_TRUE(save(GetParam(), book, file("big")));
    Workbook::Limits limits;
    limits.maxRows = 3;
    limits.maxColumns = 2;
    const Workbook::Result r = Workbook::readFirstSheet(file("big"), limits);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    ASSERT_EQ(r.sheet.rows.size(), 3);
    EXPECT_EQ(r.sheet.rows.at(2).size(), 2);
    EXPECT_EQ(r.sheet.cell(3, 2).toText(), QStringLiteral("30"));
}

TEST_P(WorkbookReader, DamagedFilesAreReportedNotRead)
{
    Book book;
    book.sheets.append({QStringLiteral("S"), Rows{{1, QStringLiteral("a")}}});
    ASSERT_TRUE(save(GetParam(), book, file("whole")));
    QFile whole(file("whole"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    ASSERT_TRUE(dir.write("cut", bytes.left(bytes.size() / 2)));
    EXPECT_EQ(Workbook::readFirstSheet(file("cut")).error, Error::Damaged);

    Workbook::Limits small;
    small.maxBytes = 200;
    EXPECT_EQ(Workbook::readFirstSheet(file("whole"), small).error, Error::TooLarge);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WorkbookReader, ::testing::Values(Kind::Xls, Kind::Xlsx), kindName);

TEST(WorkbookFiles, NeitherKindOfWorkbook)
{
    TempAppDir dir;
    ASSERT_TRUE(dir.write("renamed.xls", "ID,Name,Dept\r\n1,Ann,Sales\r\n"));
    ASSERT_TRUE(dir.write("empty.xlsx", ""));
    EXPECT_EQ(Workbook::readFirstSheet(dir.file("renamed.xls")).error, Error::NotAWorkbook);
    EXPECT_EQ(Workbook::readFirstSheet(dir.file("empty.xlsx")).error, Error::NotAWorkbook);
    EXPECT_EQ(Workbook::readFirstSheet(dir.file("missing.xls")).error, Error::CannotOpen);
    // A zip archive that holds no workbook (a word-processing document, say).
    ASSERT_TRUE(XlsxFixture::writeZip(dir.file("letter.xlsx"), {{QStringLiteral("word/document.xml"), "<document/>"}}));
    EXPECT_EQ(Workbook::readFirstSheet(dir.file("letter.xlsx")).error, Error::NotAWorkbook);
}

// The sheet read is the one the workbook opens on.
TEST(WorkbookFiles, XlsxReadsTheActiveTab)
{
    TempAppDir dir;
    for (int tab : {-1, 0, 1, 7}) {
        SCOPED_TRACE(tab);
        XlsxFixture w;
        w.addSheet(QStringLiteral("First"), {{QStringLiteral("one")}});
        w.addSheet(QStringLiteral("Second"), {{QStringLiteral("two")}});
        w.setActiveTab(tab);
        ASSERT_TRUE(w.save(dir.file("tabs.xlsx")));
        const Workbook::Result r = Workbook::readFirstSheet(dir.file("tabs.xlsx"));
        ASSERT_TRUE(r.ok()) << r.detail.toStdString();
        EXPECT_EQ(r.sheet.cell(1, 1).text, tab == 1 ? QStringLiteral("two") : QStringLiteral("one"));
        EXPECT_EQ(r.sheet.name, tab == 1 ? QStringLiteral("Second") : QStringLiteral("First"));
    }
}

TEST(WorkbookFiles, XlsxInlineStringsRichRunsAndSparseCells)
{
    TempAppDir dir;
    XlsxFixture w;
    w.addSheet(QStringLiteral("S"), {});
    w.setPart(QStringLiteral("xl/sharedStrings.xml"),
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<si><r><t>Ann </t></r><r><rPr><b/></rPr><t>Lee</t></r><rPh><t>ANN</t></rPh></si></sst>");
    w.setPart(QStringLiteral("xl/worksheets/sheet1.xml"),
              "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
              "<row r=\"2\"><c r=\"C2\" t=\"s\"><v>0</v></c></row>"
              "<row><c t=\"inlineStr\"><is><t>inline</t></is></c><c t=\"str\"><f>A1</f><v>formula</v></c>"
              "<c t=\"e\"><v>#N/A</v></c></row></sheetData></worksheet>");
    ASSERT_TRUE(w.save(dir.file("sparse.xlsx")));
    const Workbook::Result r = Workbook::readFirstSheet(dir.file("sparse.xlsx"));
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_TRUE(r.sheet.cell(1, 1).isEmpty());
    EXPECT_TRUE(r.sheet.cell(2, 1).isEmpty());
    EXPECT_EQ(r.sheet.cell(2, 3).text, QStringLiteral("Ann Lee"));
    EXPECT_EQ(r.sheet.cell(3, 1).text, QStringLiteral("inline"));
    EXPECT_EQ(r.sheet.cell(3, 2).text, QStringLiteral("formula"));
    EXPECT_EQ(r.sheet.cell(3, 3).text, QStringLiteral("#N/A"));
}

// A file is outside input: no entity is expanded, no part is unpacked past the limit, and a
// cell cannot point outside the string table.
TEST(WorkbookFiles, XlsxHostileParts)
{
    TempAppDir dir;
    const QByteArray entities =
        "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">"
        "<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&b;&x;</t></si></sst>";
    const QByteArray bomb = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
                            + QByteArray(4 * 1024 * 1024, ' ') + "</worksheet>";
    const QByteArray badIndex = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row></sheetData></worksheet>";
    const std::vector<std::tuple<const char*, QString, QByteArray, Error>> cases = {
        {"entities", QStringLiteral("xl/sharedStrings.xml"), entities, Error::Damaged},
        {"zip bomb", QStringLiteral("xl/worksheets/sheet1.xml"), bomb, Error::TooLarge},
        {"string index", QStringLiteral("xl/worksheets/sheet1.xml"), badIndex, Error::Damaged},
        {"broken xml", QStringLiteral("xl/workbook.xml"), "<workbook><sheets><sheet", Error::Damaged},
        {"no sheet part", QStringLiteral("xl/worksheets/sheet1.xml"), {}, Error::Damaged},
    };
    for (const auto& [what, part, bytes, error] : cases) {
        SCOPED_TRACE(what);
        XlsxFixture w;
        w.addSheet(QStringLiteral("S"), {{QStringLiteral("x")}});
        w.setPart(part, bytes);
        ASSERT_TRUE(w.save(dir.file("hostile.xlsx")));
        Workbook::Limits limits;
        limits.maxBytes = 1024 * 1024;
        const Workbook::Result r = Workbook::readFirstSheet(dir.file("hostile.xlsx"), limits);
        EXPECT_EQ(r.error, error) << r.detail.toStdString();
        EXPECT_TRUE(r.sheet.rows.isEmpty());
    }
}
