#include "DeptNameDelegate.h"

#include "Schema.h"

#include <QLineEdit>

DeptNameDelegate::DeptNameDelegate(Edited edited, QObject* parent) : QStyledItemDelegate(parent), m_edited(std::move(edited)) {}

QWidget* DeptNameDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    // Department names are as long as their column; the company name (the root) is a setting.
    if (auto* e = qobject_cast<QLineEdit*>(w); e && index.parent().isValid())
        e->setMaxLength(Schema::maxLength(QStringLiteral("Dept"), QStringLiteral("DeptName")));
    return w;
}

void DeptNameDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor); e && m_edited)
        m_edited(index, e->text());
}
