// The printed reports and the exports of the report page.
#include "pages/ReportPage.h"

#include "BusyCursor.h"
#include "Clock.h"
#include "FileDialogs.h"
#include "FrmMain.h"
#include "widgets/MemTableModel.h"
#include "ReportLayout.h"
#include "pages/report/ReportPrinter.h"
#include "ReportTexts.h"
#include "ResultCsvFiles.h"
#include "ResultWorkbook.h"
#include "SafeFormat.h"
#include "widgets/DialogFilters.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>

namespace {

const QString kResource = QStringLiteral("Resource");

} // namespace

void ReportPage::M_DayClick()
{
    // After a run the period is the one that was calculated, even if the date fields have changed
    // since. Before any run the report has empty tables and the dates now in the fields.
    const auto results = m_results ? m_results : std::make_shared<RunResults>(RunResults{{}, m_bDate->date(), m_tDate->date()});
    const QString printedAt = m_main.services().clock->now().toString(dateFmt() + QStringLiteral(" HH:mm:ss"));
    const auto cells = MakeReportCellTexts(ReportKind::Daily, m_main.language(), results->firstDay, results->lastDay, dateFmt());
    showPreview(LayoutDailyReport(results->tables.Days, cells, printedAt));
}

void ReportPage::M_AllClick()
{
    // Same fallback as in M_DayClick; this report is laid out from the Stats table instead of
    // Days.
    const auto results = m_results ? m_results : std::make_shared<RunResults>(RunResults{{}, m_bDate->date(), m_tDate->date()});
    const QString printedAt = m_main.services().clock->now().toString(dateFmt() + QStringLiteral(" HH:mm:ss"));
    const auto cells = MakeReportCellTexts(ReportKind::General, m_main.language(), results->firstDay, results->lastDay, dateFmt());
    showPreview(LayoutGeneralReport(results->tables.Stats, cells, printedAt));
}

void ReportPage::showPreview(ReportLayout layout)
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QWidget* window = m_panel->window();
    const auto choosePdf = [this, window]() -> QString {
        if (choosePdfFile)
            return choosePdfFile();
        QString name = FileDialogs::saveFile(window, QString(), m_main.appDir(), QStringLiteral("PDF (*.pdf)"));
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".pdf");
        return name;
    };
    std::unique_ptr<QPrintPreviewDialog> dialog(ReportPrinter::createPreview(
        *m_printer, std::make_shared<const ReportLayout>(std::move(layout)), window,
        text(QStringLiteral("ReportSource"), QStringLiteral("SavePdf"), QStringLiteral("Save as PDF")), choosePdf,
        [this](const QString& error) { m_main.notice(error, Prompts::Icon::Stop); }));
    if (runPreview)
        runPreview(*dialog);
    else
        dialog->exec();
}

void ReportPage::M_OutClick()
{
    const QString filter = WorkbookSaveFilter(
        text(kResource, QStringLiteral("Opendialog1.Filter2"), QStringLiteral("Microsoft Excel File (*.xlsx)|*.xlsx")));
    QString chosen;
    if (chooseWorkbookFile)
        chosen = chooseWorkbookFile(filter);
    else
        chosen = FileDialogs::saveFile(m_panel->window(), QString(), m_main.appDir(), filter,
                                       QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return;
    const QString fileName = ResultWorkbook::fileName(chosen);
    if (QFileInfo::exists(fileName)) {
        const QString ask = text(kResource, QStringLiteral("FileExist"),
                                 QStringLiteral("This folder has a \" %s \" file,\r\nDo you want to replace it?"));
        if (!m_main.question(FormatText(ask, QFileInfo(fileName).fileName())))
            return;
    }

    const auto results = m_results ? m_results : std::make_shared<RunResults>(RunResults{{}, m_bDate->date(), m_tDate->date()});
    std::array<ResultWorkbook::Sheet, 4> sheets;
    for (int s = 1; s <= 4; ++s) {
        ResultWorkbook::Sheet& sheet = sheets[size_t(s - 1)];
        sheet.header = ResultWorkbook::sheetHeader(m_main.language(), s, results->firstDay, results->lastDay, dateFmt());
        sheet.name = ResultWorkbook::sheetName(m_main.language(), s);
        sheet.titles = gridTitles(s);
    }
    QString error;
    bool ok = false;
    {
        BusyCursor busy;
        ok = ResultWorkbook::write(fileName, results->tables, sheets, &error);
    }
    if (!ok) {
        m_main.notice(fileName + QStringLiteral("\n") + error, Prompts::Icon::Stop);
        return;
    }
    m_main.notice(FormatText(text(kResource, QStringLiteral("OutFile"), QStringLiteral("The record has been exported to file \" %s \".")),
                             fileName));
}

void ReportPage::M_Out2Click()
{
    const QString caption = text(kResource, QStringLiteral("SaveCSV"), QStringLiteral("Save to:"));
    QString folder;
    if (chooseCsvFolder)
        folder = chooseCsvFolder(caption, m_main.appDir());
    else
        folder = FileDialogs::existingFolder(m_panel->window(), caption, m_main.appDir());
    if (folder.isEmpty())
        return;

    const auto results = m_results ? m_results : std::make_shared<RunResults>();
    QList<QStringList> titles;
    for (int t = 1; t <= 4; ++t)
        titles << gridTitles(t);
    QString error, failed;
    bool ok = false;
    {
        BusyCursor busy;
        ok = ResultCsvFiles::writeAll(
            folder, results->tables, titles,
            [this](int, int row, int rows) {
                if (row == 0) {
                    m_gauge->setMaximum(qMax(rows, 1));
                    m_gauge->setValue(0);
                }
                m_gauge->setValue(row);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            },
            &error, &failed);
    }
    if (!ok) {
        m_main.notice(failed + QStringLiteral("\n") + error, Prompts::Icon::Stop);
        return;
    }
    QString names;
    for (const QString& name : ResultCsvFiles::fileNames(folder))
        names += u'\n' + name;
    m_main.notice(FormatText(text(kResource, QStringLiteral("OutFile"), QStringLiteral("The record has been exported to file \" %s \".")),
                             names));
}
