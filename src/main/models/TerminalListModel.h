#pragma once

#include <QAbstractListModel>

class TerminalEntryList;

// The terminal list as the Time Clock page's list view shows it: each entry's caption, its
// 48 x 48 image (0 online, 1 offline) and its tick, which the user sets there to mark the entry
// for the next operation; the nine sub-items under SubItemsRole. It follows every change of the
// list it shows.
class TerminalListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int SubItemsRole = Qt::UserRole + 1; // the nine sub-items as a QStringList

    explicit TerminalListModel(TerminalEntryList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TerminalEntryList& m_list;
};
