#pragma once

#include <QString>

#include <functional>
#include <memory>

class PageContext;
class QDateEdit;
class QPrinter;
class QPrintPreviewDialog;
class QProgressBar;
class QWidget;
class ReportResults;
struct ReportLayout;

// The outputs of the report page over the last run's results: the daily and the general
// report in the preview window (print, PDF), one workbook of four sheets, or the files
// "Data1.csv" .. "Data4.csv" in a folder.
class ReportOutput
{
public:
    // The report page's parts that the outputs read: its panel (the dialogs' parent), the
    // period shown before the first run, and the gauge the CSV export steps.
    struct Page {
        QWidget* panel = nullptr;
        QDateEdit* bDate = nullptr;
        QDateEdit* tDate = nullptr;
        QProgressBar* gauge = nullptr;
    };

    ReportOutput(PageContext& context, const ReportResults& results, const Page& page);
    ~ReportOutput();

    void M_DayClick();
    void M_AllClick();
    void M_OutClick();
    void M_Out2Click();

    // Dialogs, replaceable by tests. Each returns an empty text when cancelled.
    std::function<QString(const QString& filter)> chooseWorkbookFile;
    std::function<QString(const QString& caption, const QString& startFolder)> chooseCsvFolder;
    std::function<QString()> choosePdfFile;
    // Runs the preview window to its end; empty: shown modally.
    std::function<void(QPrintPreviewDialog&)> runPreview;

private:
    void showPreview(ReportLayout layout);
    QString text(const char* key, const char* defaultText) const;

    PageContext& m_ctx;
    const ReportResults& m_results;
    Page m_page;
    std::unique_ptr<QPrinter> m_printer;
};
