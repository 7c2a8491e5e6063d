#pragma once

#include "AttendanceRules.h"
#include "RulesPage.h"

#include <QSqlDatabase>
#include <QString>

class LanguageFile;

// The rules row of table BaseSet (only its first row is ever read or written).

// Reads the row into the rule fields of sysParams and derives ShiftCount; an empty table gets
// its default row (working days Monday to Friday) first. Null columns read as 0, false or empty;
// a day length of 0 as 480. False with *error on a database error (sysParams unchanged).
bool LoadAttendanceRules(QSqlDatabase db, TBasePar& sysParams, QString* error = nullptr);

// Writes the rule fields of row into the first BaseSet row, or inserts one when there is none.
bool SaveBaseSetRow(QSqlDatabase db, const TBasePar& row, QString* error = nullptr);

// The whole Save of the rules page: checks and completes the page, stores the row and copies it
// into sysParams. The notice to show is in message (Resource/SaveOK, Resource/SaveError, or the
// conversion error of a field that is not a whole number).
struct RulesSaveOutcome {
    enum class Status { Saved, NotANumber, Failed };
    Status status = Status::Failed;
    QString message;
};
RulesSaveOutcome SaveRulesPage(QSqlDatabase db, RulesPage& page, TBasePar& sysParams, const LanguageFile& language);
