#pragma once

#include <QObject>

#include <functional>

class DeptTree;
class EmployeeListPanel;
class FrmSure;
class PageContext;
class QWidget;

// The employee page's spreadsheets: employees imported from a workbook (asking about each one
// whose stored name or department differs) and the listed employees exported to one.
class EmployeeSheets : public QObject
{
    Q_OBJECT
public:
    EmployeeSheets(PageContext& context, QWidget* panel, DeptTree& tree, EmployeeListPanel& list);

    // The tree's choice run again (the page puts its handler in).
    std::function<void()> deptListClick = [] {};
    // The import's question; tests put their own in. Empty: the dialog runs modally.
    std::function<void(FrmSure&)> runSureDialog;

    void U_InClick();
    void U_OutClick();

private:
    // After an import: the department tree or the list read again, then the limit check.
    void refreshAfterImport(bool departmentsCreated);

    PageContext& m_ctx;
    QWidget* m_panel;
    DeptTree& m_tree;
    EmployeeListPanel& m_list;
};
