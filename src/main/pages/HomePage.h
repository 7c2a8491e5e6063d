#pragma once

#include <QObject>

#include <array>

class PageContext;
class QLabel;
class QWidget;

// The Home page of the main window: the banner with the digit clock and the shortcut buttons to
// four pages; it also writes the window's welcome line.
class HomePage : public QObject
{
    Q_OBJECT
public:
    HomePage(PageContext& context, QWidget* panel);

    // The navigation button selected this page.
    void pageSelected();

    // Welcome line and clock; every second while the program runs.
    void UpdateWelcomeBanner();

private:
    void buildPage();

    PageContext& m_ctx;
    QWidget* m_panel;
    std::array<QLabel*, 7> m_time{};
};
