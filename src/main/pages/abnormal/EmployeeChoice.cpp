#include "EmployeeChoice.h"

#include "EmployeeChoices.h"
#include "PageContext.h"
#include "SafeFormat.h"

#include <QComboBox>

EmployeeFilter EmployeeChoice::filter() const
{
    return EmployeeFilter::fromSelectors(m_user->currentIndex(), m_user->currentText(), m_dept->currentIndex(),
                                         m_dept->currentText());
}

std::optional<int> EmployeeChoice::chosenEmployee() const
{
    if (m_user->currentIndex() <= 0)
        return std::nullopt;
    return EmployeeChoices::entryUserId(m_user->currentText());
}

QList<int> EmployeeChoice::listedEmployees() const
{
    QList<int> ids;
    for (int i = 1; i < m_user->count(); ++i)
        ids << EmployeeChoices::entryUserId(m_user->itemText(i));
    return ids;
}

bool EmployeeChoice::confirmAllEmployees() const
{
    const QString pattern =
        m_ctx.texts().resourceText("AbnormalInfo", "You have selected all the employees in \"%s\",\r\nAre you sure to continue?");
    return m_ctx.question(SafeFormat(pattern, {m_dept->currentText()}));
}
