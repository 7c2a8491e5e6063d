#pragma once

#include <QObject>

class FrmMain;
class QWidget;

// The Abnormal page of the main window, built into its panel.
class AbnormalPage : public QObject
{
    Q_OBJECT
public:
    AbnormalPage(FrmMain& main, QWidget* panel);

    // The navigation button selected this page.
    void pageSelected();

private:
    FrmMain& m_main;
    QWidget* m_panel;
};
