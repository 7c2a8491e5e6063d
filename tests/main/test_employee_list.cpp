/*
 * Drives the employee page of the main window by clicks, keys and direct slot calls, and checks
 * the grid, the editor and the database after each action. SetUp stores two departments and four
 * employees and opens the page, so the tests share one known list: rows 0 to 3 are employees 3, 5,
 * 12 and 120. The helpers read the list from the grid's model and choose rows or titles in it.
 * Message boxes are answered by the fixture's prompts, where a queued false declines and an empty
 * queue accepts.
 */
#include "MainWindowFixture.h"
#include "pages/employee/DeptTree.h"
#include "pages/employee/EmployeeListPanel.h"
#include "pages/EmployeePage.h"
#include "widgets/RecordGrid.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

namespace {

// The names and IDs overlap on purpose for the search and delete tests: 12 is a whole ID, the
// start of 120 and a part of the name "Bob 12a".
class EmployeeList : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
        // The two departments get the IDs 1 and 2 in this order, and the employees below refer to
        // them by number.
        exec("INSERT INTO Dept (DeptName) VALUES ('Sales'), ('R&D & Co')");
        exec("INSERT INTO Userinfo (Userid, Name, Deptid, MGFlag) VALUES "
             "(3, 'Bob 12a', 1, 0), (12, 'ann', 1, 1), (120, 'Cid', 2, 0), (5, 'Dan', -1, 0)");
        show();
        // The page is opened after the inserts, because opening it is what reads the employees
        // into the grid.
        window->S_EmployeeClick();
        grid = page()->list().grid();
        ASSERT_TRUE(grid);
    }
    EmployeePage* page() { return window->employeePage(); }
    // The IDs come from column 0 in the order shown, so comparing the result checks the sorting as
    // well as the contents.
    QList<qint64> listed() const
    {
        QList<qint64> ids;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            ids << grid->model()->index(r, 0).data().toLongLong();
        return ids;
    }
    // Adds each row to the selection as a whole, then makes the first one current. NoUpdate keeps
    // the move of the current cell from changing the selection just built. The list must not be
    // empty, since rows.first() is read.
    void selectRows(const QList<int>& rows)
    {
        grid->clearSelection();
        for (int r : rows)
            grid->selectionModel()->select(grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->selectionModel()->setCurrentIndex(grid->model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
    }
    void clickTitle(int column)
    {
        QHeaderView* h = grid->horizontalHeader();
        // Ten pixels into the section keeps the click on the title and away from the border, where
        // a press would start resizing the column.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 10, h->height() / 2));
    }
    // Returns -1 when the query fails or gives no row, so an SQL error cannot pass for a count of
    // 0.
    int count(const QString& sql)
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
    RecordGrid* grid = nullptr;
};

TEST_F(EmployeeList, ListsByDepartmentWithCompanyNameAndAdministratorsInRed)
{
    // The IDs are ordered as numbers; as text, 12 and 120 would come before 3.
    EXPECT_EQ(listed(), QList<qint64>({3, 5, 12, 120}));
    // Dan has Deptid -1, for which no Dept row exists, and is shown under the company's name.
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), "Head office");
    EXPECT_EQ(grid->model()->index(3, 2).data().toString(), "R&D & Co");
    EXPECT_EQ(grid->model()->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // An ordinary employee has no colour of its own in the model, so the grid's default applies.
    EXPECT_FALSE(grid->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(grid->selectedRowNumbers(), QList<int>({0}));
    EXPECT_EQ(find<QLineEdit>("L_ID")->text(), "3");
    EXPECT_TRUE(find<QPushButton>("U_Del")->isEnabled());

    // Titles sort by ID and name, descending on the second click; Dept does not sort.
    clickTitle(1);
    // The order is ann, Bob, Cid, Dan: case is ignored, or the lower-case "ann" would come last.
    EXPECT_EQ(listed(), QList<qint64>({12, 3, 120, 5}));
    clickTitle(1);
    EXPECT_EQ(listed(), QList<qint64>({5, 120, 3, 12}));
    clickTitle(2);
    EXPECT_EQ(listed(), QList<qint64>({5, 120, 3, 12}));
    // Coming from another title, the first click sorts ascending again, although the names were
    // last sorted descending.
    clickTitle(0);
    EXPECT_EQ(listed(), QList<qint64>({3, 5, 12, 120}));

    // Several chosen rows: list buttons yes, single-employee buttons no.
    selectRows({0, 1});
    // selectRows makes no mouse click, so the page's click handler is called by hand before the
    // buttons are read.
    page()->list().DB_UserCellClick();
    EXPECT_TRUE(find<QPushButton>("U_Move")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("U_Save")->isEnabled());

    // Closed by another page, read again when the page is chosen.
    page()->ResetEmployeeQuery();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    window->S_EmployeeClick();
    EXPECT_EQ(listed(), QList<qint64>({3, 5, 12, 120}));
    EXPECT_TRUE(page()->EmployeeExists("12"));
    EXPECT_FALSE(page()->EmployeeExists("13"));
}

TEST_F(EmployeeList, ColumnsFitBesideTheRowNumbersAndTheScrollBar)
{
    // Sixty more employees give 64 rows, more than the grid has room for, which brings up the
    // vertical scroll bar.
    for (int id = 1000; id < 1060; ++id)
        exec("INSERT INTO Userinfo (Userid, Name, Deptid) VALUES (?, 'Someone', -1)", {id});
    window->S_EmployeeClick();
    // Pending layout events must run before widths and scroll bars are measured.
    QApplication::processEvents();
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
    // The header length is the sum of the column widths, and the viewport is what remains beside
    // the row numbers and the scroll bar. One pixel more would bring up the horizontal scroll bar.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid->columnWidth(0), 80);
    EXPECT_EQ(grid->columnWidth(1), 120);
}

TEST_F(EmployeeList, SearchByIdOrNameWithinTheDepartmentFilter)
{
    auto* text = find<QLineEdit>("E_Name");
    auto* filter = find<QComboBox>("M_DeptUser");
    auto* search = find<QPushButton>("U_Search");
    // The placeholder goes when the field is entered and comes back when it is left empty.
    EXPECT_EQ(text->text(), "Name");
    text->setFocus();
    EXPECT_EQ(text->text(), "");
    search->setFocus();
    EXPECT_EQ(text->text(), "Name");

    struct Case {
        // Index 0 is the whole company, 1 is Sales and 2 is "R&D & Co".
        int filterIndex;
        const char* typed; // nullptr: the placeholder
        QList<qint64> ids;
    };
    // A number matches a whole ID: "12" finds neither 120 nor "Bob 12a". Other text matches any
    // part of the name without regard to case, so "AN" finds Dan and ann. The last case has no
    // match and covers the empty list.
    const Case cases[] = {
        {0, nullptr, {3, 5, 12, 120}},
        {1, nullptr, {3, 12}},
        {0, "12", {12}},
        {0, "12a", {3}},
        {0, "AN", {5, 12}},
        {2, "c", {120}},
        {1, "999", {}},
    };
    for (const Case& c : cases) {
        filter->setCurrentIndex(c.filterIndex);
        // The placeholder is set as ordinary text, so the search has to treat the word "Name" as
        // no search text.
        text->setText(c.typed ? QString::fromLatin1(c.typed) : QStringLiteral("Name"));
        search->click();
        EXPECT_EQ(listed(), c.ids) << (c.typed ? c.typed : "-");
        // An empty list has no first ID to compare with, so the editor must be blank instead.
        if (c.ids.isEmpty()) {
            EXPECT_EQ(find<QLineEdit>("L_ID")->text(), "");
            EXPECT_FALSE(find<QPushButton>("U_Del")->isEnabled());
        } else {
            EXPECT_EQ(find<QLineEdit>("L_ID")->text(), QString::number(c.ids.first()));
        }
    }
}

TEST_F(EmployeeList, MoveMenuShowsNamesLiterallyAndMovesTheChosenRows)
{
    selectRows({0, 2}); // 3 and 12
    // The click returns while the menu is still open, which lets the test trigger an item itself.
    find<QPushButton>("U_Move")->click();
    QMenu* menu = page()->list().moveMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), "PopupMenu1");
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Head office");
    // A single ampersand in a menu text marks a shortcut letter, so each one in the name has to be
    // doubled.
    EXPECT_EQ(items[2]->text(), "R&&D && Co"); // shown as R&D & Co
    items[2]->trigger();
    // Triggering an action from code does not close the menu as a mouse click would.
    menu->hide();
    // Employee 120 was there already, and 3 and 12 join it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Userinfo WHERE Deptid=2"), 3);
    // The rows stay where they are and show their new department.
    EXPECT_EQ(listed(), QList<qint64>({3, 5, 12, 120}));
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "R&D & Co");
    EXPECT_EQ(grid->model()->index(2, 2).data().toString(), "R&D & Co");
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), "Head office");
    // The editor shows the move too, so saving it keeps the employee there.
    ASSERT_EQ(find<QLineEdit>("L_ID")->text(), "3");
    EXPECT_EQ(find<QComboBox>("L_Dept")->currentText(), "R&D & Co");
    // If the editor still held Sales, this save would move employee 3 back and the count would
    // fall to 2.
    find<QPushButton>("U_Save")->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Userinfo WHERE Deptid=2"), 3);
}

