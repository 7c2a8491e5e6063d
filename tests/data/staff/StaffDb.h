/*
 * Gives each parameterised test an open database on the engine it names, plus short helpers to run
 * SQL and read one number back. SetUp makes the folder and opens the database before the test body
 * runs, and the helpers all go through that same connection.
 */
#pragma once

#include "Database.h"
#include "TestDatabase.h"
#include "Schema.h"
#include "TempAppDir.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

// A blank database on either engine in a temporary program folder.
using Engine = DbEngine;

inline std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return DbEngineName(info);
}

class StaffDb : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dir.file("Template")));
        OpenTestDatabase(GetParam(), dir, database);
        // A skip or fatal failure inside OpenTestDatabase ends that function but not SetUp. Steps
        // that need the open database belong below this check.
        if (IsSkipped() || HasFatalFailure())
            return;
    }

    QSqlDatabase db() const { return database.connection(); }

    // The ASSERTs return from this helper, not from the test that calls it.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        if (values.isEmpty()) {
            // PostgreSQL prepares no DDL.
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
            return;
        }
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    }

    // Gives -1 when the query fails or has no row, so an error cannot pass for a count of 0.
    int countOf(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return -1;
        return q.value(0).toInt();
    }

    bool isSqlite() const { return GetParam() == Engine::Sqlite; }

    // Members are destroyed in reverse order, so the database goes before its folder does; keep
    // dir declared first.
    TempAppDir dir;
    Database database{QStringLiteral("staff")};
};
