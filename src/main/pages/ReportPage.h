#pragma once

#include "ResultTables.h"

#include <QObject>
#include <QString>

#include <memory>

class PageContext;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;
class RecordGrid;
class ReportCleanUp;
class ReportImport;
class ReportOutput;
class ReportPunchModel;
class ReportResults;
class ReportRun;

// The Report page of the main window: the department, employee and period of the statistics
// run, the period's punch list, the run itself, the two printed reports over the last run's
// results and their export to a workbook or to CSV files.
class ReportPage : public QObject
{
    Q_OBJECT
public:
    ReportPage(PageContext& context, QWidget* panel);
    ~ReportPage() override;

    // The navigation button selected this page.
    void pageSelected();
    // First show: both period dates today, in the display date format.
    void showDefaults();

    // Selector and period handlers.
    void M_DeptRptChange();
    void M_UserRptChange();
    void M_BDateChange();
    void M_TDateChange();
    void RB1Click();
    void RB2Click();
    // Reopens the punch list for the choice (only while this page is shown and the period is not
    // reversed).
    void OpenReportRecords();

    // The statistics run over the chosen employees and period.
    void M_StatClick();
    // The daily and the general report of the last run, in the preview window.
    void M_DayClick();
    void M_AllClick();
    // Exports of the last run: one workbook, or "Data1.csv" .. "Data4.csv" in a folder.
    void M_OutClick();
    void M_Out2Click();
    // Clock records loaded from a workbook (the button shows after the code word).
    void M_InClick();
    // "Clear Obsolete Data": deletes the chosen old rows, then compacts the database.
    void M_ClearClick();

    // The last run's results (none before the first run).
    std::shared_ptr<const RunResults> results() const;
    // Puts results in place as a finished run does (the grids show them).
    void setResults(std::shared_ptr<const RunResults> results);
    // The printed reports and the exports, with their dialogs.
    ReportOutput& output() const { return *m_output; }
    // The hidden punch import and the clean-up of obsolete data.
    ReportImport& importer() const { return *m_import; }
    ReportCleanUp& cleanUp() const { return *m_cleanUp; }

    ReportPunchModel* punchModel() const { return m_punches; }
    // The hidden punch import button M_In (the code word shows it).
    QPushButton* importButton() const { return m_in; }

private:
    void buildControls();

    PageContext& m_ctx;
    QWidget* m_panel;

    QComboBox* m_deptRpt = nullptr;
    QComboBox* m_userRpt = nullptr;
    QDateEdit* m_bDate = nullptr;
    QDateEdit* m_tDate = nullptr;
    QRadioButton* m_rb1 = nullptr;
    QRadioButton* m_rb2 = nullptr;
    QRadioButton* m_rb3 = nullptr;
    QPushButton* m_stat = nullptr;
    QPushButton* m_day = nullptr;
    QPushButton* m_all = nullptr;
    QPushButton* m_out = nullptr;
    QPushButton* m_out2 = nullptr;
    QPushButton* m_in = nullptr;
    RecordGrid* m_grid = nullptr;
    QProgressBar* m_gauge = nullptr;
    QLabel* m_info = nullptr;
    ReportPunchModel* m_punches = nullptr;
    std::unique_ptr<ReportResults> m_results;
    std::unique_ptr<ReportRun> m_run;
    std::unique_ptr<ReportOutput> m_output;
    ReportCleanUp* m_cleanUp = nullptr;
    ReportImport* m_import = nullptr;
};
