#include "OperationButtons.h"

#include "Headcount.h"
#include "OperationRunner.h"
#include "PageContext.h"
#include "TerminalRun.h"
#include "pages/ClockPage.h"
#include "widgets/WindowDisabled.h"

#include <QGroupBox>
#include <QPushButton>

OperationButtons::OperationButtons(PageContext& context, ClockPage& page, TerminalRun& run)
    : QObject(page.GB_Communication), m_ctx(context), m_page(page), m_run(run)
{
    struct Def {
        QPushButton** button;
        const char* name;
        const char* caption;
        void (OperationButtons::*click)();
    };
    const Def defs[] = {
        {&T_Backup, "T_Backup", "Backup Employee and Fingerprint", &OperationButtons::T_BackupClick},
        {&T_Restore, "T_Restore", "Restore Employee and Fingerprint", &OperationButtons::T_RestoreClick},
        {&T_New, "T_New", "Download New Records", &OperationButtons::T_NewClick},
        {&T_All, "T_All", "Download All Records", &OperationButtons::T_AllClick},
        {&T_Init, "T_Init", "Initialize the Terminal", &OperationButtons::T_InitClick},
        {&T_Clear, "T_Clear", "Delete All Records", &OperationButtons::T_ClearClick},
    };
    int i = 0;
    for (const Def& d : defs) {
        auto* b = new QPushButton(QString::fromUtf8(d.caption), page.GB_Communication);
        b->setObjectName(QLatin1String(d.name));
        b->setGeometry(place(i++));
        connect(b, &QPushButton::clicked, this, d.click);
        *d.button = b;
    }
}

QRect OperationButtons::place(int index)
{
    return QRect(8 + (index % 2) * 214, 20 + (index / 2) * 34, 208, 30);
}

void OperationButtons::runButton(int code)
{
    const auto busy = m_ctx.busy().tryTake();
    if (!busy)
        return;
    const WindowDisabled disabled(m_page.GB_Communication->window());
    m_run.RunTerminalOperation(code);
    if (code == opReadNewRecords || code == opReadAllRecords)
        m_ctx.headcount().CountPassedToday();
}

void OperationButtons::T_BackupClick() { runButton(opBackupEmployees); }
void OperationButtons::T_RestoreClick() { runButton(opRestoreEmployees); }
void OperationButtons::T_NewClick() { runButton(opReadNewRecords); }
void OperationButtons::T_AllClick() { runButton(opReadAllRecords); }
void OperationButtons::T_InitClick() { runButton(opInitializeTerminal); }
void OperationButtons::T_ClearClick() { runButton(opClearRecords); }
