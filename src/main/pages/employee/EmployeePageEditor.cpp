// The employee list of the employee page and the editor of one employee.
#include "pages/EmployeePage.h"

#include "BusyCursor.h"
#include "Departments.h"
#include "Employees.h"
#include "FrmMain.h"
#include "pages/employee/EmployeeListModel.h"
#include "widgets/RecordGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>

namespace {

const QColor kStatusColour(0xBE, 0x86, 0x01);
const QColor kErrorColour(0xFF, 0x00, 0x00);

// Menu texts show an ampersand as itself rather than as a shortcut mark.
QString menuText(QString name)
{
    // A department called "R&D" becomes "R&&D", which the menu draws as "R&D".
    return name.replace(u'&', QStringLiteral("&&"));
}

// Holds back the grid's repaints for the length of a loop over its rows.
class FrozenGrid
{
public:
    explicit FrozenGrid(QWidget* grid) : m_grid(grid) { m_grid->setUpdatesEnabled(false); }
    // Repaints come back on every way out of the scope, including a loop left early.
    ~FrozenGrid() { m_grid->setUpdatesEnabled(true); }
    // A copy would switch repaints on again when it ended, while the first guard still needs them
    // off.
    FrozenGrid(const FrozenGrid&) = delete;
    FrozenGrid& operator=(const FrozenGrid&) = delete;

private:
    QWidget* m_grid;
};

} // namespace

bool EmployeePage::EmployeeExists(const QString& userid) const
{
    return Employees(m_main.db(), m_main.appDir()).exists(userid);
}

bool EmployeePage::DeleteEmployee(qint64 userid, QString* error)
{
    return Employees(m_main.db(), m_main.appDir()).remove(userid, error);
}

void EmployeePage::ResetEmployeeQuery()
{
    // With the filter gone, a later requery lists nobody instead of repeating the last query.
    m_filter.reset();
    m_model->clear();
}

bool EmployeePage::openList(const EmployeeListFilter& filter)
{
    // The filter is remembered so that requery can read the same list again after a save or a
    // deletion.
    m_filter = filter;
    return requery();
}

bool EmployeePage::requery()
{
    QList<EmployeeRow> rows;
    QString error;
    const bool ok = !m_filter || ListEmployees(m_main.db(), *m_filter, &rows, &error);
    m_model->setCompanyName(companyName());
    m_model->setRows(std::move(rows));
    if (!ok)
        reportError(error);
    return ok;
}