TEST_F(EmployeeList, DeleteTakesRecordsLeaveAndEveryTemplateFile)
{
    for (int userid : {3, 12, 5}) {
        exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType) VALUES (?, '2024-03-05 08:00:00', '0')", {userid});
        exec("INSERT INTO UserLeave (Userid, BeginTime, EndTime) VALUES (?, '2024-03-04 08:00:00', '2024-03-04 17:00:00')", {userid});
    }
    const QStringList gone = {"Template/3_0.vtp", "Template/3_1.vtp", "Template/12_0.vtp", "Template/12_7.vtp"};
    // The name 120_0 begins with 12, so it shows that files are matched by the whole ID and not by
    // its leading digits.
    const QStringList kept = {"Template/5_0.vtp", "Template/120_0.vtp"};
    for (const QString& f : gone + kept)
        ASSERT_TRUE(appDir.write(f, "t"));

    selectRows({0, 2}); // 3 and 12
    // The first question is declined and must leave the list alone; the second click finds no
    // queued answer and goes through.
    prompts.answers = {false};
    find<QPushButton>("U_Del")->click();
    EXPECT_EQ(listed(), QList<qint64>({3, 5, 12, 120}));

    find<QPushButton>("U_Del")->click();
    ASSERT_EQ(prompts.boxes.size(), 2u);
    EXPECT_EQ(prompts.boxes[1].text, "Are you sure to delete the selected employees?");
    EXPECT_EQ(listed(), QList<qint64>({5, 120}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserLeave"), 1);
    // The one record left must be that of employee 5, who was not selected.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Checkinout WHERE Userid=5"), 1);
    for (const QString& f : gone)
        EXPECT_FALSE(QFileInfo::exists(appDir.file(f))) << f.toStdString();
    for (const QString& f : kept)
        EXPECT_TRUE(QFileInfo::exists(appDir.file(f))) << f.toStdString();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(grid->selectedRowNumbers(), QList<int>({0}));
    EXPECT_EQ(find<QLineEdit>("L_ID")->text(), "5");

    // Deleting the last employee of the list resets the editor and the list buttons.
    auto* tree = find<QTreeWidget>("DeptList");
    // The second department holds just employee 120, so one deletion empties the list. Setting the
    // current item is no click, hence the direct call that follows.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    page()->DeptListClick();
    ASSERT_EQ(listed(), QList<qint64>({120}));
    find<QPushButton>("U_Del")->click();
    EXPECT_EQ(listed(), QList<qint64>());
    EXPECT_EQ(find<QLineEdit>("L_ID")->text(), "");
    for (const char* b : {"U_Del", "U_Move", "U_Save"})
        EXPECT_FALSE(find<QPushButton>(b)->isEnabled()) << b;
}

TEST_F(EmployeeList, RightClickChoosesTheRowUnderTheMouse)
{
    // visualRect gives viewport coordinates, so the clicks are sent to the viewport and not to the
    // grid itself.
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_EQ(grid->selectedRowNumbers(), QList<int>({2}));
    EXPECT_EQ(find<QLineEdit>("L_ID")->text(), "12");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(3, 0)).center());
    QApplication::processEvents();
    EXPECT_EQ(find<QLineEdit>("L_ID")->text(), "120");
    EXPECT_TRUE(find<QPushButton>("U_Save")->isEnabled());

    // Shift+click: the range from the previous row; the list buttons act on all of it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->visualRect(grid->model()->index(1, 0)).center());
    QApplication::processEvents();
    // The previous click was on row 3, so a Shift+click on row 1 selects rows 1 to 3, upwards.
    EXPECT_EQ(grid->selectedRowNumbers(), QList<int>({1, 2, 3}));
    EXPECT_TRUE(find<QPushButton>("U_Del")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("U_Save")->isEnabled());
}

