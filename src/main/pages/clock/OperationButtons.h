#pragma once

#include <QObject>
#include <QRect>

class ClockPage;
class PageContext;
class QPushButton;
class TerminalRun;

// The six operation buttons of the Time Clock page: back up and restore employees, download new
// or all records, initialise, delete all records. Each runs its operation with FBusy set and
// the whole window disabled; none starts while either busy flag is set.
class OperationButtons : public QObject
{
    Q_OBJECT
public:
    OperationButtons(PageContext& context, ClockPage& page, TerminalRun& run);

    // The place of the n-th button of the communication group: two columns of four rows.
    static QRect place(int index);

    QPushButton* T_Backup = nullptr;
    QPushButton* T_Restore = nullptr;
    QPushButton* T_New = nullptr;
    QPushButton* T_All = nullptr;
    QPushButton* T_Init = nullptr;
    QPushButton* T_Clear = nullptr;

public Q_SLOTS:
    void T_BackupClick();
    void T_RestoreClick();
    void T_NewClick();
    void T_AllClick();
    void T_InitClick();
    void T_ClearClick();

private:
    void runButton(int code);

    PageContext& m_ctx;
    ClockPage& m_page;
    TerminalRun& m_run;
};
