/*
 * Runs one restore and one backup over USB and over both LAN directions, each with narrow and wide
 * names. openLink starts the far side that the link mode needs and then opens the terminal link.
 * The test fills the fixture's database and template folder from kPeople, sends them to the
 * emulated terminal, and reads the terminal back into a second set of stores. The result is
 * compared with kPeople and with the fixture's own template files.
 */
#include "TransferFixture.h"

#include "EmployeeBackup.h"
#include "EmployeeRestore.h"
#include "PeerServer.h"
#include "SimLan.h"

#include <QDir>
#include <QElapsedTimer>

#include <thread>

namespace {

// In fingers, bit 0 stands for finger 1 and bit 1 for finger 2, so 3 means both, 2 only the second
// and 0 no template at all.
struct Person {
    qint64 id;
    const char* name;
    const char* pwd;
    const char* card;
    int mgFlag;
    int fingers;
};

// The rows sit on the edges of what a user record can carry: a 15-digit password, the 20-bit
// maximum 1048575, the highest card 4294967294, the highest id 2147483647, and empty names,
// passwords and cards.
const Person kPeople[] = {
    {1, "Ann", "0042", "123456", 1, 3},   {2, "Zoë Müller", "", "", 0, 1}, {3, "Bob", "000000000000001", "4294967294", 0, 2},
    {4, "", "7", "", 0, 0},               {17, "Ünal", "1048575", "16777216", 1, 3},
    {2147483647, "Last", "", "1", 0, 1},
};

struct LinkCase {
    int mode;
    bool wide;
};

} // namespace

// Restores employees and templates to an emulated terminal over one link, then backs them up
// into an empty database and an empty template folder: the same employees and template bytes
// come back.
class TransferLinkTest : public TransferFixture, public ::testing::WithParamInterface<LinkCase>
{
protected:
    // Runs after every mode, so it also stops the helpers that the current case never started.
    void TearDown() override
    {
        clientTerminal.disconnect();
        server.stop();
        serverTerminal.stop();
    }

