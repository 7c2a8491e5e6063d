#include "AppSettings.h"
#include "CommLog.h"
#include "MainWindowFixture.h"
#include "Terminals.h"
#include "pages/employee/DeptTree.h"
#include "pages/employee/EmployeeListPanel.h"
#include "pages/EmployeePage.h"
#include "widgets/RecordGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class DeptTree : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The database is usable from here on. If creation fails, the texts of the recorded boxes
        // are printed to show why.
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
    }
    // Shows the window; a records-page selector stands in for the other pages'.
    void start()
    {
        if (!find<QComboBox>("M_Dept")) {
            auto* other = new QComboBox(window->panel(FrmMain::AbnormalPageIndex));
            other->setObjectName("M_Dept");
        }
        show();
        tree = find<QTreeWidget>("DeptList");
        ASSERT_TRUE(tree);
    }
    EmployeePage* page() { return window->employeePage(); }
    // The company comes first, then its direct children in tree order. A deeper level would not be
    // listed.
    QStringList nodes() const
    {
        QStringList out{tree->topLevelItem(0)->text(0)};
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            out << tree->topLevelItem(0)->child(i)->text(0);
        return out;
    }
    // Every department list holds the tree's names at the tree's positions.
    void expectListsMirrorTree()
    {
        const QStringList expected = nodes();
        for (const char* name : {"L_Dept", "M_DeptUser", "M_Dept"}) {
            auto* c = find<QComboBox>(name);
            ASSERT_TRUE(c) << name;
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
            EXPECT_EQ(items, expected) << name;
        }
    }
    // Ordered by Deptid, which here is the order of insertion, so positions match the tree's
    // children. The company is not among them.
    QStringList deptNames()
    {
        QStringList out;
        QSqlQuery q(db());
        q.exec("SELECT DeptName FROM Dept ORDER BY Deptid");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Types a name into the node's in-place editor and presses Enter.
    void typeName(QTreeWidgetItem* item, const QString& name)
    {
        // The editor of an earlier edit is gone once its deletion has run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Adding a department may leave an editor open on the new node. That one is reused, and a
        // new one is opened only if none exists.
        if (!tree->findChild<QLineEdit*>())
            tree->editItem(item);
        auto* editor = tree->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's standard delegate commits on Enter through a queued call, so the new name is not in
        // place until events have been processed.
        QApplication::processEvents();
    }
    void addDept() { find<QPushButton>("D_Add")->click(); }
    QTreeWidget* tree = nullptr;
};

TEST_F(DeptTree, LoadsTheCompanyAndTheDepartmentsIntoTreeAndLists)
{
    exec("INSERT INTO Dept (DeptName) VALUES ('Sales'), ('R&D')");
    exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (1, 'Ann', 1), (2, 'Bob', -1)");
    start();
    EXPECT_EQ(nodes(), QStringList({"Head office", "Sales", "R&D"}));
    expectListsMirrorTree();
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(page()->list().grid()->model()->rowCount(), 2);
    EXPECT_EQ(find<QLineEdit>("L_ID")->text(), "1");
    EXPECT_FALSE(find<QPushButton>("D_Del")->isEnabled());
    EXPECT_EQ(find<QLineEdit>("E_Name")->text(), "Name");
}

TEST_F(DeptTree, AddFillsTheFirstFreeNameAndRenamesWithoutRegardToCase)
{
    exec("INSERT INTO Dept (DeptName) VALUES ('New dept1'), ('New dept3')");
    start();
    addDept();
    EXPECT_EQ(nodes(), QStringList({"Head office", "New dept1", "New dept3", "New dept2"}));
    QTreeWidgetItem* added = tree->currentItem();
    EXPECT_EQ(added->text(0), "New dept2");
    EXPECT_TRUE(find<QPushButton>("D_Del")->isEnabled());
    // A department without employees presets the editor's department to it.
    EXPECT_EQ(find<QComboBox>("L_Dept")->currentIndex(), 3);
    EXPECT_EQ(page()->list().grid()->model()->rowCount(), 0);

    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"Sales & \"Co\" 'x'", "Sales & \"Co\" 'x'"},
        {"SALES & \"CO\" 'X'", "SALES & \"CO\" 'X'"}, // only the case changes
        {"new DEPT1", "SALES & \"CO\" 'X'"},          // another department's name: refused
        {"", "SALES & \"CO\" 'X'"},                   // empty: the old name stays
    };
    for (const Case& c : cases) {
        typeName(added, QString::fromUtf8(c.typed));
        EXPECT_EQ(added->text(0), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(deptNames().at(2), QString::fromUtf8(c.shown)) << c.typed;
        expectListsMirrorTree();
    }
    EXPECT_TRUE(prompts.boxes.empty());

    // The listed employees of a renamed department show its new name at once.
    exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (7, 'Ann', (SELECT Deptid FROM Dept WHERE DeptName = 'New dept1'))");
    tree->setCurrentItem(tree->topLevelItem(0));
    page()->DeptListClick();
    typeName(tree->topLevelItem(0)->child(0), "Stock");
    EXPECT_EQ(page()->list().grid()->model()->index(0, 2).data().toString(), "Stock");
}

