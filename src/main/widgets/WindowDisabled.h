#pragma once

#include <QPointer>
#include <QWidget>

// Disables a window for the length of a scope (a loop that lets events through must not take
// clicks meanwhile) and enables it again on every way out.
class WindowDisabled
{
public:
    explicit WindowDisabled(QWidget* window) : m_window(window)
    {
        if (m_window)
            m_window->setEnabled(false);
    }
    ~WindowDisabled()
    {
        if (m_window)
            m_window->setEnabled(true);
    }
    WindowDisabled(const WindowDisabled&) = delete;
    WindowDisabled& operator=(const WindowDisabled&) = delete;

private:
    QPointer<QWidget> m_window;
};