    // USB needs no preparation and goes straight to OpenTerminal. The LAN modes return false as
    // soon as their listener or connection cannot be set up.
    bool openLink(TerminalLink& lan)
    {
        const int mode = GetParam().mode;
        lan.CurrentTerminal.TerminalId = 12;
        lan.CurrentTerminal.LinkMode = mode;
        lan.CurrentTerminal.WideNames = GetParam().wide;
        // Here the terminal listens and the link connects to it. The port is known only after
        // listen(), so the settings are filled in afterwards, but before the link is opened.
        if (mode == lmLanServer) {
            if (!serverTerminal.listen())
                return false;
            TerminalLinkSettings s = FastLinkSettings();
            s.lanPort = serverTerminal.port();
            lan.setSettings(s);
            lan.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");
        } else if (mode == lmLanClient) {
            PeerServer::Settings s;
            // Port 0 lets the system pick a free port, which connectTo then gets from
            // server.port().
            s.port = 0;
            s.listenAddress = QStringLiteral("127.0.0.1");
            if (!server.start(s))
                return false;
            server.setRegistry({{"1", "12"}});
            if (!clientTerminal.connectTo(QStringLiteral("127.0.0.1"), server.port()))
                return false;
            QElapsedTimer t;
            t.start();
            // The peer can become known to the server some time after connectTo returns, so this
            // polls for up to three seconds. A time-out is not reported here; the result of
            // OpenTerminal decides.
            while (!server.findPeer(QStringLiteral("12")) && t.elapsed() < 3000)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return lan.OpenTerminal();
    }

    SimLanServerTerminal serverTerminal {emulator};
    SimLanClientTerminal clientTerminal {emulator};
    PeerServer server {clock, log};
};

TEST_P(TransferLinkTest, RestoreThenBackupGivesBackTheSameEmployeesAndTemplates)
{
    // The id must match the 12 in openLink, in the registry and in the restore and backup calls.
    emulator.updateState([](TerminalState& s) { s.terminalId = 12; });
    setWide(GetParam().wide);
    for (const Person& p : kPeople) {
        addEmployee(p.id, QString::fromUtf8(p.name), QString::fromLatin1(p.pwd), QString::fromLatin1(p.card), p.mgFlag);
        // The first SimTemplate argument differs for each person and finger: id 1 gives 4 and 5,
        // id 2 gives 7 for finger 1. A template stored under the wrong owner would therefore show
        // up.
        for (int finger = 1; finger <= 2; ++finger)
            if (p.fingers & (1 << (finger - 1)))
                writeTemplateFile(p.id, finger, SimTemplate(std::uint64_t(p.id * 3 + finger), finger));
    }
    TerminalLink lan(log, &drives, &server, FastLinkSettings());
    ASSERT_TRUE(openLink(lan));
    ASSERT_TRUE(RestoreEmployees(lan, 12, context));
    EXPECT_EQ(lines.last(), stamp("Data restoration complete!"));

    // Back up into an empty database and an empty program folder.
    TempAppDir other;
    ASSERT_TRUE(Database::createBlankSqlite(other.file("Chronex.db")));
    Database otherDb(QStringLiteral("transfer-other"));
    ASSERT_TRUE(otherDb.open(QString(), other.path()));
    SqlTerminalEmployees otherEmployees(otherDb.connection());
    TemplateFolder otherTemplates(other.path());
    // Only the two stores are replaced; the rest of the context is the one the restore used.
    TransferContext backup = context;
    backup.employees = &otherEmployees;
    backup.templates = &otherTemplates;
    ASSERT_TRUE(BackupEmployees(lan, 12, backup));
    EXPECT_EQ(lines.last(), stamp("Backup complete!"));
    lan.CloseTerminal();

    for (const Person& p : kPeople) {
        SCOPED_TRACE(p.id);
        const std::optional<TerminalEmployee> e = otherEmployees.find(p.id);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->name, QString::fromUtf8(p.name));
        EXPECT_EQ(e->pwd, QString::fromLatin1(p.pwd));
        EXPECT_EQ(e->cardnum, QString::fromLatin1(p.card));
        EXPECT_EQ(e->mgFlag, p.mgFlag);
        for (int finger = 1; finger <= 2; ++finger) {
            QByteArray back;
            const bool has = otherTemplates.read(std::uint64_t(p.id), finger, back);
            // Absence is checked too: Bob's mask is 2, so finger 1 must not come back.
            EXPECT_EQ(has, (p.fingers & (1 << (finger - 1))) != 0) << finger;
            if (has) {
                EXPECT_EQ(back, templateFile(p.id, finger)) << finger;
            }
        }
    }
    // The loop looks only for expected people and fingers, so the count and the file lists catch
    // surplus rows and files.
    EXPECT_EQ(otherEmployees.count(), int(std::size(kPeople)));
    EXPECT_EQ(QDir(other.file("Template")).entryList(QDir::Files),
              QDir(dir.file("Template")).entryList(QDir::Files));
}

INSTANTIATE_TEST_SUITE_P(Links, TransferLinkTest,
                         ::testing::Values(LinkCase {lmUsb, false}, LinkCase {lmUsb, true}, LinkCase {lmLanServer, false},
                                           LinkCase {lmLanServer, true}, LinkCase {lmLanClient, false},
                                           LinkCase {lmLanClient, true}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             // The suffix must be unique and alphanumeric for GoogleTest, for
                             // example UsbWide or LanClientNarrow.
                             const char* mode = info.param.mode == lmUsb         ? "Usb"
                                                : info.param.mode == lmLanServer ? "LanServer"
                                                                                 : "LanClient";
                             return std::string(mode) + (info.param.wide ? "Wide" : "Narrow");
                         });
