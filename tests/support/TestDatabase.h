#pragma once

#include "Database.h"
#include "TempAppDir.h"

#include <QSqlDatabase>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>

// The two database engines every database suite runs on.
enum class DbEngine { Sqlite, Postgres };

inline auto AllDbEngines()
{
    return ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres);
}
std::string DbEngineName(const ::testing::TestParamInfo<DbEngine>& info);

// Opens `database` on a new database of the engine: with every table of the program
// (withTables) or empty. A PostgreSQL cluster that cannot start skips the test, except under CI,
// where it fails it. Call it from SetUp and return afterwards; gtest then runs no test body.
void OpenTestDatabase(DbEngine engine, const TempAppDir& dir, Database& database, bool withTables = true);

// One statement; fails the test on error. Without values it runs unprepared, since PostgreSQL
// prepares no DDL.
void ExecSql(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// The first column of the first row, invalid when there is none or the query fails.
QVariant QueryValue(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
