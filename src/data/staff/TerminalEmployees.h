#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// An employee as the terminals know him: the columns of Userinfo a terminal user record carries.
struct TerminalEmployee {
    qint64 userid = 0;
    QString name;
    QString pwd;
    QString cardnum;
    int mgFlag = 0; // 1 administrator
};

// What the terminal transfers read from and write to table Userinfo, and nothing else.
class TerminalEmployees
{
public:
    virtual ~TerminalEmployees() = default;

    // The number of employees; -1 on a database error.
    virtual int count() = 0;
    // Every employee in Userid order, read a page at a time; `each` returning false ends the
    // walk. False on a database error.
    virtual bool forEach(const std::function<bool(const TerminalEmployee&)>& each) = 0;
    virtual std::optional<TerminalEmployee> find(qint64 userid) = 0;

    // A user read from a terminal. A new employee gets the ID, name, password, card and flag; a
    // known one the password, card and flag, also when they are empty or 0, and the name only
    // while his own is empty. False when the database refused it (lastError()).
    virtual bool keepFromTerminal(const TerminalEmployee& employee) = 0;

    // Many writes in a row may go in a few transactions and reach the disk together: endRun()
    // commits and makes all of them durable.
    virtual void beginRun() {}
    virtual void endRun() {}

    virtual QString lastError() const = 0;
};

// The same on the program's database.
class SqlTerminalEmployees final : public TerminalEmployees
{
public:
    explicit SqlTerminalEmployees(QSqlDatabase db);
    ~SqlTerminalEmployees() override;

    int count() override;
    bool forEach(const std::function<bool(const TerminalEmployee&)>& each) override;
    std::optional<TerminalEmployee> find(qint64 userid) override;
    bool keepFromTerminal(const TerminalEmployee& employee) override;
    void beginRun() override;
    void endRun() override;
    QString lastError() const override { return m_error; }

private:
    bool fail(const QSqlQuery& q);
    bool commitRun();

    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_keep; // prepared once per store
    std::unique_ptr<QSqlQuery> m_savepoint;
    bool m_inRun = false;
    bool m_inTransaction = false;
    int m_rowsInTransaction = 0;
    QString m_error;
};