TEST_F(DeptTree, RenamingTheRootWritesTheCompanySetting)
{
    exec("INSERT INTO Dept (DeptName) VALUES ('Sales')");
    start();
    typeName(tree->topLevelItem(0), "Acme & Sons");
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Acme & Sons");
    expectListsMirrorTree();
    EXPECT_EQ(LoadSettings(appDir.path()).company, "Acme & Sons");
    EXPECT_EQ(ctx().SysParams.Company, "Acme & Sons");
    EXPECT_EQ(deptNames(), QStringList({"Sales"}));
    // The company cannot take a department's name.
    typeName(tree->topLevelItem(0), "sales");
    EXPECT_EQ(LoadSettings(appDir.path()).company, "Acme & Sons");
}

// A settings file that cannot be written: the notice names it as the user finds it beside the
// program; its path and the system's reason go to the log.
TEST_F(DeptTree, ASettingsFileThatCannotBeWrittenIsNamedAndItsReasonLogged)
{
    start();
    ASSERT_TRUE(QFile::remove(appDir.file("Chronex.ini")));
    ASSERT_TRUE(QDir().mkpath(appDir.file("Chronex.ini"))); // a folder where the file goes
    prompts.boxes.clear();
    typeName(tree->topLevelItem(0), "Acme");
    EXPECT_EQ(ctx().SysParams.Company, "Acme"); // for the rest of the run
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, "Cannot write the settings file \"Chronex.ini\".");
    EXPECT_EQ(prompts.boxes[0].icon, Prompts::Icon::Stop);
    QFile log(ctx().terminals().log().filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QString line = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(line.contains(appDir.file("Chronex.ini") + ": ")) << line.toStdString();
    EXPECT_GT(line.size(), (appDir.file("Chronex.ini") + ": ").size() + 12) << "the reason is missing";
}

TEST_F(DeptTree, DeleteAsksAndLeavesTheEmployeesWithoutDepartment)
{
    exec("INSERT INTO Dept (DeptName) VALUES ('A'), ('B'), ('C')");
    exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (1, 'Ann', 2), (2, 'Bob', 2), (3, 'Cid', 3)");
    start();
    QTreeWidgetItem* b = tree->topLevelItem(0)->child(1);
    tree->setCurrentItem(b);
    page()->DeptListClick();
    EXPECT_EQ(page()->list().grid()->model()->rowCount(), 2);

    prompts.answers = {false};
    find<QPushButton>("D_Del")->click();
    EXPECT_EQ(deptNames(), QStringList({"A", "B", "C"}));

    find<QPushButton>("D_Del")->click(); // OK
    ASSERT_EQ(prompts.boxes.size(), 2u);
    EXPECT_EQ(prompts.boxes.back().text, "Are you sure to delete the selected department?");
    EXPECT_EQ(deptNames(), QStringList({"A", "C"}));
    EXPECT_EQ(nodes(), QStringList({"Head office", "A", "C"}));
    expectListsMirrorTree();
    QSqlQuery q(db());
    q.exec("SELECT COUNT(*) FROM Userinfo WHERE Deptid=-1");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    // The tree chose the next department and lists its employee.
    EXPECT_EQ(tree->currentItem()->text(0), "C");
    EXPECT_EQ(ctx().FCurrentDeptId, 3);
    EXPECT_EQ(page()->list().grid()->model()->rowCount(), 1);

    // A department without employees; the last one leaves the one above chosen.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    page()->DeptListClick();
    find<QPushButton>("D_Del")->click();
    EXPECT_EQ(nodes(), QStringList({"Head office", "C"}));
    EXPECT_EQ(deptNames(), QStringList({"C"}));
    expectListsMirrorTree();

    // The root cannot be deleted.
    tree->setCurrentItem(tree->topLevelItem(0));
    page()->DeptListClick();
    EXPECT_FALSE(find<QPushButton>("D_Del")->isEnabled());
    EXPECT_EQ(ctx().FCurrentDeptId, -1);
    EXPECT_EQ(page()->list().grid()->model()->index(0, 2).data().toString(), "Head office");
}

} // namespace
