/*
 * Moves the attendance rules between the single rules row of BaseSet, the rules page and the rules
 * held in memory. Loading reads the row into a local copy and hands it to sysParams only once
 * every query has succeeded. Saving goes the other way: the page is checked, the row is updated or
 * inserted, and sysParams is changed last, so memory does not run ahead of the table. Both
 * directions treat flags as integers, 0 for false.
 */
#include "RulesStore.h"

#include "LanguageFile.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// Returns false so that a caller can report and leave in one statement; error may be null when the
// text is not wanted.
bool fail(const QSqlQuery& query, QString* error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

// A null or absent column gives an empty QVariant, which toInt() turns into 0, so these helpers
// need no null check of their own.
int intOf(const QSqlRecord& rec, const char* name) { return rec.value(QLatin1String(name)).toInt(); }
bool boolOf(const QSqlRecord& rec, const char* name) { return rec.value(QLatin1String(name)).toInt() != 0; }
QString textOf(const QSqlRecord& rec, const char* name) { return rec.value(QLatin1String(name)).toString(); }

// A prefix test, so drivers whose names merely begin with QSQLITE count as SQLite too.
bool isSqlite(const QSqlDatabase& db) { return db.driverName().startsWith(QLatin1String("QSQLITE")); }

} // namespace

bool LoadAttendanceRules(QSqlDatabase db, TBasePar& sysParams, QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM BaseSet")))
        return fail(query, error);
    if (!query.next()) {
        // An empty table gets a row with only WorkDay set, then the SELECT runs again, so the
        // other fields come from whatever the table itself fills in rather than from values
        // assumed here.
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO BaseSet (WorkDay) VALUES (:WorkDay)"));
        insert.bindValue(QStringLiteral(":WorkDay"), QStringLiteral("YYYYYNN"));
        if (!insert.exec())
            return fail(insert, error);
        if (!query.exec(QStringLiteral("SELECT * FROM BaseSet")))
            return fail(query, error);
        if (!query.next()) {
            if (error)
                *error = QStringLiteral("BaseSet has no row");
            return false;
        }
    }
    const QSqlRecord rec = query.record();
    TBasePar rules;
    // One letter per weekday, so anything beyond seven is cut: "YYYYYNNY" becomes "YYYYYNN".
    rules.WorkDay = textOf(rec, "WorkDay").left(7);
    rules.LateTime = intOf(rec, "LateTime");
    rules.EarlyTime = intOf(rec, "EarlyTime");
    rules.OverTime = intOf(rec, "OverTime");
    rules.OverTime3 = intOf(rec, "OverTime3");
    rules.IsOT1 = boolOf(rec, "IsOT1");
    rules.IsOT2 = boolOf(rec, "IsOT2");
    rules.IsOT3 = boolOf(rec, "IsOT3");
    rules.Intime1 = textOf(rec, "Intime1");
    rules.OutTime1 = textOf(rec, "OutTime1");
    rules.Intime2 = textOf(rec, "Intime2");
    rules.Outtime2 = textOf(rec, "Outtime2");
    rules.Worklong1 = intOf(rec, "Worklong1");
    rules.Worklong2 = intOf(rec, "Worklong2");
    rules.NoClockIn = boolOf(rec, "NoClockIn");
    rules.NoClockout = boolOf(rec, "NoClockout");
    rules.CalcLateTime = intOf(rec, "CalcLateTime");
    rules.CalcEarlyTime = intOf(rec, "CalcEarlyTime");
    rules.WorkDayLong = intOf(rec, "WorkDayLong");
    // The copy must come before FinishRules, which works on the fields now in sysParams.
    CopyRuleFields(sysParams, rules);
    FinishRules(sysParams);
    return true;
}

// The statement is built from the column list, so each name serves both as column and as
// placeholder. Returns false on the first failing query, with its text in *error if given.
bool SaveBaseSetRow(QSqlDatabase db, const TBasePar& row, QString* error)
{
    static const char* const columns[] = {"WorkDay", "Intime1", "OutTime1", "Intime2", "Outtime2",
                                          "LateTime", "EarlyTime", "Worklong1", "Worklong2", "OverTime",
                                          "OverTime3", "CalcLateTime", "CalcEarlyTime", "WorkDayLong",
                                          "IsOT1", "IsOT2", "IsOT3", "NoClockIn", "NoClockout"};
    // Must stay in the same order and number as columns, because the binding loop pairs them by
    // index: values.at(5), LateTime, goes to columns[5]. A new rule needs an entry in both lists
    // and in the loader.
    const QVariantList values = {row.WorkDay, row.Intime1, row.OutTime1, row.Intime2, row.Outtime2,
                                 row.LateTime, row.EarlyTime, row.Worklong1, row.Worklong2, row.OverTime,
                                 row.OverTime3, row.CalcLateTime, row.CalcEarlyTime, row.WorkDayLong,
                                 int(row.IsOT1), int(row.IsOT2), int(row.IsOT3), int(row.NoClockIn),
                                 int(row.NoClockout)};

    QSqlQuery count(db);
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM BaseSet")) || !count.next())
        return fail(count, error);
    const bool hasRow = count.value(0).toInt() > 0;
    // Ends the read before the write begins, so no open result is left on the table.
    count.finish();

    QString sql;
    if (hasRow) {
        QStringList sets;
        // Both %1 marks take the same name: LateTime gives "LateTime = :LateTime".
        for (const char* c : columns)
            sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
        sql = QStringLiteral("UPDATE BaseSet SET ") + sets.join(QStringLiteral(", "));
        // Only the first row is the rules row.
        if (isSqlite(db))
            sql += QStringLiteral(" WHERE rowid = (SELECT MIN(rowid) FROM BaseSet)");
    } else {
        QStringList names, params;
        for (const char* c : columns) {
            names << QLatin1String(c);
            params << QStringLiteral(":%1").arg(QLatin1String(c));
        }
        sql = QStringLiteral("INSERT INTO BaseSet (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")),
                                                                       params.join(QStringLiteral(", ")));
    }
    QSqlQuery query(db);
    if (!query.prepare(sql))
        return fail(query, error);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(QStringLiteral(":%1").arg(QLatin1String(columns[i])), values.at(i));
    if (!query.exec())
        return fail(query, error);
    return true;
}

// A bad number is reported with its own text and nothing is stored. A refused page and a database
// error share the general SaveError notice; the database's own text is not passed on.
RulesSaveOutcome SaveRulesPage(QSqlDatabase db, RulesPage& page, TBasePar& sysParams, const LanguageFile& language)
{
    RulesSaveOutcome outcome;
    const RulesSaveCheck check = PrepareRulesSave(page);
    if (check.status == RulesSaveCheck::Status::NotANumber) {
        outcome.status = RulesSaveOutcome::Status::NotANumber;
        outcome.message = NotANumberText(check.badNumber);
        return outcome;
    }
    const QString saveError = language.text(QStringLiteral("Resource"), QStringLiteral("SaveError"),
                                            QStringLiteral("Error in parameter setting. Save failed!"));
    if (check.status == RulesSaveCheck::Status::Refused || !SaveBaseSetRow(db, check.row)) {
        outcome.status = RulesSaveOutcome::Status::Failed;
        outcome.message = saveError;
        return outcome;
    }
    // Reached only after the row is stored, so a failed save leaves the rules in force as they
    // were.
    CopySavedRules(sysParams, check.row);
    outcome.status = RulesSaveOutcome::Status::Saved;
    outcome.message = language.text(QStringLiteral("Resource"), QStringLiteral("SaveOK"),
                                    QStringLiteral("Parameter setting saved!"));
    return outcome;
}
