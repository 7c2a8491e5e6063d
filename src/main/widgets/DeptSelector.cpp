#include "DeptSelector.h"

#include "DepartmentListModel.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>

#include <memory>

void BindDeptSelector(QComboBox* combo, DepartmentListModel* departments)
{
    combo->setProperty("chronexDataItems", true);
    combo->setModel(departments);
    // The box itself would choose the entry that takes the removed one's place.
    auto removedChosen = std::make_shared<bool>(false);
    QObject::connect(departments, &QAbstractItemModel::rowsAboutToBeRemoved, combo,
                     [combo, removedChosen](const QModelIndex&, int first, int last) {
                         *removedChosen = combo->currentIndex() >= first && combo->currentIndex() <= last;
                     });
    QObject::connect(departments, &QAbstractItemModel::rowsRemoved, combo, [combo, removedChosen] {
        if (!*removedChosen)
            return;
        *removedChosen = false;
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(0);
    });
}
