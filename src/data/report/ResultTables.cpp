/*
 * Gives one view of the result tables, addressed by table number 1 to 4, row and column. columns
 * joins the field names and titles from ResultCsv with the kinds listed here, and value picks the
 * matching member through a switch on the column. The order of field names, kinds and switch cases
 * must agree, or a value appears under the wrong title or in the wrong format.
 */
#include "ResultTables.h"

#include "ResultCsv.h"

namespace ResultTables {

namespace {

using K = Kind;

// Kinds follow the memory tables' field types.
std::vector<Kind> kinds(int table)
{
    // One kind per field of ResultCsv::fieldNames, in the same order. A quantity can differ
    // between tables: overtime is Integer in table 2, column 10, but Float in table 3, column 8.
    switch (table) {
    case 1: return {K::Text, K::Integer, K::Text, K::Text};
    case 2:
        return {K::Text, K::Integer, K::Text, K::Text, K::Text, K::Text, K::Text,
                K::Integer, K::Integer, K::Float, K::Integer, K::Float, K::Text, K::Float};
    case 3:
        return {K::Text, K::Integer, K::Text, K::Float, K::Float, K::Float, K::Integer, K::Integer,
                K::Float, K::Float, K::Float, K::Float};
    case 4: return {K::Text, K::Integer, K::Text, K::Text, K::Text, K::Text, K::Text};
    default: return {};
    }
}

QVariant dayValue(const MemUClass& x, int column)
{
    switch (column) {
    case 0: return x.UDept;
    case 1: return x.UCode;
    case 2: return x.UName;
    case 3: return x.UDate;
    case 4: return x.WeekDay;
    // Converted here so that the cell arrives as a string, as its Text kind requires.
    case 5: return x.TimeTable1.toString();
    case 6: return x.TimeTable2.toString();
    case 7: return x.LateTime;
    case 8: return x.EarlyTime;
    // Absence stands before overtime, matching Float at 9 and Integer at 10 in kinds; swapping the
    // two cases would show overtime with decimals in the workbook.
    case 9: return x.AbsentTime;
    case 10: return x.OverTime;
    case 11: return x.WorkTime;
    case 12: return x.LeaveClass;
    case 13: return x.LeaveTime;
    default: return {};
    }
}

QVariant statValue(const MemStat& x, int column)
{
    switch (column) {
    case 0: return x.Udept;
    case 1: return x.Ucode;
    case 2: return x.Uname;
    case 3: return x.MustTime;
    case 4: return x.ActualTime;
    case 5: return x.Absenttime;
    case 6: return x.Latetime;
    case 7: return x.Earlytime;
    case 8: return x.Overtime;
    case 9: return x.Busyleave;
    case 10: return x.LeaveTime;
    case 11: return x.Worktime;
    default: return {};
    }
}

} // namespace

std::vector<Column> columns(int table)
{
    const QStringList fields = ResultCsv::fieldNames(table);
    const QStringList titles = ResultCsv::defaultTitles(table);
    const std::vector<Kind> k = kinds(table);
    std::vector<Column> out;
    // The field list sets the number of columns. A missing title becomes empty, while a missing
    // kind makes at throw std::out_of_range, so a field added in ResultCsv needs an entry in kinds
    // too.
    for (int i = 0; i < fields.size(); ++i)
        out.push_back({fields.at(i), titles.value(i), k.at(size_t(i))});
    return out;
}

int rowCount(int table, const StatRunResult& r)
{
    switch (table) {
    case 1: return int(r.Records.size());
    case 2: return int(r.Days.size());
    case 3: return int(r.Stats.size());
    case 4: return int(r.Leaves.size());
    default: return 0;
    }
}

QVariant value(int table, const StatRunResult& r, int row, int column)
{
    // rowCount is 0 for an unknown table, so this test also turns away wrong table numbers. The
    // invalid QVariant it returns converts to 0 or to an empty string.
    if (row < 0 || row >= rowCount(table, r))
        return {};
    switch (table) {
    case 1: {
        const MemRecord& x = r.Records[size_t(row)];
        switch (column) {
        case 0: return x.Udept;
        case 1: return x.Ucode;
        case 2: return x.Uname;
        case 3: return x.Checktime.toString();
        default: return {};
        }
    }
    case 2: return dayValue(r.Days[size_t(row)], column);
    case 3: return statValue(r.Stats[size_t(row)], column);
    case 4: {
        const MemAbnor& x = r.Leaves[size_t(row)];
        switch (column) {
        case 0: return x.Udept;
        case 1: return x.Ucode;
        case 2: return x.Uname;
        case 3: return x.Begintime;
        case 4: return x.Endtime;
        case 5: return x.Abnorshow;
        case 6: return x.Remark;
        default: return {};
        }
    }
    default: return {};
    }
}

} // namespace ResultTables
