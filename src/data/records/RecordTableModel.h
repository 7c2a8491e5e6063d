#pragma once

#include "LanguageFile.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

// What the record grids need to turn stored values into display texts.
struct RecordTexts {
    LanguageFile language;
    QString company;                                 // department of employees without one
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    QString dateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
};

// Common ground of the record grids' models: column titles that the language can replace, the
// display texts, and deletion by key in one transaction.
class RecordTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordTableModel(const QStringList& titles, QObject* parent = nullptr);

    void setTexts(const RecordTexts& texts);
    const RecordTexts& texts() const { return m_texts; }

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

protected:
    // Runs deleteSql once per row, bound by bindKey, inside one transaction; on success the
    // rows leave the model through removeRow (called highest row first). False, and nothing
    // deleted, when any statement or the transaction fails.
    bool deleteByKey(const QSqlDatabase& db, QList<int> rows, const QString& deleteSql,
                     const std::function<void(QSqlQuery&, int row)>& bindKey, const std::function<void(int row)>& removeRow);

private:
    QStringList m_titles;
    RecordTexts m_texts;
};
