#pragma once

#include <QString>
#include <QtGlobal>

// The attendance rules record (SysParams): the texts the program needs everywhere plus the one
// set of rules that applies to every employee.
struct TBasePar {
    QString Company;
    QString AllText;
    QString NewDeptText;
    QString NameText;
    bool EnableLog = false;

    quint16 ShiftCount = 0;          // duty periods per working day: 0, 1 or 2 (derived)
    QString WorkDay = QStringLiteral("YYYYYNN"); // Monday first, "N" marks a rest day
    bool IsOT1 = false;              // minutes after off-duty are overtime
    bool IsOT2 = false;              // work on a rest day is overtime
    bool IsOT3 = false;              // minutes before on-duty are overtime
    qint32 LateTime = 0;
    qint32 EarlyTime = 0;
    qint32 OverTime = 0;
    qint32 OverTime3 = 0;
    QString Intime1;
    QString OutTime1;
    QString Intime2;
    QString Outtime2;
    qint32 Worklong1 = 0;
    qint32 Worklong2 = 0;
    bool NoClockIn = false;
    bool NoClockout = false;
    qint32 CalcLateTime = 0;
    qint32 CalcEarlyTime = 0;
    qint32 WorkDayLong = 480;        // never 0 in memory: see EffectiveWorkDayLong
};

inline constexpr qint32 kDefaultWorkDayLong = 480;

// 0 minutes cannot make a working day: it is read as 480.
inline qint32 EffectiveWorkDayLong(qint32 minutes)
{
    return minutes == 0 ? kDefaultWorkDayLong : minutes;
}

// Number of duty periods from the four time texts.
quint16 GetShiftCount(const TBasePar& rules);

// The trimmed text when it is a valid time of day ("8:30", "08:30", "08:30:15"), else empty.
// The text is not reformatted.
QString NormalizeTimeText(const QString& text);

// Seconds after midnight of a time text, -1 when it is empty or not a time of day.
int TimeTextSeconds(const QString& text);

// Minutes after midnight of a time text (seconds dropped), -1 when it is not a time.
inline int TimeTextMinutes(const QString& text)
{
    const int s = TimeTextSeconds(text);
    return s < 0 ? -1 : s / 60;
}

// True when the weekday (1 Monday .. 7 Sunday) is a rest day: only an "N" marks one, so a
// WorkDay text shorter than 7 characters leaves the missing days working days.
bool IsRestWeekday(const QString& workDay, int dayOfWeek);

// Sets ShiftCount from the time texts and makes WorkDayLong usable: the state the record must
// be in whenever the statistics run reads it.
void FinishRules(TBasePar& rules);
