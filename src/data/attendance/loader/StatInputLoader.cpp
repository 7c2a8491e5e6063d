/*
 * Turns a period and an optional employee or department into the lists the statistics run works
 * on, then starts that run. RunStatisticsOnDatabase checks the period, takes the rules and texts
 * from the caller's settings and has LoadStatInput call the loaders in a fixed order: employees
 * come first because the punch loader sizes and splits its work by them. Punches go through
 * SQLite's C interface, on several threads when there are many employees, or through the Qt query
 * layer when the connection gives no SQLite handle. Stored times become a Julian day and seconds
 * after midnight. A database error ends the load with false, while rows whose times cannot be read
 * are left out without an error.
 */
#include "StatInputLoader.h"

#include "DateText.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Returns false whatever happens, so a loader can leave with one statement; error may be null.
bool fail(const QSqlQuery& query, QString* error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

// Accepts ASCII digits only and gives -1 at the first other character, so callers test for a
// negative value before using the number. "07" gives 0, then 0 * 10 + 7 = 7.
int digits(const QChar* p, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = p[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Dates repeat from row to row: remember the last one.
struct DayCache {
    // No parsed field that reaches the comparison is negative, so -1 makes the first lookup on a
    // thread miss.
    int y = -1, m = -1, d = -1;
    qint64 jd = 0;
};
// One cache per thread, because the punch readers parse at the same time; this needs no lock. Only
// dates that passed isValid() are stored, so a hit needs no second check.
thread_local DayCache lastDay;

// A stored date-time without a trip through the time-zone rules.
QDateTime dateTimeOf(const QVariant& value)
{
    // A value that cannot be parsed gives an invalid QDateTime, which loadLeaves uses to drop the
    // row.
    qint64 day = 0;
    int seconds = 0;
    if (!ParsePunchTime(value, day, seconds))
        return {};
    return DateText::wallClock(QDate::fromJulianDay(day), seconds);
}

bool loadEmployees(QSqlDatabase& db, const StatRunRequest& request, StatRunInput& input, QString* error)
{
    // The LEFT JOIN keeps employees without a matching department; their null DeptName reads as an
    // empty string.
    QString sql = QStringLiteral(
        "SELECT u.Userid, u.Name, d.DeptName FROM Userinfo u LEFT JOIN Dept d ON d.Deptid = u.Deptid");
    // An employee takes precedence over a department. The same if/else order is repeated at the
    // binding below, so that the placeholder in the text and the bound name agree.
    if (request.Userid)
        sql += QStringLiteral(" WHERE u.Userid = :Userid");
    else if (request.Deptid)
        sql += QStringLiteral(" WHERE u.Deptid = :Deptid");
    // This order becomes the order of the run's employees.
    sql += QStringLiteral(" ORDER BY u.Userid");
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return fail(query, error);
    if (request.Userid)
        query.bindValue(QStringLiteral(":Userid"), *request.Userid);
    else if (request.Deptid)
        query.bindValue(QStringLiteral(":Deptid"), *request.Deptid);
    if (!query.exec())
        return fail(query, error);
    while (query.next()) {
        StatEmployee e;
        e.Userid = query.value(0).toInt();
        e.Name = query.value(1).toString();
        e.DeptName = query.value(2).toString();
        input.Employees.push_back(std::move(e));
    }
    return true;
}

// The caller supplies the placeholder names because the two readers bind differently: numbered for
// SQLite's interface, named for QSqlQuery. keyParam enters the text only when an employee or a
// department is chosen. Both readers rely on the column order: Userid first, CheckTime second.
QString punchSql(const StatRunRequest& request, const QString& firstParam, const QString& lastParam,
                 const QString& keyParam)
{
    // Employee by employee through the (Userid, CheckTime) key: only the period's rows of the
    // chosen employees are read, however many years the table holds, and nothing but the key.
    // (SQLite keeps the tables of a CROSS JOIN in the order written.)
    QString sql = QStringLiteral("SELECT c.Userid, c.CheckTime FROM Userinfo u CROSS JOIN Checkinout c "
                                 "WHERE c.Userid = u.Userid AND c.CheckTime BETWEEN %1 AND %2")
                      .arg(firstParam, lastParam);
    if (request.Userid)
        sql += QStringLiteral(" AND u.Userid = ") + keyParam;
    else if (request.Deptid)
        sql += QStringLiteral(" AND u.Deptid = ") + keyParam;
    return sql;
}

// Both end days count: 1 to 31 January is 30 + 1 = 31 days. The period must not be reversed, as a
// negative count would become a huge size_t.
void reservePunches(const StatRunRequest& request, StatRunInput& input)
{
    // About four punches a day per employee.
    const size_t days = size_t(request.FirstDay.daysTo(request.LastDay) + 1);
    // 300 employees over 31 days reserve 300 * 31 * 4 = 37,200 entries. The cap limits only the
    // memory taken in advance; the vector can still grow past it.
    input.Punches.reserve(qMin<size_t>(input.Employees.size() * days * 4, size_t(50'000'000)));
}

// "yyyy-MM-dd HH:mm:ss" in UTF-8 bytes.
bool parseUtf8Time(const unsigned char* p, int size, qint64& julianDay, int& seconds)
{
    // The length is tested first, so the fixed positions below can be indexed. Position 10 is not
    // checked, so a space or a "T" passes, and anything after the seconds is ignored.
    if (size < 19 || p[4] != '-' || p[7] != '-' || p[13] != ':' || p[16] != ':')
        return false;
    auto num = [&](int at, int count) {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    };
    const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    // An impossible date such as 30 February returns before the cache is written, so the
    // remembered day stays a valid one.
    DayCache& c = lastDay;
    if (c.y != y || c.m != mo || c.d != d) {
        const QDate date(y, mo, d);
        if (!date.isValid())
            return false;
        c = DayCache{y, mo, d, date.toJulianDay()};
    }
    julianDay = c.jd;
    // 08:30:15 gives 28800 + 1800 + 15 = 30615.
    seconds = h * 3600 + mi * 60 + s;
    return true;
}

// The employees whose punches one reader reads: a range of IDs, or every employee.
struct IdRange {
    // A default IdRange adds no ID condition to the query. Otherwise first and last both belong to
    // the range.
    bool all = true;
    qint64 first = 0;
    qint64 last = 0;
};

// One reader's share of the period's punches, through SQLite's own interface: the rows are the
// bulk of a run's reading and the query layer's per-row values cost more than the reading itself.
bool readPunches(sqlite3* handle, const StatRunRequest& request, const IdRange& ids, std::vector<StatPunch>& out,
                 QString* error)
{
    // The parameters are numbered explicitly so that their bind positions stay the same when a
    // part is left out: 3 is the employee or department, 4 and 5 are the ID range.
    QByteArray sql = punchSql(request, "?1", "?2", "?3").toUtf8();
    if (!ids.all)
        sql += " AND u.Userid BETWEEN ?4 AND ?5";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        // Finalizing a null statement does nothing, so this also holds when prepare produced none.
        sqlite3_finalize(stmt);
        return false;
    }
    // The period's bounds are bound as text because CheckTime is compared as text, where
    // year-first, zero-padded times sort in time order.
    const QByteArray first = DateText::dayStart(request.FirstDay).toUtf8();
    const QByteArray last = DateText::dayEnd(request.LastDay).toUtf8();
    sqlite3_bind_text(stmt, 1, first.constData(), int(first.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, last.constData(), int(last.size()), SQLITE_TRANSIENT);
    if (request.Userid)
        sqlite3_bind_int64(stmt, 3, *request.Userid);
    else if (request.Deptid)
        sqlite3_bind_int64(stmt, 3, *request.Deptid);
    if (!ids.all) {
        sqlite3_bind_int64(stmt, 4, ids.first);
        sqlite3_bind_int64(stmt, 5, ids.last);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        qint64 day = 0;
        int seconds = 0;
        // The text is fetched before its byte count, so that the count refers to the UTF-8 form.
        // The pointer holds only until the next step, so the time is parsed here. A null or
        // unreadable time skips the row.
        const unsigned char* text = sqlite3_column_text(stmt, 1);
        if (text && parseUtf8Time(text, sqlite3_column_bytes(stmt, 1), day, seconds))
            out.push_back(StatPunch{qint32(sqlite3_column_int64(stmt, 0)), qint32(day), seconds});
    }
    // The loop ends on any code other than a row; only SQLITE_DONE means that all rows were read.
    // After a failure, out keeps the rows read so far.
    const bool ok = rc == SQLITE_DONE;
    // The message is copied before the statement is finalized, while it still belongs to the
    // failed step.
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(stmt);
    return ok;
}

// Many employees' punches are read by a few connections side by side, each for a range of IDs,
// and joined in ID order. The extra connections are SQLite's own, read-only, on the same file.
constexpr size_t kEmployeesPerReaderAtLeast = 256;
constexpr size_t kMaxReaders = 4;

bool loadPunchesSqlite(sqlite3* handle, const StatRunRequest& request, StatRunInput& input, QString* error)
{
    reservePunches(request, input);
    // The name is empty for an in-memory or temporary database, which a second connection could
    // not open; the given handle then reads everything.
    const char* file = sqlite3_db_filename(handle, "main");
    std::vector<qint64> ids;
    ids.reserve(input.Employees.size());
    for (const StatEmployee& e : input.Employees)
        ids.push_back(e.Userid);
    // Sorted so that the cuts below, taken by position, give each reader about the same number of
    // employees however unevenly the IDs are spread.
    std::sort(ids.begin(), ids.end());
    // 1000 employees allow 1000 / 256 = 3 readers if there are that many cores; below 512
    // employees there is one.
    const size_t readers = std::min({kMaxReaders, size_t(std::max(1u, std::thread::hardware_concurrency())),
                                     std::max<size_t>(1, ids.size() / kEmployeesPerReaderAtLeast)});
    if (readers <= 1 || request.Userid || !file || !*file)
        return readPunches(handle, request, IdRange{}, input.Punches, error);

    std::vector<IdRange> ranges(readers);
    for (size_t r = 0; r < readers; ++r) {
        ranges[r].all = false;
        // With 1000 IDs and 3 readers the cuts are at positions 333 and 666: reader 0 ends at
        // ids[333] - 1 and reader 1 begins at ids[333], so the ranges neither overlap nor leave a
        // gap. The outer ends are open, so no ID falls outside.
        ranges[r].first = r == 0 ? std::numeric_limits<qint64>::min() : ids[ids.size() * r / readers];
        ranges[r].last = r + 1 == readers ? std::numeric_limits<qint64>::max() : ids[ids.size() * (r + 1) / readers] - 1;
    }
    std::vector<std::vector<StatPunch>> parts(readers);
    std::vector<QString> errors(readers);
    // 0: no reader was started, 1: read, 2: failed. The type is char because vector<bool> packs
    // its elements into shared bytes, which threads must not write at the same time.
    std::vector<char> done(readers, 0);
    std::vector<std::thread> threads;
    for (size_t r = 1; r < readers; ++r) {
        sqlite3* reader = nullptr;
        if (sqlite3_open_v2(file, &reader, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite may hand back a handle even when opening fails, and it must be closed too.
            // done[r] stays 0.
            sqlite3_close(reader);
            continue; // read by the program's own connection below
        }
        // Waits up to five seconds for a lock held by another connection before giving up.
        sqlite3_busy_timeout(reader, 5000);
        // A reader passes over its pages once: a small page cache does.
        sqlite3_exec(reader, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
        // r and reader are captured by value since they belong to this turn of the loop. The
        // vectors are shared by reference: each thread writes only its own element, and they must
        // not be resized before the join.
        threads.emplace_back([&, r, reader] {
            done[r] = readPunches(reader, request, ranges[r], parts[r], &errors[r]) ? 1 : 2;
            sqlite3_close(reader);
        });
    }
    // The calling thread reads the first range itself, straight into the result, while the others
    // work.
    bool ok = readPunches(handle, request, ranges[0], input.Punches, error);
    // Joined whether or not the first range succeeded: destroying a joinable std::thread ends the
    // program, and the threads use this function's locals.
    for (std::thread& t : threads)
        t.join();
    // Appending in range order keeps the parts in ID order. A range without a reader is read here
    // through the given handle; the first failure ends the loop and its message is the one
    // reported.
    for (size_t r = 1; r < readers && ok; ++r) {
        if (done[r] == 0)
            ok = readPunches(handle, request, ranges[r], parts[r], error);
        else if (done[r] == 2) {
            ok = false;
            if (error)
                *error = errors[r];
        }
        input.Punches.insert(input.Punches.end(), parts[r].begin(), parts[r].end());
    }
    return ok;
}

// Gives null for any connection that is not SQLite, which sends loadPunches to the Qt query. The
// handle still belongs to the driver and must not be closed here.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.driverName().startsWith(QLatin1String("QSQLITE")) || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so its data is the address of a sqlite3*. Using that
    // pointer requires the driver and this code to share the same SQLite library.
    return *static_cast<sqlite3* const*>(handle.constData());
}

bool loadPunches(QSqlDatabase& db, const StatRunRequest& request, StatRunInput& input, QString* error)
{
    if (sqlite3* handle = sqliteHandle(db))
        return loadPunchesSqlite(handle, request, input, error);

    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(punchSql(request, ":Rq1", ":Rq2", ":Key")))
        return fail(query, error);
    query.bindValue(QStringLiteral(":Rq1"), DateText::dayStart(request.FirstDay));
    query.bindValue(QStringLiteral(":Rq2"), DateText::dayEnd(request.LastDay));
    if (request.Userid)
        query.bindValue(QStringLiteral(":Key"), *request.Userid);
    else if (request.Deptid)
        query.bindValue(QStringLiteral(":Key"), *request.Deptid);
    if (!query.exec())
        return fail(query, error);
    reservePunches(request, input);
    while (query.next()) {
        qint64 day = 0;
        int seconds = 0;
        if (ParsePunchTime(query.value(1), day, seconds))
            input.Punches.push_back(StatPunch{query.value(0).toInt(), qint32(day), seconds});
    }
    return true;
}

// Selects the leaves that overlap the period, including those that begin before it or end after
// it. The bounds are strict and one minute inside the period: for March, a leave ending on 1 March
// at 00:00 is not read, while one ending that day at 12:00 is.
bool loadLeaves(QSqlDatabase& db, const StatRunRequest& request, StatRunInput& input, QString* error)
{
    QString sql = QStringLiteral("SELECT Lsh, Userid, BeginTime, EndTime, LeaveClassid, Whys FROM UserLeave "
                                 "WHERE BeginTime < :Last AND EndTime > :First");
    if (request.Userid)
        sql += QStringLiteral(" AND Userid = :Userid");
    else if (request.Deptid)
        sql += QStringLiteral(" AND Userid IN (SELECT Userid FROM Userinfo WHERE Deptid = :Deptid)");
    // The run expects the leaves in table order, which Lsh provides.
    sql += QStringLiteral(" ORDER BY Lsh");
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return fail(query, error);
    query.bindValue(QStringLiteral(":Last"), DateText::toDb(DateText::wallClock(request.LastDay, QTime(23, 59, 0))));
    query.bindValue(QStringLiteral(":First"), DateText::toDb(DateText::wallClock(request.FirstDay, QTime(0, 1, 0))));
    if (request.Userid)
        query.bindValue(QStringLiteral(":Userid"), *request.Userid);
    else if (request.Deptid)
        query.bindValue(QStringLiteral(":Deptid"), *request.Deptid);
    if (!query.exec())
        return fail(query, error);
    while (query.next()) {
        LeaveEntry leave;
        leave.Lsh = query.value(0).toInt();
        leave.Userid = query.value(1).toInt();
        leave.BeginTime = dateTimeOf(query.value(2));
        leave.EndTime = dateTimeOf(query.value(3));
        leave.LeaveClassid = query.value(4).toInt();
        leave.Whys = query.value(5).toString();
        // Both ends must be readable; a leave with only one valid time is dropped.
        if (leave.BeginTime.isValid() && leave.EndTime.isValid())
            input.Leaves.push_back(std::move(leave));
    }
    return true;
}

bool loadHolidays(QSqlDatabase& db, const StatRunRequest& request, StatRunInput& input, QString* error)
{
    // Holidays are few: every one that starts by the period's end; the calendar keeps those
    // that reach into the period.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT BDate, Days FROM Holiday WHERE BDate <= :Last ORDER BY BDate")))
        return fail(query, error);
    query.bindValue(QStringLiteral(":Last"), DateText::toDb(request.LastDay));
    if (!query.exec())
        return fail(query, error);
    while (query.next()) {
        HolidayEntry h;
        h.BDate = DateText::dateFromDb(query.value(0));
        // A null Days reads as 0 and is passed on as it is; only an invalid date drops the row.
        h.Days = query.value(1).toInt();
        if (h.BDate.isValid())
            input.Holidays.push_back(h);
    }
    return true;
}

} // namespace

// Tries the fixed text layout first and leaves other values to DateText. The outputs are written
// only on success.
bool ParsePunchTime(const QVariant& value, qint64& julianDay, int& seconds)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // "yyyy-MM-dd HH:mm:ss" as the program stores it.
        if (text.size() >= 19 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
            && text.at(13) == QLatin1Char(':') && text.at(16) == QLatin1Char(':')) {
            const QChar* p = text.constData();
            const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2);
            const int h = digits(p + 11, 2), mi = digits(p + 14, 2), s = digits(p + 17, 2);
            // A field out of range, such as hour 24, goes on to the general conversion below,
            // whereas an impossible date fails at once.
            if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60) {
                DayCache& c = lastDay;
                if (c.y != y || c.m != mo || c.d != d) {
                    const QDate date(y, mo, d);
                    if (!date.isValid())
                        return false;
                    c = DayCache{y, mo, d, date.toJulianDay()};
                }
                julianDay = c.jd;
                seconds = h * 3600 + mi * 60 + s;
                return true;
            }
        }
    }
    const QDateTime dt = DateText::dateTimeFromDb(value);
    if (!dt.isValid())
        return false;
    julianDay = dt.date().toJulianDay();
    // Whole seconds only: 08:30:15.900 is 30615900 ms and gives 30615.
    seconds = dt.time().msecsSinceStartOfDay() / 1000;
    return true;
}

