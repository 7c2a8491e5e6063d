/*
 * Lays out the summary list: one line of figures per employee, under a heading for each
 * department. LayoutGeneralReport() draws the report title and the first column titles itself,
 * then registers pageHeader() for the pages that follow. With no employees the page still carries
 * the title and column titles.
 */
#include "ReportBands.h"

#include <array>

namespace {

// ID, name, then the nine figures (194 mm in all).
constexpr ReportColumns<11> kColumns({16, 34, 16, 16, 16, 16, 16, 16, 16, 16, 16});
constexpr double kLine = 5;
constexpr double kTitleRow = 10;

void pageHeader(BandWriter& w)
{
    const auto title = [&](int column, const char* name, double height) {
        w.add(BandWriter::framed(w.variable(kColumns.x(column), kColumns.width(column), height, QLatin1String(name), kAlignCenter)));
    };
    // ID and name have no unit, so their titles cover both rows, 15 mm in all.
    title(0, "Cell101", kTitleRow + kLine);
    title(1, "Cell102", kTitleRow + kLine);
    // Listed in column order, not by number: Cell110 stands over MustTime in column 2, Cell103
    // over LateTime in column 5. Reordering the figures below means reordering this list and the
    // units.
    const std::array<const char*, 9> titles = {"Cell110", "Cell111", "Cell106", "Cell103", "Cell104",
                                               "Cell105", "Cell107", "Cell108", "Cell109"};
    for (int i = 0; i < 9; ++i)
        title(i + 2, titles[size_t(i)], kTitleRow);
    w.advance(kTitleRow);
    const std::array<const char*, 9> units = {"Cell112", "Cell113", "Cell114", "Cell115", "Cell116",
                                              "Cell117", "Cell118", "Cell119", "Cell120"};
    for (int i = 0; i < 9; ++i)
        w.add(BandWriter::framed(w.variable(kColumns.x(i + 2), kColumns.width(i + 2), kLine, QLatin1String(units[size_t(i)]), kAlignCenter)));
    w.advance(kLine);
}

} // namespace

ReportLayout LayoutGeneralReport(const std::vector<MemStat>& stats, const ReportCellTexts& cell, const QString& printedAt,
                                 const ReportPageGeometry& geometry)
{
    BandWriter w(geometry, cell, printedAt);
    const double width = w.width();

    // The report title comes once, above the first page's column titles.
    w.ensureRoom(0);
    LayoutCell title = w.variable(0, width, 10, QLatin1String("Cell100"), kAlignCenter);
    title.pointSize = 14;
    title.bold = true;
    w.add(title);
    w.advance(10);
    w.add(w.variable(0, width, 6, QLatin1String("Cell2"), kAlignRight));
    w.advance(6);
    pageHeader(w);
    // Set only after the first page's titles are drawn, so that they come below the report title
    // and not twice.
    w.setPageHeader(pageHeader);

    QString dept;
    for (size_t i = 0; i < stats.size(); ++i) {
        const MemStat& s = stats[i];
        // The test for i == 0 gives the first group its heading even if its department is empty
        // and so equals the initial dept. Only neighbouring rows are compared: a department that
        // returns later gets another heading.
        if (i == 0 || s.Udept != dept) {
            dept = s.Udept;
            // Asks for 11 mm: 6 for the heading and 5 for the first employee under it.
            w.ensureRoom(2 * kLine + 1); // a heading never ends a page
            LayoutCell heading = BandWriter::framed(w.text(0, width, kLine + 1, s.Udept, QLatin1String("Udept")));
            heading.bold = true;
            w.add(heading);
            w.advance(kLine + 1);
        }
        w.ensureRoom(kLine);
        // Hides the function's cell parameter inside the loop; those texts were already handed to
        // the BandWriter.
        const auto cell = [&](int column, const QString& text, const char* source, int align = kAlignCenter) {
            w.add(BandWriter::framed(w.text(kColumns.x(column), kColumns.width(column), kLine, text, QLatin1String(source), align)));
        };
        cell(0, QString::number(s.Ucode), "Ucode");
        cell(1, s.Uname, "Uname", kAlignLeft);
        cell(2, ReportNumber(s.MustTime), "MustTime");
        cell(3, ReportNumber(s.ActualTime), "ActualTime");
        cell(4, ReportNumber(s.Absenttime), "AbsentTime");
        cell(5, ReportNumber(s.Latetime), "LateTime");
        cell(6, ReportNumber(s.Earlytime), "EarlyTime");
        cell(7, ReportNumber(s.Overtime), "OverTime");
        cell(8, ReportNumber(s.Busyleave), "BusyLeave");
        cell(9, ReportNumber(s.LeaveTime), "LeaveTime");
        cell(10, ReportNumber(s.Worktime), "WorkTime");
        w.advance(kLine);
    }
    return w.finish();
}
