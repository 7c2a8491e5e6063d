/*
 * Gives the flash transfer tests a complete environment without a real stick: an opened test
 * database, a program folder and a plain folder that plays the disk. SetUp wires these into one
 * FlashContext, whose callbacks record what a transfer reports in members that the tests compare
 * afterwards. Tests put files on the disk with writeDisk and rows in the database with
 * addEmployee, run a transfer on disk() and context, then read both sides back. hex and
 * transferFile build the binary files byte by byte.
 */
#pragma once

#include "Clock.h"
#include "Database.h"
#include "FlashContext.h"
#include "FlashDisk.h"
#include "FlashEmployees.h"
#include "TemplateFolder.h"
#include "TerminalEmployees.h"
#include "TerminalUserRecord.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// GoogleTest finds this overload by the argument's type, so a failed comparison shows the text
// itself.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Spaces may stand anywhere, so a record can be grouped by its fields: "40 002A" gives the bytes
// 40 00 2A.
inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The count of a transfer file, then its records.
inline QByteArray transferFile(int count, const QByteArray& records)
{
    // The count takes three bytes, highest first: 200 becomes 00 00 C8. It is not checked against
    // the records, so a test can build a file whose count is wrong.
    return QByteArray(1, char(count >> 16)) + char((count >> 8) & 0xFF) + char(count & 0xFF) + records;
}

// A program folder with its database on one engine, a plain folder as the flash disk, and a
// flash context that collects memo lines, notices, gauge steps and the calls back.
class FlashFixture : public ::testing::TestWithParam<DbEngine>
{
protected:
    void SetUp() override
    {
        OpenTestDatabase(GetParam(), app, database);
        // A failed ASSERT or a skip inside the helper leaves only the helper, so SetUp has to look
        // for it before it uses the connection.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(diskDir.isValid());
        root = diskDir.path() + QStringLiteral("/STICK");
        ASSERT_TRUE(QDir().mkpath(root));
        employees = std::make_unique<SqlTerminalEmployees>(database.connection());
        flashEmployees = std::make_unique<SqlFlashEmployees>(database.connection());
        templates = std::make_unique<TemplateFolder>(app.path());
        TransferContext& t = context.transfer;
        t.employees = employees.get();
        t.templates = templates.get();
        t.codePage = &codePage;
        t.memo = ProgressMemo {[this](const QString& line) { lines.append(line); }, &clock, nullptr};
        t.gauge.reset = [this](int max) {
            gaugeMax = max;
            gaugePos = 0;
        };
        t.gauge.advance = [this](int n) { gaugePos += n; };
        t.pump = [this] { ++pumps; };
        // Calls with true and false must balance: a depth of 0 after a transfer shows that the
        // busy cursor was taken back.
        t.busyCursor = [this](bool busy) { cursorDepth += busy ? 1 : -1; };
        t.notice = [this](const QString& text) { notices.append(text); };
        context.flashEmployees = flashEmployees.get();
        context.database = database.connection();
        context.clearMemo = [this] { lines.clear(); };
        context.dateTimeText = [](const QDateTime& d) { return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); };
        context.employeesChanged = [this] { ++employeeChecks; };
    }

    FlashDisk disk() const { return FlashDisk(root); }

    void writeDisk(const QString& name, const QByteArray& bytes)
    {
        const QString path = root + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray readDisk(const QString& name) const
    {
        QFile f(root + QLatin1Char('/') + name);
        // The word "missing" keeps a file that cannot be opened apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }
    QStringList diskEntries() const
    {
        // Hidden and system entries are listed too, so a scratch file left behind by a transfer
        // shows up.
        return QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }

    void addEmployee(qint64 id, const QVariant& name = {}, const QVariant& pwd = {}, const QVariant& card = {},
                     int mgFlag = 0)
    {
        // An argument left out is bound as a null string, so its column gets NULL and not an empty
        // text.
        const auto orNull = [](const QVariant& v) { return v.isValid() ? v : QVariant(QMetaType::fromType<QString>()); };
        ExecSql(database.connection(),
                QStringLiteral("INSERT INTO Userinfo (Userid, Name, Pwd, Cardnum, MGFlag) VALUES (?, ?, ?, ?, ?)"),
                {id, orNull(name), orNull(pwd), orNull(card), mgFlag});
    }
    // "Name|Pwd|Cardnum|MGFlag"; empty when there is no such employee.
    QString employeeRow(qint64 id)
    {
        QSqlQuery q(database.connection());
        q.prepare(QStringLiteral("SELECT Name, Pwd, Cardnum, MGFlag FROM Userinfo WHERE Userid = ?"));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return QString();
        QStringList parts;
        for (int i = 0; i < 4; ++i)
            parts << q.value(i).toString();
        return parts.join(QLatin1Char('|'));
    }
    // "Userid|CheckTime|CheckType|Sensorid" of every punch, in that order.
    QStringList punches()
    {
        QStringList rows;
        QSqlQuery q(database.connection());
        q.exec(QStringLiteral("SELECT Userid, CheckTime, CheckType, Sensorid FROM Checkinout ORDER BY Userid, CheckTime"));
        // The time is brought to one form whether it arrives as text or as a date value: a 'T'
        // becomes a space, and the cut at 19 characters drops fractions of a second.
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString().replace(u'T', u' ').left(19),
                                                      q.value(2).toString(), q.value(3).toString());
        return rows;
    }
    QByteArray templateFile(qint64 id, int finger)
    {
        QByteArray t;
        return templates->read(std::uint64_t(id), finger, t) ? t : QByteArray();
    }
    // A template of 338 bytes that tells its owner and finger.
    static QByteArray fingerTemplate(qint64 id, int finger)
    {
        QByteArray t(338, '\0');
        // The start value differs by owner and finger: employee 7 gives E0 for finger 1 and E7 for
        // finger 2, so a mix-up of templates is noticed.
        for (int i = 0; i < t.size(); ++i)
            t[i] = char((id * 31 + finger * 7 + i) & 0xFF);
        return t;
    }

    TempAppDir app;
    Database database;
    QTemporaryDir diskDir;
    QString root;
    FixedClock clock {QDateTime(QDate(2024, 3, 5), QTime(9, 5, 3))};
    TerminalCodePage codePage;
    std::unique_ptr<SqlTerminalEmployees> employees;
    std::unique_ptr<SqlFlashEmployees> flashEmployees;
    std::unique_ptr<TemplateFolder> templates;
    // Holds raw pointers to the objects above. Members are destroyed in reverse order, so it goes
    // before they do.
    FlashContext context;

    QStringList lines;
    QStringList notices;
    int gaugeMax = -1;
    int gaugePos = -1;
    int pumps = 0;
    int cursorDepth = 0;
    int employeeChecks = 0;
};
