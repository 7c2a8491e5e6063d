#include "ResultCsv.h"

#include <QFile>
#include <QSaveFile>

namespace ResultCsv {

QStringList defaultTitles(int file)
{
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

namespace {

// An optional sign, digits with at most one decimal point, an optional exponent.
bool isPlainNumber(const QString& v)
{
    int i = 0;
    const int n = int(v.size());
    if (i < n && (v[i] == u'+' || v[i] == u'-'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (v[i].isDigit() && v[i].unicode() < 128)
            ++digits;
        else if (v[i] == u'.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < n && (v[i] == u'e' || v[i] == u'E')) {
        ++i;
        if (i < n && (v[i] == u'+' || v[i] == u'-'))
            ++i;
        const int start = i;
        while (i < n && v[i].isDigit() && v[i].unicode() < 128)
            ++i;
        if (i == start)
            return false;
    }
    return i == n;
}

// A text a spreadsheet would take for a formula.
bool startsLikeFormula(const QString& v)
{
    if (v.isEmpty())
        return false;
    const QChar c = v.front();
    if (c != u'=' && c != u'+' && c != u'-' && c != u'@' && c != u'\t' && c != u'\r')
        return false;
    return !isPlainNumber(v);
}

} // namespace

QString quote(const QString& value)
{
    // A leading apostrophe makes the spreadsheet show the cell as the text it is.
    if (startsLikeFormula(value))
        return quote(QLatin1Char('\'') + value);
    bool needs = false;
    for (QChar c : value) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            needs = true;
            break;
        }
    }
    if (!needs)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString number(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

namespace {

QString joined(const QStringList& values)
{
    QString line;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += quote(values.at(i));
    }
    return line;
}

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

bool writeAll(const QString& folder, const StatRunResult& result, const QList<QStringList>& titles, QString* error)
{
    for (int file = 1; file <= 4; ++file) {
        const QString name = folder + QStringLiteral("Data%1.csv").arg(file);
        // Written beside and renamed over the old file, so a failed write keeps it.
        QSaveFile out(name);
        if (!out.open(QIODevice::WriteOnly)) {
            if (error)
                *error = out.errorString();
            return false;
        }
        const QStringList fileTitles = file - 1 < titles.size() ? titles.at(file - 1) : QStringList();
        QByteArray bytes;
        for (const QString& line : lines(file, result, fileTitles)) {
            bytes += line.toUtf8();
            bytes += "\r\n";
            if (bytes.size() > (1 << 20)) {
                out.write(bytes);
                bytes.clear();
            }
        }
        out.write(bytes);
        if (!out.commit()) {
            if (error)
                *error = out.errorString();
            return false;
        }
    }
    return true;
}

} // namespace ResultCsv
