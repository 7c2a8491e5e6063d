#include "SettingPage.h"

#include "FrmMain.h"

#include <QWidget>

SettingPage::SettingPage(FrmMain& main, QWidget* panel) : QObject(panel), m_main(main), m_panel(panel) {}

void SettingPage::pageSelected() {}
