/*
 * Builds one parameterised SELECT over employees and their departments from an optional department
 * and an optional search text, then copies the result row by row into the caller's list.
 * Conditions and their bound values are collected side by side, so the n-th placeholder gets the
 * n-th value. The list is emptied first and stays empty when the query cannot be run.
 */
#include "EmployeeList.h"

#include "Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// A search text taken literally inside LIKE: its own % and _ match only themselves.
QString likePattern(const QString& text)
{
    // The backslash goes first: done last, it would double the ones just put before % and _, and
    // those would be wildcards again. "5%" becomes "%5\%%".
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

} // namespace

bool ListEmployees(const QSqlDatabase& db, const EmployeeListFilter& filter, QList<EmployeeRow>* out, QString* error)
{
    out->clear();
    QStringList where;
    QVariantList values;
    // Department 3 with search "an" gives "u.Deptid=? AND u.Name LIKE ?" on SQLite, bound to 3 and
    // "%an%".
    if (filter.deptId) {
        where << QStringLiteral("u.Deptid=?");
        values << *filter.deptId;
    }
    if (filter.search) {
        bool isNumber = false;
        const qint64 id = filter.search->toLongLong(&isNumber);
        if (isNumber) {
            where << QStringLiteral("u.Userid=?");
            values << id;
        } else {
            // Names match without regard to case on both engines, as the original database did.
            const bool pg = Schema::engineOf(db) == Schema::Engine::Postgres;
            where << (pg ? QStringLiteral("u.Name ILIKE ? ESCAPE '\\'") : QStringLiteral("u.Name LIKE ? ESCAPE '\\'"));
            values << likePattern(*filter.search);
        }
    }
    QString sql = QStringLiteral("SELECT u.Userid, u.Name, u.Deptid, d.DeptName, u.MGFlag FROM Userinfo u "
                                 "LEFT JOIN Dept d ON d.Deptid=u.Deptid");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY u.Userid");

    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // A NULL department reads as -1, while 0 stays a real ID; the LEFT JOIN keeps such employees
    // in the list.
    while (q.next()) {
        EmployeeRow r;
        r.userid = q.value(0).toLongLong();
        r.name = q.value(1).toString();
        r.deptId = q.value(2).isNull() ? -1 : q.value(2).toInt();
        r.deptName = q.value(3).toString();
        r.mgFlag = q.value(4).toInt();
        out->append(r);
    }
    return true;
}
