/*
 * Lays out one block per employee: a heading with column titles, one line per day, then a footer
 * of totals. LayoutDailyReport() walks the days once, and each run of equal UCode makes a block.
 * The drawing functions share a BandWriter, whose position moves down only by advance(), so cells
 * added between two advances stand side by side. Sums collects the run's figures for the footer.
 */
#include "ReportBands.h"

#include <array>
#include <cmath>

namespace {

// Column widths in millimetres, left to right: date, the four punches, late, early, overtime,
// absence, work time, leave type, leave time (194 mm in all).
constexpr ReportColumns<12> kColumns({24, 14, 14, 14, 14, 14, 14, 15, 15, 18, 22, 16});
constexpr double kLine = 5;
constexpr double kTitle = 8;
constexpr double kInfo = 6;
constexpr double kGap = 4;

// Totals of one employee's block, started afresh for each run of days. Minutes are summed as whole
// numbers and become hours only in the footer, so rounding happens once: three days 10 minutes
// late give 30 minutes and 0.5 hours, while rounding each day to 0.17 would give 0.51.
struct Sums {
    double actualDays = 0;
    double lateTimes = 0;
    double earlyTimes = 0;
    double gcTime = 0;
    double absentDays = 0;
    qint64 lateMinutes = 0;
    qint64 earlyMinutes = 0;
    double qjTime = 0;

