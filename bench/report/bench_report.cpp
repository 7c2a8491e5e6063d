// Lays out both reports and writes both exports for a synthetic month of results: prints the
// time of each step, the pages and cells of each layout and the peak memory.
//
//   bench_report [--employees N] [--days N]

#include "LanguageFile.h"
#include "ReportLayout.h"
#include "ResultCsvFiles.h"
#include "ResultWorkbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Reads the number after the first occurrence of name. The fallback covers a missing option or
// value; text that is not a number gives 0 instead.
int argInt(const QStringList& args, const QString& name, int fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

// Linux gives ru_maxrss in kilobytes, hence the division. The value is the highest point since the
// process started, so the synthetic results, the layouts and the exports all bear on it.
long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Fills the four result lists directly, without a database or the statistics, so that later
// timings concern reports and exports alone. Rows are grouped by employee with days ascending.
// 5000 employees and 31 days give 155000 day rows, 310000 punch rows, 5000 totals and 5000 leaves.
StatRunResult syntheticRun(int employees, int days)
{
    StatRunResult r;
    const QDate first(2024, 3, 1);
    for (int e = 0; e < employees; ++e) {
        // Integer division puts 50 employees in each department: codes 1 to 50 fall in department
        // 0, code 51 opens department 1.
        const QString dept = QStringLiteral("Department %1").arg(e / 50);
        const QString name = QStringLiteral("Employee %1").arg(e + 1);
        MemStat s;
        s.Udept = dept;
        s.Ucode = e + 1;
        s.Uname = name;
        for (int d = 0; d < days; ++d) {
            MemUClass day;
            day.UDept = dept;
            day.UCode = e + 1;
            day.UName = name;
            day.UDate = first.addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
            day.WeekDay = QStringLiteral("Mon");
            day.TimeTable1.assign(QStringLiteral("09:00-18:00"));
            // Arrival moves from 09:00 to 09:19 in a cycle of 20 days, stored as minutes since
            // midnight: day index 15 gives 540 + 15 = 555, or 09:15.
            day.CheckTime1.minutes = qint16(9 * 60 + (d % 20));
            day.CheckTime2.minutes = qint16(18 * 60 + 5);
            // The first ten minutes are not counted as late. Index 10 gives 0 and index 15 gives
            // 5, so both empty and filled late cells occur.
            day.LateTime = d % 20 > 10 ? d % 20 - 10 : 0;
            day.WorkTime = 8;
            day.ActualDays = 1;
            // Picks day indexes 5 and 18 in a 31-day month, so the leave columns are filled in
            // some rows and empty in most.
            if (d % 13 == 5) {
                day.LeaveClass = QStringLiteral("Sick Leave");
                day.LeaveTime = 8;
            }
            r.Days.push_back(day);
            for (int p = 0; p < 2; ++p) {
                MemRecord rec;
                rec.Udept = dept;
                rec.Ucode = e + 1;
                rec.Uname = name;
                rec.Checktime.assign(day.UDate + (p ? QStringLiteral(" 18:05:00") : QStringLiteral(" 09:00:00")));
                r.Records.push_back(rec);
            }
            s.Worktime += 8;
        }
        r.Stats.push_back(s);
        MemAbnor l;
        l.Udept = dept;
        l.Ucode = e + 1;
        l.Uname = name;
        l.Begintime = QStringLiteral("2024-03-06 00:00:00");
        l.Endtime = QStringLiteral("2024-03-06 23:59:59");
        l.Abnorshow = QStringLiteral("Sick Leave");
        // The comma in the remark makes the CSV export deal with a separator inside a field.
        l.Remark = QStringLiteral("flu, at home");
        r.Leaves.push_back(l);
    }
    return r;
}

// Adds up the cells over the pages of a layout; the page count alone would not show how densely
// the pages are filled.
size_t cellCount(const ReportLayout& layout)
{
    size_t n = 0;
    for (const LayoutPage& p : layout.pages)
        n += p.cells.size();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int employees = argInt(args, QStringLiteral("--employees"), 5000);
    const int days = argInt(args, QStringLiteral("--days"), 31);
    QTemporaryDir dir;
    // The temporary directory has just been created and is still empty when the language object is
    // given its path, so the run does not depend on translations installed on the machine.
    const LanguageFile lang(dir.path() + u'/', QStringLiteral("English"));

    QElapsedTimer t;
    t.start();
    const StatRunResult run = syntheticRun(employees, days);
    std::printf("results: %d employees x %d days (%zu day rows) built in %lld ms\n", employees, days, run.Days.size(),
                t.restart());

    const QDate first(2024, 3, 1), last = first.addDays(days - 1);
    {
        const auto cells = MakeReportCellTexts(ReportKind::Daily, lang, first, last, QStringLiteral("yyyy-MM-dd"));
        // Restarted after the cell texts are made, so their preparation stays out of the layout
        // time. The enclosing block frees this layout before the next report is laid out, which
        // keeps the two from adding up in the peak memory.
        t.restart();
        const ReportLayout daily = LayoutDailyReport(run.Days, cells, QStringLiteral("2024-04-01 09:00:00"));
        std::printf("daily report: %zu pages, %zu cells in %lld ms\n", daily.pages.size(), cellCount(daily), t.restart());
    }
    {
        const auto cells = MakeReportCellTexts(ReportKind::General, lang, first, last, QStringLiteral("yyyy-MM-dd"));
        t.restart();
        const ReportLayout general = LayoutGeneralReport(run.Stats, cells, QStringLiteral("2024-04-01 09:00:00"));
        std::printf("general report: %zu pages, %zu cells in %lld ms\n", general.pages.size(), cellCount(general), t.restart());
    }

    t.restart();
    QString error;
    if (!ResultCsvFiles::writeAll(dir.path(), run, {}, {}, &error)) {
        std::printf("csv export failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("csv export: %lld ms\n", t.restart());

    // Sheets are numbered from 1 and the array from 0, hence s - 1. The clock was last restarted
    // when the CSV time was printed, so making headers and names is part of the workbook time.
    std::array<ResultWorkbook::Sheet, 4> sheets;
    for (int s = 1; s <= 4; ++s) {
        sheets[size_t(s - 1)].header = ResultWorkbook::sheetHeader(lang, s, first, last, QStringLiteral("yyyy-MM-dd"));
        sheets[size_t(s - 1)].name = ResultWorkbook::sheetName(lang, s);
    }
    if (!ResultWorkbook::write(dir.path() + QStringLiteral("/out.xlsx"), run, sheets, &error)) {
        std::printf("workbook export failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("workbook export: %lld ms\n", t.restart());
    std::printf("peak memory: %ld MB\n", peakRssMb());
    return 0;
}
