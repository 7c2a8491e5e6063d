// The online updater's entry: one copy per user, then its window.
#include "AppFolders.h"
#include "Desktop.h"
#include "FrmUpdate.h"
#include "SingleInstance.h"
#include "UpdateSignature.h"

#include <QApplication>

int main(int argc, char** argv)
{
    SingleInstance instance(QStringLiteral("ChronexUpdate_2010-07-20"));
    if (!instance.acquire())
        return 0; // an updater already runs under this user: end without a message

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Update"));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8("考勤管理系统在线升级"));

    SystemDesktop desktop;
    UpdateServices services;
    services.appDir = ProgramFolder();
    services.desktop = &desktop;
    services.publicKey = DecodeHex(QStringLiteral(CHRONEX_UPDATE_PUBLIC_KEY), kPublicKeySize);

    FrmUpdate window(services);
    window.FormCreate();
    window.show();
    return app.exec();
}
