#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// A small binary workbook (BIFF8 records in a compound file), written the way spreadsheet
// programs write one, for tests of the reading side. Cell values: numbers (int, double), text
// (QString), dates (QDate) and date-times (QDateTime, naive), booleans; an invalid QVariant
// leaves the cell empty.
class BiffWorkbook
{
public:
    using Row = QVariantList;

    void addSheet(const QString& name, const QList<Row>& rows);
    // Serial numbers count from 1904-01-01 instead of 1899-12-31.
    void setDate1904(bool on) { m_date1904 = on; }

    QByteArray bytes() const;
    bool save(const QString& path) const;

private:
    struct SheetData {
        QString name;
        QList<Row> rows;
    };
    QList<SheetData> m_sheets;
    bool m_date1904 = false;
};
