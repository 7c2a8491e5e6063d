/*
 * Decides which of a day's four punch slots a new punch fills, and rewrites the text of the pair
 * that slot belongs to. PlaceClockRecord picks free pairing, one period or two periods, and the
 * chosen routine reads the slots already filled, so the outcome depends on earlier punches in the
 * same MemTab. A punch may fill an empty slot, replace a stored value or change nothing.
 */
#include "PunchPlacement.h"

namespace {

constexpr int kRepeat = 10 * 60;   // a punch closer than this to the previous one repeats it
constexpr int kWindow = 30 * 60;   // windows next to the duty times

} // namespace

void WriteTimeOfDay(char16_t* out, int seconds)
{
    // Fills exactly 8 characters and adds no terminator; the hours have two digits, so 0 to 86399
    // fits. 30305 gives 08:25:05.
    const int h = seconds / 3600;
    const int m = seconds / 60 % 60;
    const int s = seconds % 60;
    out[0] = char16_t('0' + h / 10);
    out[1] = char16_t('0' + h % 10);
    out[2] = u':';
    out[3] = char16_t('0' + m / 10);
    out[4] = char16_t('0' + m % 10);
    out[5] = u':';
    out[6] = char16_t('0' + s / 10);
    out[7] = char16_t('0' + s % 10);
}

namespace {

void writeTime(char16_t* out, int seconds) { WriteTimeOfDay(out, seconds); }

int slotSeconds(const ClockSlot& slot) { return slot.minutes * 60; }

// Drops the seconds, so later distance checks count from the start of the minute: 08:00:50 is kept
// as 480, and a punch at 08:10:00 then counts as 600 seconds later.
void setSlot(ClockSlot& slot, int t) { slot.minutes = qint16(t / 60); }

// A pair's first punch: the time alone, with seconds.
void firstOfPair(FixedText<11>& table, int t)
{
    char16_t buf[8];
    writeTime(buf, t);
    table.clear();
    table.append(buf, 8);
}

// A pair's second punch: the stored first slot, "-", the time (cut to the field).
void secondOfPair(FixedText<11>& table, const ClockSlot& first, int t)
{
    table.clear();
    if (!first.isEmpty()) {
        char16_t buf[8];
        writeTime(buf, slotSeconds(first));
        // Only HH:mm of the first slot goes in. 08:00 and 17:30:25 make 14 characters, which the
        // field of 11 cuts to 08:00-17:30; without a first slot the text is -17:30:25.
        table.append(buf, 5);
    }
    const char16_t dash = u'-';
    table.append(&dash, 1);
    char16_t buf[8];
    writeTime(buf, t);
    table.append(buf, 8);
}

void placeFree(MemTab& d, int t)
{
    if (d.CheckTime1.isEmpty()) {
        setSlot(d.CheckTime1, t);
        firstOfPair(d.TimeTable1, t);
    } else if (d.CheckTime2.isEmpty()) {
        if (t - slotSeconds(d.CheckTime1) >= kRepeat) {
            setSlot(d.CheckTime2, t);
            secondOfPair(d.TimeTable1, d.CheckTime1, t);
        }
    } else if (d.CheckTime3.isEmpty()) {
        setSlot(d.CheckTime3, t);
        firstOfPair(d.TimeTable2, t);
    } else if (d.CheckTime4.isEmpty()) {
        if (t - slotSeconds(d.CheckTime3) >= kRepeat) {
            setSlot(d.CheckTime4, t);
            secondOfPair(d.TimeTable2, d.CheckTime3, t);
        }
    } else if (t - slotSeconds(d.CheckTime4) >= kRepeat) {
        // With all four slots filled, a punch at least 10 minutes after the stored CheckTime4
        // replaces it.
        setSlot(d.CheckTime4, t);
        secondOfPair(d.TimeTable2, d.CheckTime3, t);
    }
}

void placeOnePeriod(MemTab& d, int t)
{
    const DutyTimes& duty = d.Duty;
    // Tested first so that the last punch near or after the end wins: with off1 at 17:30, each
    // punch from 17:00 on overwrites CheckTime2, even when CheckTime1 is empty.
    if (t >= duty.off1 - kWindow) {
        setSlot(d.CheckTime2, t);
        secondOfPair(d.TimeTable1, d.CheckTime1, t);
    } else if (d.CheckTime1.isEmpty()) {
        setSlot(d.CheckTime1, t);
        firstOfPair(d.TimeTable1, t);
    } else if (t - duty.on1 > kWindow) {
        // With on1 at 08:00, a second punch at 08:20 changes nothing, while one at 08:31 is taken
        // as leaving.
        setSlot(d.CheckTime2, t);
        secondOfPair(d.TimeTable1, d.CheckTime1, t);
    }
}

void placeBreak(MemTab& d, int t)
{
    const DutyTimes& duty = d.Duty;
    auto nearer = [&] {
        // A tie goes to the second period: with off1 12:00 and on2 13:30, 12:45 is 45 minutes from
        // both and fills CheckTime3.
        if (t - duty.off1 >= duty.on2 - t) {
            setSlot(d.CheckTime3, t);
            firstOfPair(d.TimeTable2, t);
        } else {
            setSlot(d.CheckTime2, t);
            secondOfPair(d.TimeTable1, d.CheckTime1, t);
        }
    };
    if (!d.CheckTime1.isEmpty() && d.CheckTime2.isEmpty()) {
        nearer();
    } else if (t < duty.off1) {
        setSlot(d.CheckTime2, t);
        secondOfPair(d.TimeTable1, d.CheckTime1, t);
    } else if (!d.CheckTime2.isEmpty() && slotSeconds(d.CheckTime2) >= duty.off1) {
        // The first pair already ends at or after off1, so this punch counts as the return even if
        // it lies nearer to off1.
        setSlot(d.CheckTime3, t);
        firstOfPair(d.TimeTable2, t);
    } else {
        nearer();
    }
}

void placeTwoPeriods(MemTab& d, int t)
{
    const DutyTimes& duty = d.Duty;
    if (duty.off1 < 0)
        return;
    if (t < duty.off1 - kWindow) {
        if (d.CheckTime1.isEmpty()) {
            setSlot(d.CheckTime1, t);
            firstOfPair(d.TimeTable1, t);
        } else if (t - duty.on1 >= kWindow) {
            setSlot(d.CheckTime2, t);
            secondOfPair(d.TimeTable1, d.CheckTime1, t);
        }
    } else if (t < duty.on2) {
        placeBreak(d, t);
    } else if (t >= duty.off2 - kWindow) {
        setSlot(d.CheckTime4, t);
        secondOfPair(d.TimeTable2, d.CheckTime3, t);
    } else if (d.CheckTime3.isEmpty()) {
        setSlot(d.CheckTime3, t);
        firstOfPair(d.TimeTable2, t);
    } else if (t - duty.on2 > kWindow) {
        setSlot(d.CheckTime4, t);
        secondOfPair(d.TimeTable2, d.CheckTime3, t);
    }
}

} // namespace

QString TimeOfDayText(int secondsOfDay)
{
    char16_t buf[8];
    writeTime(buf, secondsOfDay);
    return QString(reinterpret_cast<const QChar*>(buf), 8);
}

void PlaceClockRecord(MemTab& day, quint16 shiftCount, int secondsOfDay)
{
    if (day.IsRestDay || shiftCount == 0)
        placeFree(day, secondsOfDay);
    else if (shiftCount == 1)
        placeOnePeriod(day, secondsOfDay);
    else
        placeTwoPeriods(day, secondsOfDay);
}
