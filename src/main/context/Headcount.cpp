#include "Headcount.h"

#include "Clock.h"
#include "Employees.h"
#include "Navigation.h"
#include "PageContext.h"
#include "StatusLine.h"

bool Headcount::CheckEmployeeLimit()
{
    const int count = Employees(m_ctx.db(), m_ctx.appDir()).count();
    if (count < 0)
        return false;
    m_ctx.status().setEmployeeCount(count);
    if (count > MaxEmployees) {
        m_ctx.notice(m_ctx.texts().resourceText("Overflow", "Employee over the limit."), Prompts::Icon::Stop);
        for (int page : {Navigation::Clock, Navigation::Abnormal, Navigation::Report})
            m_ctx.navigation().closePage(page);
    }
    return true;
}

bool Headcount::CountPassedToday()
{
    const int count = Employees(m_ctx.db(), m_ctx.appDir()).countPassedOn(m_ctx.clock().today());
    if (count < 0)
        return false;
    m_ctx.status().setPassedToday(count);
    return true;
}
