#include "RecordStore.h"

#include "DateText.h"
#include "Database.h"

#include <QSqlError>

namespace {

// Both SQLite (3.24 and later) and PostgreSQL (9.5 and later) know this form.
QString insertStatement(int rows)
{
    QString sql = QStringLiteral("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Sensorid) VALUES ");
    for (int i = 0; i < rows; ++i)
        sql += i ? QStringLiteral(", (?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?)");
    return sql + QStringLiteral(" ON CONFLICT (Userid, CheckTime) DO NOTHING");
}

} // namespace

RecordStore::RecordStore(QSqlDatabase db, QString source) : m_db(std::move(db)), m_source(std::move(source)) {}

RecordStore::~RecordStore()
{
    deferDurableCommits(false);
}

void RecordStore::deferDurableCommits(bool defer)
{
    Database::deferDurableCommits(m_db, defer);
}

QSqlQuery* RecordStore::insertFor(int rows)
{
    auto it = m_inserts.find(rows);
    if (it != m_inserts.end())
        return it->second.get();
    auto query = std::make_unique<QSqlQuery>(m_db);
    if (!query->prepare(insertStatement(rows))) {
        m_error = query->lastError().text();
        return nullptr;
    }
    return m_inserts.emplace(rows, std::move(query)).first->second.get();
}

bool RecordStore::fail(const QString& error)
{
    m_error = error;
    for (auto& [rows, query] : m_inserts)
        query->finish();
    m_db.rollback();
    return false;
}

bool RecordStore::saveBatch(const QVector<ClockRecord>& records, QVector<ClockRecord>* stored)
{
    m_error.clear();
    if (stored)
        stored->clear();
    if (records.isEmpty())
        return true;
    const int rowsPerInsert = stored ? 1 : int(records.size());
    QSqlQuery* insert = insertFor(rowsPerInsert);
    if (!insert)
        return false;
    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        return false;
    }
    for (int first = 0; first < records.size(); first += rowsPerInsert) {
        for (int i = 0; i < rowsPerInsert; ++i) {
            const ClockRecord& r = records.at(first + i);
            insert->bindValue(4 * i, r.employeeId);
            insert->bindValue(4 * i + 1, DateText::toDb(r.checkTime));
            insert->bindValue(4 * i + 2, r.checkType);
            insert->bindValue(4 * i + 3, m_source);
        }
        if (!insert->exec()) {
            if (stored)
                stored->clear();
            return fail(insert->lastError().text());
        }
        if (stored && insert->numRowsAffected() > 0)
            stored->append(records.at(first));
    }
    insert->finish();
    if (!m_db.commit()) {
        if (stored)
            stored->clear();
        return fail(m_db.lastError().text());
    }
    return true;
}
