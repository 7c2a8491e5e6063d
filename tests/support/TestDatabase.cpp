/*
 * Puts a new database of the chosen engine behind a Database object and runs single statements on
 * it. SQLite gets a file in the test's folder, PostgreSQL a database on the shared cluster, and
 * from then on a suite works the same way on both. Set-up failures are raised as gtest assertions,
 * which return only from the helper, so the caller has to check before it goes on.
 */
#include "TestDatabase.h"

#include "PgCluster.h"
#include "Schema.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

std::string DbEngineName(const ::testing::TestParamInfo<DbEngine>& info)
{
    return info.param == DbEngine::Sqlite ? "Sqlite" : "Postgres";
}

namespace {

// An SQLite file with no table at all (the upgrade tests build old layouts in it).
bool makeEmptySqlite(const QString& file)
{
    QFile::remove(file);
    const QString name = QStringLiteral("chronex-empty-%1").arg(quintptr(&file));
    bool ok = false;
    {
        // The handle lives in its own block because removeDatabase() needs every QSqlDatabase and
        // query on the connection gone first; Qt otherwise warns that it is still in use.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(file);
        // SQLite writes nothing for a file that is merely opened; creating and dropping a table
        // leaves a real database file without tables.
        ok = raw.open() && QSqlQuery(raw).exec(QStringLiteral("CREATE TABLE Probe (x INTEGER)"))
            && QSqlQuery(raw).exec(QStringLiteral("DROP TABLE Probe"));
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

void OpenTestDatabase(DbEngine engine, const TempAppDir& dir, Database& database, bool withTables)
{
    ASSERT_TRUE(dir.isValid());
    if (engine == DbEngine::Sqlite) {
        const QString file = dir.file(QStringLiteral("Chronex.db"));
        if (withTables)
            ASSERT_TRUE(Database::createBlankSqlite(file));
        else
            ASSERT_TRUE(makeEmptySqlite(file));
        ASSERT_TRUE(database.open(QString(), dir.path())) << database.lastError().toStdString();
        return;
    }
    PgCluster& pg = PgCluster::shared();
    if (!pg.isRunning()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "PostgreSQL is needed in CI: " << pg.error().toStdString();
        GTEST_SKIP() << pg.error().toStdString();
    }
    const QString name = pg.createDatabase();
    ASSERT_FALSE(name.isEmpty()) << pg.error().toStdString();
    ASSERT_TRUE(database.open(pg.connectionString(name), dir.path())) << database.lastError().toStdString();
    if (withTables) {
        // QSqlDatabase is a shared handle, so this copy works on the connection that was just
        // opened.
        QSqlDatabase c = database.connection();
        QString error;
        ASSERT_TRUE(Schema::createMissingTables(c, &error)) << error.toStdString();
    }
}

namespace {

bool run(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (values.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    // Values are bound by position, so their order has to follow the placeholders in the text.
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

} // namespace

void ExecSql(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    ASSERT_TRUE(run(q, sql, values)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

QVariant QueryValue(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    if (!run(q, sql, values) || !q.next())
        return {};
    return q.value(0);
}
