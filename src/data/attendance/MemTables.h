#pragma once

#include <QDate>
#include <QString>

#include <vector>

// The memory work tables of the statistics run, as plain rows. Field names are those the
// reports and exports address. Texts that are the same on many rows (employee, day, duty
// times) are shared QStrings; the short per-row texts are kept inline so a year of results for
// every employee stays small.

// A text field of at most N characters held inside the row.
template <int N>
struct FixedText {
    char16_t chars[N] = {};
    quint8 size = 0;

    FixedText() = default;
    explicit FixedText(const QString& text) { assign(text); }
    void assign(const QString& text)
    {
        size = quint8(qMin<qsizetype>(text.size(), N));
        for (int i = 0; i < size; ++i)
            chars[i] = text.at(i).unicode();
    }
    void append(const char16_t* text, int count)
    {
        for (int i = 0; i < count && size < N; ++i)
            chars[size++] = text[i];
    }
    void clear() { size = 0; }
    bool isEmpty() const { return size == 0; }
    QString toString() const { return QString(reinterpret_cast<const QChar*>(chars), size); }
    QStringView view() const { return QStringView(chars, size); }
    bool operator==(const QString& other) const { return toString() == other; }
};

// A punch slot: a time of day in hours and minutes, or empty.
struct ClockSlot {
    qint16 minutes = -1;

    bool isEmpty() const { return minutes < 0; }
    void clear() { minutes = -1; }
    // "HH:mm", or empty.
    QString text() const;
};

// Seconds after midnight of the four duty times of a day, -1 where a time is not set.
struct DutyTimes {
    int on1 = -1;
    int off1 = -1;
    int on2 = -1;
    int off2 = -1;
};

// One day of the period's calendar.
struct MemTemp {
    int Lsh = 0;
    QString UDate;      // the day in the display date format
    QString WeekDay;
    QString OnTime1;
    QString OffTime1;
    int Worklong1 = 0;
    QString OnTime2;
    QString OffTime2;
    int Worklong2 = 0;
    bool IsRestDay = false;

    QDate Day;          // the date that UDate shows
    DutyTimes Duty;     // OnTime1 .. OffTime2 as numbers
};

// One day of one employee: the current employee's days (MemTab) and every employee's days
// (MemUClass) have the same fields.
struct MemTab {
    int Lsh = 0;
    QString UDept;
    int UCode = 0;
    QString UName;
    QString UDate;
    QString WeekDay;
    QString OnTime1;
    QString OffTime1;
    int Worklong1 = 0;
    QString OnTime2;
    QString OffTime2;
    int Worklong2 = 0;
    bool IsRestDay = false;
    FixedText<11> TimeTable1;
    FixedText<11> TimeTable2;
    ClockSlot CheckTime1;
    ClockSlot CheckTime2;
    ClockSlot CheckTime3;
    ClockSlot CheckTime4;
    int LateTime = 0;
    int EarlyTime = 0;
    double AbsentTime = 0;
    int OverTime = 0;
    double WorkTime = 0;
    QString LeaveClass;
    double LeaveTime = 0;
    int LateTimes = 0;
    int EarlyTimes = 0;
    double AbsentDays = 0;
    double ActualDays = 0;
    double GCTime = 0;
    double QJTime = 0;

    QDate Day;
    DutyTimes Duty;
};
using MemUClass = MemTab;

// One punch of the period's punch list.
struct MemRecord {
    int Lsh = 0;
    QString Udept;
    int Ucode = 0;
    QString Uname;
    FixedText<19> Checktime; // display date-time text
};

// One employee's totals.
struct MemStat {
    int Lsh = 0;
    QString Udept;
    int Ucode = 0;
    QString Uname;
    int Latetime = 0;      // count of late periods
    int Earlytime = 0;     // count of early-leave periods
    double Absenttime = 0; // absent days
    double Overtime = 0;   // hours
    double Busyleave = 0;
    double LeaveTime = 0;
    double Worktime = 0;
    double MustTime = 0;
    double ActualTime = 0;
};

// One leave entry that overlaps the period.
struct MemAbnor {
    int Lsh = 0;
    QString Udept;
    int Ucode = 0;
    QString Uname;
    QString Begintime;
    QString Endtime;
    QString Abnorshow;
    double WorkTime = 0;
    QString Remark;

    qint64 BeginKey = 0;   // the leave's begin in seconds, for ordering
};

// The order of employees in the finished tables: department name without regard to case, then
// ID, equal keys in the given order. Returns the positions of the given rows in that order;
// *keysDistinct tells whether no two rows share both keys.
std::vector<size_t> EmployeeOrder(const std::vector<QString>& depts, const std::vector<int>& codes,
                                  bool* keysDistinct = nullptr);

// The orders of the finished run, ascending, department names compared without regard to case;
// rows with equal keys keep the order in which they were added.
void SortMemUClass(std::vector<MemUClass>& rows);
void SortMemStat(std::vector<MemStat>& rows);
void SortMemAbnor(std::vector<MemAbnor>& rows);
