#include "EmployeeListPanel.h"

#include "BusyCursor.h"
#include "DepartmentListModel.h"
#include "Departments.h"
#include "EmployeeEditor.h"
#include "EmployeeListModel.h"
#include "Employees.h"
#include "Headcount.h"
#include "PageContext.h"
#include "Schema.h"
#include "TerminalUpload.h"
#include "widgets/Controls.h"
#include "widgets/DeptSelector.h"
#include "widgets/RecordGrid.h"
#include "widgets/WindowDisabled.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

using namespace Controls;

namespace {

const QColor kPlaceholderColour(0x80, 0x80, 0x80);

void setTextColour(QLineEdit* e, const QColor& colour)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Text, colour);
    e->setPalette(p);
}

// Menu texts show an ampersand as itself rather than as a shortcut mark.
QString menuText(QString name)
{
    return name.replace(u'&', QStringLiteral("&&"));
}

// Holds back the grid's repaints for the length of a loop over its rows.
class FrozenGrid
{
public:
    explicit FrozenGrid(QWidget* grid) : m_grid(grid) { m_grid->setUpdatesEnabled(false); }
    ~FrozenGrid() { m_grid->setUpdatesEnabled(true); }
    FrozenGrid(const FrozenGrid&) = delete;
    FrozenGrid& operator=(const FrozenGrid&) = delete;

private:
    QWidget* m_grid;
};

} // namespace

EmployeeListPanel::EmployeeListPanel(PageContext& context, QWidget* panel)
    : QObject(panel), m_ctx(context), m_panel(panel), m_model(&context.employees())
{
    m_deptUser = combo(m_panel, "M_DeptUser", {}, QRect(200, 5, 140, 24));
    BindDeptSelector(m_deptUser, &m_ctx.departments());
    m_search = edit(m_panel, "E_Name", QString(), Schema::maxLength(QStringLiteral("Userinfo"), QStringLiteral("Name")),
                    QRect(345, 5, 150, 24));
    m_search->installEventFilter(this);
    auto* search = button(m_panel, "U_Search", "Search", QRect(500, 4, 90, 26));
    connect(search, &QPushButton::clicked, this, &EmployeeListPanel::U_SearchClick);

    m_grid = new RecordGrid(m_panel);
    m_grid->setObjectName(QStringLiteral("DB_User"));
    m_grid->setGeometry(200, 34, 390, 415);
    m_grid->setModel(m_model);
    m_grid->setColumnWidth(EmployeeListModel::IdColumn, 80);
    m_grid->setColumnWidth(EmployeeListModel::NameColumn, 120);
    m_grid->setColumnWidth(EmployeeListModel::DeptColumn, 180);
    // The department column takes what is left, so the three columns need no side scrolling.
    m_grid->horizontalHeader()->setSectionResizeMode(EmployeeListModel::DeptColumn, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->viewport()->installEventFilter(this);
    // Queued: a Shift+click's range is added after the view reports the click.
    connect(m_grid, &QAbstractItemView::clicked, this, &EmployeeListPanel::DB_UserCellClick, Qt::QueuedConnection);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == EmployeeListModel::IdColumn)
            m_model->toggleSort(QStringLiteral("Userid"));
        else if (column == EmployeeListModel::NameColumn)
            m_model->toggleSort(QStringLiteral("Name"));
    });

    m_uMove = button(m_panel, "U_Move", "Move", QRect(200, 455, 72, 26));
    m_uDel = button(m_panel, "U_Del", "Delete", QRect(276, 455, 72, 26));
    m_uUpload = button(m_panel, "U_Upload", "Upload to", QRect(352, 455, 84, 26));
    m_uDel2 = button(m_panel, "U_Del2", "Delete from Terminal", QRect(440, 455, 150, 26));
    connect(m_uMove, &QPushButton::clicked, this, &EmployeeListPanel::U_MoveClick);
    connect(m_uDel, &QPushButton::clicked, this, &EmployeeListPanel::U_DelClick);
    connect(m_uUpload, &QPushButton::clicked, this, &EmployeeListPanel::U_UploadClick);
    connect(m_uDel2, &QPushButton::clicked, this, &EmployeeListPanel::U_Del2Click);
    setListButtons(false);
}

void EmployeeListPanel::showSearchPlaceholder()
{
    m_placeholder = m_ctx.SysParams.NameText;
    m_search->setText(m_placeholder);
    setTextColour(m_search, kPlaceholderColour);
}

bool EmployeeListPanel::openList(const EmployeeListFilter& filter)
{
    QString error;
    const bool ok = m_model->open(m_ctx.db(), filter, &error);
    if (!ok)
        m_ctx.notice(error, Prompts::Icon::Stop);
    return ok;
}

bool EmployeeListPanel::requery()
{
    QString error;
    const bool ok = m_model->requery(m_ctx.db(), &error);
    if (!ok)
        m_ctx.notice(error, Prompts::Icon::Stop);
    return ok;
}

bool EmployeeListPanel::reopen()
{
    QString error;
    const bool ok = m_model->reopen(m_ctx.db(), &error);
    if (!ok)
        m_ctx.notice(error, Prompts::Icon::Stop);
    return ok;
}

