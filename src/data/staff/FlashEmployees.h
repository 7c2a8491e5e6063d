#pragma once

#include "TerminalEmployees.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// What the flash-disk imports read from and write to table Userinfo.
class FlashEmployees
{
public:
    virtual ~FlashEmployees() = default;

    // Which of these IDs employees have; nothing on a database error (lastError()).
    virtual std::optional<QSet<qint64>> existing(const QList<qint64>& userids) = 0;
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

    std::optional<QSet<qint64>> existing(const QList<qint64>& userids) override;
    bool keepFromFlashDisk(const TerminalEmployee& employee) override;
    void beginRun() override;
    void endRun() override;
    QString lastError() const override { return m_error; }

private:
    bool fail(const QSqlQuery& q);
    QSqlQuery* prepared(std::unique_ptr<QSqlQuery>& query, const QString& sql);

    static constexpr int LookupBatch = 256; // IDs looked up in one statement

    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_exists; // prepared once per store
    std::unique_ptr<QSqlQuery> m_keep;
    bool m_inRun = false;
    QString m_error;
};
