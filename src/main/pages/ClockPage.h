#pragma once

#include <QObject>
#include <QString>

#include <functional>

class PageContext;
class QDialog;
class QGroupBox;
class QListView;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;
class TerminalEntryList;
class TerminalRegistry;

// The Time Clock page: the terminal list (the shared list of the terminals, shown as 48 x 48
// icons with captions and ticks) with its add, modify and delete buttons, and the progress memo
// and gauge of terminal work. The operation buttons go into communicationGroup.
class ClockPage : public QObject
{
    Q_OBJECT
public:
    ClockPage(PageContext& context, QWidget* panel);

    // The navigation button selected this page.
    void pageSelected();

    // Fills the list from the registry (first show only; the list is not cleared).
    void LoadTerminalList();

    // "[hh:mm:ss]" + text into the progress memo.
    void addMemoLine(const QString& text);
    // The progress gauge: empty with room for `maximum` steps, and a step forward.
    void resetGauge(int maximum);
    void advanceGauge(int step);
    // A dialog's failure: memo line with the current terminal's caption, the notice, the entry
    // marked offline.
    void reportFailure(int row, const QString& key, const QString& defaultText);

    // Runs a modal dialog; tests replace it to drive the dialog without blocking.
    std::function<int(QDialog&)> execDialog;

    QListView* ListView1 = nullptr;
    QPushButton* T_Add = nullptr;
    QPushButton* T_Edit = nullptr;
    QPushButton* T_Del = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    // The group of the terminal operation buttons; they are added by the operations.
    QGroupBox* GB_Communication = nullptr;

public Q_SLOTS:
    void T_AddClick();
    void T_EditClick();
    void T_DelClick();

private:
    void buildControls();
    TerminalRegistry registry() const;

    PageContext& m_ctx;
    QWidget* m_panel;
    TerminalEntryList& m_list;
    int m_gaugeMax = 0;
};
