/*
 * Turns key, mouse and current-row events into selections of whole rows. Row changes feed the two
 * anchors, the key handlers keep the Shift and Ctrl flags, and a release with Shift adds the range
 * between the anchors. selectionCommand() holds back the view's own selecting for the right button
 * and Shift, so that mouseReleaseEvent() can do it instead. Selection changes, model resets and
 * row removals all end in reportSelection().
 */
#include "RecordGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

RecordGrid::RecordGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(20);
}

void RecordGrid::setModel(QAbstractItemModel* model)
{
    // Fetched before the base call, which installs a new selection model and does not delete the
    // old one.
    QItemSelectionModel* old = selectionModel();
    if (QAbstractItemModel* previous = this->model())
        disconnect(previous, nullptr, this, nullptr);
    QTableView::setModel(model);
    // Only a selection model owned by this view is deleted; one set from outside belongs to
    // someone else.
    if (old && old->parent() == this && old != selectionModel())
        old->deleteLater();
    resetAnchors();
    if (!model)
        return;
    // These connections must be made anew for each model, because the selection model is replaced
    // along with it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onCurrentRowChanged(current); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &RecordGrid::reportSelection);
    // A reset or a removal invalidates row numbers; the selection model does not always say so.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        resetAnchors();
        reportSelection();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        resetAnchors();
        reportSelection();
    });
    reportSelection();
}

QList<int> RecordGrid::selectedRowNumbers() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows() promises no order, so the ascending order comes from this sort.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool RecordGrid::hasSelectedRows() const
{
    return selectionModel() && selectionModel()->hasSelection() && !selectionModel()->selectedRows().isEmpty();
}

void RecordGrid::keyPressEvent(QKeyEvent* event)
{
    // Kept in a member because onCurrentRowChanged() receives no event from which to read the
    // modifiers.
    m_shiftHeld = event->key() == Qt::Key_Shift || event->modifiers().testFlag(Qt::ShiftModifier);
    if (m_rightClickOnly) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Control) {
        // A held Ctrl repeats its key-down: only the first one arms the gesture.
        if (m_ctrlHeld || event->isAutoRepeat()) {
            event->accept();
            return;
        }
        m_ctrlHeld = true;
        QTableView::keyPressEvent(event);
        return;
    }
    // The arming is taken and cleared before the key is examined, so any key uses it up. With Ctrl
    // held, the first A selects all rows and a second A is swallowed by the check further down.
    const bool armed = m_ctrlHeld;
    m_ctrlHeld = false;
    if (event->key() == Qt::Key_A && armed) {
        selectAll();
        event->accept();
        return;
    }
    // Select-all happens only through the armed gesture above.
    if (event->matches(QKeySequence::SelectAll)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void RecordGrid::keyReleaseEvent(QKeyEvent* event)
{
    // Releasing any key clears both flags, not just Shift or Ctrl; releases made by auto-repeat
    // are ignored, as the key is still down.
    if (!event->isAutoRepeat()) {
        m_shiftHeld = false;
        m_ctrlHeld = false;
    }
    QTableView::keyReleaseEvent(event);
}

QItemSelectionModel::SelectionFlags RecordGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                  || event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonDblClick)) {
        // The cast is valid only because the event type was checked first.
        const auto* me = static_cast<const QMouseEvent*>(event);
        // The right button's selection is made on release, below.
        if (me->button() == Qt::RightButton || me->buttons().testFlag(Qt::RightButton))
            return QItemSelectionModel::NoUpdate;
        if (!m_rightClickOnly && me->modifiers().testFlag(Qt::ShiftModifier)) {
            // Shift adds to the selection; the range itself is added on release.
            if (event->type() == QEvent::MouseButtonPress)
                return QItemSelectionModel::Select | QItemSelectionModel::Rows;
            return QItemSelectionModel::NoUpdate;
        }
    }
    return QTableView::selectionCommand(index, event);
}

void RecordGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        // A right click below the last row leaves the selection as it was.
        if (index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        event->accept();
        return;
    }
    // By now the press has moved the anchors. A click on row 3 and then Shift+click on row 7 give
    // previous 3 and current 7, so rows 3 to 7 are added.
    QTableView::mouseReleaseEvent(event);
    const bool shift = m_shiftHeld || event->modifiers().testFlag(Qt::ShiftModifier);
    if (!m_rightClickOnly && shift && m_curRow >= 0 && m_prevRow >= 0)
        selectRowRange(m_curRow, m_prevRow);
}

void RecordGrid::focusInEvent(QFocusEvent* event)
{
    // Must be read before the base call, since afterwards a row made current by the focus looks
    // like any other.
    const bool hadCurrent = currentIndex().isValid();
    QTableView::focusInEvent(event);
    // The view makes the first row current when it gains focus: that is no move of the user's.
    if (!hadCurrent && currentIndex().isValid())
        resetAnchors();
}

void RecordGrid::onCurrentRowChanged(const QModelIndex& current)
{
    m_prevRow = m_curRow;
    m_curRow = current.isValid() ? current.row() : -1;
    // With Shift held, the new current row is added at once; the range back to the previous row
    // waits for the mouse release.
    if (m_shiftHeld && !m_rightClickOnly && m_curRow >= 0)
        selectRowRange(m_curRow, m_curRow);
}

void RecordGrid::selectRowRange(int from, int to)
{
    if (!model() || model()->columnCount() == 0)
        return;
    const int first = std::min(from, to);
    // An anchor past the end is cut to the last row. In an empty model last becomes -1, and the
    // next check returns.
    const int last = std::min(std::max(from, to), model()->rowCount() - 1);
    if (first < 0 || first > last)
        return;
    const QItemSelection range(model()->index(first, 0), model()->index(last, model()->columnCount() - 1));
    // Select without Clear adds the range to the rows already selected.
    selectionModel()->select(range, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void RecordGrid::resetAnchors()
{
    // With both at -1, a Shift range needs two row changes before it has two ends.
    m_curRow = -1;
    m_prevRow = -1;
}

void RecordGrid::reportSelection()
{
    Q_EMIT rowSelectionChanged(hasSelectedRows());
}
