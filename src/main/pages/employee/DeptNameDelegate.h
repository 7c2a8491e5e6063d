#pragma once

#include <QStyledItemDelegate>

#include <functional>

// In-place editing of a department tree node: the typed name goes to a handler that decides
// what the node finally shows, instead of straight into the node.
class DeptNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Edited = std::function<void(const QModelIndex&, const QString&)>;
    DeptNameDelegate(Edited edited, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    Edited m_edited;
};
