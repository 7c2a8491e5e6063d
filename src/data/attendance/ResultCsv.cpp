/*
 * Turns the result tables of a statistics run into comma-separated text by two routes that have to
 * agree. lines() builds each row as a list of texts and joins it, while write() streams the same
 * columns through a CsvBlockWriter straight into a device. writeAll() calls write() once for each
 * of the four files and replaces the files on disk one at a time. The column order is spelled out
 * separately in defaultTitles(), fieldNames(), lines() and write(), so a column added or moved in
 * one has to change in all four.
 */
#include "ResultCsv.h"

#include "CsvBlockWriter.h"
#include "CsvFields.h"

#include <QFile>
#include <QSaveFile>

#include <vector>

namespace ResultCsv {

QStringList defaultTitles(int file)
{
    // A number outside 1 to 4 gives an empty list, which lines() and write() turn into an empty
    // title line with no rows below it.
    switch (file) {
    case 1: return {QStringLiteral("部门"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("考勤时间")};
    case 2:
        return {QStringLiteral("部门"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("日期"),
                QStringLiteral("星期"), QStringLiteral("时间段1"), QStringLiteral("时间段2"), QStringLiteral("迟到"),
                QStringLiteral("早退"), QStringLiteral("旷工"), QStringLiteral("加班"), QStringLiteral("工作时间"),
                QStringLiteral("请假类别"), QStringLiteral("请假时长")};
    case 3:
        return {QStringLiteral("部门"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("应到"),
                QStringLiteral("实到"), QStringLiteral("旷工"), QStringLiteral("迟到"), QStringLiteral("早退"),
                QStringLiteral("加班"), QStringLiteral("公出"), QStringLiteral("请假"), QStringLiteral("工作时间")};
    case 4:
        return {QStringLiteral("部门"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("开始时间"),
                QStringLiteral("结束时间"), QStringLiteral("类别"), QStringLiteral("备注")};
    default: return {};
    }
}

// The names stand at the same positions as the titles in defaultTitles(), for example 14 of each
// for file 2, so an index into one list also fits the other.
QStringList fieldNames(int file)
{
    switch (file) {
    case 1: return {"Udept", "Ucode", "Uname", "Checktime"};
    case 2:
        return {"Udept", "Ucode", "Uname", "Udate", "Weekday", "TimeTable1", "TimeTable2",
                "LateTime", "EarlyTime", "AbsentTime", "OverTime", "WorkTime", "LeaveClass", "LeaveTime"};
    case 3:
        return {"Udept", "Ucode", "Uname", "MustTime", "ActualTime", "AbsentTime", "LateTime", "EarlyTime",
                "OverTime", "BusyLeave", "LeaveTime", "WorkTime"};
    case 4: return {"Udept", "Ucode", "Uname", "BeginTime", "EndTime", "Abnorshow", "Remark"};
    default: return {};
    }
}

QString quote(const QString& value)
{
    // The apostrophe goes in front first and the result is then checked for quoting, so both can
    // apply: =A1,"x" becomes "'=A1,""x""". The recursion ends after one step, because the text now
    // begins with the apostrophe.
    if (CsvFields::startsLikeFormula(value))
        return quote(QLatin1Char('\'') + value);
    if (!CsvFields::needsQuoting(value))
        return value;
    QString quoted;
    // Two extra characters cover the enclosing quotes; each doubled quote inside can still make
    // the text grow past this.
    quoted.reserve(value.size() + 2);
    quoted += QLatin1Char('"');
    for (QChar c : value) {
        if (c == QLatin1Char('"'))
            quoted += c; // doubled
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString number(double value)
{
    char text[CsvFields::kNumberRoom];
    // The length is the distance between the returned end and the start of the buffer, so no
    // terminating zero is needed.
    return QString::fromLatin1(text, CsvFields::number(text, value) - text);
}

namespace {

QString joined(const QStringList& values)
{
    QString line;
    for (int i = 0; i < values.size(); ++i) {
        // The comma depends on the position and not on the value, so an empty value still keeps
        // its column.
        if (i > 0)
            line += QLatin1Char(',');
        // Numbers pass through quote() as well; a negative one keeps its leading minus, since a
        // plain number does not count as a formula.
        line += quote(values.at(i));
    }
    return line;
}

// Appends one joined line per row; fields(row) must return the texts in the column order of the
// titles.
template <typename Row, typename Fn>
void addRows(QStringList& out, const std::vector<Row>& rows, Fn&& fields)
{
    out.reserve(out.size() + qsizetype(rows.size()));
    for (const Row& row : rows)
        out.append(joined(fields(row)));
}

} // namespace

QStringList lines(int file, const StatRunResult& r, const QStringList& titles)
{
    QStringList out;
    // The title line is entry 0, so row i of the table ends up at entry i + 1. Titles handed in
    // are taken as they are, without comparing their number with the columns.
    out.append(joined(titles.isEmpty() ? defaultTitles(file) : titles));
    const auto n = [](auto v) { return number(double(v)); };
    switch (file) {
    case 1:
        addRows(out, r.Records, [&](const MemRecord& x) {
            return QStringList{x.Udept, n(x.Ucode), x.Uname, x.Checktime.toString()};
        });
        break;
    case 2:
        addRows(out, r.Days, [&](const MemUClass& x) {
            return QStringList{x.UDept, n(x.UCode), x.UName, x.UDate, x.WeekDay, x.TimeTable1.toString(),
                               x.TimeTable2.toString(), n(x.LateTime), n(x.EarlyTime), n(x.AbsentTime),
                               n(x.OverTime), n(x.WorkTime), x.LeaveClass, n(x.LeaveTime)};
        });
        break;
    case 3:
        addRows(out, r.Stats, [&](const MemStat& x) {
            return QStringList{x.Udept, n(x.Ucode), x.Uname, n(x.MustTime), n(x.ActualTime), n(x.Absenttime),
                               n(x.Latetime), n(x.Earlytime), n(x.Overtime), n(x.Busyleave), n(x.LeaveTime),
                               n(x.Worktime)};
        });
        break;
    case 4:
        addRows(out, r.Leaves, [&](const MemAbnor& x) {
            return QStringList{x.Udept, n(x.Ucode), x.Uname, x.Begintime, x.Endtime, x.Abnorshow, x.Remark};
        });
        break;
    default: break;
    }
    return out;
}

namespace {

// Bytes the texts of these many characters take at most, each with its comma.
template <typename... Sizes>
size_t textsRoom(Sizes... sizes)
{
    // A fold over + has no value for an empty list, so at least one size must be passed.
    return (CsvFields::textRoom(qsizetype(sizes)) + ...);
}

// The characters of a row's texts, fetched into the cache a few rows before they are written.
template <typename... Texts>
void prefetchTexts(const Texts&... texts)
{
    (__builtin_prefetch(texts.constData()), ...);
}

// Each row to line(row); the rows and then their texts are fetched ahead, as they are made
// one after another out of memory the line waits for.
template <typename Row, typename Texts, typename Line>
bool streamRows(const std::vector<Row>& rows, const RowProgress& progress, Texts&& texts, Line&& line)
{
    const int count = int(rows.size());
    // Rows are fetched earlier than texts because finding a text's address already reads its row:
    // by the time texts() looks at row i + 8, that row was requested eight steps before.
    constexpr int kRowsAhead = 16, kTextsAhead = 8;
    for (int i = 0; i < count; ++i) {
        if (i + kRowsAhead < count) {
            const char* ahead = reinterpret_cast<const char*>(&rows[size_t(i + kRowsAhead)]);
            // One fetch for every 64 bytes, the usual cache line, so that a row larger than one
            // line is fetched whole.
            for (size_t at = 0; at < sizeof(Row); at += 64)
                __builtin_prefetch(ahead + at);
        }
        if (i + kTextsAhead < count)
            texts(rows[size_t(i + kTextsAhead)]);
        // The first refused line ends the loop; progress is not called for that row and no later
        // row is tried.
        if (!line(rows[size_t(i)]))
            return false;
        if (progress)
            progress(i + 1, count);
    }
    return true;
}

} // namespace

bool write(QIODevice& out, int file, const StatRunResult& r, const QStringList& titles, const RowProgress& progress)
{
    using CsvFields::kNumberRoom;
    // Every line follows the same sequence: beginLine() gets the most bytes the line can take,
    // each text() or number() returns the place where the next value goes, and endLine() takes the
    // final place.
    CsvBlockWriter csv(out);
    // The conditional yields a temporary list in either case; binding it to a const reference
    // keeps it alive until the function returns.
    const QStringList& titleLine = titles.isEmpty() ? defaultTitles(file) : titles;
    size_t titleRoom = 0;
    for (const QString& title : titleLine)
        titleRoom += CsvFields::textRoom(title.size());
    char* p = csv.beginLine(titleRoom);
    for (const QString& title : titleLine)
        p = csv.text(p, title);
    if (!csv.endLine(p))
        return false;
    const auto rowCount = [&]() -> int {
        switch (file) {
        case 1: return int(r.Records.size());
        case 2: return int(r.Days.size());
        case 3: return int(r.Stats.size());
        case 4: return int(r.Leaves.size());
        default: return 0;
        }
    };
    // Reported only after the title line was accepted, so a device that refuses the titles causes
    // no progress call at all.
    if (progress)
        progress(0, rowCount());
    // Columns 0 and 1 of the repeated texts are the department and the name, 2 the leave class.
    bool ok = true;
    switch (file) {
    case 1:
        ok = streamRows(
            r.Records, progress, [](const MemRecord& x) { prefetchTexts(x.Udept, x.Uname); },
            [&](const MemRecord& x) {
                // The room has to match the calls below it, here one number and three texts. A
                // column added below needs its share here too.
                char* p = csv.beginLine(kNumberRoom + textsRoom(x.Udept.size(), x.Uname.size(), x.Checktime.size));
                p = csv.text(p, x.Udept, 0), p = csv.number(p, x.Ucode), p = csv.text(p, x.Uname, 1);
                p = csv.text(p, x.Checktime.view());
                return csv.endLine(p);
            });
        break;
    case 2:
        ok = streamRows(
            r.Days, progress,
            [](const MemUClass& x) { prefetchTexts(x.UDept, x.UName, x.UDate, x.WeekDay, x.LeaveClass); },
            [&](const MemUClass& x) {
                // Seven numbers: the employee code, the five values from LateTime to WorkTime, and
                // LeaveTime.
                char* p = csv.beginLine(7 * kNumberRoom
                                        + textsRoom(x.UDept.size(), x.UName.size(), x.UDate.size(), x.WeekDay.size(),
                                                    x.TimeTable1.size, x.TimeTable2.size, x.LeaveClass.size()));
                p = csv.text(p, x.UDept, 0), p = csv.number(p, x.UCode), p = csv.text(p, x.UName, 1);
                p = csv.text(p, x.UDate), p = csv.text(p, x.WeekDay);
                p = csv.text(p, x.TimeTable1.view()), p = csv.text(p, x.TimeTable2.view());
                p = csv.number(p, x.LateTime), p = csv.number(p, x.EarlyTime), p = csv.number(p, x.AbsentTime);
                p = csv.number(p, x.OverTime), p = csv.number(p, x.WorkTime), p = csv.text(p, x.LeaveClass, 2);
                p = csv.number(p, x.LeaveTime);
                return csv.endLine(p);
            });
        break;
    case 3:
        ok = streamRows(
            r.Stats, progress, [](const MemStat& x) { prefetchTexts(x.Udept, x.Uname); },
            [&](const MemStat& x) {
                // Ten numbers: the employee code and the nine totals.
                char* p = csv.beginLine(10 * kNumberRoom + textsRoom(x.Udept.size(), x.Uname.size()));
                p = csv.text(p, x.Udept, 0), p = csv.number(p, x.Ucode), p = csv.text(p, x.Uname, 1);
                p = csv.number(p, x.MustTime), p = csv.number(p, x.ActualTime), p = csv.number(p, x.Absenttime);
                p = csv.number(p, x.Latetime), p = csv.number(p, x.Earlytime), p = csv.number(p, x.Overtime);
                p = csv.number(p, x.Busyleave), p = csv.number(p, x.LeaveTime), p = csv.number(p, x.Worktime);
                return csv.endLine(p);
            });
        break;
    case 4:
        ok = streamRows(
            r.Leaves, progress,
            [](const MemAbnor& x) { prefetchTexts(x.Udept, x.Uname, x.Begintime, x.Endtime, x.Abnorshow, x.Remark); },
            [&](const MemAbnor& x) {
                char* p = csv.beginLine(kNumberRoom
                                        + textsRoom(x.Udept.size(), x.Uname.size(), x.Begintime.size(), x.Endtime.size(),
                                                    x.Abnorshow.size(), x.Remark.size()));
                p = csv.text(p, x.Udept, 0), p = csv.number(p, x.Ucode), p = csv.text(p, x.Uname, 1);
                p = csv.text(p, x.Begintime), p = csv.text(p, x.Endtime), p = csv.text(p, x.Abnorshow, 2);
                p = csv.text(p, x.Remark);
                return csv.endLine(p);
            });
        break;
    default: break;
    }
    // The last block may still be held by the writer, so the file is complete only once flush()
    // succeeds; after a failed row it is not attempted.
    return ok && csv.flush();
}

bool writeAll(const QString& folder, const StatRunResult& result, const QList<QStringList>& titles, QString* error)
{
    // Each file is replaced on its own. When file 3 fails, Data1.csv and Data2.csv are already the
    // new ones, while Data3.csv and Data4.csv stay as they were.
    for (int file = 1; file <= 4; ++file) {
        const QString name = folder + QStringLiteral("Data%1.csv").arg(file);
        // Written beside and renamed over the old file, so a failed write keeps it.
        QSaveFile out(name);
        if (!out.open(QIODevice::WriteOnly)) {
            if (error)
                *error = out.errorString();
            return false;
        }
        // With two entries in titles, files 3 and 4 get an empty list here, and write() then takes
        // the default titles.
        const QStringList fileTitles = file - 1 < titles.size() ? titles.at(file - 1) : QStringList();
        if (!write(out, file, result, fileTitles)) {
            // The error text is read before cancelWriting(), which sets an error of its own and
            // would hide the cause.
            if (error)
                *error = out.errorString();
            out.cancelWriting();
            return false;
        }
        // Only commit() puts the new content under the final name, and it can fail even when every
        // write succeeded.
        if (!out.commit()) {
            if (error)
                *error = out.errorString();
            return false;
        }
    }
    return true;
}

} // namespace ResultCsv
