#include "ReportImport.h"

#include "BusyCursor.h"
#include "FileDialogs.h"
#include "PageContext.h"
#include "PunchImport.h"
#include "SafeFormat.h"
#include "widgets/DialogFilters.h"

#include <QWidget>

ReportImport::ReportImport(PageContext& context, QWidget* panel) : QObject(panel), m_ctx(context), m_panel(panel) {}

void ReportImport::M_InClick()
{
    const AppTexts& texts = m_ctx.texts();
    // The language file names one kind of workbook; the import reads both.
    const QString filter = WorkbookOpenFilter(texts.resourceText("Opendialog1.Filter2", "Microsoft Excel File (*.xls)|*.xls"));
    const QString path = chooseImportFile ? chooseImportFile(filter)
                                          : FileDialogs::openFile(m_panel->window(), QString(), m_ctx.appDir(), filter);
    if (path.isEmpty())
        return;

    PunchImport::Result result;
    {
        const BusyCursor busy;
        m_panel->window()->repaint();
        result = PunchImport::importFile(m_ctx.database(), path, m_ctx.dateTimeFmt());
    }
    switch (result.outcome) {
    case PunchImport::Result::Outcome::FileError:
        m_ctx.notice(texts.resourceText(
            "ErrorExcel", "Can't handle the Excel file, maybe the file being used by other program or system error."));
        break;
    case PunchImport::Result::Outcome::DatabaseError:
        m_ctx.notice(result.detail, Prompts::Icon::Stop);
        break;
    case PunchImport::Result::Outcome::Done:
        m_ctx.notice(FormatText(texts.resourceText("ImportInfo", "Importing completed, the total record:%d succeed record:%d ."),
                                result.total, result.success));
        break;
    }
    m_panel->window()->repaint();
}
