// A stand-in for the main program in the updater's tests, built twice with two file versions.
// Like the real one it holds the single-instance lock and takes close requests on its local
// socket. "FakeMain.ini" beside it says under [Fake]:
//   Instance = the single-instance name (unique per test)
//   Close    = accept (ends), refuse (stays, as when busy) or silent (never reads the request)
//   Record   = a file that gets "start <version> <pid>" and, per close request, "close <pid>"
// It ends by itself after a minute, so a failed test leaves nothing running.
#include "FileVersion.h"
#include "IniFile.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <unistd.h>

namespace {

void record(const QString& path, const QByteArray& line)
{
    QFile f(path);
    if (f.open(QIODevice::Append))
        f.write(line + "\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath() + "/";
    const IniFile ini = IniFile::load(dir + "FakeMain.ini");
    const QString name = ini.value("Fake", "Instance", QString());
    const QString mode = ini.value("Fake", "Close", "accept");
    const QString recordPath = ini.value("Fake", "Record", dir + "FakeMain.log");
    const QByteArray pid = QByteArray::number(qint64(::getpid()));

    SingleInstance instance(name);
    if (name.isEmpty() || !instance.acquire())
        return 3;
    instance.listen([&] {
        record(recordPath, "close " + pid);
        if (mode == QLatin1String("accept"))
            QCoreApplication::quit();
    });
    record(recordPath, "start " + FileVersionText(QCoreApplication::applicationFilePath()).toLatin1() + " " + pid);

    if (mode == QLatin1String("silent")) {
        QThread::sleep(60); // holds the lock but never looks at its socket
        return 0;
    }
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
