#pragma once

#include <QObject>

class DeptTree;
class EmployeeEditor;
class EmployeeListPanel;
class EmployeeSheets;
class EnrollPanel;
class PhotoPanel;
class PageContext;
class QWidget;

// The Employee page of the main window, built into its panel: the department tree, the employee
// list and the editor of one employee with its photo, the enrolment panel over the editor, and
// the employees' spreadsheets. The tree and
// the shared department list change together; the grid shows the shared employee list.
class EmployeePage : public QObject
{
    Q_OBJECT
public:
    EmployeePage(PageContext& context, QWidget* panel);

    // The navigation button selected this page.
    void pageSelected();
    // A node of the tree was chosen: its employees are listed, the first one in the editor.
    void DeptListClick();
    // Saves the editor; a saved employee of the chosen department is listed and chosen.
    void U_SaveClick();

    bool EmployeeExists(const QString& userid) const;
    // Deletes the employee with his clock records, leave entries and template files.
    bool DeleteEmployee(qint64 userid, QString* error = nullptr);
    // Closes the employee list; the page reads it again when it is chosen next.
    void ResetEmployeeQuery();
    // Reads the open list again (after the database was reopened).
    void requeryEmployees();

    DeptTree& deptTree() const { return *m_deptTree; }
    EmployeeListPanel& list() const { return *m_list; }
    EmployeeEditor& editor() const { return *m_editor; }
    PhotoPanel& photos() const { return *m_photos; }
    EmployeeSheets& sheets() const { return *m_sheets; }
    EnrollPanel* enrollPanel() const { return m_enroll; }

private:
    // After a change to one employee: when the list shows his department, read it again and
    // choose his row.
    void refreshListAt(qint64 userid);

    PageContext& m_ctx;
    DeptTree* m_deptTree = nullptr;
    EmployeeListPanel* m_list = nullptr;
    EmployeeEditor* m_editor = nullptr;
    PhotoPanel* m_photos = nullptr;
    EmployeeSheets* m_sheets = nullptr;
    EnrollPanel* m_enroll = nullptr;
};
