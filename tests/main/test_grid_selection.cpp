/*
 * Drives a record grid with mouse clicks and single key events and checks which rows end up
 * selected, which is current and what the selection signal reports. Key events go straight to the
 * grid and clicks to its viewport, so a held Shift or Ctrl is sent as a key of its own and also
 * passed as a modifier with whatever follows. Every test begins with a new model and a grid
 * already on screen, because the click points are taken from the laid-out rows.
 */
#include "widgets/RecordGrid.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Ten rows of two columns in a grid large enough to show them all.
class GridSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = std::make_unique<QStandardItemModel>(10, 2);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 2; ++c)
                model->setItem(r, c, new QStandardItem(QStringLiteral("%1:%2").arg(r).arg(c)));
        grid = std::make_unique<RecordGrid>();
        grid->resize(400, 400);
        grid->setModel(model.get());
        grid->show();
        // Lets the show and layout events run, so that visualRect() gives the places where the
        // rows really are.
        QApplication::processEvents();
    }

    QPoint rowPoint(int row) const { return grid->visualRect(model->index(row, 0)).center(); }
    void click(int row, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid->viewport(), button, mods, rowPoint(row));
    }
    // One key event as the keyboard sends it (QTest::keyPress would press the modifiers too).
    static void key(QWidget* w, QEvent::Type type, int k, Qt::KeyboardModifiers mods = {}, bool autoRepeat = false)
    {
        QKeyEvent e(type, k, mods, QString(), autoRepeat);
        // sendEvent() delivers at once and takes no ownership, so the event may live on the stack.
        QApplication::sendEvent(w, &e);
    }
    void press(int k, Qt::KeyboardModifiers mods = {}, bool autoRepeat = false)
    {
        key(grid.get(), QEvent::KeyPress, k, mods, autoRepeat);
    }
    void release(int k, Qt::KeyboardModifiers mods = {}) { key(grid.get(), QEvent::KeyRelease, k, mods); }
    void shiftClick(int row)
    {
        // The grid sees the key go down before the click, as with a real keyboard. The release
        // carries no modifier, since Shift is already up by then.
        press(Qt::Key_Shift, Qt::ShiftModifier);
        click(row, Qt::LeftButton, Qt::ShiftModifier);
        release(Qt::Key_Shift);
    }
    QList<int> rows(int first, int last) const
    {
        // Both ends count: rows(0, 9) gives ten numbers.
        QList<int> out;
        for (int r = first; r <= last; ++r)
            out << r;
        return out;
    }

    std::unique_ptr<QStandardItemModel> model;
    // Declared after the model and so destroyed before it; the grid never outlives the model it
    // shows.
    std::unique_ptr<RecordGrid> grid;
};

TEST_F(GridSelection, CtrlThenASelectsEveryRowOncePerCtrlPress)
{
    click(2);
    press(Qt::Key_Control, Qt::ControlModifier);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->selectedRowNumbers(), rows(0, 9));

    // The gesture is spent: with Ctrl still down a second A selects nothing anew.
    click(4, Qt::LeftButton, Qt::ControlModifier); // Ctrl+click toggles row 4 off
    press(Qt::Key_A, Qt::ControlModifier);
    // Had the second A selected everything again, row 4 would be back in the list.
    EXPECT_FALSE(grid->selectedRowNumbers().contains(4));
}

TEST_F(GridSelection, AutoRepeatedCtrlDoesNotReArmAfterAnotherKey)
{
    press(Qt::Key_Control, Qt::ControlModifier);
    press(Qt::Key_Down, Qt::ControlModifier); // disarms
    press(Qt::Key_Control, Qt::ControlModifier, true);
    press(Qt::Key_A, Qt::ControlModifier);
    // The repeated Ctrl differs from a fresh press only in its auto-repeat flag. Were it to arm
    // the gesture, A would select all ten rows.
    EXPECT_LT(grid->selectedRowNumbers().size(), 10);

    // A fresh Ctrl press after releasing arms it again.
    release(Qt::Key_Control);
    press(Qt::Key_Control, Qt::ControlModifier);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->selectedRowNumbers().size(), 10);
}

