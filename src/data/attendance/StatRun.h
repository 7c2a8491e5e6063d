#pragma once

#include "AttendanceRules.h"
#include "Calendar.h"
#include "DayEvaluation.h"
#include "LeaveStep.h"
#include "MemTables.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <vector>

// An employee of the run, in the order the run takes them.
struct StatEmployee {
    int Userid = 0;
    QString Name;
    QString DeptName;   // empty when the employee has no department (or it no longer exists)
};

// One punch: the employee, the day (Julian day number) and the seconds after midnight.
struct StatPunch {
    qint32 Userid = 0;
    qint32 Day = 0;
    qint32 Seconds = 0;
};

// Everything the statistics run reads.
struct StatRunInput {
    TBasePar Rules;                      // rules in force when the run starts
    QDate FirstDay;
    QDate LastDay;
    std::vector<StatEmployee> Employees;
    std::vector<StatPunch> Punches;      // any order; equal times keep their order
    std::vector<LeaveEntry> Leaves;      // in table order
    std::vector<HolidayEntry> Holidays;
    QStringList WeekDayNames = DefaultWeekDayNames();
    QStringList LeaveTypes = DefaultLeaveTypes();
    QString DateFmt = QStringLiteral("yyyy-MM-dd"); // display date format; times follow as " HH:mm:ss"
};

// The memory tables as the run leaves them.
struct StatRunResult {
    std::vector<MemTemp> Calendar;
    std::vector<MemTab> LastEmployeeDays;   // MemTab: the last employee's days
    std::vector<MemRecord> Records;         // in the order the punches were placed
    std::vector<MemUClass> Days;            // by department, employee, day
    std::vector<MemStat> Stats;             // by department, employee
    std::vector<MemAbnor> Leaves;           // by department, employee, leave begin
};

// Called once per employee, in the run's order, on the thread that called the run: index from
// 0, number of employees. The caller may let window messages through there.
using StatProgress = std::function<void(int index, int count, const StatEmployee& employee)>;

// The statistics run over the period for the given employees. Pure: the same input gives the
// same tables, whatever the number of threads. A reversed period gives empty tables. Employees
// are worked out on up to `threads` threads (0: one per core, at most 8; 1: only the calling
// thread).
StatRunResult RunStatistics(const StatRunInput& input, const StatProgress& progress = {}, int threads = 0);

// Evaluates one employee's days (punches placed) and leave entries (those of this employee),
// returning the summary row and adding the listed leave entries to *leaveRows.
MemStat ComputeEmployeeStat(std::vector<MemTab>::iterator firstDay, std::vector<MemTab>::iterator endDay,
                            const StatEmployee& employee, const QString& deptText, const StatRunInput& input,
                            const std::vector<const LeaveEntry*>& leaves, std::vector<MemAbnor>* leaveRows);

// The display date-time text of a wall-clock value ("<DateFmt> HH:mm:ss", cut to 19).
QString DisplayDateTime(const QDateTime& value, const QString& dateFmt);
