/*
 * Reads and changes the department rows over one database connection; each method queries afresh
 * and nothing is cached. Names are compared in C++ on the fetched list. add and rename store a
 * name without looking for an equal one, so findByName has to be asked first. Both pass the name
 * through Schema::fit before storing it. Failures come back as false, kNone or an empty result,
 * with a text in *error where the method takes one.
 */
#include "Departments.h"

#include "Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Returns false in each case, so a method can end with "return fail(...)"; a null error pointer is
// allowed.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool Departments::list(QList<Department>* out, QString* error) const
{
    out->clear();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT Deptid, DeptName FROM Dept ORDER BY Deptid")))
        return fail(error, q.lastError().text());
    while (q.next())
        out->append({q.value(0).toInt(), q.value(1).toString()});
    return true;
}

QList<Department> Departments::list() const
{
    // The error is dropped here, so a failed query looks the same as a table without departments.
    QList<Department> out;
    list(&out);
    return out;
}

// With exceptId set to the department being renamed, a change from "sales" to "Sales" does not
// clash with its own row.
std::optional<Department> Departments::findByName(const QString& name, int exceptId) const
{
    // Compared here rather than in SQL: the engines' lower() differ outside ASCII.
    for (const Department& d : list())
        if (d.id != exceptId && d.name.compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return std::nullopt;
}

QString Departments::nameOf(int id) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT DeptName FROM Dept WHERE Deptid=?"));
    q.addBindValue(id);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return {};
}

QString Departments::freeNewName(const QString& prefix) const
{
    const QList<Department> all = list();
    for (int n = 1; n <= kMaxNewNames; ++n) {
        // Fitted before the comparison, so that the test is made on the name as add would store
        // it. With "New dept1" and "new dept2" present, the prefix "New dept" gives "New dept3".
        const QString name = Schema::fit(QStringLiteral("Dept"), QStringLiteral("DeptName"), prefix + QString::number(n));
        bool taken = false;
        for (const Department& d : all)
            if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
                taken = true;
                break;
            }
        if (!taken)
            return name;
    }
    return {};
}

int Departments::add(const QString& name, QString* error)
{
    const QString fitted = Schema::fit(QStringLiteral("Dept"), QStringLiteral("DeptName"), name);
    QSqlQuery q(m_db);
    const bool pg = Schema::engineOf(m_db) == Schema::Engine::Postgres;
    // PostgreSQL reports no id for a SERIAL key without being asked.
    q.prepare(pg ? QStringLiteral("INSERT INTO Dept (DeptName) VALUES (?) RETURNING Deptid")
                 : QStringLiteral("INSERT INTO Dept (DeptName) VALUES (?)"));
    q.addBindValue(fitted);
    if (!q.exec()) {
        fail(error, q.lastError().text());
        return kNone;
    }
    // With RETURNING, the id arrives as a result row that next must fetch first; the other engines
    // give it through lastInsertId.
    const QVariant id = pg ? (q.next() ? q.value(0) : QVariant()) : q.lastInsertId();
    if (!id.isValid()) {
        fail(error, QStringLiteral("The database gave the new department no id."));
        return kNone;
    }
    return id.toInt();
}

bool Departments::rename(int id, const QString& name, QString* error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE Dept SET DeptName=? WHERE Deptid=?"));
    q.addBindValue(Schema::fit(QStringLiteral("Dept"), QStringLiteral("DeptName"), name));
    q.addBindValue(id);
    // An id that matches no row still counts as success: the UPDATE then changes nothing but
    // raises no error.
    if (!q.exec())
        return fail(error, q.lastError().text());
    return true;
}

bool Departments::remove(int id, QString* error)
{
    // Both statements run in one transaction; otherwise a failure after the delete would leave
    // employees pointing at a Deptid that no longer exists.
    if (!m_db.transaction())
        return fail(error, m_db.lastError().text());
    QSqlQuery q(m_db);
    bool ok = q.prepare(QStringLiteral("DELETE FROM Dept WHERE Deptid=?"));
    q.addBindValue(id);
    ok = ok && q.exec();
    if (ok) {
        // The -1 is the value of kNone, so the two must stay the same. If the delete has failed,
        // this step is skipped.
        ok = q.prepare(QStringLiteral("UPDATE Userinfo SET Deptid=-1 WHERE Deptid=?"));
        q.addBindValue(id);
        ok = ok && q.exec();
    }
    if (!ok) {
        // The text is copied first, because finish and rollback can reset the error.
        const QString text = q.lastError().text();
        q.finish();
        m_db.rollback();
        return fail(error, text);
    }
    // Releases the statement before the commit, as a database can refuse to end a transaction
    // while a statement is still active.
    q.finish();
    if (!m_db.commit())
        return fail(error, m_db.lastError().text());
    return true;
}