    void add(const MemUClass& d)
    {
        actualDays += d.ActualDays;
        lateTimes += d.LateTimes;
        earlyTimes += d.EarlyTimes;
        gcTime += d.GCTime;
        absentDays += d.AbsentDays;
        lateMinutes += d.LateTime;
        earlyMinutes += d.EarlyTime;
        qjTime += d.QJTime;
    }
};

// Declared ahead because groupHeader() draws the titles too, besides their use as page header.
void columnTitles(BandWriter& w);

void groupHeader(BandWriter& w, const MemUClass& first)
{
    const double width = w.width();
    // Asks for 4 + 8 + 6 + 10 + 5 = 33 mm: gap, title, employee line, two title rows and one day.
    // This comes before the atPageTop() test, since it may start a new page, where the gap is
    // dropped.
    w.ensureRoom(kGap + kTitle + kInfo + 2 * kLine + kLine); // keep the titles with the first day
    // A little space parts one employee's block from the one above it.
    if (!w.atPageTop())
        w.advance(kGap);
    LayoutCell title = w.variable(0, width, kTitle, QLatin1String("Cell100"), kAlignCenter);
    title.pointSize = 12;
    title.bold = true;
    w.add(title);
    w.advance(kTitle);

    // Employee, name, department, period.
    w.add(w.variable(0, 24, kInfo, QLatin1String("Cell101"), kAlignLeft));
    w.add(w.text(24, 18, kInfo, QString::number(first.UCode), QLatin1String("Ucode")));
    w.add(w.variable(42, 14, kInfo, QLatin1String("Cell102"), kAlignLeft));
    w.add(w.text(56, 36, kInfo, first.UName, QLatin1String("Uname")));
    w.add(w.variable(92, 14, kInfo, QLatin1String("Cell103"), kAlignLeft));
    w.add(w.text(106, 40, kInfo, first.UDept, QLatin1String("Udept")));
    // The period takes whatever width is left after 146 mm, so it ends at the right edge.
    w.add(w.variable(146, width - 146, kInfo, QLatin1String("Cell2"), kAlignRight));
    w.advance(kInfo);
    columnTitles(w);
}

// Column titles; the date title spans both title rows.
void columnTitles(BandWriter& w)
{
    // Frames one upper title across span columns, starting at column. The height defaults to one
    // row; only the date title asks for two.
    const auto title1 = [&](int column, int span, const char* name, double height = kLine) {
        LayoutCell c = BandWriter::framed(w.variable(kColumns.x(column), kColumns.span(column, span), height, QLatin1String(name), kAlignCenter));
        c.pointSize = 7; // two-word titles fit their column
        w.add(c);
    };
    title1(0, 1, "Cell104", 2 * kLine);
    title1(1, 2, "Cell105");
    title1(3, 2, "Cell106");
    title1(5, 1, "Cell107");
    title1(6, 1, "Cell108");
    title1(7, 1, "Cell109");
    title1(8, 1, "Cell110");
    title1(9, 1, "Cell111");
    title1(10, 2, "Cell112");
    // Moves down one row only, so the subtitles land beside the lower half of the date title.
    w.advance(kLine);
    const std::array<const char*, 11> subTitles = {"Cell116", "Cell117", "Cell118", "Cell119", "Cell120", "Cell121",
                                                   "Cell122", "Cell123", "Cell124", "Cell113", "Cell114"};
    // Subtitle i belongs to column i + 1, as column 0 is filled by the date title: Cell116 stands
    // over column 1, Cell124 over column 9, and Cell113 and Cell114 over the leave columns 10 and
    // 11.
    for (int i = 0; i < 11; ++i)
        w.add(BandWriter::framed(w.variable(kColumns.x(i + 1), kColumns.width(i + 1), kLine, QLatin1String(subTitles[size_t(i)]),
                                            kAlignCenter)));
    w.advance(kLine);
}

void dataLine(BandWriter& w, const MemUClass& d)
{
    w.ensureRoom(kLine);
    // A leave type alone colours both leave cells red, even when the leave time is 0; the other
    // red cells depend on their own figure being above 0.
    const bool leave = !d.LeaveClass.isEmpty();
    const auto cell = [&](int column, const QString& text, const char* source, bool red = false, int align = kAlignCenter) {
        LayoutCell c = BandWriter::framed(w.text(kColumns.x(column), kColumns.width(column), kLine, text, QLatin1String(source), align));
        c.redFill = red;
        w.add(c);
    };
    cell(0, d.UDate, "Udate");
    cell(1, d.CheckTime1.text(), "CheckTime1");
    cell(2, d.CheckTime2.text(), "CheckTime2");
    cell(3, d.CheckTime3.text(), "CheckTime3");
    cell(4, d.CheckTime4.text(), "CheckTime4");
    cell(5, ReportNumber(d.LateTime), "LateTime", d.LateTime > 0);
    cell(6, ReportNumber(d.EarlyTime), "EarlyTime", d.EarlyTime > 0);
    cell(7, ReportNumber(d.OverTime), "OverTime", d.OverTime > 0);
    cell(8, ReportNumber(d.AbsentTime), "AbsentTime", d.AbsentTime > 0);
    cell(9, ReportNumber(d.WorkTime), "WorkTime");
    cell(10, d.LeaveClass, "LeaveClass", leave);
    cell(11, ReportNumber(d.LeaveTime), "LeaveTime", leave);
    w.advance(kLine);
}

// Minutes as hours to two decimals, as hours show everywhere else: 25 minutes would otherwise
// print as 0.416666666666667 and overrun its cell.
double hours(qint64 minutes)
{
    // Scaling by 100 before rounding keeps two decimals: 50 minutes give 83.33, rounded to 83,
    // hence 0.83.
    return std::round(double(minutes) * 100.0 / 60.0) / 100.0;
}

void groupFooter(BandWriter& w, const Sums& s)
{
    // Room for the heading and both rows of totals at once, so the footer is not split between
    // pages.
    w.ensureRoom(3 * kLine);
    const double width = w.width();
    w.add(w.variable(0, width, kLine, QLatin1String("Cell115"), kAlignLeft));
    w.advance(kLine);
    // Four label and value pairs share the width, three quarters of each for the label. At 194 mm
    // a pair is 48.5 mm wide: 36.375 for the label and 12.125 for the value.
    const double pair = width / 4;
    const auto row = [&](const std::array<std::pair<const char*, std::pair<const char*, double>>, 4>& items) {
        for (int i = 0; i < 4; ++i) {
            const auto& [label, sum] = items[size_t(i)];
            w.add(w.variable(i * pair, pair * 0.75, kLine, QLatin1String(label), kAlignLeft));
            w.add(w.text(i * pair + pair * 0.75, pair * 0.25, kLine, ReportNumber(sum.second), QLatin1String(sum.first)));
        }
        w.advance(kLine);
    };
    row({{{"Cell125", {"SUM(ActualDays)", s.actualDays}},
          {"Cell127", {"SUM(LateTimes)", s.lateTimes}},
          {"Cell129", {"SUM(EarlyTimes)", s.earlyTimes}},
          {"Cell131", {"SUM(GCTime)", s.gcTime}}}});
    row({{{"Cell126", {"SUM(AbsentDays)", s.absentDays}},
          {"Cell128", {"SUM(LateTime/60)", hours(s.lateMinutes)}},
          {"Cell130", {"SUM(EarlyTime/60)", hours(s.earlyMinutes)}},
          {"Cell132", {"SUM(QJTime)", s.qjTime}}}});
}

} // namespace

ReportLayout LayoutDailyReport(const std::vector<MemUClass>& days, const ReportCellTexts& cell, const QString& printedAt,
                               const ReportPageGeometry& geometry)
{
    BandWriter w(geometry, cell, printedAt);
    // No step here: the inner loop advances i. It takes at least one day, as days[i] matches its
    // own code, so the outer loop always ends. Days of one employee must be adjacent; a code that
    // comes back later starts a second block with its own totals.
    for (size_t i = 0; i < days.size();) {
        const int code = days[i].UCode;
        groupHeader(w, days[i]);
        // A block that runs on to the next page repeats its column titles there.
        w.setPageHeader(columnTitles);
        Sums sums;
        for (; i < days.size() && days[i].UCode == code; ++i) {
            dataLine(w, days[i]);
            sums.add(days[i]);
        }
        // Cleared before the footer, so that a page started by the footer or by the next
        // employee's heading does not open with column titles; groupHeader() draws its own.
        w.setPageHeader({});
        groupFooter(w, sums);
    }
    return w.finish();
}
