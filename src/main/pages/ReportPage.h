#pragma once

#include <QObject>

class FrmMain;
class QWidget;

// The Report page of the main window, built into its panel.
class ReportPage : public QObject
{
    Q_OBJECT
public:
    ReportPage(FrmMain& main, QWidget* panel);

    // The navigation button selected this page.
    void pageSelected();

private:
    FrmMain& m_main;
    QWidget* m_panel;
};
