#include "FlashEmployees.h"

#include "Database.h"
#include "Schema.h"

#include <QSqlError>
#include <QVariant>

namespace {

// Text columns stay NULL rather than empty, as the editor leaves them.
QVariant textOrNull(const char* column, const QString& value)
{
    const QString fitted = Schema::fit(QStringLiteral("Userinfo"), QLatin1String(column), value);
    return fitted.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(fitted);
}

} // namespace

SqlFlashEmployees::SqlFlashEmployees(QSqlDatabase db) : m_db(std::move(db)) {}

SqlFlashEmployees::~SqlFlashEmployees()
{
    endRun();
}

bool SqlFlashEmployees::fail(const QSqlQuery& q)
{
    m_error = q.lastError().text();
    if (m_error.trimmed().isEmpty())
        m_error = QStringLiteral("The database refused the change.");
    return false;
}

QSqlQuery* SqlFlashEmployees::prepared(std::unique_ptr<QSqlQuery>& query, const QString& sql)
{
    if (query)
        return query.get();
    query = std::make_unique<QSqlQuery>(m_db);
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        fail(*query);
        query.reset();
    }
    return query.get();
}

std::optional<QSet<qint64>> SqlFlashEmployees::existing(const QList<qint64>& userids)
{
    m_error.clear();
    QSet<qint64> found;
    if (userids.isEmpty())
        return found;
    // One statement of a fixed size; places beyond the IDs repeat the first.
    QString marks = QStringLiteral("?");
    for (int i = 1; i < LookupBatch; ++i)
        marks += QStringLiteral(", ?");
    QSqlQuery* q = prepared(m_exists, QStringLiteral("SELECT Userid FROM Userinfo WHERE Userid IN (%1)").arg(marks));
    if (!q)
        return std::nullopt;
    for (int first = 0; first < userids.size(); first += LookupBatch) {
        for (int i = 0; i < LookupBatch; ++i)
            q->bindValue(i, userids.value(first + i, userids.at(first)));
        if (!q->exec()) {
            fail(*q);
            return std::nullopt;
        }
        while (q->next())
            found.insert(q->value(0).toLongLong());
        q->finish();
    }
    return found;
}

bool SqlFlashEmployees::keepFromFlashDisk(const TerminalEmployee& e)
{
    m_error.clear();
    // Both SQLite (3.24 and later) and PostgreSQL (9.5 and later) know this form.
    QSqlQuery* q = prepared(
        m_keep, QStringLiteral("INSERT INTO Userinfo (Userid, Name, Pwd, Cardnum, MGFlag) VALUES (?, ?, ?, ?, ?) "
                               "ON CONFLICT (Userid) DO UPDATE SET Pwd = excluded.Pwd, Cardnum = excluded.Cardnum, "
                               "MGFlag = excluded.MGFlag, Name = COALESCE(excluded.Name, Userinfo.Name)"));
    if (!q)
        return false;
    q->addBindValue(e.userid);
    q->addBindValue(textOrNull("Name", e.name));
    q->addBindValue(textOrNull("Pwd", e.pwd));
    q->addBindValue(textOrNull("Cardnum", e.cardnum));
    q->addBindValue(e.mgFlag);
    const bool ok = q->exec();
    if (!ok)
        fail(*q);
    q->finish();
    return ok;
}

void SqlFlashEmployees::beginRun()
{
    m_inRun = true;
    Database::deferDurableCommits(m_db, true);
}

void SqlFlashEmployees::endRun()
{
    if (!m_inRun)
        return;
    m_inRun = false;
    Database::deferDurableCommits(m_db, false);
    // The commits of the run were not flushed; a checkpoint flushes the log that holds them.
    if (m_db.driverName() == QLatin1String("QSQLITE"))
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}
