#pragma once

#include <QDateTime>

// The wall clock, injectable so tests need no real time. now() is the local date and time of
// day as a naive value (see DateText).
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    static SystemClock& instance();
};

// A clock that stands still until moved (tests).
class FixedClock final : public Clock
{
public:
    explicit FixedClock(const QDateTime& t) : m_now(t) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& t) { m_now = t; }
    void advanceSecs(int s) { m_now = m_now.addSecs(s); }

private:
    QDateTime m_now;
};
