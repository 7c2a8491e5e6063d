#pragma once

#include <QObject>

class FrmMain;
class QWidget;

// The Setting page of the main window, built into its panel.
class SettingPage : public QObject
{
    Q_OBJECT
public:
    SettingPage(FrmMain& main, QWidget* panel);

    // The navigation button selected this page.
    void pageSelected();

private:
    FrmMain& m_main;
    QWidget* m_panel;
};
