#include "ClockPage.h"

#include "FrmMain.h"

#include <QWidget>

ClockPage::ClockPage(FrmMain& main, QWidget* panel) : QObject(panel), m_main(main), m_panel(panel) {}

void ClockPage::pageSelected() {}
