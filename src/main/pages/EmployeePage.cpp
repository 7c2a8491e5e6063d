#include "EmployeePage.h"

#include "EmployeeListModel.h"
#include "Employees.h"
#include "Headcount.h"
#include "PageContext.h"
#include "employee/DeptTree.h"
#include "employee/EmployeeEditor.h"
#include "employee/EmployeeListPanel.h"
#include "employee/EmployeeSheets.h"
#include "employee/EnrollPanel.h"
#include "employee/PhotoPanel.h"
#include "widgets/RecordGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

EmployeePage::EmployeePage(PageContext& context, QWidget* panel) : QObject(panel), m_ctx(context)
{
    // Built in the order of their controls: tree, list, editor.
    m_deptTree = new DeptTree(context, panel);
    m_list = new EmployeeListPanel(context, panel);
    m_editor = new EmployeeEditor(context, panel);
    m_list->setEditor(m_editor);
    m_editor->treePosition = [this] { return m_deptTree->chosenPosition(); };
    m_photos = new PhotoPanel(context, *m_editor);
    m_photos->refreshListAt = [this](qint64 userid) { refreshListAt(userid); };
    m_sheets = new EmployeeSheets(context, panel, *m_deptTree, *m_list);
    m_sheets->deptListClick = [this] { DeptListClick(); };
    m_enroll = new EnrollPanel(
        context, {m_editor->editorArea(), m_editor->idField(), m_editor->statusLine(), m_editor->enrollButton()}, this);

    connect(m_deptTree, &DeptTree::chosen, this, &EmployeePage::DeptListClick);
    connect(m_editor->saveButton(), &QPushButton::clicked, this, &EmployeePage::U_SaveClick);
    connect(m_editor->importButton(), &QPushButton::clicked, m_sheets, &EmployeeSheets::U_InClick);
    connect(m_editor->exportButton(), &QPushButton::clicked, m_sheets, &EmployeeSheets::U_OutClick);
    // The database was closed and opened again: the list reads what it holds now.
    connect(&context, &PageContext::databaseReopened, this, [this] { m_list->reopen(); });
}

void EmployeePage::pageSelected()
{
    DeptListClick();
    if (!m_list->grid()->hasSelectedRows() && m_list->model()->rowCount() > 0) {
        m_list->selectOnlyRow(0);
        m_list->DB_UserCellClick();
    }
}

void EmployeePage::DeptListClick()
{
    QTreeWidgetItem* chosenNode = m_deptTree->currentItem();
    if (!chosenNode)
        return;
    m_list->resetEditor();
    const int chosenDept = DeptTree::deptIdOf(chosenNode);
    m_ctx.FCurrentDeptId = chosenDept;
    const bool ofDept = chosenNode->parent() != nullptr;
    m_deptTree->setDeleteEnabled(ofDept);
    m_list->openList(ofDept ? EmployeeListFilter::ofDept(chosenDept) : EmployeeListFilter::all());
    if (m_list->model()->rowCount() == 0) {
        m_editor->setDeptPosition(m_deptTree->positionOf(chosenNode));
    } else {
        m_list->selectOnlyRow(0);
        m_list->DB_UserCellClick();
    }
}

void EmployeePage::U_SaveClick()
{
    const std::optional<EmployeeRecord> saved = m_editor->saveEmployee();
    if (!saved)
        return;
    RecordGrid* grid = m_list->grid();
    const QModelIndex current = grid->currentIndex();
    if (current.isValid())
        grid->selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_ctx.headcount().CheckEmployeeLimit();
    m_editor->idField()->setFocus(Qt::OtherFocusReason);
    const int treePosition = m_deptTree->chosenPosition();
    if (treePosition == 0 || m_editor->deptPosition() == treePosition) {
        m_list->requery();
        const int savedRow = m_list->model()->rowOf(saved->userid);
        grid->clearSelection();
        if (savedRow >= 0) {
            m_list->selectOnlyRow(savedRow);
            // The saved savedRow is the chosen one, so the list buttons act on it at once.
            m_list->DB_UserCellClick();
        }
    }
    // Last: the savedRow-click steps clear the status line.
    m_editor->showSaved();
}

bool EmployeePage::EmployeeExists(const QString& userid) const
{
    return Employees(m_ctx.db(), m_ctx.appDir()).exists(userid);
}

bool EmployeePage::DeleteEmployee(qint64 userid, QString* error)
{
    return Employees(m_ctx.db(), m_ctx.appDir()).remove(userid, error);
}

void EmployeePage::ResetEmployeeQuery()
{
    m_list->model()->close();
}

void EmployeePage::requeryEmployees()
{
    m_list->requery();
}

void EmployeePage::refreshListAt(qint64 userid)
{
    const int treePosition = m_deptTree->chosenPosition();
    if (treePosition != 0 && m_editor->deptPosition() != treePosition)
        return;
    m_list->requery();
    const int savedRow = m_list->model()->rowOf(userid);
    m_list->grid()->clearSelection();
    if (savedRow >= 0)
        m_list->selectOnlyRow(savedRow);
}
