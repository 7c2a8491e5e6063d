#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The clean-up of old data: clock records and leave entries from before a chosen day.
namespace ObsoleteData {

// Data younger than this many days is never cleared.
inline constexpr int kMinimumAgeDays = 31;

// The clean-up date offered at start: today minus 31 days.
QDate defaultDate(const QDate& today);
// True when the chosen day lies at least 31 days before today (exactly 31 is accepted).
bool dateAccepted(const QDate& today, const QDate& chosen);

struct Result {
    bool ok = false;
    int punches = 0;   // clock records deleted
    int leaves = 0;    // leave entries deleted
    QString error;     // the database's text when !ok
};

// Deletes, in one transaction, the clock records whose time is before 00:00:00 of `before`
// (when punches is set) and the leave entries that began before it (when leave is set), also
// those that end after it. On any error nothing is deleted.
Result clear(const QSqlDatabase& db, const QDate& before, bool punches, bool leave);

} // namespace ObsoleteData
