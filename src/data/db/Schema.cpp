/*
 * Keeps the table definitions in one list and derives from it the table order, the creation
 * statements and the creation of missing tables. Type markers in the column lists are swapped for
 * the engine's own words when a statement is built. Names are compared without regard to case,
 * since PostgreSQL folds unquoted names to lower case. The text lengths stand in a second list,
 * which has to change together with the VARCHAR widths of the first.
 */
#include "Schema.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>

namespace Schema {

namespace {

struct TableDef {
    const char* name;
    // Column list with engine-neutral type words replaced per engine:
    //   @KEY  auto-assigned integer key   @DT  date-time   @BLOB  binary
    const char* columns;
    // These go out as written, without marker replacement, so they must not hold an @ marker.
    std::vector<const char*> indexes;
};

// Built on the first call and shared afterwards. The order of the entries is the order of
// creation.
const std::vector<TableDef>& tables()
{
    static const std::vector<TableDef> defs = {
        {"Dept", "Deptid @KEY, DeptName VARCHAR(50) NOT NULL", {}},
        {"Userinfo",
         "Userid INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(50), Sex VARCHAR(10), Pwd VARCHAR(50), "
         "Deptid INTEGER DEFAULT -1, Telephone VARCHAR(50), Picture @BLOB, MGFlag INTEGER DEFAULT 0, "
         "Cardnum VARCHAR(10)",
         {"CREATE INDEX Userinfo_Deptid ON Userinfo (Deptid)"}},
        // A repeated download cannot double a punch: one row per employee and time. The time index
        // also holds the employee so a period's punch list is read from the index alone.
        {"Checkinout",
         "Userid INTEGER NOT NULL, CheckTime @DT NOT NULL, CheckType VARCHAR(1), Checked INTEGER DEFAULT 0, "
         "Sensorid VARCHAR(10), UNIQUE (Userid, CheckTime)",
         {"CREATE INDEX Checkinout_CheckTime ON Checkinout (CheckTime, Userid)"}},
        {"UserLeave",
         "Lsh @KEY, Userid INTEGER NOT NULL, BeginTime @DT, EndTime @DT, LeaveClassid INTEGER DEFAULT 0, "
         "Whys VARCHAR(250)",
         {"CREATE INDEX UserLeave_Userid ON UserLeave (Userid)"}},
        {"Holiday", "Name VARCHAR(50) NOT NULL, BDate DATE NOT NULL, Days INTEGER DEFAULT 1, UNIQUE (Name, BDate)", {}},
        {"FingerClient",
         "Clientid varchar(10) not NULL PRIMARY KEY, Linkmode int default 0 not NULL, IPaddress varchar(20) NULL, "
         "ClientName varchar(100) NULL, ClientNumber varchar(10) not NULL",
         {}},
        // The rules row starts with the page's usual values when only its working days are given.
        {"BaseSet",
         "WorkDay VARCHAR(7), Intime1 VARCHAR(5), OutTime1 VARCHAR(5), Intime2 VARCHAR(5), Outtime2 VARCHAR(5), "
         "Worklong1 INTEGER DEFAULT 480, Worklong2 INTEGER DEFAULT 0, LateTime INTEGER DEFAULT 10, "
         "EarlyTime INTEGER DEFAULT 10, OverTime INTEGER DEFAULT 30, CalcLateTime INTEGER DEFAULT 60, "
         "CalcEarlyTime INTEGER DEFAULT 60, WorkDayLong INTEGER DEFAULT 480, IsOT1 INTEGER DEFAULT 0, "
         "IsOT2 INTEGER DEFAULT 0, NoClockIn INTEGER DEFAULT 0, NoClockout INTEGER DEFAULT 0, IsOT3 INTEGER DEFAULT 0, "
         "OverTime3 INTEGER DEFAULT 30",
         {}},
    };
    return defs;
}

// The pointer leads into the static list and stays valid while the program runs; an unknown name
// gives null.
const TableDef* find(const QString& table)
{
    for (const TableDef& t : tables())
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The text is taken by value because the replacements edit it in place. For PostgreSQL "Lsh @KEY"
// becomes "Lsh SERIAL PRIMARY KEY", so a column with @KEY must not declare a primary key again.
QString forEngine(QString text, Engine engine)
{
    if (engine == Engine::Postgres) {
        text.replace(QLatin1String("@KEY"), QLatin1String("SERIAL PRIMARY KEY"));
        text.replace(QLatin1String("@DT"), QLatin1String("TIMESTAMP(0)"));
        text.replace(QLatin1String("@BLOB"), QLatin1String("BYTEA"));
    } else {
        text.replace(QLatin1String("@KEY"), QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
        text.replace(QLatin1String("@DT"), QLatin1String("DATETIME"));
        text.replace(QLatin1String("@BLOB"), QLatin1String("BLOB"));
    }
    return text;
}

} // namespace

// Every driver other than QPSQL counts as SQLite.
Engine engineOf(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
}

QStringList tableNames()
{
    QStringList out;
    for (const TableDef& t : tables())
        out << QLatin1String(t.name);
    return out;
}

// The table comes before its indexes because an index needs an existing table. An unknown table
// gives an empty list, not an error.
QStringList createStatements(const QString& table, Engine engine)
{
    const TableDef* t = find(table);
    if (!t)
        return {};
    QStringList out;
    out << forEngine(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t->name), QLatin1String(t->columns)), engine);
    for (const char* idx : t->indexes)
        out << QString::fromLatin1(idx);
    return out;
}

bool hasTable(const QSqlDatabase& db, const QString& table)
{
    for (const QString& t : db.tables(QSql::Tables))
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column)
{
    for (const QString& t : db.tables(QSql::Tables)) {
        if (t.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // Asks under the spelling the database listed, not the caller's. A missing table also ends
        // in false, so a caller who must tell it from a missing column asks hasTable() first, as
        // UpgradeDatabase() does.
        const QSqlRecord rec = db.record(t);
        for (int i = 0; i < rec.count(); ++i)
            if (rec.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

// Each table is created with its indexes in a transaction of its own. A failure keeps the tables
// committed before it, and the next call skips those and goes on with the rest. A table that
// exists is left as it is, even when it lacks columns.
bool createMissingTables(QSqlDatabase& db, QString* error)
{
    const Engine engine = engineOf(db);
    for (const QString& table : tableNames()) {
        if (hasTable(db, table))
            continue;
        if (!db.transaction()) {
            if (error)
                *error = db.lastError().text();
            return false;
        }
        for (const QString& sql : createStatements(table, engine)) {
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                if (error)
                    *error = q.lastError().text();
                // Both engines can roll back a CREATE TABLE. Without this a table whose index
                // failed could remain, and the next call would find it and never add the index.
                db.rollback();
                return false;
            }
        }
        if (!db.commit()) {
            if (error)
                *error = db.lastError().text();
            return false;
        }
    }
    return true;
}

int maxLength(const QString& table, const QString& column)
{
    static const std::map<QString, int> lengths = {
        {"dept.deptname", 50},          {"userinfo.name", 50},        {"userinfo.sex", 10},
        {"userinfo.pwd", 50},           {"userinfo.telephone", 50},   {"userinfo.cardnum", 10},
        {"checkinout.checktype", 1},    {"checkinout.sensorid", 10},  {"userleave.whys", 250},
        {"holiday.name", 50},           {"fingerclient.clientid", 10}, {"fingerclient.ipaddress", 20},
        {"fingerclient.clientname", 100}, {"fingerclient.clientnumber", 10}, {"baseset.workday", 7},
        {"baseset.intime1", 5},         {"baseset.outtime1", 5},      {"baseset.intime2", 5},
        {"baseset.outtime2", 5},
    };
    // The keys are lower-case "table.column": Dept and DeptName become "dept.deptname" and give
    // 50, while Dept and Deptid are not listed and give 0.
    const auto it = lengths.find((table + u'.' + column).toLower());
    return it == lengths.end() ? 0 : it->second;
}

// SQLite does not enforce VARCHAR widths and PostgreSQL does, so the limit is applied here before
// a value is stored.
QString fit(const QString& table, const QString& column, const QString& value)
{
    const int n = maxLength(table, column);
    if (n <= 0 || value.size() <= n)
        return value;
    // Sizes count UTF-16 units, so a cut can fall inside a surrogate pair. With a limit of 10 and
    // a high surrogate at index 9, cut drops to 9 and no half character is left at the end.
    int cut = n;
    if (value.at(cut - 1).isHighSurrogate())
        --cut;
    return value.left(cut);
}

} // namespace Schema
