#include "ReportRun.h"

#include "BusyCursor.h"
#include "EmployeeChoices.h"
#include "EmployeeListModel.h"
#include "LeaveTypeList.h"
#include "PageContext.h"
#include "ReportResults.h"
#include "StatInputLoader.h"
#include "StatTexts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

void ReportRun::M_StatClick()
{
    const QDate first = m_page.bDate->date();
    const QDate last = m_page.tDate->date();
    if (first > last)
        return;
    m_page.stat->setEnabled(false);

    StatRunRequest request;
    request.FirstDay = first;
    request.LastDay = last;
    if (m_page.userRpt->currentIndex() > 0)
        request.Userid = EmployeeChoices::entryUserId(m_page.userRpt->currentText());
    else if (m_page.deptRpt->currentIndex() > 0)
        request.Deptid = m_ctx.FCurrentDeptId;

    // The rules in force when the run starts: those of the first show or of the last Save.
    StatRunInput settings;
    settings.Rules = m_ctx.SysParams;
    FinishRules(settings.Rules);
    settings.WeekDayNames = StatTexts::weekDayNames(m_ctx.texts().file());
    // The names the leave page's type list shows.
    settings.LeaveTypes = m_ctx.leaveTypes().names();
    settings.DateFmt = m_ctx.dateFmt();
    StatRunOutcome outcome;
    {
        BusyCursor busy;
        outcome = RunStatisticsOnDatabase(m_ctx.db(), request, settings, [this](int index, int count, const StatEmployee& e) {
            m_page.gauge->setMaximum(count);
            m_page.gauge->setValue(index);
            m_page.info->setText(QString::number(e.Userid) + u'(' + e.Name + u')');
            // Repaints go through; input waits until the run is over.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    m_page.info->clear();

    auto results = std::make_shared<RunResults>();
    results->firstDay = first;
    results->lastDay = last;
    switch (outcome.status) {
    case StatRunOutcome::Status::Done:
        results->tables = std::move(outcome.result);
        m_page.gauge->setValue(m_page.gauge->maximum());
        m_results.setResults(results);
        m_page.stat->setEnabled(true);
        for (QPushButton* b : m_page.outputs)
            b->setEnabled(true);
        m_ctx.employees().close();
        return;
    case StatRunOutcome::Status::NoEmployees:
        m_results.setResults(results); // the emptied tables stay empty
        m_page.stat->setEnabled(true);
        m_ctx.notice(StatTexts::noUser(m_ctx.texts().file()));
        return;
    case StatRunOutcome::Status::ReversedPeriod:
        m_page.stat->setEnabled(true);
        return;
    case StatRunOutcome::Status::DatabaseError:
        m_results.setResults(results);
        m_page.stat->setEnabled(true);
        m_ctx.notice(outcome.error, Prompts::Icon::Stop);
        return;
    }
}
