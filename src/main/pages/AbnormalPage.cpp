#include "AbnormalPage.h"

#include "FrmMain.h"

#include <QWidget>

AbnormalPage::AbnormalPage(FrmMain& main, QWidget* panel) : QObject(panel), m_main(main), m_panel(panel) {}

void AbnormalPage::pageSelected() {}
