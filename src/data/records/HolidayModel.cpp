/*
 * Serves the Holiday table as a three-column grid and writes additions and deletions through to
 * the database. open fills the row list that rowCount and data read, and the two writing methods
 * change that list only once the database has accepted the change. Name and the date as stored
 * identify a row, so each row carries that text beside the parsed date.
 */
#include "HolidayModel.h"

#include "DateText.h"
#include "Schema.h"

#include <QSqlQuery>

namespace {

HolidayModel::Holiday readHoliday(const QSqlQuery& q)
{
    HolidayModel::Holiday h;
    // The indexes follow the column order of the SELECT in open.
    h.name = q.value(0).toString();
    const QVariant date = q.value(1);
    h.bDate = DateText::dateFromDb(date);
    // Stored text is kept unchanged because deleteRows compares it with the column, where a
    // reformatted date might not match. Other types take the form that toDb writes.
    h.storedDate = date.typeId() == QMetaType::QString ? date.toString() : DateText::toDb(h.bDate);
    h.days = q.value(2).toInt();
    return h;
}

} // namespace

HolidayModel::HolidayModel(QObject* parent)
    : RecordTableModel({QStringLiteral("Holiday Name"), QStringLiteral("Starting Date"), QStringLiteral("Days")}, parent)
{
}

bool HolidayModel::open(const QSqlDatabase& db)
{
    beginResetModel();
    m_rows.clear();
    QSqlQuery q(db);
    bool ok = q.prepare(QStringLiteral("SELECT Name, BDate, Days FROM Holiday")) && q.exec();
    while (ok && q.next())
        m_rows.push_back(readHoliday(q));
    // The reset is closed on failure too; the grid is then left empty.
    endResetModel();
    return ok;
}

bool HolidayModel::insertHoliday(const QSqlDatabase& db, const QString& name, const QDate& firstDay, int days)
{
    Holiday h;
    h.name = Schema::fit(QStringLiteral("Holiday"), QStringLiteral("Name"), name);
    h.bDate = firstDay;
    h.storedDate = DateText::toDb(firstDay);
    h.days = days;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Holiday (Name, BDate, Days) VALUES (:name, :date, :days)"));
    q.bindValue(QStringLiteral(":name"), h.name);
    q.bindValue(QStringLiteral(":date"), h.storedDate);
    q.bindValue(QStringLiteral(":days"), days);
    if (!q.exec())
        return false;
    // The new row's index is the old count: with 3 rows held it is 3.
    const int row = static_cast<int>(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.push_back(h);
    endInsertRows();
    return true;
}

bool HolidayModel::deleteRows(const QSqlDatabase& db, const QList<int>& rows)
{
    return deleteByKey(
        db, rows, QStringLiteral("DELETE FROM Holiday WHERE Name = :name AND BDate = :date"),
        [this](QSqlQuery& q, int row) {
            q.bindValue(QStringLiteral(":name"), m_rows.at(row).name);
            q.bindValue(QStringLiteral(":date"), m_rows.at(row).storedDate);
        },
        [this](int row) { m_rows.removeAt(row); });
}

int HolidayModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant HolidayModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const Holiday& h = m_rows.at(index.row());
    switch (index.column()) {
    case 0:
        return h.name;
    case 1:
        return h.bDate.toString(texts().dateFormat);
    case 2:
        return h.days;
    default:
        return {};
    }
}
