// The employee page's spreadsheets: import of employees from a workbook and export of the list.
#include "pages/EmployeePage.h"

#include "BusyCursor.h"
#include "DataModule.h"
#include "EmployeeImport.h"
#include "EmployeeWorkbook.h"
#include "FileDialogs.h"
#include "FrmMain.h"
#include "ResultWorkbook.h"
#include "SafeFormat.h"
#include "dialogs/FrmSure.h"
#include "pages/AbnormalPage.h"
#include "pages/ReportPage.h"
#include "pages/employee/EmployeeListModel.h"
#include "widgets/DialogFilters.h"
#include "widgets/RecordGrid.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// The hourglass gives way to the normal cursor while a question waits for an answer.
class CursorPause
{
public:
    CursorPause() : m_busy(QApplication::overrideCursor() != nullptr)
    {
        if (m_busy)
            QApplication::restoreOverrideCursor();
    }
    ~CursorPause()
    {
        if (m_busy)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    CursorPause(const CursorPause&) = delete;
    CursorPause& operator=(const CursorPause&) = delete;

private:
    bool m_busy;
};

ImportAnswer answerOf(FrmSure::Answer a)
{
    switch (a) {
    case FrmSure::Yes:
        return ImportAnswer::Overwrite;
    case FrmSure::YesToAll:
        return ImportAnswer::OverwriteAll;
    case FrmSure::NoToAll:
        return ImportAnswer::SkipAll;
    case FrmSure::No:
        break;
    }
    return ImportAnswer::Skip;
}

} // namespace

void EmployeePage::U_InClick()
{
    const QString filter = WorkbookOpenFilter(
        text("Resource", "Opendialog1.Filter2", "Microsoft Excel File (*.xlsx)|*.xlsx"));
    const QString file = FileDialogs::openFile(m_panel->window(), QString(), m_main.appDir(), filter);
    if (file.isEmpty())
        return;

    ImportTotals totals;
    {
        const BusyCursor busy;
        m_panel->window()->repaint();
        const QString question = text("Resource", "Repeatprompt",
                                      "%s is already existing,\r\nAre you sure to rewrite employee with %s ?");
        const auto ask = [&](const ImportConflict& c) {
            const CursorPause normalCursor;
            FrmSure dialog(m_main.language(), m_main.settings().fontSet, m_panel->window());
            dialog.setWindowTitle(m_main.FMsgCaption2);
            dialog.setQuestion(FormatText(question, QString::number(c.userid) + u'[' + c.stored + u']',
                                          u'[' + c.sheet + u']'));
            if (runSureDialog)
                runSureDialog(dialog);
            else
                dialog.exec();
            return answerOf(dialog.answer());
        };
        totals = EmployeeImport(m_main.dm().db(), companyName()).importFile(file, ask, [] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // Rows written before a failure stay, so the lists show them either way.
        if (totals.succeeded > 0 || totals.departmentsCreated)
            refreshAfterImport(totals.departmentsCreated);
    }
    if (totals.failed) {
        m_main.notice(text("Resource", "ErrorExcel",
                           "Can't handle the Excel file, maybe the file being used by other program or system error."));
        return;
    }
    m_main.notice(FormatText(text("Resource", "ImportInfo", "Importing completed, the total record:%d succeed record:%d ."),
                             totals.total, totals.succeeded));
    m_panel->window()->repaint();
}

void EmployeePage::refreshAfterImport(bool departmentsCreated)
{
    m_grid->setUpdatesEnabled(false);
    if (departmentsCreated) {
        LoadDeptTree();
        DeptListClick();
        if (AbnormalPage* records = m_main.abnormalPage())
            records->M_DeptChange();
        if (ReportPage* report = m_main.reportPage())
            report->M_DeptRptChange();
    } else {
        requery();
        if (m_model->rowCount() > 0) {
            selectOnlyRow(0);
            DB_UserCellClick();
        }
    }
    checkEmployeeLimit();
    m_grid->setUpdatesEnabled(true);
}

void EmployeePage::U_OutClick()
{
    if (m_model->rowCount() == 0)
        return;
    const QString filter = WorkbookSaveFilter(
        text("Resource", "Opendialog1.Filter2", "Microsoft Excel File (*.xlsx)|*.xlsx"));
    const QString chosen = FileDialogs::saveFile(m_panel->window(), QString(), m_main.appDir(), filter,
                                                 QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return;
    const QString fileName = ResultWorkbook::fileName(chosen);
    if (QFileInfo::exists(fileName)) {
        const QString ask = text("Resource", "FileExist", "This folder has a \" %s \" file,\r\nDo you want to replace it?");
        if (!m_main.question(FormatText(ask, QFileInfo(fileName).fileName())))
            return;
    }

    QList<EmployeeWorkbook::Row> rows;
    rows.reserve(m_model->rowCount());
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const EmployeeRow& e = m_model->row(r);
        rows.append({e.userid, e.name, e.deptName.isEmpty() ? companyName() : e.deptName});
    }
    QStringList titles;
    for (int c = 0; c < EmployeeListModel::ColumnCount; ++c)
        titles << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString sheet = text("ReportSource", "UserExcelSheet1.Title", "Employee Information");
    QString error;
    bool written = false;
    {
        const BusyCursor busy;
        written = EmployeeWorkbook::write(fileName, sheet, titles, rows, &error);
    }
    m_panel->window()->repaint();
    if (!written) {
        m_main.notice(fileName + QStringLiteral("\n") + error, Prompts::Icon::Stop);
        return;
    }
    m_main.notice(FormatText(text("Resource", "OutFile", "The record has been exported to file \" %s \"."), fileName));
}
