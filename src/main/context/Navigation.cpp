#include "Navigation.h"

void Navigation::closePage(int page)
{
    if (page < 0 || page >= PageCount || m_closed[std::size_t(page)])
        return;
    m_closed[std::size_t(page)] = true;
    Q_EMIT pageClosed(page);
}
