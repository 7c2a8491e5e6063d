#pragma once

#include "ResultTables.h"

#include <QStringList>

#include <array>
#include <memory>

class MemTableModel;
class QDate;
class QTableView;
class QWidget;

// The statistics run's last results on the report page, and the four result grids DBGrid1 ..
// DBGrid4 over them: never shown, they carry the exported columns and their titles (which the
// language replaces). The printed reports and both exports read the results as the last run
// left them.
class ReportResults
{
public:
    explicit ReportResults(QWidget* panel);

    // None before the first run.
    std::shared_ptr<const RunResults> results() const { return m_results; }
    // Puts results in place as a finished run does (the grids show them).
    void setResults(std::shared_ptr<const RunResults> results);
    // The last results, or empty tables of the given period before the first run.
    std::shared_ptr<const RunResults> resultsOr(const QDate& firstDay, const QDate& lastDay) const;
    // The column titles of result table 1 .. 4.
    QStringList gridTitles(int table) const;

private:
    std::shared_ptr<const RunResults> m_results;
    std::array<QTableView*, ResultTables::kTableCount> m_grids{};
    std::array<MemTableModel*, ResultTables::kTableCount> m_models{};
};
