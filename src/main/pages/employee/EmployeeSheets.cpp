#include "EmployeeSheets.h"

#include "BusyCursor.h"
#include "DeptTree.h"
#include "EmployeeImport.h"
#include "EmployeeListModel.h"
#include "EmployeeListPanel.h"
#include "EmployeeWorkbook.h"
#include "FileDialogs.h"
#include "Headcount.h"
#include "PageContext.h"
#include "ResultWorkbook.h"
#include "SafeFormat.h"
#include "dialogs/FrmSure.h"
#include "widgets/DialogFilters.h"
#include "widgets/RecordGrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>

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

EmployeeSheets::EmployeeSheets(PageContext& context, QWidget* panel, DeptTree& tree, EmployeeListPanel& list)
    : QObject(panel), m_ctx(context), m_panel(panel), m_tree(tree), m_list(list)
{
}

void EmployeeSheets::U_InClick()
{
    const QString filter = WorkbookOpenFilter(
        m_ctx.texts().resourceText("Opendialog1.Filter2", "Microsoft Excel File (*.xlsx)|*.xlsx"));
    const QString file = FileDialogs::openFile(m_panel->window(), QString(), m_ctx.appDir(), filter);
    if (file.isEmpty())
        return;

    ImportTotals totals;
    {
        const BusyCursor busy;
        m_panel->window()->repaint();
        const QString question = m_ctx.texts().resourceText("Repeatprompt",
                                      "%s is already existing,\r\nAre you sure to rewrite employee with %s ?");
        const auto ask = [&](const ImportConflict& c) {
            const CursorPause normalCursor;
            FrmSure dialog(m_ctx.texts().file(), m_ctx.texts().settings().fontSet, m_panel->window());
            dialog.setWindowTitle(m_ctx.texts().msgCaption2());
            dialog.setQuestion(FormatText(question, QString::number(c.userid) + u'[' + c.stored + u']',
                                          u'[' + c.sheet + u']'));
            if (runSureDialog)
                runSureDialog(dialog);
            else
                dialog.exec();
            return answerOf(dialog.answer());
        };
        totals = EmployeeImport(m_ctx.db(), m_ctx.SysParams.Company).importFile(file, ask, [] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // Rows written before a failure stay, so the lists show them either way.
        if (totals.succeeded > 0 || totals.departmentsCreated)
            refreshAfterImport(totals.departmentsCreated);
    }
    if (totals.failed) {
        m_ctx.notice(m_ctx.texts().resourceText("ErrorExcel",
                           "Can't handle the Excel file, maybe the file being used by other program or system error."));
        return;
    }
    m_ctx.notice(FormatText(m_ctx.texts().resourceText("ImportInfo", "Importing completed, the total record:%d succeed record:%d ."),
                             totals.total, totals.succeeded));
    m_panel->window()->repaint();
}

void EmployeeSheets::refreshAfterImport(bool departmentsCreated)
{
    RecordGrid* grid = m_list.grid();
    grid->setUpdatesEnabled(false);
    if (departmentsCreated) {
        // The other pages' selectors follow the shared department list as it is read again.
        m_tree.LoadDeptTree();
        deptListClick();
    } else {
        m_list.requery();
        if (m_list.model()->rowCount() > 0) {
            m_list.selectOnlyRow(0);
            m_list.DB_UserCellClick();
        }
    }
    m_ctx.headcount().CheckEmployeeLimit();
    grid->setUpdatesEnabled(true);
}

void EmployeeSheets::U_OutClick()
{
    const EmployeeListModel* model = m_list.model();
    if (model->rowCount() == 0)
        return;
    const QString filter = WorkbookSaveFilter(
        m_ctx.texts().resourceText("Opendialog1.Filter2", "Microsoft Excel File (*.xlsx)|*.xlsx"));
    const QString chosen = FileDialogs::saveFile(m_panel->window(), QString(), m_ctx.appDir(), filter,
                                                 QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return;
    const QString fileName = ResultWorkbook::fileName(chosen);
    if (QFileInfo::exists(fileName)) {
        const QString ask = m_ctx.texts().resourceText("FileExist", "This folder has a \" %s \" file,\r\nDo you want to replace it?");
        if (!m_ctx.question(FormatText(ask, QFileInfo(fileName).fileName())))
            return;
    }

    QList<EmployeeWorkbook::Row> rows;
    rows.reserve(model->rowCount());
    for (int r = 0; r < model->rowCount(); ++r) {
        const EmployeeRow& e = model->employeeAt(r);
        rows.append({e.userid, e.name, e.deptName.isEmpty() ? m_ctx.SysParams.Company : e.deptName});
    }
    QStringList titles;
    for (int c = 0; c < EmployeeListModel::ColumnCount; ++c)
        titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString sheet = m_ctx.texts().text(QStringLiteral("ReportSource"), QStringLiteral("UserExcelSheet1.Title"), QStringLiteral("Employee Information"));
    QString error;
    bool written = false;
    {
        const BusyCursor busy;
        written = EmployeeWorkbook::write(fileName, sheet, titles, rows, &error);
    }
    m_panel->window()->repaint();
    if (!written) {
        m_ctx.notice(fileName + QStringLiteral("\n") + error, Prompts::Icon::Stop);
        return;
    }
    m_ctx.notice(FormatText(m_ctx.texts().resourceText("OutFile", "The record has been exported to file \" %s \"."), fileName));
}
