// The report page's hidden punch import.
#include "pages/ReportPage.h"

#include "widgets/DialogFilters.h"

#include "BusyCursor.h"
#include "DataModule.h"
#include "FileDialogs.h"
#include "FrmMain.h"
#include "PunchImport.h"
#include "SafeFormat.h"

namespace {

const QString kResource = QStringLiteral("Resource");

} // namespace

void ReportPage::M_InClick()
{
    // The language file names one kind of workbook; the import reads both.
    const QString filter = WorkbookOpenFilter(
        text(kResource, QStringLiteral("Opendialog1.Filter2"), QStringLiteral("Microsoft Excel File (*.xls)|*.xls")));
    const QString path = chooseImportFile ? chooseImportFile(filter)
                                          : FileDialogs::openFile(m_panel->window(), QString(), m_main.appDir(), filter);
    if (path.isEmpty())
        return;

    PunchImport::Result result;
    {
        const BusyCursor busy;
        m_main.repaint();
        const QString dateTimeFmt = m_main.formats().dateTimeFmt.isEmpty() ? dateFmt() + QStringLiteral(" HH:mm:ss")
                                                                             : m_main.formats().dateTimeFmt;
        result = PunchImport::importFile(m_main.dm().database(), path, dateTimeFmt);
    }
    switch (result.outcome) {
    case PunchImport::Result::Outcome::FileError:
        m_main.notice(text(kResource, QStringLiteral("ErrorExcel"),
                           QStringLiteral("Can't handle the Excel file, maybe the file being used by other program or "
                                          "system error.")));
        break;
    case PunchImport::Result::Outcome::DatabaseError:
        m_main.notice(result.detail, Prompts::Icon::Stop);
        break;
    case PunchImport::Result::Outcome::Done:
        m_main.notice(FormatText(text(kResource, QStringLiteral("ImportInfo"),
                                      QStringLiteral("Importing completed, the total record:%d succeed record:%d .")),
                                 result.total, result.success));
        break;
    }
    m_main.repaint();
}
