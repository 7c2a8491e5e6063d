#pragma once

#include "ResultTables.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class FrmMain;
class MemTableModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPrinter;
class QPrintPreviewDialog;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;
class RecordGrid;
struct ReportLayout;
class ReportPunchModel;

// The Report page of the main window: the department, employee and period of the statistics
// run, the period's punch list, the run itself, the two printed reports over the last run's
// results and their export to a workbook or to CSV files.
class ReportPage : public QObject
{
    Q_OBJECT
public:
    ReportPage(FrmMain& main, QWidget* panel);
    ~ReportPage() override;

    // The navigation button selected this page.
    void pageSelected();
    // First show: both period dates today, in the display date format.
    void FormShowDefaults();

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
    std::shared_ptr<const RunResults> results() const { return m_results; }
    // Puts results in place as a finished run does (the grids show them).
    void setResults(std::shared_ptr<const RunResults> results);

    ReportPunchModel* punchModel() const { return m_punches; }

    // Dialogs, replaceable by tests. Each returns an empty text when cancelled.
    std::function<QString(const QString& filter)> chooseWorkbookFile;
    std::function<QString(const QString& caption, const QString& startFolder)> chooseCsvFolder;
    std::function<QString()> choosePdfFile;
    std::function<QString(const QString& filter)> chooseImportFile;
    // Runs the preview window to its end; empty: shown modally.
    std::function<void(QPrintPreviewDialog&)> runPreview;

private:
    void buildControls();
    void buildCleanUpGroup();
    // Every list that shows data, after the compaction opened the database again.
    void reopenListsAfterCompaction();
    void showPreview(ReportLayout layout);
    QStringList leaveTypes() const;
    QStringList gridTitles(int table) const;
    QString dateFmt() const;
    QString text(const QString& section, const QString& key, const QString& defaultText) const;

    FrmMain& m_main;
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
    QDateEdit* m_cDate = nullptr;
    QCheckBox* m_cbAtt = nullptr;
    QCheckBox* m_cbLeave = nullptr;
    QPushButton* m_clear = nullptr;
    RecordGrid* m_grid = nullptr;
    QProgressBar* m_gauge = nullptr;
    QLabel* m_info = nullptr;
    ReportPunchModel* m_punches = nullptr;
    std::array<QTableView*, ResultTables::kTableCount> m_resultGrids{};
    std::array<MemTableModel*, ResultTables::kTableCount> m_resultModels{};

    std::shared_ptr<const RunResults> m_results;
    std::unique_ptr<QPrinter> m_printer;
};
