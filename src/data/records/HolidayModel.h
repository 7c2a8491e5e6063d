#pragma once

#include "RecordTableModel.h"

#include <QDate>
#include <QList>

// Every holiday in stored order (the holidays grid). Columns: Holiday Name, Starting Date, Days.
class HolidayModel : public RecordTableModel
{
    Q_OBJECT
public:
    struct Holiday {
        QString name;
        QDate bDate;
        int days = 0;
        QString storedDate; // BDate exactly as stored: the row's key together with Name
    };

    explicit HolidayModel(QObject* parent = nullptr);

    bool open(const QSqlDatabase& db);
    // False when the database refuses the row (a holiday of that name on that day exists).
    bool insertHoliday(const QSqlDatabase& db, const QString& name, const QDate& firstDay, int days);
    bool deleteRows(const QSqlDatabase& db, const QList<int>& rows);

    const Holiday& holiday(int row) const { return m_rows.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Holiday> m_rows;
};
