// termsim: an emulated terminal for trying the program without hardware. It listens as a
// terminal in server mode and/or connects to the PC as a terminal in client mode.
#include "SimLan.h"
#include "SimRecords.h"
#include "TerminalEmulator.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QMap>

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char** argv)
{
    // Block the stop signals before any thread starts, then wait for them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Emulated fingerprint terminal"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("id"), QStringLiteral("Terminal ID."), QStringLiteral("id"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("model"), QStringLiteral("Model text."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("serial"), QStringLiteral("Serial number text."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("listen"), QStringLiteral("Listen as a server-mode terminal on this port (0: any)."),
                      QStringLiteral("port")});
    parser.addOption({QStringLiteral("listen-address"), QStringLiteral("Address to listen on."),
                      QStringLiteral("address"), QStringLiteral("127.0.0.1")});
    parser.addOption({QStringLiteral("connect"), QStringLiteral("Connect as a client-mode terminal to host:port."),
                      QStringLiteral("host:port")});
    parser.addOption({QStringLiteral("fault"),
                      QStringLiteral("Fault on every reply: garbage, unsolicited, void, badchecksum, wrongcode, "
                                     "nonzeroack, overlong, truncated, stall, disconnect, straystart, "
                                     "shortlength, longlength, fewerrecords, zerocount, emptydata, garbleddata."),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("new-records"),
                      QStringLiteral("Holds this many new punches of today (employees 1 to 20, one a minute from 08:00)."),
                      QStringLiteral("count"), QStringLiteral("0")});
    parser.process(app);

    TerminalState state;
    state.terminalId = parser.value(QStringLiteral("id")).toUInt();
    if (parser.isSet(QStringLiteral("model")))
        state.model = parser.value(QStringLiteral("model")).toLatin1();
    if (parser.isSet(QStringLiteral("serial")))
        state.serial = parser.value(QStringLiteral("serial")).toLatin1();
    TerminalEmulator emulator(state);
    InstallRecordCommands(emulator);
    if (const int count = parser.value(QStringLiteral("new-records")).toInt(); count > 0) {
        const QDate today = QDate::currentDate();
        QVector<QByteArray> punches;
        for (int i = 0; i < count; ++i)
            punches.append(SimClockRecord(1 + i % 20, std::uint32_t(QDate(2000, 1, 2).daysTo(today)) * 86400u +
                                                          8 * 3600u + 60u * std::uint32_t(i), 0));
        emulator.updateState([&](TerminalState& s) { AddSimRecords(s, punches, true); });
    }
    if (parser.isSet(QStringLiteral("fault"))) {
        static const QMap<QString, SimFault> faults {
            {QStringLiteral("garbage"), SimFault::Garbage},       {QStringLiteral("unsolicited"), SimFault::Unsolicited},
            {QStringLiteral("void"), SimFault::VoidFrame},        {QStringLiteral("badchecksum"), SimFault::BadChecksum},
            {QStringLiteral("wrongcode"), SimFault::WrongCode},   {QStringLiteral("nonzeroack"), SimFault::NonZeroAck},
            {QStringLiteral("overlong"), SimFault::OverLong},     {QStringLiteral("truncated"), SimFault::Truncated},
            {QStringLiteral("stall"), SimFault::Stall},           {QStringLiteral("disconnect"), SimFault::Disconnect},
            {QStringLiteral("straystart"), SimFault::StrayStart}, {QStringLiteral("shortlength"), SimFault::ShortLength},
            {QStringLiteral("longlength"), SimFault::LongLength}, {QStringLiteral("fewerrecords"), SimFault::FewerRecords},
            {QStringLiteral("zerocount"), SimFault::ZeroCount},   {QStringLiteral("emptydata"), SimFault::EmptyData},
            {QStringLiteral("garbleddata"), SimFault::GarbledData},
        };
        const QString name = parser.value(QStringLiteral("fault")).toLower();
        if (!faults.contains(name)) {
            std::fprintf(stderr, "termsim: unknown fault %s\n", qPrintable(name));
            return 1;
        }
        emulator.setPersistentFault(faults.value(name));
    }

    SimLanServerTerminal server(emulator);
    if (parser.isSet(QStringLiteral("listen"))) {
        if (!server.listen(std::uint16_t(parser.value(QStringLiteral("listen")).toUInt()),
                           parser.value(QStringLiteral("listen-address")))) {
            std::fprintf(stderr, "termsim: cannot listen\n");
            return 1;
        }
        std::printf("listening %u\n", unsigned(server.port()));
    }
    SimLanClientTerminal client(emulator);
    if (parser.isSet(QStringLiteral("connect"))) {
        const QString target = parser.value(QStringLiteral("connect"));
        const int colon = int(target.lastIndexOf(QLatin1Char(':')));
        if (colon <= 0 || !client.connectTo(target.left(colon), std::uint16_t(target.mid(colon + 1).toUInt()))) {
            std::fprintf(stderr, "termsim: cannot connect to %s\n", qPrintable(target));
            return 1;
        }
        std::printf("connected %s\n", qPrintable(target));
    }
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
}
