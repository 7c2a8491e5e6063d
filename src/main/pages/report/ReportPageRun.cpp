// The statistics run of the report page.
#include "pages/ReportPage.h"

#include "BusyCursor.h"
#include "EmployeeChoices.h"
#include "FrmMain.h"
#include "LeaveStep.h"
#include "StatInputLoader.h"
#include "StatTexts.h"
#include "pages/EmployeePage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

QStringList ReportPage::leaveTypes() const
{
    // The leave page's type list names the classes; without it the built-in names do.
    if (auto* types = m_main.findChild<QComboBox*>(QStringLiteral("L_Type")); types && types->count() > 0) {
        QStringList out;
        for (int i = 0; i < types->count(); ++i)
            out << types->itemText(i);
        return out;
    }
    return DefaultLeaveTypes();
}

void ReportPage::M_StatClick()
{
    const QDate first = m_bDate->date();
    const QDate last = m_tDate->date();
    if (first > last)
        return;
    m_stat->setEnabled(false);

    StatRunRequest request;
    request.FirstDay = first;
    request.LastDay = last;
    if (m_userRpt->currentIndex() > 0)
        request.Userid = EmployeeChoices::entryUserId(m_userRpt->currentText());
    else if (m_deptRpt->currentIndex() > 0)
        request.Deptid = m_main.FCurrentDeptId;

    // The rules in force when the run starts: those of the first show or of the last Save.
    StatRunInput settings;
    settings.Rules = m_main.SysParams;
    FinishRules(settings.Rules);
    settings.WeekDayNames = StatTexts::weekDayNames(m_main.language());
    settings.LeaveTypes = leaveTypes();
    settings.DateFmt = dateFmt();
    StatRunOutcome outcome;
    {
        BusyCursor busy;
        outcome = RunStatisticsOnDatabase(m_main.db(), request, settings, [this](int index, int count, const StatEmployee& e) {
            m_gauge->setMaximum(count);
            m_gauge->setValue(index);
            m_info->setText(QString::number(e.Userid) + u'(' + e.Name + u')');
            // Repaints go through; input waits until the run is over.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    m_info->clear();

    auto results = std::make_shared<RunResults>();
    results->firstDay = first;
    results->lastDay = last;
    switch (outcome.status) {
    case StatRunOutcome::Status::Done:
        results->tables = std::move(outcome.result);
        m_gauge->setValue(m_gauge->maximum());
        setResults(results);
        for (QPushButton* b : {m_stat, m_day, m_all, m_out, m_out2})
            b->setEnabled(true);
        if (EmployeePage* employees = m_main.employeePage())
            employees->ResetEmployeeQuery();
        return;
    case StatRunOutcome::Status::NoEmployees:
        setResults(results); // the emptied tables stay empty
        m_stat->setEnabled(true);
        m_main.notice(StatTexts::noUser(m_main.language()));
        return;
    case StatRunOutcome::Status::ReversedPeriod:
        m_stat->setEnabled(true);
        return;
    case StatRunOutcome::Status::DatabaseError:
        setResults(results);
        m_stat->setEnabled(true);
        m_main.notice(outcome.error, Prompts::Icon::Stop);
        return;
    }
}
