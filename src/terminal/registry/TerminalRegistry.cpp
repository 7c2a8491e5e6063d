/*
 * Reads and writes the rows of table FingerClient through one database connection. Each method
 * that touches the table runs a single statement on a query of its own, and nothing here binds
 * several calls into one transaction. The terminal ID is compared as text, so the writing methods
 * and countClashes must give it the same decimal form. The methods returning bool and countClashes
 * keep the database's error text for lastError(); the other lookups do not.
 */
#include "TerminalRegistry.h"

#include "Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The indexes 0 to 4 follow the column order of SelectColumns, so a change there must be made here
// too. The query must stand on a row.
TerminalRow rowOf(const QSqlQuery& q)
{
    TerminalRow r;
    r.number = q.value(0).toString();
    r.terminalId = q.value(1).toLongLong();
    r.name = q.value(2).toString();
    r.linkMode = q.value(3).toInt();
    r.ipAddress = q.value(4).toString();
    return r;
}

const char* const SelectColumns = "select ClientNumber, Clientid, ClientName, Linkmode, IPaddress from FingerClient";

} // namespace

QString TerminalRegistry::idText(const QString& typed)
{
    // Text that is no number becomes "0", since toLongLong then gives 0; " 007 " becomes "7".
    return QString::number(typed.trimmed().toLongLong());
}

bool TerminalRegistry::loadAll(QVector<TerminalRow>& rows) const
{
    QSqlQuery q(m_db);
    if (!q.exec(QLatin1String(SelectColumns) + QLatin1String(" order by ClientNumber"))) {
        m_error = q.lastError().text();
        return false;
    }
    // Rows are added behind whatever the caller's vector already holds.
    while (q.next())
        rows.append(rowOf(q));
    return true;
}

std::optional<TerminalRow> TerminalRegistry::findByNumber(const QString& number) const
{
    QSqlQuery q(m_db);
    q.prepare(QLatin1String(SelectColumns) + QLatin1String(" where ClientNumber = :number"));
    q.bindValue(QStringLiteral(":number"), number);
    // A missing row and a failed query look the same to the caller, and neither sets m_error.
    if (!q.exec() || !q.next())
        return std::nullopt;
    return rowOf(q);
}

QString TerminalRegistry::proposeNextNumber() const
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select ClientNumber from FingerClient")))
        return QStringLiteral("1");
    bool any = false;
    qint64 largest = 0;
    while (q.next()) {
        bool ok = false;
        // As text "9" sorts after "10", so the largest is found here by number: "9", "10" and "A1"
        // propose "11". Entries that are not numbers are skipped.
        const qint64 n = q.value(0).toString().trimmed().toLongLong(&ok);
        // The any flag lets the first number in even when it is not above 0.
        if (ok && (!any || n > largest)) {
            largest = n;
            any = true;
        }
    }
    return any ? QString::number(largest + 1) : QStringLiteral("1");
}

std::optional<QString> TerminalRegistry::storedIpAddress(const QString& number) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select IPaddress from FingerClient where ClientNumber = :number"));
    q.bindValue(QStringLiteral(":number"), number);
    if (!q.exec())
        return std::nullopt;
    int rows = 0;
    QString ip;
    while (q.next()) {
        ++rows;
        ip = q.value(0).toString();
    }
    // With two rows for one number it is open which address is meant, so none is returned.
    if (rows == 1 && ip.contains(QLatin1Char('.')))
        return ip;
    return std::nullopt;
}

// A row that matches by both ID and number counts once. -1 keeps a failed query apart from 0,
// which means no clash.
int TerminalRegistry::countClashes(const QString& number, const QString& terminalIdText) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select count(*) from FingerClient where Clientid = :id or ClientNumber = :number"));
    q.bindValue(QStringLiteral(":id"), idText(terminalIdText));
    q.bindValue(QStringLiteral(":number"), number);
    if (!q.exec() || !q.next()) {
        m_error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

bool TerminalRegistry::insert(const TerminalRow& row)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("insert into FingerClient (ClientNumber, Clientid, ClientName, Linkmode, IPaddress) "
                             "values (:number, :id, :name, :mode, :ip)"));
    q.bindValue(QStringLiteral(":number"), Schema::fit(QStringLiteral("FingerClient"), QStringLiteral("ClientNumber"), row.number));
    q.bindValue(QStringLiteral(":id"), QString::number(row.terminalId));
    q.bindValue(QStringLiteral(":name"), Schema::fit(QStringLiteral("FingerClient"), QStringLiteral("ClientName"), row.name));
    q.bindValue(QStringLiteral(":mode"), row.linkMode);
    // A null string, the state of a row whose address was not set, is stored as SQL NULL.
    q.bindValue(QStringLiteral(":ip"), row.ipAddress.isNull()
                    ? QVariant()
                    : QVariant(Schema::fit(QStringLiteral("FingerClient"), QStringLiteral("IPaddress"), row.ipAddress)));
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool TerminalRegistry::update(const TerminalRow& row, bool writeIp)
{
    QSqlQuery q(m_db);
    q.prepare(writeIp ? QStringLiteral("update FingerClient set Clientid = :id, ClientName = :name, Linkmode = :mode, "
                                       "IPaddress = :ip where ClientNumber = :number")
                      : QStringLiteral("update FingerClient set Clientid = :id, ClientName = :name, Linkmode = :mode "
                                       "where ClientNumber = :number"));
    q.bindValue(QStringLiteral(":id"), QString::number(row.terminalId));
    q.bindValue(QStringLiteral(":name"), Schema::fit(QStringLiteral("FingerClient"), QStringLiteral("ClientName"), row.name));
    q.bindValue(QStringLiteral(":mode"), row.linkMode);
    if (writeIp)
        q.bindValue(QStringLiteral(":ip"), Schema::fit(QStringLiteral("FingerClient"), QStringLiteral("IPaddress"), row.ipAddress));
    q.bindValue(QStringLiteral(":number"), row.number);
    // A statement that runs but finds no row with this number counts as a failure too.
    if (!q.exec() || q.numRowsAffected() != 1) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool TerminalRegistry::remove(const QString& number)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from FingerClient where ClientNumber = :number"));
    q.bindValue(QStringLiteral(":number"), number);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    // Also reached when no row had the number.
    return true;
}

bool TerminalRegistry::setIpAddress(std::int64_t terminalId, const QString& ipAddress)
{
    QSqlQuery q(m_db);
    // Finds the row by terminal ID, not by number, and succeeds even when no row has that ID.
    q.prepare(QStringLiteral("update FingerClient set IPaddress = :ip where Clientid = :id"));
    q.bindValue(QStringLiteral(":ip"), Schema::fit(QStringLiteral("FingerClient"), QStringLiteral("IPaddress"), ipAddress));
    q.bindValue(QStringLiteral(":id"), QString::number(terminalId));
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}
