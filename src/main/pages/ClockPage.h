#pragma once

#include <QObject>

class FrmMain;
class QWidget;

// The Clock page of the main window, built into its panel.
class ClockPage : public QObject
{
    Q_OBJECT
public:
    ClockPage(FrmMain& main, QWidget* panel);

    // The navigation button selected this page.
    void pageSelected();

private:
    FrmMain& m_main;
    QWidget* m_panel;
};
