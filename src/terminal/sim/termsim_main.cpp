// termsim: an emulated terminal for trying the program without hardware. It listens as a
// terminal in server mode and/or connects to the PC as a terminal in client mode.
#include "SimLan.h"
#include "SimRecords.h"
#include "SimUsers.h"
#include "TerminalEmulator.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QMap>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {

// The users, wide names, refusals and reply faults of the command line; false (with a message)
// for a value that makes no sense.
bool ConfigureSimUsers(TerminalEmulator& emulator, const QCommandLineParser& parser,
                       const QMap<QString, SimFault>& faults)
{
    const auto bad = [](const QString& option, const QString& value) {
        std::fprintf(stderr, "termsim: bad --%s %s\n", qPrintable(option), qPrintable(value));
        return false;
    };
    SimUserFaults userFaults;
    for (const QString& id : parser.value(QStringLiteral("refuse-users")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        userFaults.refusedUsers.insert(id.toULongLong(&ok));
        if (!ok)
            return bad(QStringLiteral("refuse-users"), id);
    }
    for (const QString& pair :
         parser.value(QStringLiteral("refuse-templates")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char(':'));
        bool idOk = false, fingerOk = false;
        if (parts.size() != 2)
            return bad(QStringLiteral("refuse-templates"), pair);
        userFaults.refusedTemplates.insert({parts.at(0).toULongLong(&idOk), parts.at(1).toInt(&fingerOk)});
        if (!idOk || !fingerOk)
            return bad(QStringLiteral("refuse-templates"), pair);
    }
    for (const QString& entry : parser.values(QStringLiteral("reply-fault"))) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        bool commandOk = false, nthOk = false;
        if (parts.size() != 3 || !faults.contains(parts.at(2).toLower()))
            return bad(QStringLiteral("reply-fault"), entry);
        const uint command = parts.at(0).toUInt(&commandOk, 0);
        const int nth = parts.at(1).toInt(&nthOk);
        if (!commandOk || command > 0xFF || !nthOk || nth < 1)
            return bad(QStringLiteral("reply-fault"), entry);
        userFaults.replyFaults.append({std::uint8_t(command), nth, faults.value(parts.at(2).toLower())});
    }
    const int users = parser.value(QStringLiteral("users")).toInt();
    const bool wide = parser.isSet(QStringLiteral("wide"));
    emulator.updateState([&](TerminalState& s) {
        if (wide)
            s.deviceInfo = QByteArray("V2.05", 5) + QByteArray(11, '\0');
        for (int id = 1; id <= users; ++id)
            AddSimUser(s, SimUser {std::uint64_t(id), QStringLiteral("User%1").arg(id)}, 3);
        s.userFaults = userFaults;
    });
    return true;
}

} // namespace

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
    parser.addOption({QStringLiteral("users"),
                      QStringLiteral("Holds this many users (IDs 1 to count, named User<ID>) with fingers 1 and 2 enrolled."),
                      QStringLiteral("count"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("wide"), QStringLiteral("Keeps wide names (firmware V2.05).")});
    parser.addOption({QStringLiteral("refuse-users"), QStringLiteral("Refuses the writes of these user IDs (comma-separated)."),
                      QStringLiteral("ids")});
    parser.addOption({QStringLiteral("refuse-templates"),
                      QStringLiteral("Refuses these templates, as ID:finger pairs (comma-separated)."),
                      QStringLiteral("pairs")});
    parser.addOption({QStringLiteral("reply-fault"),
                      QStringLiteral("Spoils the nth reply to a user or template command: command:nth:fault, the command "
                                     "as 0x72, 0x73, 0x44, 0x45 or 0x4C, the fault a name of --fault."),
                      QStringLiteral("command:nth:fault")});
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
    if (parser.isSet(QStringLiteral("fault"))) {
        const QString name = parser.value(QStringLiteral("fault")).toLower();
        if (!faults.contains(name)) {
            std::fprintf(stderr, "termsim: unknown fault %s\n", qPrintable(name));
            return 1;
        }
        emulator.setPersistentFault(faults.value(name));
    }

    InstallUserCommands(emulator);
    if (!ConfigureSimUsers(emulator, parser, faults))
        return 1;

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
