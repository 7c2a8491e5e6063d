/*
 * Works out the attendance of a list of employees over a range of days. RunStatistics() builds the
 * calendar, groups punches and leaves by employee and fixes in advance where each employee's rows
 * go in the result, so that worker threads can fill their parts without locking. For one employee
 * the order matters: the day rows are filled from the calendar, the punches are placed into them,
 * and ComputeEmployeeStat() then evaluates the days and applies the leaves. What depends on all
 * employees together, such as sorting the leave list, happens after the threads are done.
 */
#include "StatRun.h"

#include "AttendanceUnits.h"
#include "PunchPlacement.h"
#include "WorkerPool.h"

#include <QHash>

#include <algorithm>

namespace {

// Half open: begin belongs to the range, end does not. The default is empty, which is what an
// employee without punches gets from the lookup.
struct Range {
    size_t begin = 0;
    size_t end = 0;
};

QString deptTextOf(const StatEmployee& employee, const TBasePar& rules)
{
    // An employee without a department appears under the company name; either text is cut to 50
    // characters.
    return (employee.DeptName.isEmpty() ? rules.Company : employee.DeptName).left(50);
}

// The leave entries that overlap the period: begin before the last day 23:59:00 and end after
// the first day 00:01:00, both strictly.
bool overlapsPeriod(const LeaveEntry& leave, const QDate& first, const QDate& last)
{
    const QDateTime lastBound(last, QTime(23, 59, 0), Qt::UTC);
    const QDateTime firstBound(first, QTime(0, 1, 0), Qt::UTC);
    // All four times are rebuilt from date and clock time as UTC, so the comparison goes by the
    // clock as written, whatever time zone the values carry. For a period from 1 to 31 March, a
    // leave ending on 1 March at 00:01:00 is left out and one ending at 00:01:01 is taken.
    const QDateTime begin(leave.BeginTime.date(), leave.BeginTime.time(), Qt::UTC);
    const QDateTime end(leave.EndTime.date(), leave.EndTime.time(), Qt::UTC);
    return begin < lastBound && end > firstBound;
}

// A text with storage of its own (a copy of a QString shares the original's).
QString OwnCopy(const QString& text)
{
    // The null check keeps a null text null; building it from zero characters would make it empty
    // but not null.
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

std::vector<MemTemp> DeepCopy(const std::vector<MemTemp>& calendar)
{
    // This copy still shares its texts with the original until the loop replaces them. A text
    // field added to MemTemp has to join the list in the loop, or the threads share it again.
    std::vector<MemTemp> copy = calendar;
    for (MemTemp& day : copy)
        for (QString* text : {&day.UDate, &day.WeekDay, &day.OnTime1, &day.OffTime1, &day.OnTime2, &day.OffTime2})
            *text = OwnCopy(*text);
    return copy;
}

} // namespace

QString DisplayDateTime(const QDateTime& value, const QString& dateFmt)
{
    if (!value.isValid())
        return QString();
    // A date such as 2024-03-05 with a blank and the time fills exactly 19 characters; a longer
    // date format loses the end of the time. Milliseconds are dropped, not rounded.
    return (value.date().toString(dateFmt) + QLatin1Char(' ') + TimeOfDayText(value.time().msecsSinceStartOfDay() / 1000))
        .left(19);
}

// Sums up one employee. The range must hold only this employee's days with the punches already
// placed, and leaves must already be limited to the period. Day rows are changed in place;
// leaveRows may be null when only the summary is wanted.
MemStat ComputeEmployeeStat(std::vector<MemTab>::iterator firstDay, std::vector<MemTab>::iterator endDay,
                            const StatEmployee& employee, const QString& deptText, const StatRunInput& input,
                            const std::vector<const LeaveEntry*>& leaves, std::vector<MemAbnor>* leaveRows)
{
    const TBasePar& rules = input.Rules;
    StatTotals totals;
    totals.Userid = employee.Userid;

    // All days are evaluated before any leave is applied, because the leave step below works on
    // these same day rows and totals.
    for (auto day = firstDay; day != endDay; ++day)
        EvaluateDay(*day, rules, totals);

    for (const LeaveEntry* leave : leaves) {
        if (leaveRows) {
            MemAbnor row;
            // Counts from 1 within the list passed in; RunStatistics() later replaces it with a
            // number across all employees.
            row.Lsh = int(leaveRows->size()) + 1;
            row.Udept = deptText;
            row.Ucode = employee.Userid;
            row.Uname = employee.Name.left(50);
            row.Begintime = DisplayDateTime(leave->BeginTime, input.DateFmt);
            row.Endtime = DisplayDateTime(leave->EndTime, input.DateFmt);
            // The class is an index into the list of leave types; one outside the list leaves
            // Abnorshow empty, and the row is still written.
            if (leave->LeaveClassid >= 0 && leave->LeaveClassid < input.LeaveTypes.size())
                row.Abnorshow = input.LeaveTypes.at(leave->LeaveClassid).left(50);
            row.Remark = leave->Whys.left(250);
            // The begin as one count of seconds, so leaves compare as numbers and not by their
            // formatted text: 08:30:00 adds 30600 to the day number times 86400.
            row.BeginKey = leave->BeginTime.date().toJulianDay() * 86400
                           + leave->BeginTime.time().msecsSinceStartOfDay() / 1000;
            leaveRows->push_back(std::move(row));
        }
        const QDate from = leave->BeginTime.date();
        const QDate to = leave->EndTime.date();
        for (auto day = firstDay; day != endDay; ++day) {
            // Whole dates are compared, both ends included: a leave from the 3rd at 14:00 to the
            // 5th at 10:00 reaches the 3rd, 4th and 5th. Rest days are passed over.
            if (day->IsRestDay || day->Day < from || day->Day > to)
                continue;
            ApplyLeaveToDay(*day, *leave, rules, input.LeaveTypes, totals);
        }
    }

    MemStat stat;
    stat.Udept = deptText;
    stat.Ucode = employee.Userid;
    stat.Uname = employee.Name.left(50);
    stat.Latetime = totals.LateCount;
    stat.Earlytime = totals.EarlyCount;
    stat.Absenttime = totals.AbsentDayTotal;
    // Overtime is totalled in minutes and converted here, once for the whole period.
    stat.Overtime = AttendanceUnits::Hours(totals.OverMinutes);
    stat.LeaveTime = totals.LeaveHours;
    stat.Busyleave = totals.BusyLeaveHours;
    stat.Worktime = totals.WorkHours;
    stat.MustTime = totals.DueDays;
    stat.ActualTime = totals.PresentDays;
    return stat;
}

StatRunResult RunStatistics(const StatRunInput& sourceInput, const StatProgress& progress, int threads)
{
    StatRunResult result;
    // An invalid or reversed period returns an empty result, without a calendar and without any
    // progress call.
    if (!sourceInput.FirstDay.isValid() || !sourceInput.LastDay.isValid()
        || sourceInput.FirstDay > sourceInput.LastDay)
        return result;

    // The run works on its own copy of the rules, in the state the run needs.
    StatRunInput input;
    input.Rules = sourceInput.Rules;
    FinishRules(input.Rules);
    // Punches, leaves, employees and holidays are not copied; they are read from sourceInput. Code
    // that is handed input must therefore not expect them there.
    input.FirstDay = sourceInput.FirstDay;
    input.LastDay = sourceInput.LastDay;
    input.WeekDayNames = sourceInput.WeekDayNames;
    input.LeaveTypes = sourceInput.LeaveTypes;
    input.DateFmt = sourceInput.DateFmt;
    const TBasePar& rules = input.Rules;

    result.Calendar = BuildCalendar(rules, input.FirstDay, input.LastDay, sourceInput.Holidays,
                                    input.WeekDayNames, input.DateFmt);
    // Days are handled as Julian day numbers, so a punch's day minus firstJd is its index in the
    // calendar: a punch three days after the first day has index 3.
    const qint64 firstJd = input.FirstDay.toJulianDay();
    const qint64 dayCount = qint64(result.Calendar.size());

    // Punches grouped by employee in time order (a stable sort keeps equal times as given).
    const std::vector<StatPunch>* punchList = &sourceInput.Punches;
    std::vector<StatPunch> sortedPunches;
    const auto punchOrder = [](const StatPunch& a, const StatPunch& b) {
        if (a.Userid != b.Userid)
            return a.Userid < b.Userid;
        if (a.Day != b.Day)
            return a.Day < b.Day;
        return a.Seconds < b.Seconds;
    };
    // The loader gives each employee's punches together and in time order; anything else is
    // put in that order first.
    QHash<int, Range> punchRanges;
    // Records each employee's run of punches, or returns false when a run is out of order or an
    // employee appears in a second run. Employees 7, 7, 3 give 7 the range 0 to 2 and 3 the range
    // 2 to 3; the order 7, 3, 7 is refused.
    const auto groupPunches = [&] {
        const std::vector<StatPunch>& punches = *punchList;
        punchRanges.clear();
        for (size_t i = 0; i < punches.size();) {
            size_t j = i + 1;
            while (j < punches.size() && punches[j].Userid == punches[i].Userid) {
                if (punchOrder(punches[j], punches[j - 1]))
                    return false;
                ++j;
            }
            if (punchRanges.contains(punches[i].Userid))
                return false;
            punchRanges.insert(punches[i].Userid, Range{i, j});
            i = j;
        }
        return true;
    };
    if (!groupPunches()) {
        // The list is copied only in this case. punchList has to point to the sorted copy before
        // the second call, since the ranges are indexes into the list it points to.
        sortedPunches = sourceInput.Punches;
        std::stable_sort(sortedPunches.begin(), sortedPunches.end(), punchOrder);
        punchList = &sortedPunches;
        groupPunches();
    }
    const std::vector<StatPunch>& punches = *punchList;

    // The pointers lead into sourceInput.Leaves, which must stay unchanged during the run. Each
    // employee's leaves keep the order of that list.
    QHash<int, std::vector<const LeaveEntry*>> leavesOf;
    for (const LeaveEntry& leave : sourceInput.Leaves)
        if (overlapsPeriod(leave, input.FirstDay, input.LastDay))
            leavesOf[leave.Userid].push_back(&leave);

    const std::vector<StatEmployee>& employees = sourceInput.Employees;
    const int count = int(employees.size());

    // The daily details and the summary are laid out in their final order from the start: each
    // employee's days go straight into the employee's block.
    std::vector<QString> depts;
    std::vector<int> codes;
    depts.reserve(employees.size());
    codes.reserve(employees.size());
    for (const StatEmployee& employee : employees) {
        depts.push_back(OwnCopy(deptTextOf(employee, rules)));
        codes.push_back(employee.Userid);
    }
    bool keysDistinct = true;
    const std::vector<size_t> order = EmployeeOrder(depts, codes, &keysDistinct);
    std::vector<size_t> position(employees.size());
    // order gives the employee for each place, position the place for each employee: order 2, 0, 1
    // becomes position 1, 2, 0.
    for (size_t i = 0; i < order.size(); ++i)
        position[order[i]] = i;

    // Where each employee's rows go: its block of the daily details (position), and its share
    // of the punch list and of the leave list, which keep the order a run employee by employee
    // gives them. With every place known beforehand the employees are independent.
    const std::vector<const LeaveEntry*> noLeaves;
    // Everyone starts with the empty list, so no pointer is null. The others point into leavesOf,
    // which must not change from here on.
    std::vector<const std::vector<const LeaveEntry*>*> leavesOfEmployee(employees.size(), &noLeaves);
    // Running sums with one extra entry: 3, 0 and 2 punches give 0, 3, 3, 5, where the entry at e
    // is the employee's first place and the last entry is the total.
    std::vector<size_t> recordStart(employees.size() + 1, 0);
    std::vector<size_t> leaveStart(employees.size() + 1, 0);
    for (int e = 0; e < count; ++e) {
        const StatEmployee& employee = employees[size_t(e)];
        if (auto leaves = leavesOf.constFind(employee.Userid); leaves != leavesOf.constEnd())
            leavesOfEmployee[size_t(e)] = &*leaves;
        const Range range = punchRanges.value(employee.Userid);
        size_t placed = 0;
        for (size_t p = range.begin; p < range.end; ++p) {
            const qint64 index = punches[p].Day - firstJd;
            // Counts only punches inside the calendar. The test must stay the same as in the loop
            // that places them, or an employee's records would run into the next one's share.
            placed += index >= 0 && index < dayCount;
        }
        recordStart[size_t(e) + 1] = recordStart[size_t(e)] + placed;
        leaveStart[size_t(e) + 1] = leaveStart[size_t(e)] + leavesOfEmployee[size_t(e)]->size();
    }

    // The tables get their full size before the threads start and are not resized while they run,
    // so iterators and references into them stay valid.
    result.Days.resize(employees.size() * size_t(dayCount));
    result.Stats.resize(employees.size());
    result.Records.resize(recordStart.back());
    result.Leaves.resize(leaveStart.back());

    // Each thread copies the rows' texts from a calendar of its own: texts shared between
    // threads would have every copy fight over one reference count.
    std::vector<std::vector<MemTemp>> calendars(size_t(WorkerCount(count, threads)));
    const auto workOut = [&](int e, int worker) {
        std::vector<MemTemp>& calendar = calendars[size_t(worker)];
        // The copy is made when a worker takes its first employee; an empty calendar marks one not
        // yet made.
        if (calendar.empty())
            calendar = DeepCopy(result.Calendar);
        const StatEmployee& employee = employees[size_t(e)];
        const QString& dept = depts[size_t(e)];
        const QString name = employee.Name.left(50);

        // The employee's days (MemTab), in their block of the daily details.
        const auto daysBegin = result.Days.begin() + qsizetype(position[size_t(e)] * size_t(dayCount));
        const auto daysEnd = daysBegin + qsizetype(dayCount);
        for (qint64 i = 0; i < dayCount; ++i) {
            const MemTemp& cal = calendar[size_t(i)];
            MemTab& row = *(daysBegin + qsizetype(i));
            // Numbered by the employee's place in the input, not by the block: with 31 days, the
            // second employee starts at 32 wherever the block lies.
            row.Lsh = int(qint64(e) * dayCount + i + 1);
            row.UDept = dept;
            row.UCode = employee.Userid;
            row.UName = name;
            row.UDate = cal.UDate;
            row.WeekDay = cal.WeekDay;
            row.OnTime1 = cal.OnTime1;
            row.OffTime1 = cal.OffTime1;
            row.Worklong1 = cal.Worklong1;
            row.OnTime2 = cal.OnTime2;
            row.OffTime2 = cal.OffTime2;
            row.Worklong2 = cal.Worklong2;
            row.IsRestDay = cal.IsRestDay;
            row.Day = cal.Day;
            row.Duty = cal.Duty;
        }

        const Range range = punchRanges.value(employee.Userid);
        size_t next = recordStart[size_t(e)];
        for (size_t p = range.begin; p < range.end; ++p) {
            const StatPunch& punch = punches[p];
            const qint64 index = punch.Day - firstJd;
            if (index < 0 || index >= dayCount)
                continue;
            // Punches are placed in ascending time order, which PlaceClockRecord() relies on; the
            // grouping above ensures it.
            PlaceClockRecord(*(daysBegin + qsizetype(index)), rules.ShiftCount, punch.Seconds);

            MemRecord& record = result.Records[next++];
            // next has already moved on, so the record at index 0 gets number 1.
            record.Lsh = int(next);
            record.Udept = dept;
            record.Ucode = employee.Userid;
            record.Uname = name;
            record.Checktime.assign(calendar[size_t(index)].UDate);
            const char16_t blank = u' ';
            record.Checktime.append(&blank, 1);
            // Exactly the eight characters of HH:mm:ss with no terminating zero, so the length is
            // passed along with them.
            char16_t time[8];
            WriteTimeOfDay(time, punch.Seconds);
            record.Checktime.append(time, 8);
        }

        std::vector<MemAbnor> leaveRows;
        // Has to come after the punch loop, since evaluating a day needs its punch slots filled.
        MemStat stat = ComputeEmployeeStat(daysBegin, daysEnd, employee, dept, input, *leavesOfEmployee[size_t(e)],
                                           &leaveRows);
        stat.Lsh = e + 1;
        result.Stats[position[size_t(e)]] = std::move(stat);
        for (size_t k = 0; k < leaveRows.size(); ++k) {
            // One row was made for each of the employee's leaves, the number leaveStart set aside,
            // so the rows fill this share exactly.
            MemAbnor& row = result.Leaves[leaveStart[size_t(e)] + k];
            row = std::move(leaveRows[k]);
            row.Lsh = int(leaveStart[size_t(e)] + k + 1);
        }
    };
    ForEachEmployee(count, threads, workOut, [&](int e) {
        if (progress)
            progress(e, count, employees[size_t(e)]);
    });
    if (count > 0) {
        // The last employee of the input, whose block can lie anywhere in the sorted details. The
        // days are copied before the sort below can mix them with another employee's.
        const auto lastDays = result.Days.begin() + qsizetype(position[size_t(count - 1)] * size_t(dayCount));
        result.LastEmployeeDays.assign(lastDays, lastDays + qsizetype(dayCount));
    }

    // Employees sharing department and ID: their days interleave by date.
    if (!keysDistinct)
        SortMemUClass(result.Days);
    // Leave rows were stored employee by employee in input order, so this table needs its sort on
    // every run, unlike the daily details.
    SortMemAbnor(result.Leaves);
    return result;
}
