#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The database schema: the seven tables of the program, written once for both engines. It
// builds the blank database that ships with the program, the tests' databases, and every table
// that the start-up upgrade finds missing.
namespace Schema {

enum class Engine { Sqlite, Postgres };

Engine engineOf(const QSqlDatabase& db);

// Table names in creation order.
QStringList tableNames();
// CREATE statements (table, then its indexes) of one table.
QStringList createStatements(const QString& table, Engine engine);

bool hasTable(const QSqlDatabase& db, const QString& table);
bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column);

// Creates every table that is missing; false on the first failure (error text in *error).
bool createMissingTables(QSqlDatabase& db, QString* error = nullptr);

// Longest text a column takes (characters); 0 for columns that are not length-limited text.
// Values are cut to this length in code so both engines store the same.
int maxLength(const QString& table, const QString& column);
// Cuts a value to the column's length.
QString fit(const QString& table, const QString& column, const QString& value);

} // namespace Schema