bool LoadStatInput(QSqlDatabase db, const StatRunRequest& request, StatRunInput& input, QString* error)
{
    input.FirstDay = request.FirstDay;
    input.LastDay = request.LastDay;
    // Emptied first so that an input used before does not keep old rows, since the loaders only
    // append.
    input.Employees.clear();
    input.Punches.clear();
    input.Leaves.clear();
    input.Holidays.clear();
    // The chain stops at the first failure, so *error describes that one and the lists after it
    // stay empty.
    return loadEmployees(db, request, input, error) && loadPunches(db, request, input, error)
           && loadLeaves(db, request, input, error) && loadHolidays(db, request, input, error);
}

StatRunOutcome RunStatisticsOnDatabase(QSqlDatabase db, const StatRunRequest& request, const StatRunInput& settings,
                                       const StatProgress& progress)
{
    StatRunOutcome outcome;
    // An invalid date is reported as a reversed period too. A single day, with both dates equal,
    // passes. Testing this before loading also keeps the day count in reservePunches positive.
    if (!request.FirstDay.isValid() || !request.LastDay.isValid() || request.FirstDay > request.LastDay) {
        outcome.status = StatRunOutcome::Status::ReversedPeriod;
        return outcome;
    }
    QElapsedTimer timer;
    timer.start();
    StatRunInput input;
    // Only the rules and texts are taken over; the period and lists in settings are ignored.
    input.Rules = settings.Rules;
    input.WeekDayNames = settings.WeekDayNames;
    input.LeaveTypes = settings.LeaveTypes;
    input.DateFmt = settings.DateFmt;
    if (!LoadStatInput(db, request, input, &outcome.error)) {
        outcome.status = StatRunOutcome::Status::DatabaseError;
        return outcome;
    }
    // restart() returns the load time and starts the count for the computation at zero.
    outcome.loadMs = timer.restart();
    // Known only after the whole load, so loadMs is already set for this outcome.
    if (input.Employees.empty()) {
        outcome.status = StatRunOutcome::Status::NoEmployees;
        return outcome;
    }
    // progress is called on this thread. The status keeps its initial value Done.
    outcome.result = RunStatistics(input, progress);
    outcome.computeMs = timer.elapsed();
    return outcome;
}
