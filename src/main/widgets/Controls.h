#pragma once

#include "RecordGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

// Small builders for the pages' controls: each control carries its name as objectName and its
// English text, which the language file may replace.
namespace Controls {

inline QLabel* label(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
}

inline QLabel* label(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    return label(parent, name, QString::fromLatin1(caption), geometry);
}

inline QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, const QRect& geometry)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setGeometry(geometry);
    return c;
}

inline QLineEdit* edit(QWidget* parent, const char* name, const QString& text, int maxLength, const QRect& geometry)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    e->setGeometry(geometry);
    return e;
}

inline QDateEdit* dateEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setGeometry(geometry);
    return d;
}

inline QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

// A grid over its model; the delete button is enabled exactly while rows are selected.
inline RecordGrid* grid(QWidget* parent, const char* name, QAbstractItemModel* model, QPushButton* deleteButton,
                        std::initializer_list<int> widths, const QRect& geometry)
{
    auto* g = new RecordGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(geometry);
    g->setModel(model);
    int column = 0;
    for (int w : widths)
        g->setColumnWidth(column++, w);
    g->horizontalHeader()->setStretchLastSection(true);
    deleteButton->setEnabled(false);
    QObject::connect(g, &RecordGrid::rowSelectionChanged, deleteButton, &QPushButton::setEnabled);
    return g;
}

} // namespace Controls
