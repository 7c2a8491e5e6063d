#include "DeptSelector.h"

#include "DepartmentListModel.h"

#include <QComboBox>

#include <memory>

namespace {

// What a selector remembers between the start and the end of a change of the list.
struct Change {
    bool wasBlocked = false;
    bool chosenRemoved = false;
};

} // namespace

void BindDeptSelector(QComboBox* combo, DepartmentListModel* departments)
{
    combo->setProperty("chronexDataItems", true);
    combo->setModel(departments);
    // A change of the list is no choice of the user's: the box says nothing of it, and one whose
    // department goes shows the company rather than the entry that takes its place.
    auto change = std::make_shared<Change>();
    QObject::connect(departments, &QAbstractItemModel::rowsAboutToBeRemoved, combo,
                     [combo, change](const QModelIndex&, int first, int last) {
                         change->chosenRemoved = combo->currentIndex() >= first && combo->currentIndex() <= last;
                         change->wasBlocked = combo->blockSignals(true);
                     });
    QObject::connect(departments, &QAbstractItemModel::rowsRemoved, combo, [combo, change] {
        if (change->chosenRemoved)
            combo->setCurrentIndex(0);
        change->chosenRemoved = false;
        combo->blockSignals(change->wasBlocked);
    });
    QObject::connect(departments, &QAbstractItemModel::modelAboutToBeReset, combo,
                     [combo, change] { change->wasBlocked = combo->blockSignals(true); });
    QObject::connect(departments, &QAbstractItemModel::modelReset, combo,
                     [combo, change] { combo->blockSignals(change->wasBlocked); });
}
