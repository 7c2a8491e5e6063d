/*
 * Loads clock records from a workbook into Checkinout. importFile() turns away the database's own
 * files before anything opens them, reads the first sheet and hands it to importSheet(), which
 * converts and inserts row by row in one transaction. A row that does not convert is passed over,
 * while a database error ends the import and undoes it.
 */
#include "PunchImport.h"

#include "DatabaseFiles.h"

#include "Database.h"
#include "DateText.h"
#include "PunchCells.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>


namespace PunchImport {

namespace {

bool idCellEmpty(const Workbook::Cell& cell)
{
    // A text cell holding only blanks is not empty: its row is counted, fails to convert, and the
    // import goes on.
    return cell.isEmpty() || (cell.type == Workbook::CellType::Text && cell.text.isEmpty());
}

QVariant textOrNull(const QString& value)
{
    // The typed null variant is bound as NULL; an empty text that is not null stays a text.
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

Result databaseError(QSqlDatabase& db, const QString& error)
{
    // Also reached when no transaction was begun; the rollback then has nothing to undo. The fresh
    // Result leaves both counts at 0, in keeping with nothing being stored.
    db.rollback();
    Result r;
    r.outcome = Result::Outcome::DatabaseError;
    r.detail = error;
    return r;
}

} // namespace

Result importSheet(const QSqlDatabase& connection, const Workbook::Sheet& sheet, const QString& dateTimeFormat)
{
    QSqlDatabase db = connection;
    Result result;
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Sensorid) VALUES (?, ?, ?, ?) "
                                       "ON CONFLICT (Userid, CheckTime) DO NOTHING")))
        return databaseError(db, insert.lastError().text());
    if (!db.transaction())
        return databaseError(db, db.lastError().text());
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        if (idCellEmpty(sheet.cell(row, 1)))
            break;
        // Counted before the conversion, so five rows with one bad ID and one stored punch give
        // total 5 and success 3.
        ++result.total;
        const auto punch = PunchCells::fromRow(sheet, row, dateTimeFormat);
        if (!punch)
            continue;
        insert.bindValue(0, punch->userId);
        insert.bindValue(1, DateText::toDb(punch->checkTime));
        insert.bindValue(2, textOrNull(punch->checkType));
        insert.bindValue(3, textOrNull(punch->source));
        if (!insert.exec()) {
            const QString error = insert.lastError().text();
            insert.finish();
            return databaseError(db, error);
        }
        // A punch already stored makes exec() succeed with no row affected, thanks to the ON
        // CONFLICT clause, so only this count tells it from a new one.
        if (insert.numRowsAffected() > 0)
            ++result.success;
    }
    insert.finish();
    if (!db.commit())
        return databaseError(db, db.lastError().text());
    return result;
}

Result importFile(Database& database, const QString& path, const QString& dateTimeFormat)
{
    Result result;
    if (IsDatabaseFile(database.connection(), path)) {
        result.outcome = Result::Outcome::FileError;
        result.detail = QStringLiteral("%1 is the database, not a workbook.").arg(path);
        return result;
    }
    Workbook::Limits limits;
    limits.maxRows = kLastRow;
    Workbook::Result read = Workbook::readFirstSheet(path, limits);
    if (!read.ok()) {
        result.outcome = Result::Outcome::FileError;
        result.detail = read.detail;
        return result;
    }
    return importSheet(database.connection(), read.sheet, dateTimeFormat);
}

} // namespace PunchImport
