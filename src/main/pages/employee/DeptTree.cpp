#include "DeptTree.h"

#include "AppSettings.h"
#include "DepartmentListModel.h"
#include "DeptNameDelegate.h"
#include "Departments.h"
#include "EmployeeListModel.h"
#include "PageContext.h"
#include "SafeFormat.h"
#include "Schema.h"
#include "widgets/Controls.h"

#include <QPushButton>
#include <QTreeWidget>

using namespace Controls;

namespace {

constexpr int kDeptIdRole = Qt::UserRole;

QTreeWidgetItem* node(QTreeWidgetItem* parent, const QString& name, int deptId)
{
    auto* item = new QTreeWidgetItem(parent, {name});
    item->setData(0, kDeptIdRole, deptId);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

} // namespace

DeptTree::DeptTree(PageContext& context, QWidget* panel)
    : QObject(panel), m_ctx(context), m_depts(context.departments())
{
    m_tree = new QTreeWidget(panel);
    m_tree->setObjectName(QStringLiteral("DeptList"));
    m_tree->setGeometry(5, 5, 190, 444);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setItemDelegate(new DeptNameDelegate(
        [this](const QModelIndex& index, const QString& text) { DeptListEdited(m_tree->itemFromIndex(index), text); }, m_tree));
    // Any mouse button chooses the node under it.
    connect(m_tree, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item) {
        m_tree->setCurrentItem(item);
        Q_EMIT chosen();
    });

    m_dAdd = button(panel, "D_Add", "Add", QRect(5, 455, 92, 26));
    m_dDel = button(panel, "D_Del", "Delete", QRect(103, 455, 92, 26));
    m_dDel->setEnabled(false);
    connect(m_dAdd, &QPushButton::clicked, this, &DeptTree::D_AddClick);
    connect(m_dDel, &QPushButton::clicked, this, &DeptTree::D_DelClick);
}

int DeptTree::deptIdOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kDeptIdRole).toInt() : Departments::kNone;
}

QTreeWidgetItem* DeptTree::currentItem() const
{
    return m_tree->currentItem();
}

void DeptTree::setDeleteEnabled(bool enabled)
{
    m_dDel->setEnabled(enabled);
}

QTreeWidgetItem* DeptTree::root() const
{
    return m_tree->topLevelItem(0);
}

int DeptTree::positionOf(QTreeWidgetItem* item) const
{
    if (!item || !item->parent())
        return 0;
    return item->parent()->indexOfChild(item) + 1;
}

int DeptTree::chosenPosition() const
{
    return positionOf(m_tree->currentItem());
}

void DeptTree::LoadDeptTree()
{
    QString error;
    // Every selector over the list goes back to the company.
    const bool read = m_depts.reload(m_ctx.db(), &error);
    m_tree->clear();
    QTreeWidgetItem* top = node(nullptr, m_ctx.SysParams.Company, Departments::kNone);
    m_tree->addTopLevelItem(top);
    for (int position = 1; position <= m_depts.departmentCount(); ++position)
        node(top, m_depts.nameAt(position), m_depts.deptIdAt(position));
    m_tree->expandAll();
    m_tree->setCurrentItem(top);
    if (!read)
        m_ctx.notice(error, Prompts::Icon::Stop);
}

void DeptTree::DeptListEdited(QTreeWidgetItem* item, QString text)
{
    if (!item)
        return;
    const QString old = item->text(0);
    const bool isDept = item->parent() != nullptr;
    if (isDept)
        text = Schema::fit(QStringLiteral("Dept"), QStringLiteral("DeptName"), text);
    if (text.isEmpty())
        text = old;
    if (text == old)
        return;
    const int deptId = deptIdOf(item);
    Departments depts(m_ctx.db());
    // A name another department carries is refused without a word; a change of case alone is
    // a rename of the same department.
    if (depts.findByName(text, isDept ? deptId : Departments::kNone))
        return;
    if (isDept) {
        QString error;
        if (!depts.rename(deptId, text, &error)) {
            m_ctx.notice(error, Prompts::Icon::Stop);
            return;
        }
        m_depts.renameAt(positionOf(item), text);
        // Listed employees of the department show its new name.
        EmployeeListModel& listed = m_ctx.employees();
        for (int row = 0; row < listed.rowCount(); ++row)
            if (listed.employeeAt(row).deptId == deptId)
                listed.setDept(row, deptId, text);
    } else {
        m_ctx.setCompanyName(text);
        QString reason;
        if (!WriteSetting(m_ctx.appDir(), QStringLiteral("Company"), text, &reason)) {
            // The notice names the file as the user finds it beside the program; the system's
            // reason goes to the log.
            m_ctx.logNote(SettingsFilePath(m_ctx.appDir()) + QStringLiteral(": ") + reason);
            m_ctx.notice(FormatText(m_ctx.texts().resourceText("SettingsWriteError",
                                                               "Cannot write the settings file \"%s\"."),
                                    QString::fromLatin1(kSettingsFileName)),
                         Prompts::Icon::Stop);
        }
    }
    item->setText(0, text);
}

void DeptTree::D_AddClick()
{
    Departments depts(m_ctx.db());
    const QString name = depts.freeNewName(m_ctx.SysParams.NewDeptText);
    if (name.isEmpty())
        return; // every generated name is taken
    const int id = depts.add(name);
    if (id == Departments::kNone)
        return;
    m_ctx.FCurrentDeptId = id;
    // The list first, so that choosing the node can preset the editor's department to it.
    m_depts.appendDept({id, name});
    QTreeWidgetItem* item = node(root(), name, id);
    m_tree->setCurrentItem(item);
    Q_EMIT chosen();
    m_tree->setFocus(Qt::OtherFocusReason);
    m_tree->editItem(item);
}

void DeptTree::D_DelClick()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->parent())
        return;
    if (!m_ctx.question(m_ctx.texts().resourceText("DelDept", "Are you sure to delete the selected department?")))
        return;
    QString error;
    if (!Departments(m_ctx.db()).remove(deptIdOf(item), &error)) {
        m_ctx.notice(error, Prompts::Icon::Stop);
        return;
    }
    // Selectors that showed it show the company.
    m_depts.removeAt(positionOf(item));
    // The node the tree chooses next: the one below, else the one above, else the company.
    QTreeWidgetItem* parent = item->parent();
    const int i = parent->indexOfChild(item);
    QTreeWidgetItem* next = i + 1 < parent->childCount() ? parent->child(i + 1) : (i > 0 ? parent->child(i - 1) : parent);
    delete item;
    m_tree->setCurrentItem(next);
    Q_EMIT chosen();
}
