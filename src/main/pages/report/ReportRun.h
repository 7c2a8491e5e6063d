#pragma once

#include <QList>

class PageContext;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class ReportResults;

// The statistics run of the report page (its Stat. button): the chosen employee, department or
// everyone over the chosen period, computed into the results that the outputs then read.
class ReportRun
{
public:
    // The report page's parts the run reads and changes.
    struct Page {
        QDateEdit* bDate = nullptr;
        QDateEdit* tDate = nullptr;
        QComboBox* deptRpt = nullptr;
        QComboBox* userRpt = nullptr;
        QProgressBar* gauge = nullptr;
        QLabel* info = nullptr;
        QPushButton* stat = nullptr;
        QList<QPushButton*> outputs; // enabled after the first complete run
    };

    ReportRun(PageContext& context, ReportResults& results, const Page& page)
        : m_ctx(context), m_results(results), m_page(page)
    {
    }

    void M_StatClick();

private:
    PageContext& m_ctx;
    ReportResults& m_results;
    Page m_page;
};
