#pragma once

#include "TerminalEmployees.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>

// What the flash-disk imports read from and write to table Userinfo.
class FlashEmployees
{
public:
    virtual ~FlashEmployees() = default;

    // Whether an employee has this ID; false also on a database error (lastError()).
    virtual bool exists(qint64 userid) = 0;
    // A user read from an employee file. A new employee gets the ID, name, password, card and
    // flag; a known one the password, card and flag, also when they are empty or 0, and the name
    // when the file gives one. False when the database refused it (lastError()).
    virtual bool keepFromFlashDisk(const TerminalEmployee& employee) = 0;

    // Many writes in a row may reach the disk together: endRun() makes all of them durable.
    virtual void beginRun() {}
    virtual void endRun() {}

    virtual QString lastError() const = 0;
};

// The same on the program's database.
class SqlFlashEmployees final : public FlashEmployees
{
public:
    explicit SqlFlashEmployees(QSqlDatabase db);
    ~SqlFlashEmployees() override;

    bool exists(qint64 userid) override;
    bool keepFromFlashDisk(const TerminalEmployee& employee) override;
    void beginRun() override;
    void endRun() override;
    QString lastError() const override { return m_error; }

private:
    bool fail(const QSqlQuery& q);
    QSqlQuery* prepared(std::unique_ptr<QSqlQuery>& query, const QString& sql);

    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_exists; // prepared once per store
    std::unique_ptr<QSqlQuery> m_keep;
    bool m_inRun = false;
    QString m_error;
};
