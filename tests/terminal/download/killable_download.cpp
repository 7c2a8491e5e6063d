// A record download on its own, for the test that kills it part-way: the new records of the
// server-mode terminal at 127.0.0.1:<port> into <folder>Chronex.db.
//   killable_download <folder> <port> <terminal id>
#include "Clock.h"
#include "CommLog.h"
#include "Database.h"
#include "RecordDownload.h"
#include "RecordStore.h"
#include "TerminalLink.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    Database db(QStringLiteral("killable"));
    if (!db.open(QString(), folder))
        return 3;
    CommLog log(folder, SystemClock::instance());
    TerminalLinkSettings settings;
    settings.lanPort = std::uint16_t(QByteArray(argv[2]).toUInt());
    TerminalLink link(log, nullptr, nullptr, settings);
    link.CurrentTerminal.TerminalId = QByteArray(argv[3]).toLongLong();
    link.CurrentTerminal.LinkMode = lmLanServer;
    link.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");
    if (!link.OpenTerminal())
        return 4;
    RecordStore store(db.connection());
    DownloadContext context;
    context.store = &store;
    return ReadNewRecords(link, std::uint64_t(link.CurrentTerminal.TerminalId), context) ? 0 : 1;
}
