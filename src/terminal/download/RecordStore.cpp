#include "RecordStore.h"

#include "DateText.h"

#include <QSqlError>

namespace {

// Both SQLite (3.24 and later) and PostgreSQL (9.5 and later) know this form.
const QString kInsert = QStringLiteral(
    "INSERT INTO Checkinout (Userid, CheckTime, CheckType, Sensorid) VALUES (?, ?, ?, ?) "
    "ON CONFLICT (Userid, CheckTime) DO NOTHING");

// The source text of every punch downloaded over a link.
const QString kLinkSource = QStringLiteral("0");

} // namespace

RecordStore::RecordStore(QSqlDatabase db) : m_db(std::move(db)) {}

RecordStore::~RecordStore() = default;

bool RecordStore::fail(const QString& error)
{
    m_error = error;
    if (m_insert)
        m_insert->finish();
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
    if (!m_insert) {
        auto query = std::make_unique<QSqlQuery>(m_db);
        if (!query->prepare(kInsert)) {
            m_error = query->lastError().text();
            return false;
        }
        m_insert = std::move(query);
    }
    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        return false;
    }
    for (const ClockRecord& r : records) {
        m_insert->bindValue(0, r.employeeId);
        m_insert->bindValue(1, DateText::toDb(r.checkTime));
        m_insert->bindValue(2, r.checkType);
        m_insert->bindValue(3, kLinkSource);
        if (!m_insert->exec())
            {
            if (stored)
                stored->clear();
            return fail(m_insert->lastError().text());
        }
        if (stored && m_insert->numRowsAffected() > 0)
            stored->append(r);
    }
    m_insert->finish();
    if (!m_db.commit()) {
        if (stored)
            stored->clear();
        return fail(m_db.lastError().text());
    }
    return true;
}
