#pragma once

#include <QObject>

class FrmMain;
class QWidget;

// The Home page of the main window, built into its panel.
class HomePage : public QObject
{
    Q_OBJECT
public:
    HomePage(FrmMain& main, QWidget* panel);

    // The navigation button selected this page.
    void pageSelected();

private:
    FrmMain& m_main;
    QWidget* m_panel;
};
