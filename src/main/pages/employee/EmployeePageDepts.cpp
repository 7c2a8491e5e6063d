// The department tree of the employee page and the department lists that mirror it.
#include "pages/EmployeePage.h"

#include "AppSettings.h"
#include "Schema.h"
#include "Departments.h"
#include "FrmMain.h"
#include "pages/employee/EmployeeListModel.h"
#include "widgets/RecordGrid.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// Each tree node carries its department ID under this role in column 0.
constexpr int kDeptIdRole = Qt::UserRole;

// With a null parent the node belongs to no tree until the caller adds it, as LoadDeptTree does
// for the company node.
QTreeWidgetItem* node(QTreeWidgetItem* parent, const QString& name, int deptId)
{
    auto* item = new QTreeWidgetItem(parent, {name});
    item->setData(0, kDeptIdRole, deptId);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

// No node gives the same answer as the company node, which is stored with kNone.
int deptIdOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kDeptIdRole).toInt() : Departments::kNone;
}

} // namespace

QList<QComboBox*> EmployeePage::deptLists() const
{
    QList<QComboBox*> lists{m_dept, m_deptUser};
    // The records and report pages build theirs; those that do not exist yet are left out.
    for (const char* name : {"M_Dept", "M_DeptRpt"})
        if (auto* c = m_main.findChild<QComboBox*>(QLatin1String(name)))
            lists << c;
    return lists;
}

QTreeWidgetItem* EmployeePage::root() const
{
    return m_tree->topLevelItem(0);
}

// A position is the index shared by the tree and the department lists: 0 is the company, and
// departments count from 1. The third child has index 2 and so position 3.
int EmployeePage::positionOf(QTreeWidgetItem* item) const
{
    if (!item || !item->parent())
        return 0;
    return item->parent()->indexOfChild(item) + 1;
}

int EmployeePage::chosenPosition() const
{
    return positionOf(m_tree->currentItem());
}

int EmployeePage::deptIdAt(int position) const
{
    QTreeWidgetItem* r = root();
    // Position 0, the -1 of a list without a choice, and positions past the last department all
    // mean no department.
    if (!r || position <= 0 || position > r->childCount())
        return Departments::kNone;
    return deptIdOf(r->child(position - 1));
}

int EmployeePage::positionOfDept(int deptId) const
{
    QTreeWidgetItem* r = root();
    // An ID that is not in the tree also gives 0, so the lists then show the company.
    if (!r || deptId == Departments::kNone)
        return 0;
    for (int i = 0; i < r->childCount(); ++i)
        if (deptIdOf(r->child(i)) == deptId)
            return i + 1;
    return 0;
}

QString EmployeePage::companyName() const
{
    return m_main.SysParams.Company;
}

void EmployeePage::LoadDeptTree()
{
    QList<Department> depts;
    QString error;
    const bool read = Departments(m_main.db()).list(&depts, &error);

    const QList<QComboBox*> lists = deptLists();
    m_tree->clear();
    QTreeWidgetItem* top = node(nullptr, companyName(), Departments::kNone);
    m_tree->addTopLevelItem(top);
    for (QComboBox* c : lists) {
        // Programmatic changes run no change handler, as for a user's choice.
        const QSignalBlocker block(c);
        c->setProperty("chronexDataItems", true);
        c->clear();
        c->addItem(companyName());
    }
    for (const Department& d : depts) {
        node(top, d.name, d.id);
        for (QComboBox* c : lists) {
            const QSignalBlocker block(c);
            c->addItem(d.name);
        }
    }
    m_tree->expandAll();
    m_tree->setCurrentItem(top);
    for (QComboBox* c : lists) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(0);
    }
    if (!read)
        reportError(error);
}

void EmployeePage::SelectDeptById(int deptId)
{
    // Lists and tree name the same department at the same position.
    m_dept->setCurrentIndex(positionOfDept(deptId));
}

void EmployeePage::DeptListClick()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    // The editor is emptied first, which also puts its department on the company; the steps below
    // then set it anew.
    resetEditor();
    const int deptId = deptIdOf(item);
    m_main.FCurrentDeptId = deptId;
    const bool isDept = item->parent() != nullptr;
    m_dDel->setEnabled(isDept);
    openList(isDept ? EmployeeListFilter::ofDept(deptId) : EmployeeListFilter::all());
    if (m_model->rowCount() == 0) {
        // With nobody to show, the editor is preset to the clicked department, so a new employee
        // entered next belongs to it.
        m_dept->setCurrentIndex(positionOf(item));
    } else {
        selectOnlyRow(0);
        DB_UserCellClick();
    }
}

void EmployeePage::DeptListEdited(QTreeWidgetItem* item, QString text)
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
    Departments depts(m_main.db());
    // A name another department carries is refused without a word; a change of case alone is
    // a rename of the same department.
    if (depts.findByName(text, isDept ? deptId : Departments::kNone))
        return;
    if (isDept) {
        QString error;
        if (!depts.rename(deptId, text, &error)) {
            reportError(error);
            return;
        }
        // Listed employees of the department show its new name.
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (m_model->row(row).deptId == deptId)
                m_model->setDept(row, deptId, text);
    } else {
        m_main.settings().company = text;
        m_main.SysParams.Company = text;
        m_model->setCompanyName(text);
        if (!WriteSetting(m_main.appDir(), QStringLiteral("Company"), text))
            reportError(QStringLiteral("Cannot write the settings file %1.").arg(SettingsFilePath(m_main.appDir())));
    }
    item->setText(0, text);
    const int p = positionOf(item);
    for (QComboBox* c : deptLists()) {
        const QSignalBlocker block(c);
        if (p < c->count())
            c->setItemText(p, text);
    }
}

void EmployeePage::D_AddClick()
{
    Departments depts(m_main.db());
    const QString name = depts.freeNewName(m_main.SysParams.NewDeptText);
    if (name.isEmpty())
        return; // every generated name is taken
    const int id = depts.add(name);
    if (id == Departments::kNone)
        return;
    m_main.FCurrentDeptId = id;
    QTreeWidgetItem* item = node(root(), name, id);
    // The lists first, so that choosing the node can preset the editor's department to it.
    for (QComboBox* c : deptLists()) {
        const QSignalBlocker block(c);
        c->addItem(name);
    }
    m_tree->setCurrentItem(item);
    DeptListClick();
    m_tree->setFocus(Qt::OtherFocusReason);
    m_tree->editItem(item);
}

void EmployeePage::D_DelClick()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->parent())
        return;
    if (!m_main.question(text("Resource", "DelDept", "Are you sure to delete the selected department?")))
        return;
    QString error;
    if (!Departments(m_main.db()).remove(deptIdOf(item), &error)) {
        reportError(error);
        return;
    }
    const int p = positionOf(item);
    for (QComboBox* c : deptLists()) {
        const QSignalBlocker block(c);
        const bool wasChosen = c->currentIndex() == p;
        c->removeItem(p);
        if (wasChosen)
            c->setCurrentIndex(0);
    }
    // The node the tree chooses next: the one below, else the one above, else the company.
    QTreeWidgetItem* parent = item->parent();
    const int i = parent->indexOfChild(item);
    QTreeWidgetItem* next = i + 1 < parent->childCount() ? parent->child(i + 1) : (i > 0 ? parent->child(i - 1) : parent);
    delete item;
    m_tree->setCurrentItem(next);
    DeptListClick();
}
