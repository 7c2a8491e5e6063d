/*
 * Hands both requests to Qt; true means the launch was accepted, not that it succeeded.
 */
#include "Desktop.h"

#include <QDesktopServices>
#include <QProcess>

bool SystemDesktop::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool SystemDesktop::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
