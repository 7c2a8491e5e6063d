#include "ReportOutput.h"

#include "BusyCursor.h"
#include "Clock.h"
#include "FileDialogs.h"
#include "PageContext.h"
#include "ReportLayout.h"
#include "ReportPrinter.h"
#include "ReportResults.h"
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

ReportOutput::ReportOutput(PageContext& context, const ReportResults& results, const Page& page)
    : m_ctx(context), m_results(results), m_page(page)
{
}

ReportOutput::~ReportOutput() = default;

QString ReportOutput::text(const char* key, const char* defaultText) const
{
    return m_ctx.texts().resourceText(key, defaultText);
}

void ReportOutput::M_DayClick()
{
    const auto results = m_results.resultsOr(m_page.bDate->date(), m_page.tDate->date());
    const QString printedAt = m_ctx.clock().now().toString(m_ctx.dateFmt() + QStringLiteral(" HH:mm:ss"));
    const auto cells = MakeReportCellTexts(ReportKind::Daily, m_ctx.texts().file(), results->firstDay, results->lastDay, m_ctx.dateFmt());
    showPreview(LayoutDailyReport(results->tables.Days, cells, printedAt));
}

void ReportOutput::M_AllClick()
{
    const auto results = m_results.resultsOr(m_page.bDate->date(), m_page.tDate->date());
    const QString printedAt = m_ctx.clock().now().toString(m_ctx.dateFmt() + QStringLiteral(" HH:mm:ss"));
    const auto cells = MakeReportCellTexts(ReportKind::General, m_ctx.texts().file(), results->firstDay, results->lastDay, m_ctx.dateFmt());
    showPreview(LayoutGeneralReport(results->tables.Stats, cells, printedAt));
}

void ReportOutput::showPreview(ReportLayout layout)
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QWidget* window = m_page.panel->window();
    const auto choosePdf = [this, window]() -> QString {
        if (choosePdfFile)
            return choosePdfFile();
        QString name = FileDialogs::saveFile(window, QString(), m_ctx.appDir(), QStringLiteral("PDF (*.pdf)"));
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".pdf");
        return name;
    };
    std::unique_ptr<QPrintPreviewDialog> dialog(ReportPrinter::createPreview(
        *m_printer, std::make_shared<const ReportLayout>(std::move(layout)), window,
        m_ctx.texts().text(QStringLiteral("ReportSource"), QStringLiteral("SavePdf"), QStringLiteral("Save as PDF")), choosePdf,
        [this](const QString& error) { m_ctx.notice(error, Prompts::Icon::Stop); }));
    if (runPreview)
        runPreview(*dialog);
    else
        dialog->exec();
}

void ReportOutput::M_OutClick()
{
    const QString filter = WorkbookSaveFilter(text("Opendialog1.Filter2", "Microsoft Excel File (*.xlsx)|*.xlsx"));
    QString chosen;
    if (chooseWorkbookFile)
        chosen = chooseWorkbookFile(filter);
    else
        chosen = FileDialogs::saveFile(m_page.panel->window(), QString(), m_ctx.appDir(), filter,
                                       QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return;
    const QString fileName = ResultWorkbook::fileName(chosen);
    if (QFileInfo::exists(fileName)) {
        const QString ask = text("FileExist", "This folder has a \" %s \" file,\r\nDo you want to replace it?");
        if (!m_ctx.question(FormatText(ask, QFileInfo(fileName).fileName())))
            return;
    }

    const auto results = m_results.resultsOr(m_page.bDate->date(), m_page.tDate->date());
    std::array<ResultWorkbook::Sheet, 4> sheets;
    for (int s = 1; s <= 4; ++s) {
        ResultWorkbook::Sheet& sheet = sheets[size_t(s - 1)];
        sheet.header = ResultWorkbook::sheetHeader(m_ctx.texts().file(), s, results->firstDay, results->lastDay, m_ctx.dateFmt());
        sheet.name = ResultWorkbook::sheetName(m_ctx.texts().file(), s);
        sheet.titles = m_results.gridTitles(s);
    }
    QString error;
    bool ok = false;
    {
        BusyCursor busy;
        ok = ResultWorkbook::write(fileName, results->tables, sheets, &error);
    }
    if (!ok) {
        m_ctx.notice(fileName + QStringLiteral("\n") + error, Prompts::Icon::Stop);
        return;
    }
    m_ctx.notice(FormatText(text("OutFile", "The record has been exported to file \" %s \"."),
                             fileName));
}

void ReportOutput::M_Out2Click()
{
    const QString caption = text("SaveCSV", "Save to:");
    QString folder;
    if (chooseCsvFolder)
        folder = chooseCsvFolder(caption, m_ctx.appDir());
    else
        folder = FileDialogs::existingFolder(m_page.panel->window(), caption, m_ctx.appDir());
    if (folder.isEmpty())
        return;

    const auto results = m_results.resultsOr(m_page.bDate->date(), m_page.tDate->date());
    QList<QStringList> titles;
    for (int t = 1; t <= 4; ++t)
        titles << m_results.gridTitles(t);
    QString error, failed;
    bool ok = false;
    {
        BusyCursor busy;
        ok = ResultCsvFiles::writeAll(
            folder, results->tables, titles,
            [this](int, int row, int rows) {
                if (row == 0) {
                    m_page.gauge->setMaximum(qMax(rows, 1));
                    m_page.gauge->setValue(0);
                }
                m_page.gauge->setValue(row);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            },
            &error, &failed);
    }
    if (!ok) {
        m_ctx.notice(failed + QStringLiteral("\n") + error, Prompts::Icon::Stop);
        return;
    }
    QString names;
    for (const QString& name : ResultCsvFiles::fileNames(folder))
        names += u'\n' + name;
    m_ctx.notice(FormatText(text("OutFile", "The record has been exported to file \" %s \"."),
                             names));
}