void EmployeeListPanel::selectOnlyRow(int row)
{
    m_grid->selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<qint64> EmployeeListPanel::selectedIds() const
{
    QList<qint64> ids;
    for (int row : m_grid->selectedRowNumbers())
        ids << m_model->employeeAt(row).userid;
    return ids;
}

void EmployeeListPanel::setListButtons(bool enabled)
{
    for (QPushButton* b : {m_uMove, m_uDel, m_uDel2, m_uUpload})
        b->setEnabled(enabled);
}

void EmployeeListPanel::resetEditor()
{
    setListButtons(false);
    m_editor->reset();
}

bool EmployeeListPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search) {
        if (event->type() == QEvent::FocusIn && m_search->text() == m_placeholder && !m_placeholder.isEmpty()) {
            m_search->clear();
            setTextColour(m_search, Qt::black);
        } else if (event->type() == QEvent::FocusOut && m_search->text().isEmpty()) {
            m_search->setText(m_placeholder);
            setTextColour(m_search, kPlaceholderColour);
        }
        return false;
    }
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // A right click chooses the row under the mouse as a left click would.
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            const QModelIndex index = m_grid->indexAt(me->position().toPoint());
            if (index.isValid()) {
                m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                DB_UserCellClick();
            }
        }
        return false;
    }
    return false;
}

void EmployeeListPanel::DB_UserCellClick()
{
    m_editor->clearStatus();
    const QList<int> rows = m_grid->selectedRowNumbers();
    if (rows.isEmpty()) {
        setListButtons(false);
        m_editor->showNoEmployee();
        return;
    }
    setListButtons(true);
    const QModelIndex current = m_grid->currentIndex();
    const int row = current.isValid() ? current.row() : rows.first();
    m_editor->showEmployee(m_model->employeeAt(row).userid, rows.size() == 1);
}

void EmployeeListPanel::U_DelClick()
{
    const QList<qint64> ids = selectedIds();
    if (ids.isEmpty())
        return;
    if (!m_ctx.question(m_ctx.texts().resourceText("DelUser", "Are you sure to delete the selected employees?")))
        return;
    QString error;
    {
        // The loop lets events through: no click may reach the window meanwhile.
        const WindowDisabled disabled(m_panel->window());
        const BusyCursor busy;
        const FrozenGrid frozen(m_grid);
        Employees staff(m_ctx.db(), m_ctx.appDir());
        for (qint64 id : ids) {
            QApplication::processEvents();
            if (!staff.remove(id, &error))
                break;
        }
        m_ctx.headcount().CheckEmployeeLimit();
        requery();
    }
    if (!error.isEmpty())
        m_ctx.notice(error, Prompts::Icon::Stop);
    if (m_model->rowCount() == 0) {
        resetEditor();
        return;
    }
    selectOnlyRow(0);
    DB_UserCellClick();
}

void EmployeeListPanel::U_MoveClick()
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
    addItem(m_ctx.SysParams.Company, Departments::kNone);
    QList<Department> depts;
    QString error;
    if (!Departments(m_ctx.db()).list(&depts, &error)) {
        m_ctx.notice(error, Prompts::Icon::Stop);
        return;
    }
    for (const Department& d : depts)
        addItem(d.name, d.id);
    m_moveMenu->popup(QCursor::pos());
}

void EmployeeListPanel::MoveSelectedEmployeesToDept(int deptId)
{
    const QList<int> rows = m_grid->selectedRowNumbers();
    if (rows.isEmpty())
        return;
    QList<qint64> ids;
    for (int row : rows)
        ids << m_model->employeeAt(row).userid;
    QString error;
    {
        const BusyCursor busy;
        const FrozenGrid frozen(m_grid);
        if (Employees(m_ctx.db(), m_ctx.appDir()).moveToDept(ids, deptId, &error)) {
            // The rows stay listed and show their new department.
            const QString name = deptId == Departments::kNone ? QString() : Departments(m_ctx.db()).nameOf(deptId);
            for (int row : rows)
                m_model->setDept(row, deptId, name);
            // The editor too, or saving it next would move its employee back.
            if (const auto shown = m_editor->shownId(); shown && ids.contains(*shown))
                m_editor->SelectDeptById(deptId);
            error.clear();
        }
    }
    if (!error.isEmpty())
        m_ctx.notice(error, Prompts::Icon::Stop);
}

void EmployeeListPanel::U_SearchClick()
{
    resetEditor();
    EmployeeListFilter filter;
    if (m_deptUser->currentIndex() > 0)
        filter.deptId = m_ctx.departments().deptIdAt(m_deptUser->currentIndex());
    if (m_search->text() != m_placeholder)
        filter.search = m_search->text();
    openList(filter);
    if (m_model->rowCount() > 0) {
        selectOnlyRow(0);
        DB_UserCellClick();
    }
}

void EmployeeListPanel::U_UploadClick()
{
    // The IDs first, in the grid's row order; the grid itself is not moved.
    ServeSelectedEmployees(m_ctx, TerminalUploadAction::Upload, selectedIds(), m_panel->window());
}

void EmployeeListPanel::U_Del2Click()
{
    ServeSelectedEmployees(m_ctx, TerminalUploadAction::Delete, selectedIds(), m_panel->window());
}
