#pragma once

#include <QObject>
#include <QString>

// What the main window's welcome line and bottom line show: the welcome text, the number of
// employees and how many of them clocked today. Pages set the values; the window draws them.
class StatusLine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString welcome() const { return m_welcome; }
    void setWelcome(const QString& text);
    // -1 until first counted.
    int employeeCount() const { return m_employees; }
    void setEmployeeCount(int count);
    int passedToday() const { return m_passed; }
    void setPassedToday(int count);

Q_SIGNALS:
    void welcomeChanged(const QString& text);
    void employeeCountChanged(int count);
    void passedTodayChanged(int count);

private:
    QString m_welcome;
    int m_employees = -1;
    int m_passed = -1;
};
