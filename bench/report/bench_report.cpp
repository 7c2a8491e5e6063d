// Lays out both reports and writes both exports for a synthetic month of results: prints the
// time of each step, the pages and cells of each layout and the peak memory.
//
//   bench_report [--employees N] [--days N] [--csv-rounds N] [--csv-only]
//
// --csv-only stops after the comma-separated export and its bare write.

#include "LanguageFile.h"
#include "ReportLayout.h"
#include "ResultCsvFiles.h"
#include "ResultTables.h"
#include "ResultWorkbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace {

// Reads the word after name as a number: "--days 7" gives 7. The fallback applies only when the
// name is absent or is the last word; a following word that is no number gives 0, because toInt()
// returns 0 on failure.
int argInt(const QStringList& args, const QString& name, int fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux counts ru_maxrss in kilobytes, so 1024 turns it into MB, rounded down.
    return usage.ru_maxrss / 1024;
}

// Builds the same data for the same arguments, with no random part, so the times of two runs can
// be compared. The defaults of 5000 employees and 31 days give 155,000 day rows, 310,000 records
// (two a day), 5000 totals and 5000 leaves.
StatRunResult syntheticRun(int employees, int days)
{
    StatRunResult r;
    const QDate first(2024, 3, 1);
    for (int e = 0; e < employees; ++e) {
        // Fifty employees share a department: e 0 to 49 fall in Department 0, e 50 starts
        // Department 1, and 5000 employees fill 100 departments.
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
            // The arrival moves one minute later each day and starts over after 20 days. Only
            // arrivals more than ten minutes past nine count as late, and just by the excess: d =
            // 15 arrives at 09:15 and gets a LateTime of 5, d = 10 gets 0.
            day.CheckTime1.minutes = qint16(9 * 60 + (d % 20));
            day.CheckTime2.minutes = qint16(18 * 60 + 5);
            day.LateTime = d % 20 > 10 ? d % 20 - 10 : 0;
            day.WorkTime = 8;
            day.ActualDays = 1;
            // Hits d = 5 and d = 18 in a 31-day month, so each employee then has two leave days.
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
        // The total goes in after the day loop, once Worktime holds 8 for each day: 248 for 31
        // days.
        r.Stats.push_back(s);
        MemAbnor l;
        l.Udept = dept;
        l.Ucode = e + 1;
        l.Uname = name;
        l.Begintime = QStringLiteral("2024-03-06 00:00:00");
        l.Endtime = QStringLiteral("2024-03-06 23:59:59");
        l.Abnorshow = QStringLiteral("Sick Leave");
        l.Remark = QStringLiteral("flu, at home");
        r.Leaves.push_back(l);
    }
    return r;
}

// Memory the process holds at this moment, from the VmRSS line of the kernel's status text; 0 when
// the file can't be opened or has no such line.
long currentRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report a size of zero, so the text is read in one go rather than until
    // atEnd(), which would be true at once.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return 0;
}

// The kernel's peak of this process's memory, reset to what it holds now ("5" to clear_refs).
void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Reads VmHWM, the kernel's high-water mark of resident memory. It covers just the time since
// resetPeakRss() if that write went through; where clear_refs can't be written, the mark still
// covers the process's whole life.
long peakRssSinceResetMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return 0;
}

