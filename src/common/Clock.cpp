/*
 * Supplies the local time as a naive value in whole seconds, through one shared instance.
 */
#include "Clock.h"

#include "DateText.h"

QDateTime SystemClock::now() const
{
    const QDateTime local = QDateTime::currentDateTime();
    return DateText::wallClock(local.date(), local.time());
}

SystemClock& SystemClock::instance()
{
    static SystemClock c;
    return c;
}
