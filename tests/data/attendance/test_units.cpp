/*
 * Pins down the rounding behind attendance figures: minutes and seconds become hours, minutes or
 * day shares, and exact halves go to the even neighbour. The integer form of RoundHalfEven is
 * checked first, then the unit conversions, then the form for real numbers.
 */
#include "AttendanceUnits.h"

#include <gtest/gtest.h>

using namespace AttendanceUnits;

TEST(AttendanceUnits, RoundsHalvesToEvenOnIntegers)
{
    struct Case { qint64 num, den, expected; };
    // Halves can go either way: 15/10 rises to 2 while 25/10 falls to 2.
    const Case cases[] = {
        {5, 10, 0}, {15, 10, 2}, {25, 10, 2}, {35, 10, 4}, {-5, 10, 0}, {-15, 10, -2},
        {4, 10, 0}, {6, 10, 1}, {-6, 10, -1}, {0, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.num, c.den), c.expected) << c.num << "/" << c.den;
}

TEST(AttendanceUnits, HoursAndDayShares)
{
    EXPECT_DOUBLE_EQ(Hours(469), 7.82);
    EXPECT_DOUBLE_EQ(Hours(45), 0.75);
    EXPECT_DOUBLE_EQ(Hours(1), 0.02);   // 1.666.. rounds up
    EXPECT_DOUBLE_EQ(Hours(-11), -0.18);
    EXPECT_DOUBLE_EQ(Days(240, 480), 0.5);
    EXPECT_DOUBLE_EQ(Days(1, 200), 0.0);   // exactly half of a hundredth: to even
    EXPECT_DOUBLE_EQ(Days(3, 200), 0.02);  // 1.5 hundredths: to even
    EXPECT_DOUBLE_EQ(Days(540, 480), 1.12); // 112.5 hundredths: to even
    EXPECT_DOUBLE_EQ(Days(100, 0), Days(100, 480)); // a day length of 0 is read as 480
}

TEST(AttendanceUnits, SpansInSecondsRoundOnHundredthsOfAnHour)
{
    // A hundredth of an hour is 36 seconds, so 18 s is 0.5 and 54 s is 1.5 hundredths.
    EXPECT_DOUBLE_EQ(HoursOfSeconds(8 * 3600), 8.0);
    EXPECT_DOUBLE_EQ(HoursOfSeconds(18), 0.0);  // half a hundredth: to even
    EXPECT_DOUBLE_EQ(HoursOfSeconds(54), 0.02); // 1.5 hundredths: to even
    EXPECT_EQ(MinutesOfSeconds(90), 2);
    EXPECT_EQ(MinutesOfSeconds(150), 2);
}

TEST(AttendanceUnits, RealRoundingTreatsNearHalvesAsHalves)
{
    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_EQ(RoundHalfEven(3.5), 4.0);
    // Floating-point error puts this a hair above 2.5; an exact comparison would round it to 3.
    EXPECT_EQ(RoundHalfEven(0.1 * 3 * 10 - 0.5), 2.0); // 2.5000000000000004
    EXPECT_EQ(RoundHalfEven(-0.5), 0.0);
    EXPECT_EQ(RoundHalfEven(2.4), 2.0);
}
