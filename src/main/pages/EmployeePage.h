#pragma once

#include <QObject>

class FrmMain;
class QWidget;

// The Employee page of the main window, built into its panel.
class EmployeePage : public QObject
{
    Q_OBJECT
public:
    EmployeePage(FrmMain& main, QWidget* panel);

    // The navigation button selected this page.
    void pageSelected();

private:
    FrmMain& m_main;
    QWidget* m_panel;
};
