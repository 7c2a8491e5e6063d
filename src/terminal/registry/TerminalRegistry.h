#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

// A row of table FingerClient.
struct TerminalRow {
    QString number;          // ClientNumber: the user's own number, digits kept as typed
    std::int64_t terminalId = 0; // Clientid: the device ID of the frames
    QString name;
    int linkMode = 0;
    QString ipAddress;
};

// The registered terminals. Every statement is prepared with bound values. The terminal ID is
// stored as its decimal text without leading zeros, so IDs typed as "007" and "7" are one.
class TerminalRegistry
{
public:
    explicit TerminalRegistry(QSqlDatabase db) : m_db(std::move(db)) {}

    // In the text order of the number (so "10" comes before "2"). False on a database error.
    bool loadAll(QVector<TerminalRow>& rows) const;
    std::optional<TerminalRow> findByNumber(const QString& number) const;
    // One more than the largest number, compared as numbers; "1" when there is none.
    QString proposeNextNumber() const;
    // The address stored for a number, when exactly one row has it and it holds a ".".
    std::optional<QString> storedIpAddress(const QString& number) const;
    // Rows whose ID equals the typed ID (as a number) or whose number equals the typed number.
    int countClashes(const QString& number, const QString& terminalIdText) const;

    bool insert(const TerminalRow& row);
    // Changes ID, name, link mode and, when writeIp, the address of the row with row.number.
    bool update(const TerminalRow& row, bool writeIp);
    bool remove(const QString& number);
    bool setIpAddress(std::int64_t terminalId, const QString& ipAddress);

    QString lastError() const { return m_error; }

    // The typed ID as it is stored: digits read as a number, leading zeros dropped.
    static QString idText(const QString& typed);

private:
    QSqlDatabase m_db;
    mutable QString m_error;
};
