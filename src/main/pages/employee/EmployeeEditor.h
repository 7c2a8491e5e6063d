#pragma once

#include "Employees.h"

#include <QObject>

#include <functional>
#include <optional>

class DepartmentListModel;
class PageContext;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The editor of one employee on the employee page (the area sPanel8): ID, name, password, card,
// department, gender, type and photo, the Save and Enroll buttons and the status line. Enter
// walks the fields down to Save.
class EmployeeEditor : public QObject
{
    Q_OBJECT
public:
    EmployeeEditor(PageContext& context, QWidget* panel);

    // The tree position of the department chosen there: a new ID presets its department.
    std::function<int()> treePosition = [] { return 0; };

    // Empty, every button off, the company's department.
    void reset();
    // Empties the editor but for the ID; the department list shows the given position.
    void clearEmployeeFields(int deptPosition);
    // Shows the employee of this ID (the row click); employee buttons only for a single row.
    void showEmployee(qint64 userid, bool single);
    // No row chosen: empty, buttons off, the department of the tree's choice.
    void showNoEmployee();
    // Selects the employee's department in the editor's list (the company when it has none).
    void SelectDeptById(int deptId);
    // The ID the editor shows, if it is a number.
    std::optional<qint64> shownId() const;
    int deptPosition() const;
    void setDeptPosition(int position);

    // Save's first part: checks the ID, stores the employee and says what failed. The record
    // stored, or none.
    std::optional<EmployeeRecord> saveEmployee();
    // Save's last word: "Add employee succeed." with the ID field focused.
    void showSaved();
    void clearStatus();

    void L_IDChange();

    // The photo shown (empty: none), and whether one is.
    void showPhoto(const QByteArray& picture);
    bool hasPhoto() const;

    QWidget* editorArea() const { return m_box; }
    QLineEdit* idField() const { return m_id; }
    QLabel* statusLine() const { return m_status; }
    QPushButton* saveButton() const { return m_uSave; }
    QPushButton* enrollButton() const { return m_uEnroll; }
    QPushButton* photoAddButton() const { return m_pAdd; }
    QPushButton* photoTakeButton() const { return m_pTake; }
    QPushButton* photoDeleteButton() const { return m_pDel; }
    QPushButton* importButton() const { return m_uIn; }
    QPushButton* exportButton() const { return m_uOut; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEmployeeButtons(bool enabled);
    void setStatus(const QString& text, bool error);
    bool handleEditorKey(QObject* watched, QKeyEvent* event);

    PageContext& m_ctx;
    DepartmentListModel& m_depts;
    QWidget* m_box = nullptr; // sPanel8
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
    QPushButton* m_uSave = nullptr;
    QPushButton* m_uEnroll = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pTake = nullptr;
    QPushButton* m_pDel = nullptr;
    QPushButton* m_uIn = nullptr;
    QPushButton* m_uOut = nullptr;
};
