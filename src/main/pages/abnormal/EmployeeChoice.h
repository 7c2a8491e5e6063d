#pragma once

#include "EmployeeFilter.h"

#include <QList>

#include <optional>

class PageContext;
class QComboBox;

// The department and employee selectors of the Abnormal page as its panels read them: which
// employees a list shows, and for whom an entry is made.
class EmployeeChoice
{
public:
    EmployeeChoice(PageContext& context, QComboBox* dept, QComboBox* user)
        : m_ctx(context), m_dept(dept), m_user(user)
    {
    }

    EmployeeFilter filter() const;
    // The employee chosen; none while "All" is.
    std::optional<int> chosenEmployee() const;
    // The employee IDs of every entry of the employee selector after "All".
    QList<int> listedEmployees() const;
    // Asks before an entry for every listed employee; false for Cancel.
    bool confirmAllEmployees() const;

private:
    PageContext& m_ctx;
    QComboBox* m_dept;
    QComboBox* m_user;
};
