#include "TerminalEmployees.h"

#include "Database.h"
#include "Schema.h"

#include <QSqlError>
#include <QVariant>

namespace {

constexpr int kPageSize = 500;
constexpr int kRowsPerCommit = 200;

const char* const kColumns = "Userid, Name, Pwd, Cardnum, MGFlag";

// Text columns stay NULL rather than empty, as the editor leaves them.
QVariant textOrNull(const char* column, const QString& value)
{
    const QString fitted = Schema::fit(QStringLiteral("Userinfo"), QLatin1String(column), value);
    return fitted.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(fitted);
}

TerminalEmployee employeeOf(const QSqlQuery& q)
{
    TerminalEmployee e;
    e.userid = q.value(0).toLongLong();
    e.name = q.value(1).toString();
    e.pwd = q.value(2).toString();
    e.cardnum = q.value(3).toString();
    e.mgFlag = q.value(4).toInt();
    return e;
}

} // namespace

SqlTerminalEmployees::SqlTerminalEmployees(QSqlDatabase db) : m_db(std::move(db)) {}

SqlTerminalEmployees::~SqlTerminalEmployees()
{
    endRun();
}

bool SqlTerminalEmployees::fail(const QSqlQuery& q)
{
    m_error = q.lastError().text();
    if (m_error.trimmed().isEmpty())
        m_error = QStringLiteral("The database refused the change.");
    return false;
}

int SqlTerminalEmployees::count()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM Userinfo")) || !q.next()) {
        fail(q);
        return -1;
    }
    return q.value(0).toInt();
}

bool SqlTerminalEmployees::forEach(const std::function<bool(const TerminalEmployee&)>& each)
{
    // Page by page on the key: memory stays flat and no read stays open between the pages.
    std::optional<qint64> after;
    for (;;) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT %1 FROM Userinfo%2 ORDER BY Userid LIMIT %3")
                      .arg(QLatin1String(kColumns), after ? QStringLiteral(" WHERE Userid > ?") : QString())
                      .arg(kPageSize));
        if (after)
            q.addBindValue(*after);
        if (!q.exec())
            return fail(q);
        QList<TerminalEmployee> page;
        while (q.next())
            page.append(employeeOf(q));
        q.finish();
        for (const TerminalEmployee& e : page)
            if (!each(e))
                return true;
        if (page.size() < kPageSize)
            return true;
        after = page.last().userid;
    }
}

std::optional<TerminalEmployee> SqlTerminalEmployees::find(qint64 userid)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM Userinfo WHERE Userid = ?").arg(QLatin1String(kColumns)));
    q.addBindValue(userid);
    if (!q.exec()) {
        fail(q);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return employeeOf(q);
}

bool SqlTerminalEmployees::keepFromTerminal(const TerminalEmployee& e)
{
    m_error.clear();
    if (!m_keep) {
        // Both SQLite (3.24 and later) and PostgreSQL (9.5 and later) know this form.
        m_keep = std::make_unique<QSqlQuery>(m_db);
        if (!m_keep->prepare(QStringLiteral(
                "INSERT INTO Userinfo (Userid, Name, Pwd, Cardnum, MGFlag) VALUES (?, ?, ?, ?, ?) "
                "ON CONFLICT (Userid) DO UPDATE SET Pwd = excluded.Pwd, Cardnum = excluded.Cardnum, "
                "MGFlag = excluded.MGFlag, Name = CASE WHEN Userinfo.Name IS NULL OR Userinfo.Name = '' "
                "THEN excluded.Name ELSE Userinfo.Name END"))) {
            const bool failed = fail(*m_keep);
            m_keep.reset();
            return failed;
        }
    }
    // In a run the rows go in transactions of kRowsPerCommit; a refused row takes back only
    // itself, and the rows before it are committed at once.
    if (m_inRun && !m_inTransaction)
        m_inTransaction = m_db.transaction();
    // SQLite takes back a refused statement by itself; PostgreSQL would abort the whole
    // transaction, so there each row goes behind a savepoint (run as text: it prepares none).
    const bool savepoints = m_inTransaction && Schema::engineOf(m_db) == Schema::Engine::Postgres;
    if (savepoints && !m_savepoint)
        m_savepoint = std::make_unique<QSqlQuery>(m_db);
    if (savepoints && !m_savepoint->exec(QStringLiteral("SAVEPOINT keep_row"))) {
        fail(*m_savepoint);
        commitRun();
        return false;
    }
    m_keep->addBindValue(e.userid);
    m_keep->addBindValue(textOrNull("Name", e.name));
    m_keep->addBindValue(textOrNull("Pwd", e.pwd));
    m_keep->addBindValue(textOrNull("Cardnum", e.cardnum));
    m_keep->addBindValue(e.mgFlag);
    const bool ok = m_keep->exec();
    if (!ok)
        fail(*m_keep);
    m_keep->finish();
    if (!m_inTransaction)
        return ok;
    if (!ok) {
        if (savepoints) {
            m_savepoint->exec(QStringLiteral("ROLLBACK TO keep_row"));
            m_savepoint->exec(QStringLiteral("RELEASE keep_row"));
        }
        const QString refusal = m_error;
        commitRun();
        m_error = refusal;
        return false;
    }
    if (savepoints)
        m_savepoint->exec(QStringLiteral("RELEASE keep_row"));
    if (++m_rowsInTransaction >= kRowsPerCommit)
        return commitRun();
    return true;
}

bool SqlTerminalEmployees::commitRun()
{
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    m_rowsInTransaction = 0;
    if (m_db.commit())
        return true;
    m_error = m_db.lastError().text();
    m_db.rollback();
    return false;
}

void SqlTerminalEmployees::beginRun()
{
    m_inRun = true;
    Database::deferDurableCommits(m_db, true);
}

void SqlTerminalEmployees::endRun()
{
    if (!m_inRun)
        return;
    m_inRun = false;
    commitRun();
    Database::deferDurableCommits(m_db, false);
    // The commits of the run were not flushed; a checkpoint flushes the log that holds them.
    if (m_db.driverName() == QLatin1String("QSQLITE"))
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}
