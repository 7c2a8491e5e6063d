#include "ReportResults.h"

#include "widgets/MemTableModel.h"

#include <QTableView>
#include <QWidget>

ReportResults::ReportResults(QWidget* panel)
{
    for (int t = 1; t <= ResultTables::kTableCount; ++t) {
        QStringList titles;
        for (const ResultTables::Column& c : ResultTables::columns(t))
            titles << c.title;
        auto* model = new MemTableModel(
            titles, [this, t] { return m_results ? ResultTables::rowCount(t, m_results->tables) : 0; },
            [this, t](int row, int column) {
                return m_results ? ResultTables::value(t, m_results->tables, row, column) : QVariant();
            },
            panel);
        auto* grid = new QTableView(panel);
        grid->setObjectName(QStringLiteral("DBGrid%1").arg(t));
        grid->setModel(model);
        grid->setVisible(false);
        m_models[size_t(t - 1)] = model;
        m_grids[size_t(t - 1)] = grid;
    }
}

void ReportResults::setResults(std::shared_ptr<const RunResults> results)
{
    m_results = std::move(results);
    for (MemTableModel* m : m_models)
        m->reset();
}

std::shared_ptr<const RunResults> ReportResults::resultsOr(const QDate& firstDay, const QDate& lastDay) const
{
    return m_results ? m_results : std::make_shared<RunResults>(RunResults{{}, firstDay, lastDay});
}

QStringList ReportResults::gridTitles(int table) const
{
    return m_models.at(size_t(table - 1))->titles();
}
