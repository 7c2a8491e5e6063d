#include "Upgrade.h"

#include "Schema.h"

#include <QSqlQuery>

bool UpgradeDatabase(QSqlDatabase& db)
{
    if (!db.isOpen())
        return false;
    // Decide from the schema itself, never from a failing query: a probe that failed for another
    // reason must not remap the flags and demote every administrator.
    const bool hadRules = Schema::hasTable(db, QStringLiteral("BaseSet"));
    const bool needsOvertimeColumns = hadRules && !Schema::hasColumn(db, QStringLiteral("BaseSet"), QStringLiteral("IsOT3"));

    bool ok = Schema::createMissingTables(db);

    if (needsOvertimeColumns) {
        if (!db.transaction())
            return false;
        QSqlQuery q(db);
        const bool done = q.exec(QStringLiteral("ALTER TABLE BaseSet ADD IsOT3 INTEGER"))
            && q.exec(QStringLiteral("ALTER TABLE BaseSet ADD OverTime3 INTEGER DEFAULT 30"))
            && q.exec(QStringLiteral("UPDATE Userinfo SET MGFlag=0 WHERE MGFlag=1"))
            && q.exec(QStringLiteral("UPDATE Userinfo SET MGFlag=1 WHERE MGFlag=3"));
        q.finish();
        if (done) {
            ok = db.commit() && ok;
        } else {
            db.rollback();
            ok = false;
        }
    }
    return ok;
}
