/*
 * Runs a table of one-day cases through the punch placement and compares the outcome as text. Each
 * case builds a day from its rules with dayOf, feeds the punches through place, and then reads the
 * four slots and the two period summaries back from that same day object. The rows go from free
 * pairing to one and then two work periods, mostly sitting on either side of a time limit.
 */
#include "AttendanceFixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// One row of the table: the rules, the day type and the punches go in, the remaining fields are
// the expected texts. An empty text means the slot or period must stay empty.
struct PlacementCase {
    const char* name;
    TBasePar rules;
    bool restDay;
    QStringList punches;
    QStringList slot;      // CheckTime1 .. CheckTime4
    // A full pair reads "08:00-12:00". A lone punch is printed with seconds, "08:00:00", and a
    // lone off-duty punch gets a leading dash, "-17:45:00".
    QString timeTable1;
    QString timeTable2;
};

TBasePar twoWithoutFirstOff()
{
    TBasePar r = twoPeriods();
    // Cleared before FinishRules, so that call works from the emptied time. On a work day these
    // rules place nothing, while a rest day still pairs freely.
    r.OutTime1.clear();
    FinishRules(r);
    return r;
}

} // namespace

TEST(PunchPlacement, PlacesPunchesIntoSlots)
{
    // In the first row 08:05 repeats 08:00, 12:04 opens the second pair although it is only 4
    // minutes after 12:00, 18:00 replaces 13:00 and 18:05 repeats 18:00. With one period, 09:30:00
    // is 35 minutes after the 08:55 punch yet is not placed, because the half hour runs from the
    // on-duty time. With two periods, a tie at 12:30 goes to the afternoon, and 08:30:00 is placed
    // whereas 13:30:00 is not.
    const PlacementCase cases[] = {
        {"free pairing: repeats, no distance before the second pair, last late punch wins", freeRules(), false,
         {"08:00", "08:05", "12:00", "12:04", "13:00", "18:00", "18:05"},
         {"08:00", "12:00", "12:04", "18:00"}, "08:00-12:00", "12:04-18:00"},
        {"free pairing: exactly 10 minutes is a new punch", freeRules(), false,
         {"08:00:00", "08:10:00"}, {"08:00", "08:10", "", ""}, "08:00-08:10", ""},
        {"free pairing: 9:59 minutes repeats", freeRules(), false,
         {"08:00:00", "08:09:59"}, {"08:00", "", "", ""}, "08:00:00", ""},
        {"free pairing: distance counted from the slot's minutes", freeRules(), false,
         {"08:00:59", "08:10:00"}, {"08:00", "08:10", "", ""}, "08:00-08:10", ""},
        {"one period: the last punch from 30 minutes before off-duty wins", onePeriod(), false,
         {"08:55", "09:20", "17:40", "18:30"}, {"08:55", "18:30", "", ""}, "08:55-18:30", ""},
        {"one period: exactly 30 minutes after on-duty is only listed", onePeriod(), false,
         {"08:55", "09:30:00"}, {"08:55", "", "", ""}, "08:55:00", ""},
        {"one period: a second later is early leave", onePeriod(), false,
         {"08:55", "09:30:01"}, {"08:55", "09:30", "", ""}, "08:55-09:30", ""},
        {"one period: a first punch near off-duty leaves the on-duty slot empty", onePeriod(), false,
         {"17:45"}, {"", "17:45", "", ""}, "-17:45:00", ""},
        {"one period: a rest day pairs freely", onePeriod(), true,
         {"10:00", "14:00"}, {"10:00", "14:00", "", ""}, "10:00-14:00", ""},
        {"one period: the last second of the day is placed", onePeriod(), false,
         {"09:00", "23:59:59"}, {"09:00", "23:59", "", ""}, "09:00-23:59", ""},
        {"two periods: one punch per window", twoPeriods(), false,
         {"07:58", "12:02", "12:55", "17:05"}, {"07:58", "12:02", "12:55", "17:05"}, "07:58-12:02",
         "12:55-17:05"},
        {"two periods: a break punch midway goes to the afternoon", twoPeriods(), false,
         {"07:58", "12:30"}, {"07:58", "", "12:30", ""}, "07:58:00", "12:30:00"},
        {"two periods: a break punch nearer the morning's end", twoPeriods(), false,
         {"07:58", "12:29"}, {"07:58", "12:29", "", ""}, "07:58-12:29", ""},
        {"two periods: a later break punch overwrites the off-duty slot", twoPeriods(), false,
         {"07:58", "11:40", "11:50"}, {"07:58", "11:50", "", ""}, "07:58-11:50", ""},
        {"two periods: after an off-duty punch past Off1 the break goes to the afternoon", twoPeriods(), false,
         {"07:58", "12:10", "12:20"}, {"07:58", "12:10", "12:20", ""}, "07:58-12:10", "12:20:00"},
        {"two periods: an early off-duty punch, then the break decides by nearness", twoPeriods(), false,
         {"07:58", "11:40", "12:40"}, {"07:58", "11:40", "12:40", ""}, "07:58-11:40", "12:40:00"},
        {"two periods: no on-duty punch before the break", twoPeriods(), false,
         {"11:45"}, {"", "11:45", "", ""}, "-11:45:00", ""},
        {"two periods: exactly 30 minutes after on-duty counts in the morning", twoPeriods(), false,
         {"08:00", "08:30"}, {"08:00", "08:30", "", ""}, "08:00-08:30", ""},
        {"two periods: less than 30 minutes is only listed", twoPeriods(), false,
         {"08:00", "08:29:59"}, {"08:00", "", "", ""}, "08:00:00", ""},
        {"two periods: afternoon early leave needs more than 30 minutes", twoPeriods(), false,
         {"13:00", "13:30:00"}, {"", "", "13:00", ""}, "", "13:00:00"},
        {"two periods: afternoon early leave a second later", twoPeriods(), false,
         {"13:00", "13:30:01"}, {"", "", "13:00", "13:30"}, "", "13:00-13:30"},
        {"two periods: no first off-duty time only lists", twoWithoutFirstOff(), false,
         {"08:00", "12:00", "13:00", "17:00"}, {"", "", "", ""}, "", ""},
        {"two periods: a rest day pairs freely", twoWithoutFirstOff(), true,
         {"08:00", "12:00"}, {"08:00", "12:00", "", ""}, "08:00-12:00", ""},
    };
    for (const PlacementCase& c : cases) {
        // The checks in this loop do not stop the test, so the name tells which row a failure
        // belongs to.
        SCOPED_TRACE(c.name);
        // A new day per row, because place writes into it and filled slots would affect the next
        // row.
        MemTab d = dayOf(c.rules, c.restDay);
        place(d, c.rules, c.punches);
        // Slots show minutes only, so a punch at 23:59:59 is expected as "23:59".
        EXPECT_EQ(d.CheckTime1.text(), c.slot.at(0));
        EXPECT_EQ(d.CheckTime2.text(), c.slot.at(1));
        EXPECT_EQ(d.CheckTime3.text(), c.slot.at(2));
        EXPECT_EQ(d.CheckTime4.text(), c.slot.at(3));
        EXPECT_EQ(d.TimeTable1.toString(), c.timeTable1);
        EXPECT_EQ(d.TimeTable2.toString(), c.timeTable2);
    }
}
