#pragma once

#include "EmployeeList.h"

#include <QObject>

class EmployeeEditor;
class EmployeeListModel;
class PageContext;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
class RecordGrid;

// The employee list of the employee page: the search bar (department, name or ID), the grid
// DB_User over the shared employee list, and the buttons that act on its chosen rows (move to
// a department, delete, upload to and delete from terminals). The row chosen is shown in the
// editor.
class EmployeeListPanel : public QObject
{
    Q_OBJECT
public:
    EmployeeListPanel(PageContext& context, QWidget* panel);

    // The editor that shows the chosen row (built after the list, as its controls follow).
    void setEditor(EmployeeEditor* editor) { m_editor = editor; }
    // The search field's grey placeholder (the fixed text System/Name).
    void showSearchPlaceholder();

    bool openList(const EmployeeListFilter& filter);
    bool requery();
    // The list opened again after the database was (see EmployeeListModel::reopen).
    bool reopen();
    void selectOnlyRow(int row);
    void setListButtons(bool enabled);
    // List buttons off and the editor emptied.
    void resetEditor();

    void DB_UserCellClick();
    void U_DelClick();
    void U_MoveClick();
    void MoveSelectedEmployeesToDept(int deptId);
    void U_SearchClick();
    // Upload to and deletion from the ticked terminals of the selected employees.
    void U_UploadClick();
    void U_Del2Click();

    RecordGrid* grid() const { return m_grid; }
    EmployeeListModel* model() const { return m_model; }
    QMenu* moveMenu() const { return m_moveMenu; }
    QPushButton* uploadButton() const { return m_uUpload; }
    QPushButton* deleteFromTerminalButton() const { return m_uDel2; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<qint64> selectedIds() const;

    PageContext& m_ctx;
    QWidget* m_panel;
    EmployeeEditor* m_editor = nullptr;
    EmployeeListModel* m_model = nullptr;
    QComboBox* m_deptUser = nullptr;
    QLineEdit* m_search = nullptr;
    QString m_placeholder;
    RecordGrid* m_grid = nullptr;
    QMenu* m_moveMenu = nullptr;
    QPushButton* m_uMove = nullptr;
    QPushButton* m_uDel = nullptr;
    QPushButton* m_uUpload = nullptr;
    QPushButton* m_uDel2 = nullptr;
};
