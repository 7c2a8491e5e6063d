#pragma once

#include "PunchTableModel.h"

// The report page's punch list: every clock record of the chosen employees from 00:00:00 of the
// first day to 23:59:59 of the last, by employee and time.
class ReportPunchModel : public PunchTableModel
{
    Q_OBJECT
public:
    explicit ReportPunchModel(QObject* parent = nullptr) : PunchTableModel(parent) {}

    // False (and an empty list) when the query fails.
    bool open(const QSqlDatabase& db, const QDate& firstDay, const QDate& lastDay, const EmployeeFilter& filter)
    {
        return openPeriod(db, firstDay, lastDay, filter);
    }
};
