#include "StatusLine.h"

void StatusLine::setWelcome(const QString& text)
{
    m_welcome = text;
    Q_EMIT welcomeChanged(text);
}

void StatusLine::setEmployeeCount(int count)
{
    m_employees = count;
    Q_EMIT employeeCountChanged(count);
}

void StatusLine::setPassedToday(int count)
{
    m_passed = count;
    Q_EMIT passedTodayChanged(count);
}
