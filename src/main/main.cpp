// The program entry: one copy per user, the database connection, then the main window, which stays
// hidden until the start-up (database, login) has succeeded.
#include "AppFolders.h"
#include "Clock.h"
#include "Database.h"
#include "Desktop.h"
#include "FrmMain.h"
#include "MainServices.h"
#include "SingleInstance.h"
#include "WidgetPrompts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    SingleInstance instance(QStringLiteral("Dactyra_2011-08"));
    if (!instance.acquire())
        return 0; // another copy runs under this user: end at once, without a message

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Chronex"));
    QApplication::setQuitOnLastWindowClosed(true);

    WidgetPrompts prompts;
    SystemDesktop desktop;
    MainServices services;
    services.appDir = ProgramFolder();
    services.prompts = &prompts;
    services.clock = &SystemClock::instance();
    services.desktop = &desktop;

    Database database;
    FrmMain frmMain(services, database);
    prompts.setParent(&frmMain);
    switch (frmMain.FormCreate()) {
    case FrmMain::StartUp::Ready:
        break;
    case FrmMain::StartUp::LoginCancelled:
        return 0; // the user chose not to log in
    case FrmMain::StartUp::Failed:
        return 1; // the notice said why
    }

    // A close request from the updater takes the close box's way (refused while the first show
    // loads or a busy operation runs, then the exit question).
    instance.listen([&frmMain] { frmMain.close(); });
    frmMain.show();
    return app.exec();
}