// The floor: the spreadsheet library writing the same cells (a short fixed text where the
// export writes a text, a number where it writes one), in the same constant-memory mode.
qint64 bareWorkbook(const QString& path, const StatRunResult& run)
{
    // Which text cells hold something is worked out before the clock starts, so looking up the
    // values doesn't count as the library's time. Each table gets one flat list, row by row, with
    // entries for its text columns only.
    std::vector<std::vector<bool>> texts(ResultTables::kTableCount);
    for (int table = 1; table <= ResultTables::kTableCount; ++table) {
        const std::vector<ResultTables::Column> columns = ResultTables::columns(table);
        for (int r = 0; r < ResultTables::rowCount(table, run); ++r)
            for (size_t c = 0; c < columns.size(); ++c)
                if (columns[c].kind == ResultTables::Kind::Text)
                    texts[size_t(table - 1)].push_back(!ResultTables::value(table, run, r, int(c)).toString().isEmpty());
    }
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options{};
    // In this mode the library keeps just the current row in memory and writes it out when a later
    // row begins, so cells have to come in row order. With the column loop outside, cells of
    // earlier rows would be lost.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_format* number = workbook_add_format(wb);
    format_set_num_format(number, "######0.00");
    for (int table = 1; table <= ResultTables::kTableCount; ++table) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        const std::vector<ResultTables::Column> columns = ResultTables::columns(table);
        const int rows = ResultTables::rowCount(table, run);
        // Runs through the flat list in the order it was filled. It advances for an empty text
        // too, since text++ is part of the condition, so both loops must visit rows and columns
        // alike.
        size_t text = 0;
        for (int r = 0; r < rows; ++r)
            for (size_t c = 0; c < columns.size(); ++c) {
                if (columns[c].kind != ResultTables::Kind::Text)
                    worksheet_write_number(ws, lxw_row_t(r + 2), lxw_col_t(c), double(r % 9), number);
                else if (texts[size_t(table - 1)][text++])
                    worksheet_write_string(ws, lxw_row_t(r + 2), lxw_col_t(c), "Department 12", nullptr);
            }
    }
    // Closing is where the library assembles and writes the file, so it has to fall inside the
    // measured time. It also frees wb and what belongs to it.
    workbook_close(wb);
    return t.elapsed();
}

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
    const LanguageFile lang(dir.path() + u'/', QStringLiteral("English"));

    QElapsedTimer t;
    t.start();
    const StatRunResult run = syntheticRun(employees, days);
    std::printf("results: %d employees x %d days (%zu day rows) built in %lld ms\n", employees, days, run.Days.size(),
                t.restart());

    const bool csvOnly = args.contains(QStringLiteral("--csv-only"));
    // The first day has to agree with the one in syntheticRun(). last is inclusive: 31 days end on
    // 2024-03-31.
    const QDate first(2024, 3, 1), last = first.addDays(days - 1);
    if (!csvOnly) {
        const auto cells = MakeReportCellTexts(ReportKind::Daily, lang, first, last, QStringLiteral("yyyy-MM-dd"));
        // Restarted once the cell texts are made, so the figure covers the layout and not their
        // preparation.
        t.restart();
        const ReportLayout daily = LayoutDailyReport(run.Days, cells, QStringLiteral("2024-04-01 09:00:00"));
        std::printf("daily report: %zu pages, %zu cells in %lld ms\n", daily.pages.size(), cellCount(daily), t.restart());
    }
    if (!csvOnly) {
        const auto cells = MakeReportCellTexts(ReportKind::General, lang, first, last, QStringLiteral("yyyy-MM-dd"));
        t.restart();
        const ReportLayout general = LayoutGeneralReport(run.Stats, cells, QStringLiteral("2024-04-01 09:00:00"));
        std::printf("general report: %zu pages, %zu cells in %lld ms\n", general.pages.size(), cellCount(general), t.restart());
    }

    QString error;
    // -1 means that no round has finished yet; after that the fastest round is kept, the one least
    // disturbed by other work on the machine.
    qint64 csvMs = -1;
    for (int round = std::max(1, argInt(args, QStringLiteral("--csv-rounds"), 3)); round > 0; --round) {
        t.restart();
        if (!ResultCsvFiles::writeAll(dir.path(), run, {}, {}, &error)) {
            std::printf("csv export failed: %s\n", qPrintable(error));
            return 1;
        }
        const qint64 ms = t.restart();
        csvMs = csvMs < 0 ? ms : std::min(csvMs, ms);
    }
    // The bare operation: the same bytes written to one file in one go.
    QByteArray bytes;
    // Reads the exported files back before the clock restarts, so the bare write has the same data
    // and no reading in its time.
    for (const QString& name : ResultCsvFiles::fileNames(dir.path())) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    t.restart();
    {
        // The inner block ends the file object's life, which flushes and closes it, before the
        // time is taken.
        QFile raw(dir.path() + QStringLiteral("/raw.csv"));
        if (!raw.open(QIODevice::WriteOnly) || raw.write(bytes) != bytes.size())
            return 1;
    }
    // Held at 1 ms or more because it is the divisor of the printed ratio.
    qint64 rawMs = std::max<qint64>(1, t.restart());
    for (int round = 0; round < 2; ++round) {
        QFile raw(dir.path() + QStringLiteral("/raw.csv"));
        if (!raw.open(QIODevice::WriteOnly) || raw.write(bytes) != bytes.size())
            return 1;
        // Closed by hand here: the destructor would run only after the time is read and leave the
        // flush out of it.
        raw.close();
        rawMs = std::min(rawMs, std::max<qint64>(1, t.restart()));
    }
    std::printf("csv export: %lld ms, %.2f x writing its %lld MB in one go (%lld ms; goal at most 3 x)\n", csvMs,
                double(csvMs) / double(rawMs), qint64(bytes.size() >> 20), rawMs);
    // Gives the buffer back, so that it isn't part of the memory held while the workbook is
    // measured.
    bytes.clear();
    bytes.squeeze();
    if (csvOnly)
        return 0;

    std::array<ResultWorkbook::Sheet, 4> sheets;
    for (int s = 1; s <= 4; ++s) {
        sheets[size_t(s - 1)].header = ResultWorkbook::sheetHeader(lang, s, first, last, QStringLiteral("yyyy-MM-dd"));
        sheets[size_t(s - 1)].name = ResultWorkbook::sheetName(lang, s);
    }
    // The current memory is the base line, then the peak is reset, then the clock starts. The
    // printed growth is the later peak minus this base.
    const long rssBefore = currentRssMb();
    resetPeakRss();
    t.restart();
    if (!ResultWorkbook::write(dir.path() + QStringLiteral("/out.xlsx"), run, sheets, &error)) {
        std::printf("workbook export failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 workbookMs = t.restart();
    // Has to be read before bareWorkbook() runs, whose own memory could raise the mark.
    const long workbookPeak = peakRssSinceResetMb();
    const qint64 bareMs = std::max<qint64>(1, bareWorkbook(dir.path() + QStringLiteral("/bare.xlsx"), run));
    std::printf("workbook export: %lld ms, %.2f x the spreadsheet library writing the same cells alone (%lld ms); "
                "memory %+ld MB while writing\n",
                workbookMs, double(workbookMs) / double(bareMs), bareMs, workbookPeak - rssBefore);
    std::printf("peak memory: %ld MB\n", peakRssMb());
    return 0;
}
