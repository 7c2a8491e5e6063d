#pragma once

#include <QList>
#include <QTableView>

// A record grid whose rows are selected for deletion: whole rows, several at a time.
//
// On top of the view's own selection (click, Ctrl+click) it adds the gestures users know from
// the record pages:
//  - Ctrl, then A: every row is selected. The Ctrl press arms the gesture once; any other key
//    disarms it, so a second A needs Ctrl pressed again. Auto-repeated Ctrl presses are dropped.
//  - Shift+click: the rows from the previously current row to the clicked one are added to the
//    selection, in either direction. Nothing more is selected while no earlier current row is
//    known (the first row change of this grid).
//  - Right click: the row under the mouse becomes the current and only selected row.
// The anchors of the Shift range (current and previous row) belong to this grid alone.
//
// Set a model with setModel() as for any view; rowSelectionChanged() reports every change of
// the selected rows, including the loss of the selection when the model is reset.
class RecordGrid : public QTableView
{
    Q_OBJECT
public:
    explicit RecordGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // Only the right-click gesture (grids that list rows but delete none).
    void setRightClickOnly(bool on) { m_rightClickOnly = on; }

    // Selected row numbers in ascending order.
    QList<int> selectedRowNumbers() const;
    bool hasSelectedRows() const;

    // Range anchors: the current row and the one before the last change, -1 while unknown.
    int currentRowNumber() const { return m_curRow; }
    int previousRowNumber() const { return m_prevRow; }

Q_SIGNALS:
    void rowSelectionChanged(bool hasSelectedRows);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    void onCurrentRowChanged(const QModelIndex& current);
    void selectRowRange(int from, int to);
    void resetAnchors();
    void reportSelection();

    int m_curRow = -1;
    int m_prevRow = -1;
    bool m_shiftHeld = false;
    bool m_ctrlHeld = false;
    bool m_rightClickOnly = false;
};
