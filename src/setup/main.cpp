// The installer: copies an edition of the program from its media (the folder of this program)
// into a folder the user chooses, writes the chosen language, makes the shortcuts and may start
// the installed program.
#include "AppFolders.h"
#include "Desktop.h"
#include "FixedDrives.h"
#include "FrmSet1.h"
#include "SetupConfig.h"
#include "SpecialFolders.h"
#include "WidgetPrompts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString appDir = ProgramFolder();
    // The program title, as the media names it.
    const std::optional<SetupConfig> config = ReadSetupConfig(appDir);
    QApplication::setApplicationName(config ? config->name : SetupConfig().name);
    QApplication::setQuitOnLastWindowClosed(true);

    WidgetPrompts prompts;
    SystemDesktop desktop;
    StandardSpecialFolders folders;
    SystemDriveList drives;
    SetupServices services;
    services.appDir = appDir;
    services.prompts = &prompts;
    services.desktop = &desktop;
    services.folders = &folders;
    services.drives = &drives;

    FrmSet1 window(services);
    prompts.setParent(&window);
    if (!window.FormCreate())
        return 0;
    window.show();
    return app.exec();
}
