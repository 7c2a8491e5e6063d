/*
 * Writes batches of punches into Checkinout, leaving out those whose user and time are already
 * there. saveBatch() either runs in a transaction of its own or, between beginGroup() and
 * commitGroup(), in a savepoint of the open group. Rows go in through prepared statements cached
 * by row count, directly through the SQLite library when its handle can be used and through
 * QSqlQuery otherwise. Failures leave their text in m_error and return false.
 */
#include "RecordStore.h"

#include "DateText.h"
#include "Database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVarLengthArray>

#include <sqlite3.h>

namespace {

// Both SQLite (3.24 and later) and PostgreSQL (9.5 and later) know this form.
QString insertStatement(int rows)
{
    // Two rows give two groups of four placeholders, eight values to bind. A duplicate is no
    // error: it is skipped and does not count as a changed row.
    QString sql = QStringLiteral("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Sensorid) VALUES ");
    for (int i = 0; i < rows; ++i)
        sql += i ? QStringLiteral(", (?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?)");
    return sql + QStringLiteral(" ON CONFLICT (Userid, CheckTime) DO NOTHING");
}

// The connection's own handle, when the driver runs on the very SQLite library this program
// is linked with (the same source build), else nullptr.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QSQLITE") || !db.driver())
        return nullptr;
    // The driver hands its handle out as a QVariant; the type name is checked first because the
    // cast below would accept anything.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // A handle belongs to the library copy that made it, so the driver's source ID must equal the
    // linked one before the handle is used directly.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT sqlite_source_id()")) || !q.next()
        || q.value(0).toString() != QLatin1String(sqlite3_sourceid()))
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

RecordStore::RecordStore(QSqlDatabase db, QString source) : m_db(std::move(db)), m_source(std::move(source))
{
    m_sqlite = sqliteHandle(m_db);
}

RecordStore::~RecordStore()
{
    // Statements are finalized while the connection they were prepared on is still held by m_db.
    for (auto& [rows, statement] : m_sqliteInserts)
        sqlite3_finalize(statement);
    if (m_group) {
        m_inserts.clear();
        m_db.rollback(); // a group never committed keeps nothing
    }
    // The connection can outlive this store, so the deferral is not left switched on.
    deferDurableCommits(false);
}

void RecordStore::deferDurableCommits(bool defer)
{
    Database::deferDurableCommits(m_db, defer);
}

bool RecordStore::execute(const char* sql)
{
    // Not prepared: a server refuses to prepare savepoint commands.
    QSqlQuery query(m_db);
    if (query.exec(QString::fromLatin1(sql)))
        return true;
    m_error = query.lastError().text();
    return false;
}

// Returns the cached query for this row count, or prepares it on first use. The map keeps
// ownership; nullptr means that preparing failed and m_error says why.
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

// Rolls back the whole open transaction, including earlier batches of a group, and closes the
// group. The queries are finished first so that none is still active during the rollback. It
// returns false so that callers can return its result directly.
bool RecordStore::fail(const QString& error)
{
    m_error = error;
    for (auto& [rows, query] : m_inserts)
        query->finish();
    m_db.rollback();
    m_group = false;
    return false;
}

sqlite3_stmt* RecordStore::sqliteInsertFor(int rows)
{
    auto it = m_sqliteInserts.find(rows);
    if (it != m_sqliteInserts.end())
        return it->second;
    QByteArray sql = "INSERT INTO Checkinout (Userid, CheckTime, CheckType, Sensorid) VALUES ";
    for (int i = 0; i < rows; ++i)
        sql += i ? ", (?, ?, ?, ?)" : "(?, ?, ?, ?)";
    sql += " ON CONFLICT (Userid, CheckTime) DO NOTHING";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_sqlite, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_sqlite));
        sqlite3_finalize(statement);
        return nullptr;
    }
    return m_sqliteInserts.emplace(rows, statement).first->second;
}