TEST_F(EmployeeList, CtrlAChoosesEveryListedEmployee)
{
    grid->setFocus();
    // A keyboard sends Ctrl as a key press of its own before the A, and the grid must still take
    // the shortcut after it.
    QTest::keyPress(grid, Qt::Key_Control);
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyRelease(grid, Qt::Key_Control);
    EXPECT_EQ(grid->selectedRowNumbers(), QList<int>({0, 1, 2, 3}));
}

TEST_F(EmployeeList, TheEditorShowsAStoredPhoto)
{
    QImage img(28, 37, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    ASSERT_TRUE(img.save(&buf, "JPG"));
    exec("UPDATE Userinfo SET Picture=? WHERE Userid=12", {jpeg});
    auto* photo = find<QLabel>("Img_P");
    auto* del = find<QPushButton>("P_Del");
    auto* id = find<QLineEdit>("L_ID");
    // Changing the ID is enough to load that employee into the editor, photo included.
    id->setText("12");
    EXPECT_FALSE(photo->pixmap().isNull());
    EXPECT_TRUE(del->isEnabled());
    // Employee 3 has no picture, so the photo of the employee shown before must be cleared.
    id->setText("3");
    EXPECT_TRUE(photo->pixmap().isNull());
    EXPECT_FALSE(del->isEnabled());
}

} // namespace
