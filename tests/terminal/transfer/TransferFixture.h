/*
 * Common ground for tests that move users and templates between a terminal and the database. SetUp
 * wires the database, the template folder and the code page into one TransferContext, whose
 * callbacks write to plain members of the fixture. A test prepares both sides with the helpers,
 * opens the link, runs a transfer with the context and then looks at the rows, files, requests and
 * collected lines. SetUp leaves the link closed.
 */
#pragma once

#include "Database.h"
#include "LanguageFile.h"
#include "SimDevice.h"
#include "SimUsers.h"
#include "TemplateFile.h"
#include "TemplateFolder.h"
#include "TerminalEmployees.h"
#include "TerminalTestSupport.h"
#include "TerminalUserRecord.h"
#include "TransferContext.h"

#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <ostream>

// GoogleTest finds this by argument type, so it has to be in the namespace of QString; failed
// comparisons then print readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A blank SQLite database, the template folder, an emulated USB terminal with the user and
// template commands, and a transfer context that collects lines (the progress line
// overwritten in place), gauge steps and notices.
class TransferFixture : public LinkFixture
{
protected:
    void SetUp() override
    {
        // The file must exist before the open, and the employees object needs the open connection,
        // hence this order.
        ASSERT_TRUE(Database::createBlankSqlite(dir.file("Chronex.db")));
        ASSERT_TRUE(database.open(QString(), dir.path())) << database.lastError().toStdString();
        employees = std::make_unique<SqlTerminalEmployees>(database.connection());
        InstallUserCommands(emulator);
        drives.addTerminal(QStringLiteral("sr0"), emulator);
        link.CurrentTerminal.TerminalId = 1;
        context.employees = employees.get();
        context.templates = &templates;
        context.codePage = &codePage;
        context.memo = ProgressMemo {[this](const QString& line) { lines.append(line); }, &clock, &language};
        // With these two the memo can replace a line it has already written; the index must be
        // below the count.
        context.memo.lineCount = [this] { return int(lines.size()); };
        context.memo.setLine = [this](int i, const QString& line) { lines[i] = line; };
        context.gauge.reset = [this](int max) {
            gaugeMax = max;
            gaugePos = 0;
        };
        context.gauge.advance = [this](int n) { gaugePos += n; };
        // Counts up and down, so a transfer that pairs its calls ends at 0, even when they are
        // nested.
        context.busyCursor = [this](bool busy) { cursorDepth += busy ? 1 : -1; };
        context.notice = [this](const QString& text) { notices.append(text); };
    }

    // The terminal keeps wide names (firmware V2...), and the link knows it.
    void setWide(bool wide)
    {
        // Both sides have to agree: the emulator reports a 16-byte device info, five characters of
        // version and eleven zero bytes, and the link gets the matching flag.
        emulator.updateState([wide](TerminalState& s) {
            s.deviceInfo = QByteArray(wide ? "V2.05" : "V1.08", 5) + QByteArray(11, '\0');
        });
        link.CurrentTerminal.WideNames = wide;
    }

    // Users 1 .. n (or first ..) named "User<id>" with templates for the fingers given.
    void addUsers(int n, int fingers = 0, int first = 1)
    {
        // The ids run from first to first + n - 1: addUsers(3, 0, 5) gives User5, User6 and User7.
        emulator.updateState([&](TerminalState& s) {
            for (int id = first; id < first + n; ++id)
                AddSimUser(s, SimUser {std::uint64_t(id), QStringLiteral("User%1").arg(id)}, fingers);
        });
    }

    void addEmployee(qint64 id, const QVariant& name, const QVariant& pwd = {}, const QVariant& card = {}, int mgFlag = 0)
    {
        QSqlQuery q(database.connection());
        q.prepare(QStringLiteral("INSERT INTO Userinfo (Userid, Name, Pwd, Cardnum, MGFlag) VALUES (?, ?, ?, ?, ?)"));
        // The order must match the column list above. An argument left out is an invalid QVariant
        // and is bound as a null string, so the column gets NULL.
        for (const QVariant& v : {QVariant(id), name, pwd, card, QVariant(mgFlag)})
            q.addBindValue(v.isValid() ? v : QVariant(QMetaType::fromType<QString>()));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // "Name|Pwd|Cardnum|MGFlag|Deptid" of an employee; empty when there is none.
    QString employeeRow(qint64 id)
    {
        QSqlQuery q(database.connection());
        q.prepare(QStringLiteral("SELECT Name, Pwd, Cardnum, MGFlag, Deptid FROM Userinfo WHERE Userid = ?"));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return QString();
        // NULL columns turn into empty parts, so an employee that exists still gives four bars and
        // cannot be mistaken for a missing one.
        QStringList parts;
        for (int i = 0; i < 5; ++i)
            parts << q.value(i).toString();
        return parts.join(QLatin1Char('|'));
    }
    int employeeCount()
    {
        QSqlQuery q(database.connection());
        // -1 stands for a failed query, as 0 is a valid count.
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM Userinfo")) && q.next() ? q.value(0).toInt() : -1;
    }

    // The terminal template of a file; empty when the file is missing or unusable.
    QByteArray templateFile(qint64 id, int finger)
    {
        QByteArray t;
        return TemplateFile::readTemplate(templates.fileName(std::uint64_t(id), finger), t) ? t : QByteArray();
    }
    void writeTemplateFile(qint64 id, int finger, const QByteArray& fingerTemplate)
    {
        ASSERT_TRUE(templates.write(std::uint64_t(id), finger, fingerTemplate));
    }

    // Data of every request with the given command, in order.
    QVector<QByteArray> requestsOf(std::uint8_t command) const
    {
        QVector<QByteArray> out;
        // Byte 5 is the command, the data starts at byte 8 and two check bytes end the frame, so a
        // ten-byte request gives an empty entry. The cast matters for codes from 0x80 up, where a
        // signed char would be negative.
        for (const QByteArray& r : emulator.state().requests)
            if (std::uint8_t(r.at(5)) == command)
                out.append(r.mid(8, r.size() - 10));
        return out;
    }
    void clearRequests()
    {
        // Users and faults stay; just the record is emptied, so that requestsOf covers the next
        // step alone.
        emulator.updateState([](TerminalState& s) { s.requests.clear(); });
    }
    void failReply(std::uint8_t command, int nth, SimFault fault)
    {
        emulator.updateState([&](TerminalState& s) { s.userFaults.replyFaults.append({command, nth, fault}); });
    }

    static QString stamp(const QString& text) { return QStringLiteral("[10:04:59]") + text; }

    // The order of the members matters: the employees object goes before the database whose
    // connection it uses, and the link before its drives.
    Database database {QStringLiteral("transfer-test")};
    std::unique_ptr<SqlTerminalEmployees> employees;
    TemplateFolder templates {dir.path()};
    TerminalCodePage codePage;
    TerminalEmulator emulator;
    SimDriveProvider drives;
    TerminalLink link {log, &drives, nullptr, FastLinkSettings()};
    LanguageFile language {dir.path(), QStringLiteral("English")};
    TransferContext context;
    QStringList lines;
    QStringList notices;
    // Still -1 after a run means that the gauge was not reset.
    int gaugeMax = -1;
    int gaugePos = -1;
    int cursorDepth = 0;
};