void EmployeePage::selectOnlyRow(int row)
{
    // The row becomes both the current and the only selected one, as DB_UserCellClick reads both.
    // Callers make sure that the row exists.
    m_grid->selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<qint64> EmployeePage::selectedIds() const
{
    // IDs are collected rather than row numbers, because they stay valid when the list is read or
    // sorted again.
    QList<qint64> ids;
    for (int row : m_grid->selectedRowNumbers())
        ids << m_model->row(row).userid;
    return ids;
}

void EmployeePage::setListButtons(bool enabled)
{
    // These buttons act on one or more selected rows, while those of setEmployeeButtons need a
    // single employee.
    for (QPushButton* b : {m_uMove, m_uDel, m_uDel2, m_uUpload})
        b->setEnabled(enabled);
}

void EmployeePage::setEmployeeButtons(bool enabled)
{
    for (QPushButton* b : {m_uSave, m_uEnroll, m_pAdd, m_pTake})
        b->setEnabled(enabled);
}

void EmployeePage::resetEditor()
{
    setListButtons(false);
    setEmployeeButtons(false);
    m_id->clear();
    clearEmployeeFields(0);
}

void EmployeePage::clearEmployeeFields(int deptPosition)
{
    m_name->clear();
    m_pwd->clear();
    m_card->clear();
    m_dept->setCurrentIndex(deptPosition);
    m_gender->setCurrentIndex(0);
    m_admin->setCurrentIndex(0);
    showPhoto({});
}

void EmployeePage::showPhoto(const QByteArray& picture)
{
    QPixmap pix;
    if (!picture.isEmpty())
        pix.loadFromData(picture);
    // Data that cannot be decoded as an image is treated like a missing photo, and the delete
    // button is then off too.
    if (pix.isNull())
        m_photo->clear();
    else
        m_photo->setPixmap(pix.scaled(m_photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_pDel->setEnabled(!pix.isNull());
}

void EmployeePage::setStatus(const QString& text, bool error)
{
    QPalette p = m_status->palette();
    // The colour is set with each message, or a notice after an error would stay red.
    p.setColor(QPalette::WindowText, error ? kErrorColour : kStatusColour);
    m_status->setPalette(p);
    m_status->setText(text);
}

void EmployeePage::L_IDChange()
{
    m_status->clear();
    const QString idText = m_id->text();
    if (idText.isEmpty())
        return;
    m_uSave->setEnabled(true);
    const auto id = Employees::parseId(idText);
    const std::optional<EmployeeRecord> e = id ? Employees(m_main.db(), m_main.appDir()).load(*id) : std::nullopt;
    if (e) {
        for (QPushButton* b : {m_uEnroll, m_pAdd, m_pTake})
            b->setEnabled(true);
        m_name->setText(e->name);
        m_pwd->setText(e->pwd);
        m_card->setText(e->cardnum);
        SelectDeptById(e->deptId);
        m_gender->setCurrentIndex(e->sex == QLatin1String("0") ? 0 : e->sex == QLatin1String("1") ? 1 : -1);
        m_admin->setCurrentIndex(e->mgFlag == 1 ? 1 : 0);
        showPhoto(e->picture);
    } else {
        // A new ID: a new employee of the chosen department.
        for (QPushButton* b : {m_uEnroll, m_pAdd, m_pTake})
            b->setEnabled(false);
        clearEmployeeFields(chosenPosition());
    }
}

void EmployeePage::DB_UserCellClick()
{
    m_status->clear();
    const QList<int> rows = m_grid->selectedRowNumbers();
    if (rows.isEmpty()) {
        setListButtons(false);
        setEmployeeButtons(false);
        m_id->clear();
        clearEmployeeFields(chosenPosition());
        return;
    }
    setListButtons(true);
    const QModelIndex current = m_grid->currentIndex();
    const int row = current.isValid() ? current.row() : rows.first();
    m_id->setText(QString::number(m_model->row(row).userid));
    // Several chosen rows are for the list buttons; the editor only shows the current one.
    setEmployeeButtons(rows.size() == 1);
}

void EmployeePage::U_SaveClick()
{
    m_status->clear();
    const auto id = Employees::parseId(m_id->text());
    if (!id || *id <= 0) {
        m_id->setFocus(Qt::OtherFocusReason);
        m_main.notice(text("Resource", "InputID", "Please enter employee ID!"));
        return;
    }
    EmployeeRecord e;
    e.userid = *id;
    e.name = m_name->text();
    e.deptId = deptIdAt(m_dept->currentIndex());
    e.sex = m_gender->currentIndex() < 0 ? QString() : QString::number(m_gender->currentIndex());
    e.mgFlag = std::max(0, m_admin->currentIndex());
    e.pwd = m_pwd->text();
    e.cardnum = m_card->text();
    QString error;
    const bool saved = Employees(m_main.db(), m_main.appDir()).save(e, &error);
    if (!saved) {
        // The editor keeps what was typed, so it can be corrected and saved again.
        setStatus(text("Resource", "AddError", "Employee ID Repeated, Add failed."), true);
        m_id->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_uEnroll->setEnabled(true);
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid())
        m_grid->selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    checkEmployeeLimit();
    m_id->setFocus(Qt::OtherFocusReason);
    const int chosen = chosenPosition();
    if (chosen == 0 || m_dept->currentIndex() == chosen) {
        requery();
        const int row = m_model->rowOf(e.userid);
        m_grid->clearSelection();
        if (row >= 0) {
            selectOnlyRow(row);
            // The saved row is the chosen one, so the list buttons act on it at once.
            DB_UserCellClick();
        }
    }
    // Last: the row-click steps clear the status line.
    setStatus(text("Resource", "AddOK", "Add employee succeed."), false);
}

void EmployeePage::U_DelClick()
{
    // The IDs are fixed before the question and the loop, so later changes to the selection do not
    // alter what is deleted.
    const QList<qint64> ids = selectedIds();
    if (ids.isEmpty())
        return;
    if (!m_main.question(text("Resource", "DelUser", "Are you sure to delete the selected employees?")))
        return;
    QString error;
    {
        // Events are processed between deletions to keep the window painting, so it is disabled to
        // keep the user from starting something else meanwhile.
        m_main.setEnabled(false);
        const BusyCursor busy;
        const FrozenGrid frozen(m_grid);
        for (qint64 id : ids) {
            QApplication::processEvents();
            // The first failure ends the loop; employees deleted before it stay deleted, and the
            // requery below shows what is left.
            if (!DeleteEmployee(id, &error))
                break;
        }
        checkEmployeeLimit();
        requery();
        m_main.setEnabled(true);
    }
    // Reported after the block, when the window is enabled and the grid repaints again.
    if (!error.isEmpty())
        reportError(error);
    if (m_model->rowCount() == 0) {
        resetEditor();
        return;
    }
    selectOnlyRow(0);
    DB_UserCellClick();
}

void EmployeePage::U_MoveClick()
{
    if (!m_moveMenu) {
        m_moveMenu = new QMenu(m_grid);
        m_moveMenu->setObjectName(QStringLiteral("PopupMenu1"));
    }
    m_moveMenu->clear();
    const auto addItem = [this](const QString& name, int deptId) {
        QAction* a = m_moveMenu->addAction(menuText(name));
        a->setData(deptId);
        connect(a, &QAction::triggered, this, [this, deptId] { MoveSelectedEmployeesToDept(deptId); });
    };
    addItem(companyName(), Departments::kNone);
    QList<Department> depts;
    QString error;
    if (!Departments(m_main.db()).list(&depts, &error)) {
        reportError(error);
        return;
    }
    for (const Department& d : depts)
        addItem(d.name, d.id);
    m_moveMenu->popup(QCursor::pos());
}

void EmployeePage::MoveSelectedEmployeesToDept(int deptId)
{
    const QList<int> rows = m_grid->selectedRowNumbers();
    if (rows.isEmpty())
        return;
    QList<qint64> ids;
    for (int row : rows)
        ids << m_model->row(row).userid;
    QString error;
    {
        const BusyCursor busy;
        const FrozenGrid frozen(m_grid);
        if (Employees(m_main.db(), m_main.appDir()).moveToDept(ids, deptId, &error)) {
            // The rows stay listed and show their new department.
            const QString name = deptId == Departments::kNone ? QString() : Departments(m_main.db()).nameOf(deptId);
            for (int row : rows)
                m_model->setDept(row, deptId, name);
            // The editor too, or saving it next would move its employee back.
            if (const auto shown = Employees::parseId(m_id->text()); shown && ids.contains(*shown))
                SelectDeptById(deptId);
            error.clear();
        }
    }
    if (!error.isEmpty())
        reportError(error);
}

void EmployeePage::U_SearchClick()
{
    // A search without results therefore leaves an empty editor instead of the previous employee.
    resetEditor();
    EmployeeListFilter filter;
    if (m_deptUser->currentIndex() > 0)
        filter.deptId = deptIdAt(m_deptUser->currentIndex());
    // The placeholder is real text in the field, so it has to be told apart from a search for
    // those words.
    if (m_search->text() != m_placeholder)
        filter.search = m_search->text();
    openList(filter);
    if (m_model->rowCount() > 0) {
        selectOnlyRow(0);
        DB_UserCellClick();
    }
}
