#include "EmployeePage.h"

#include "FrmMain.h"

#include <QWidget>

EmployeePage::EmployeePage(FrmMain& main, QWidget* panel) : QObject(panel), m_main(main), m_panel(panel) {}

void EmployeePage::pageSelected() {}
