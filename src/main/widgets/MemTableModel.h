#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

// A read-only grid model over rows held in memory (the statistics run's result tables): the
// column titles, which the language may replace, and a function that gives each cell's value.
// reset() after the rows changed.
class MemTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using RowCount = std::function<int()>;
    using CellValue = std::function<QVariant(int row, int column)>;

    MemTableModel(const QStringList& titles, RowCount rows, CellValue value, QObject* parent = nullptr);

    void reset();
    QStringList titles() const { return m_titles; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

private:
    QStringList m_titles;
    RowCount m_rows;
    CellValue m_value;
};
