#include "Employees.h"

#include "Schema.h"
#include "TemplateFiles.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace {

// Returns false so that callers can set the error and leave in one statement; a null error is
// allowed.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString fitUser(const char* column, const QString& value)
{
    return Schema::fit(QStringLiteral("Userinfo"), QLatin1String(column), value);
}

// Text columns stay NULL rather than empty when nothing was typed, as a new row would be.
QVariant textOrNull(const QString& value)
{
    return value.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

// Runs statements in one transaction; rolls back on the first failure.
bool inTransaction(QSqlDatabase& db, QString* error, const std::function<bool(QSqlQuery&)>& work)
{
    if (!db.transaction())
        return fail(error, db.lastError().text());
    QString text;
    // The query lives in its own block so that it is gone before commit or rollback, which some
    // databases refuse while a statement is active. Its error text must therefore be copied inside
    // the block.
    bool ok;
    {
        QSqlQuery q(db);
        ok = work(q);
        if (!ok)
            text = q.lastError().text();
    }
    if (!ok) {
        db.rollback();
        // The text is empty when the work failed without an SQL error, for example when save
        // changed no row.
        return fail(error, text.isEmpty() ? QStringLiteral("The database refused the change.") : text);
    }
    if (!db.commit()) {
        const QString commitError = db.lastError().text();
        db.rollback();
        return fail(error, commitError);
    }
    return true;
}

} // namespace

std::optional<qint64> Employees::parseId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

// Text that is no whole number and a failed query both give false, the same as an unknown ID.
bool Employees::exists(const QString& userid) const
{
    const auto id = parseId(userid);
    if (!id)
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM Userinfo WHERE Userid=?"));
    q.addBindValue(*id);
    return q.exec() && q.next() && q.value(0).toInt() == 1;
}

// Nothing comes back both for an unknown ID and for a failed query; callers cannot tell them
// apart.
std::optional<EmployeeRecord> Employees::load(qint64 userid) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT Userid, Name, Sex, Pwd, Cardnum, Deptid, MGFlag, Picture FROM Userinfo WHERE Userid=?"));
    q.addBindValue(userid);
    if (!q.exec() || !q.next())
        return std::nullopt;
    EmployeeRecord e;
    e.userid = q.value(0).toLongLong();
    e.name = q.value(1).toString();
    e.sex = q.value(2).toString();
    e.pwd = q.value(3).toString();
    e.cardnum = q.value(4).toString();
    e.deptId = q.value(5).isNull() ? -1 : q.value(5).toInt();
    e.mgFlag = q.value(6).toInt();
    e.picture = q.value(7).toByteArray();
    return e;
}

// Returns -1 on failure, so 0 means the table really is empty.
int Employees::count(QString* error) const
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM Userinfo")) || !q.next()) {
        fail(error, q.lastError().text());
        return -1;
    }
    return q.value(0).toInt();
}

bool Employees::save(const EmployeeRecord& e, QString* error)
{
    return inTransaction(m_db, error, [&](QSqlQuery& q) {
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM Userinfo WHERE Userid=?"));
        q.addBindValue(e.userid);
        if (!q.exec() || !q.next())
            return false;
        const bool found = q.value(0).toInt() > 0;
        // Ends the SELECT before the same query object is prepared again.
        q.finish();
        if (found)
            q.prepare(QStringLiteral("UPDATE Userinfo SET Name=?, Deptid=?, Sex=?, MGFlag=?, Pwd=?, Cardnum=? WHERE Userid=?"));
        else
            q.prepare(QStringLiteral("INSERT INTO Userinfo (Name, Deptid, Sex, MGFlag, Pwd, Cardnum, Userid) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // One list of bindings serves both statements because each names the columns in the same
        // order with Userid last. Reordering one statement means reordering the other and this
        // list.
        q.addBindValue(textOrNull(fitUser("Name", e.name)));
        q.addBindValue(e.deptId);
        q.addBindValue(textOrNull(fitUser("Sex", e.sex)));
        q.addBindValue(e.mgFlag);
        q.addBindValue(textOrNull(fitUser("Pwd", e.pwd)));
        q.addBindValue(textOrNull(fitUser("Cardnum", e.cardnum)));
        q.addBindValue(e.userid);
        return q.exec() && q.numRowsAffected() == 1;
    });
}

bool Employees::setPicture(qint64 userid, const QByteArray& jpeg, QString* error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE Userinfo SET Picture=? WHERE Userid=?"));
    q.addBindValue(jpeg.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(jpeg));
    q.addBindValue(userid);
    if (!q.exec())
        return fail(error, q.lastError().text());
    if (q.numRowsAffected() != 1)
        return fail(error, QStringLiteral("No employee has the ID %1.").arg(userid));
    return true;
}

bool Employees::moveToDept(const QList<qint64>& userids, int deptId, QString* error)
{
    return inTransaction(m_db, error, [&](QSqlQuery& q) {
        if (!q.prepare(QStringLiteral("UPDATE Userinfo SET Deptid=? WHERE Userid=?")))
            return false;
        // Prepared once, run once per ID. An ID without a row changes nothing and does not stop
        // the move.
        for (qint64 id : userids) {
            q.addBindValue(deptId);
            q.addBindValue(id);
            if (!q.exec())
                return false;
        }
        return true;
    });
}

bool Employees::remove(qint64 userid, QString* error)
{
    // The rows that refer to the employee go before his own row.
    const bool done = inTransaction(m_db, error, [&](QSqlQuery& q) {
        for (const char* sql : {"DELETE FROM Checkinout WHERE Userid=?", "DELETE FROM UserLeave WHERE Userid=?",
                                "DELETE FROM Userinfo WHERE Userid=?"}) {
            if (!q.prepare(QLatin1String(sql)))
                return false;
            q.addBindValue(userid);
            if (!q.exec())
                return false;
        }
        return true;
    });
    if (!done)
        return false;
    QString file;
    // From here the database change stands: a false result now means the employee is gone but a
    // file was left behind.
    if (!TemplateFiles::removeAll(m_appDir, userid, &file))
        return fail(error, QStringLiteral("Cannot delete the template file %1.").arg(file));
    return true;
}
