#pragma once

#include <QObject>

class DepartmentListModel;
class PageContext;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The department tree of the employee page (DeptList): the company at its root and every
// department below it, renamed in place, added and deleted with its two buttons. The shared
// department list changes with it, position for position. chosen() follows every choice of a
// node, by the mouse or by an addition or deletion.
class DeptTree : public QObject
{
    Q_OBJECT
public:
    DeptTree(PageContext& context, QWidget* panel);

    // Reads the departments into the shared department list and the tree: entry 0 the company,
    // entry i the department at tree position i; the root is chosen.
    void LoadDeptTree();
    void DeptListEdited(QTreeWidgetItem* item, QString text);
    void D_AddClick();
    void D_DelClick();

    QTreeWidget* tree() const { return m_tree; }
    QTreeWidgetItem* currentItem() const;
    // The tree position of a node: 0 for the company, i for the i-th department.
    int positionOf(QTreeWidgetItem* item) const;
    int chosenPosition() const;
    // The Deptid of a node; -1 for the company.
    static int deptIdOf(const QTreeWidgetItem* item);
    // Delete is for departments only.
    void setDeleteEnabled(bool enabled);

Q_SIGNALS:
    void chosen();

private:
    QTreeWidgetItem* root() const;

    PageContext& m_ctx;
    DepartmentListModel& m_depts;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_dAdd = nullptr;
    QPushButton* m_dDel = nullptr;
};