bool RecordStore::insertAllSqlite(const QVector<ClockRecord>& records, QVector<ClockRecord>* stored)
{
    // The same statements as below.
    const int rowsPerInsert = stored ? 1 : int(records.size());
    sqlite3_stmt* insert = sqliteInsertFor(rowsPerInsert);
    if (!insert)
        return false;
    const QByteArray source = m_source.toUtf8();
    // SQLITE_STATIC makes SQLite keep pointers instead of copies, so the times, types and source
    // must stay in place until the step is done. Sized once here, the buffers do not move while
    // rows are bound.
    QVarLengthArray<char, 25 * 19> times(rowsPerInsert * 19);
    QVarLengthArray<QByteArray, 25> types(rowsPerInsert);
    for (int first = 0; first < records.size(); first += rowsPerInsert) {
        for (int i = 0; i < rowsPerInsert; ++i) {
            const ClockRecord& r = records.at(first + i);
            char* time = times.data() + 19 * i;
            if (DateText::toDb(r.checkTime, time) != 19) {
                sqlite3_reset(insert);
                m_error = QStringLiteral("A punch time cannot be stored.");
                return false;
            }
            // A check type is one digit but for the rare other text.
            static const char kDigits[] = "0123456789";
            const QChar type = r.checkType.size() == 1 ? r.checkType.at(0) : QChar();
            if (r.checkType.isNull()) {
                sqlite3_bind_null(insert, 4 * i + 3);
            } else if (type >= u'0' && type <= u'9') {
                // Points at a single character of the static table, which spares a conversion and
                // a buffer for the usual types.
                sqlite3_bind_text(insert, 4 * i + 3, kDigits + (type.unicode() - u'0'), 1, SQLITE_STATIC);
            } else {
                types[i] = r.checkType.toUtf8();
                sqlite3_bind_text(insert, 4 * i + 3, types[i].constData(), int(types[i].size()), SQLITE_STATIC);
            }
            // SQLite counts parameters from 1: the second row (i = 1) uses 5 to 8, with its check
            // type at 7.
            sqlite3_bind_int(insert, 4 * i + 1, r.employeeId);
            sqlite3_bind_text(insert, 4 * i + 2, time, 19, SQLITE_STATIC);
            sqlite3_bind_text(insert, 4 * i + 4, source.constData(), int(source.size()), SQLITE_STATIC);
        }
        const int rc = sqlite3_step(insert);
        // The change count belongs to the connection's latest insert, so it is read before another
        // statement runs. It is 0 when the punch was already in the table.
        const bool isNew = rc == SQLITE_DONE && sqlite3_changes(m_sqlite) > 0;
        // Needed after success and failure alike: a statement must be reset before it can be bound
        // again, and it should not stay active when the transaction ends.
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_sqlite));
            return false;
        }
        if (stored && isNew)
            stored->append(records.at(first));
    }
    return true;
}

bool RecordStore::insertAll(const QVector<ClockRecord>& records, QVector<ClockRecord>* stored)
{
    if (m_sqlite)
        return insertAllSqlite(records, stored);
    const int rowsPerInsert = stored ? 1 : int(records.size());
    QSqlQuery* insert = insertFor(rowsPerInsert);
    if (!insert)
        return false;
    for (int first = 0; first < records.size(); first += rowsPerInsert) {
        for (int i = 0; i < rowsPerInsert; ++i) {
            const ClockRecord& r = records.at(first + i);
            // Unlike in the SQLite path, positions count from 0, so the second row uses 4 to 7.
            insert->bindValue(4 * i, r.employeeId);
            insert->bindValue(4 * i + 1, DateText::toDb(r.checkTime));
            insert->bindValue(4 * i + 2, r.checkType);
            insert->bindValue(4 * i + 3, m_source);
        }
        if (!insert->exec()) {
            m_error = insert->lastError().text();
            insert->finish();
            return false;
        }
        if (stored && insert->numRowsAffected() > 0)
            stored->append(records.at(first));
    }
    insert->finish();
    return true;
}

// On failure nothing of the batch remains and `stored` is emptied, since rows noted before the
// failure were rolled back. An empty batch succeeds without touching the database.
bool RecordStore::saveBatch(const QVector<ClockRecord>& records, QVector<ClockRecord>* stored)
{
    m_error.clear();
    if (stored)
        stored->clear();
    if (records.isEmpty())
        return true;

    if (m_group) {
        if (!execute("SAVEPOINT batch"))
            return fail(m_error);
        if (insertAll(records, stored) && execute("RELEASE SAVEPOINT batch"))
            return true;
        if (stored)
            stored->clear();
        // Kept aside because execute() overwrites m_error if the rollback commands fail too, and
        // the first error is the one to report.
        const QString error = m_error;
        // Back to where the batch began; the batches before it stay in the group.
        if (!execute("ROLLBACK TO SAVEPOINT batch") || !execute("RELEASE SAVEPOINT batch"))
            return fail(error);
        m_error = error;
        return false;
    }

    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        return false;
    }
    if (!insertAll(records, stored)) {
        if (stored)
            stored->clear();
        return fail(m_error);
    }
    if (!m_db.commit()) {
        if (stored)
            stored->clear();
        return fail(m_db.lastError().text());
    }
    return true;
}

// Opens the transaction that later saveBatch() calls share. Calling it again while a group is open
// changes nothing.
bool RecordStore::beginGroup()
{
    m_error.clear();
    if (m_group)
        return true;
    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        return false;
    }
    m_group = true;
    return true;
}

bool RecordStore::commitGroup()
{
    if (!m_group)
        return true;
    for (auto& [rows, query] : m_inserts)
        query->finish();
    // A failed commit loses every batch saved since beginGroup(), although saveBatch() had
    // returned true for them; they count as kept only once this returns true.
    if (!m_db.commit())
        return fail(m_db.lastError().text());
    m_group = false;
    return true;
}
