#include "ReportPage.h"

#include "FrmMain.h"

#include <QWidget>

ReportPage::ReportPage(FrmMain& main, QWidget* panel) : QObject(panel), m_main(main), m_panel(panel) {}

void ReportPage::pageSelected() {}
