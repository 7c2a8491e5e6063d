#pragma once

#include "StatRun.h"

#include <QSqlDatabase>

#include <optional>

// What the report page asks for: the period, and one employee or one department (neither: all).
struct StatRunRequest {
    QDate FirstDay;
    QDate LastDay;
    std::optional<int> Userid;  // the employee chosen in the employee selector
    std::optional<int> Deptid;  // the department its own selector shows (when no employee)
};

// Reads the run's inputs with one query per kind (employees, the period's punches, its leave
// entries, the holidays), all parameters bound. Fills Employees, Punches, Leaves and Holidays
// of input; the rules and texts are the caller's. False with *error on a database error.
bool LoadStatInput(QSqlDatabase db, const StatRunRequest& request, StatRunInput& input, QString* error = nullptr);

// A punch time as stored ("yyyy-MM-dd HH:mm:ss" text, or a date-time value): day and seconds.
bool ParsePunchTime(const QVariant& value, qint64& julianDay, int& seconds);

// The statistics run on the database: load, then compute.
struct StatRunOutcome {
    enum class Status { Done, ReversedPeriod, NoEmployees, DatabaseError };
    Status status = Status::Done;
    QString error;
    StatRunResult result;
    qint64 loadMs = 0;
    qint64 computeMs = 0;
};
StatRunOutcome RunStatisticsOnDatabase(QSqlDatabase db, const StatRunRequest& request, const StatRunInput& settings,
                                       const StatProgress& progress = {});
