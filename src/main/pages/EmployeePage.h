#pragma once

#include "EmployeeList.h"

#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class CameraSource;
class FrmCameraSet;
class FrmSure;
class EmployeeListModel;
class FrmMain;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class RecordGrid;

// The Employee page of the main window, built into its panel: the department tree, the employee
// list and the editor of one employee.
class EmployeePage : public QObject
{
    Q_OBJECT
public:
    EmployeePage(FrmMain& main, QWidget* panel);
    ~EmployeePage() override;

    // The navigation button selected this page.
    void pageSelected();
    // First show: the search placeholder.
    void showSearchPlaceholder();

    // ---- Departments -------------------------------------------------------------------------
    // Fills the tree and the four department lists (the editor's, the search filter's and those
    // of the records and report pages, when they exist): entry 0 the company, entry i the
    // department at tree position i.
    void LoadDeptTree();
    // Selects the employee's department in the editor's list (the company when it has none).
    void SelectDeptById(int deptId);
    // The Deptid at a position of the tree and of every department list; -1 for the company
    // (position 0) or a position that names no department.
    int deptIdAt(int position) const;
    // The tree position of a department; 0 (the company) when it is not in the tree.
    int positionOfDept(int deptId) const;
    QString companyName() const;

    // ---- Employees ---------------------------------------------------------------------------
    bool EmployeeExists(const QString& userid) const;
    // Deletes the employee with his clock records, leave entries and template files.
    bool DeleteEmployee(qint64 userid, QString* error = nullptr);
    // Closes the employee list; the page reads it again when it is chosen next.
    void ResetEmployeeQuery();

    // ---- Handlers ----------------------------------------------------------------------------
    void DeptListClick();
    void DeptListEdited(QTreeWidgetItem* item, QString text);
    void D_AddClick();
    void D_DelClick();
    void L_IDChange();
    void DB_UserCellClick();
    void U_SaveClick();
    void U_DelClick();
    void U_MoveClick();
    // Upload to and deletion from the ticked terminals of the selected employees.
    void U_UploadClick();
    void U_Del2Click();
    void MoveSelectedEmployeesToDept(int deptId);
    void U_SearchClick();
    // Spreadsheets: import employees from a workbook, export the listed ones.
    void U_InClick();
    void U_OutClick();
    // Photos: from a JPEG file, deleted, or taken with the camera (preview until Save or Back).
    void P_AddClick();
    void P_DelClick();
    void P_TakeClick();
    void P_OKClick();
    void P_BackClick();
    void P_SetClick();

    // Dialogs and devices; tests put their own in. Empty: the dialog runs modally, the PC's
    // cameras are used, the preview pauses 100 ms between frames.
    std::function<void(FrmSure&)> runSureDialog;
    std::function<void(FrmCameraSet&)> runCameraSetDialog;
    std::function<std::unique_ptr<CameraSource>()> makeCamera;
    std::function<void(int ms)> pause;
    // The video inputs, made by makeCamera on first use.
    CameraSource& camera();
    // The camera capture's outcome: 1 the picture was accepted, -1 none.
    int FPhotoResult = -1;

    RecordGrid* grid() const { return m_grid; }
    EmployeeListModel* listModel() const { return m_model; }
    QMenu* moveMenu() const { return m_moveMenu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTree();
    void buildList();
    void buildEditor();
    void buildPhotoPanel(QWidget* editor);
    // After a change to one employee: when the list shows his department, read it again and
    // choose his row.
    void refreshListAt(qint64 userid);
    // After an import: the department tree or the list read again, then the limit check.
    void refreshAfterImport(bool departmentsCreated);
    QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& geometry);
    QString text(const char* section, const char* key, const char* defaultText) const;
    void reportError(const QString& error);
    void checkEmployeeLimit();

    // Department lists.
    QList<QComboBox*> deptLists() const;
    QTreeWidgetItem* root() const;
    int positionOf(QTreeWidgetItem* item) const;
    int chosenPosition() const;

    // Employee list.
    bool openList(const EmployeeListFilter& filter);
    bool requery();
    void selectOnlyRow(int row);
    QList<qint64> selectedIds() const;

    // Editor.
    void setListButtons(bool enabled);
    void setEmployeeButtons(bool enabled);
    void resetEditor();
    void showPhoto(const QByteArray& picture);
    void setStatus(const QString& text, bool error);
    bool handleEditorKey(QObject* watched, QKeyEvent* event);

    FrmMain& m_main;
    QWidget* m_panel;

    QTreeWidget* m_tree = nullptr;
    QPushButton* m_dAdd = nullptr;
    QPushButton* m_dDel = nullptr;

    QComboBox* m_deptUser = nullptr;
    QLineEdit* m_search = nullptr;
    QString m_placeholder;
    RecordGrid* m_grid = nullptr;
    EmployeeListModel* m_model = nullptr;
    std::optional<EmployeeListFilter> m_filter; // the open list; none while it is closed
    QMenu* m_moveMenu = nullptr;

    QLineEdit* m_id = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_pwd = nullptr;
    QLineEdit* m_card = nullptr;
    QComboBox* m_dept = nullptr;
    QComboBox* m_gender = nullptr;
    QComboBox* m_admin = nullptr;
    QLabel* m_photo = nullptr;
    QLabel* m_status = nullptr;
    QList<QWidget*> m_enterOrder;

    QPushButton* m_uMove = nullptr;
    QPushButton* m_uDel = nullptr;
    QPushButton* m_uDel2 = nullptr;
    QPushButton* m_uUpload = nullptr;
    QPushButton* m_uSave = nullptr;
    QPushButton* m_uEnroll = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pTake = nullptr;
    QPushButton* m_pDel = nullptr;
    QPushButton* m_uIn = nullptr;
    QPushButton* m_uOut = nullptr;

    // The camera panel over the editor.
    QWidget* m_photoPanel = nullptr;
    QLabel* m_photoPrompt = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pBack = nullptr;
    QPushButton* m_pSet = nullptr;
    std::unique_ptr<CameraSource> m_camera;
    int m_cameraDevice = 0;
    QSize m_cameraSize; // empty: 320 x 240 when offered
    bool m_previewing = false;
};
