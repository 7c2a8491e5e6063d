#include "HomePage.h"

#include "FrmMain.h"

#include <QWidget>

HomePage::HomePage(FrmMain& main, QWidget* panel) : QObject(panel), m_main(main), m_panel(panel) {}

void HomePage::pageSelected() {}