TEST_F(GridSelection, ShiftClickSelectsTheRangeInEitherDirection)
{
    const struct {
        int from, to;
    } cases[] = {{3, 7}, {7, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        grid->clearSelection();
        click(c.from);
        shiftClick(c.to);
        // Both cases expect the rows in ascending order, so 7 to 3 gives the same list as 3 to 7.
        EXPECT_EQ(grid->selectedRowNumbers(), rows(3, 7));
    }
}

TEST_F(GridSelection, ShiftClickKeepsRowsSelectedBefore)
{
    click(1);
    click(3, Qt::LeftButton, Qt::ControlModifier);
    // The range starts at row 3, the row clicked last, and adds 4 and 5. Row 1 lies outside it and
    // has to survive.
    shiftClick(5);
    EXPECT_EQ(grid->selectedRowNumbers(), (QList<int>{1, 3, 4, 5}));
}

TEST_F(GridSelection, ShiftClickAsFirstRowChangeSelectsNoRange)
{
    // -1 stands for no earlier row, so the Shift-click has nothing to start a range from.
    ASSERT_EQ(grid->previousRowNumber(), -1);
    shiftClick(6);
    EXPECT_EQ(grid->selectedRowNumbers(), QList<int>{6});
}

TEST_F(GridSelection, RowsPassedWithShiftHeldStaySelected)
{
    click(2);
    press(Qt::Key_Shift, Qt::ShiftModifier);
    // From row 2 the current row goes to 3, to 4 and back to 3. Row 4 stays selected although the
    // cursor has left it.
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Up, Qt::ShiftModifier);
    release(Qt::Key_Shift);
    EXPECT_EQ(grid->selectedRowNumbers(), rows(2, 4));
    EXPECT_EQ(grid->currentIndex().row(), 3);
}

TEST_F(GridSelection, AnchorsBelongToEachGrid)
{
    RecordGrid other;
    QStandardItemModel otherModel(10, 1);
    other.resize(300, 300);
    other.setModel(&otherModel);
    other.show();
    QApplication::processEvents();

    // These clicks give the first grid a previous row. If the grids shared it, the Shift-click on
    // row 5 of the other one would select a range from 8 down to 5.
    click(2);
    click(8);
    // The other grid has never changed rows: a Shift-click there selects only the clicked row.
    const QPoint p = other.visualRect(otherModel.index(5, 0)).center();
    key(&other, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::mouseClick(other.viewport(), Qt::LeftButton, Qt::ShiftModifier, p);
    EXPECT_EQ(other.selectedRowNumbers(), QList<int>{5});
}

TEST_F(GridSelection, RightClickMakesTheRowCurrentAndSelected)
{
    for (bool rightClickOnly : {false, true}) {
        SCOPED_TRACE(rightClickOnly);
        grid->setRightClickOnly(rightClickOnly);
        click(1);
        click(2, Qt::LeftButton, Qt::ControlModifier);
        // Rows 1 and 2 are selected at this point; in both modes the right click has to replace
        // them with row 6 alone.
        click(6, Qt::RightButton);
        EXPECT_EQ(grid->currentIndex().row(), 6);
        EXPECT_EQ(grid->selectedRowNumbers(), QList<int>{6});
    }
}

TEST_F(GridSelection, ReportsSelectionChangesIncludingReset)
{
    QSignalSpy spy(grid.get(), &RecordGrid::rowSelectionChanged);
    click(4);
    ASSERT_FALSE(spy.isEmpty());
    // The signal's argument tells whether any row is selected now: true after the click, false
    // after clearing.
    EXPECT_TRUE(spy.last().at(0).toBool());
    grid->clearSelection();
    EXPECT_FALSE(spy.last().at(0).toBool());

    click(4);
    // Row 4 is the selected and the current row, so its removal has to empty the selection, report
    // that, and put the previous row back to -1.
    model->removeRows(4, 1);
    EXPECT_FALSE(grid->hasSelectedRows());
    EXPECT_FALSE(spy.last().at(0).toBool());
    EXPECT_EQ(grid->previousRowNumber(), -1);

    click(2);
    // Clearing resets the model, and Qt's selection model sends no selection signal on a reset, so
    // the grid has to report the loss itself.
    model->clear();
    EXPECT_FALSE(spy.last().at(0).toBool());
}

} // namespace
