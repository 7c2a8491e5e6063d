#pragma once

#include "EmployeeFilter.h"
#include "RecordTableModel.h"

#include <QDate>
#include <QDateTime>
#include <QList>

// The report page's punch list: every clock record of the chosen employees from 00:00:00 of the
// first day to 23:59:59 of the last, by employee and time. Columns: ID, Name, Dept, Date/Time,
// Status.
class ReportPunchModel : public RecordTableModel
{
    Q_OBJECT
public:
    struct Punch {
        int userId = 0;
        QDateTime checkTime;
        QString checkType;
        QString userName;
        QString deptName;
    };

    explicit ReportPunchModel(QObject* parent = nullptr);

    // False (and an empty list) when the query fails.
    bool open(const QSqlDatabase& db, const QDate& firstDay, const QDate& lastDay, const EmployeeFilter& filter);

    const Punch& punch(int row) const { return m_rows.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Punch> m_rows;
};
