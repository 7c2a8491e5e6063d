#pragma once

#include <QObject>

#include <array>

// The six pages of the main window as the pages see them: which one is shown, a request for
// another, and the pages the employee limit closed. The window carries requests out and
// reports each page it shows; pages never reach the window itself.
class Navigation : public QObject
{
    Q_OBJECT
public:
    enum Page { Home = 0, Employee, Clock, Abnormal, Report, Setting, PageCount };

    using QObject::QObject;

    // The page shown, -1 for none.
    int shownPage() const { return m_shown; }
    bool isShown(int page) const { return m_shown == page; }
    // The window, whenever it selects a page (any value outside the pages: none).
    void setShownPage(int page) { m_shown = page >= 0 && page < PageCount ? page : -1; }

    // As the page's navigation button does (the page is selected and refreshed).
    void openPage(int page) { Q_EMIT openRequested(page); }
    // The page is selected alone, nothing refreshed.
    void selectPage(int page) { Q_EMIT selectRequested(page); }

    // The navigation buttons of these pages stay off until the program ends.
    void closePage(int page);
    bool isClosed(int page) const { return page >= 0 && page < PageCount && m_closed[std::size_t(page)]; }

Q_SIGNALS:
    void openRequested(int page);
    void selectRequested(int page);
    void pageClosed(int page);

private:
    int m_shown = -1;
    std::array<bool, PageCount> m_closed{};
};
