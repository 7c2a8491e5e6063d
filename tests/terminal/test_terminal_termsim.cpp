/*
 * Runs the termsim program as a child process and talks to it over loopback in both directions:
 * the link dials a listening termsim, or termsim dials a PeerServer that the link shares. The
 * first line termsim prints tells the test that it is ready and, when it listens, on which port.
 * Options on its command line set the users it holds and the faults it shows. The last test stands
 * apart and checks drive discovery on a temporary directory tree.
 */
#include "PeerServer.h"
#include "SgIoDevice.h"
#include "TerminalTestSupport.h"
#include "TransferCommands.h"

#include <QElapsedTimer>
#include <QProcess>

#include <thread>

using namespace TerminalFrame;

// The termsim program, started and stopped by its process id as the scripts use it.
class TermsimProgramTest : public LinkFixture
{
protected:
    void TearDown() override
    {
        // Skipped when the program has already ended, as after the test that terminates it itself.
        // Otherwise it must exit within three seconds of being asked to.
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            EXPECT_TRUE(process.waitForFinished(3000));
        }
    }
    // Starts termsim and returns its first line of output.
    QByteArray start(const QStringList& args)
    {
        process.start(QStringLiteral(CHRONEX_APP_DIR "/termsim"), args);
        if (!process.waitForStarted(3000))
            return {};
        QElapsedTimer timer;
        timer.start();
        // Output may arrive in pieces, so this waits for a whole line, in steps of 100 ms for
        // about five seconds. A program that fails to start, or prints nothing, gives an empty
        // result, which the callers' startsWith checks turn into a failure.
        while (!process.canReadLine() && timer.elapsed() < 5000)
            process.waitForReadyRead(100);
        return process.readLine().trimmed();
    }
    QProcess process;
};

TEST_F(TermsimProgramTest, ServesAsAServerModeTerminal)
{
    const QByteArray line = start({"--listen", "0", "--id", "21", "--model", "SIM-1"});
    ASSERT_TRUE(line.startsWith("listening ")) << line.constData();
    TerminalLinkSettings settings = FastLinkSettings();
    // "listening " is ten characters long, so the port starts at index 10: "listening 40123" gives
    // 40123. It has to be in the settings before the link is built from them.
    settings.lanPort = std::uint16_t(line.mid(10).toUInt());
    TerminalLink link(log, nullptr, nullptr, settings);
    link.CurrentTerminal.TerminalId = 21;
    link.CurrentTerminal.LinkMode = lmLanServer;
    link.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");
    ASSERT_TRUE(link.OpenTerminal());
    QByteArray model;
    ASSERT_TRUE(readModel(link, &model));
    EXPECT_EQ(model, QByteArray("SIM-1"));
}

TEST_F(TermsimProgramTest, InjectsAFaultOnEveryReply)
{
    const QByteArray line = start({"--listen", "0", "--fault", "wrongcode"});
    ASSERT_TRUE(line.startsWith("listening ")) << line.constData();
    TerminalLinkSettings settings = FastLinkSettings();
    settings.lanPort = std::uint16_t(line.mid(10).toUInt());
    TerminalLink link(log, nullptr, nullptr, settings);
    link.CurrentTerminal.LinkMode = lmLanServer;
    link.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");
    ASSERT_TRUE(link.OpenTerminal());
    // Two failures in a row show that --fault stays in force, unlike injectFault in the other
    // tests, which is spent on one exchange.
    EXPECT_FALSE(readModel(link));
    EXPECT_FALSE(readModel(link));
}

TEST_F(TermsimProgramTest, ConnectsAsAClientModeTerminal)
{
    PeerServer server(clock, log);
    PeerServer::Settings s;
    s.port = 0;
    s.listenAddress = QStringLiteral("127.0.0.1");
    ASSERT_TRUE(server.start(s));
    server.setRegistry({{"1", "22"}});
    const QByteArray line = start({"--connect", QStringLiteral("127.0.0.1:%1").arg(server.port()), "--id", "22"});
    ASSERT_TRUE(line.startsWith("connected")) << line.constData();
    QElapsedTimer timer;
    timer.start();
    // "connected" can be printed before the server has handled the ID answer, so the open has to
    // wait until terminal 22 is bound.
    while (!server.findPeer(QStringLiteral("22")) && timer.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    TerminalLink link(log, nullptr, &server, FastLinkSettings());
    link.CurrentTerminal.TerminalId = 22;
    link.CurrentTerminal.LinkMode = lmLanClient;
    ASSERT_TRUE(link.OpenTerminal());
    EXPECT_TRUE(readModel(link));
    link.CloseTerminal();

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(3000));
    timer.restart();
    // The loop ends on success or on timeout alike; the check after it tells which.
    while (server.peerCount() > 0 && timer.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.peerCount(), 0);
    server.stop();
}

TEST_F(TermsimProgramTest, HoldsUsersAndRefusesWhatItIsToldTo)
{
    // Three users are held, user 2 is refused on upload, finger 2 of user 3 is refused as a
    // template, and the second reply to command 0x72 is held back.
    const QByteArray line = start({"--listen", "0", "--users", "3", "--wide", "--refuse-users", "2",
                                   "--refuse-templates", "3:2", "--reply-fault", "0x72:2:stall"});
    ASSERT_TRUE(line.startsWith("listening ")) << line.constData();
    TerminalLinkSettings settings = FastLinkSettings();
    settings.lanPort = std::uint16_t(line.mid(10).toUInt());
    TerminalLink link(log, nullptr, nullptr, settings);
    link.CurrentTerminal.TerminalId = 1;
    link.CurrentTerminal.LinkMode = lmLanServer;
    link.CurrentTerminal.IpAddress = QStringLiteral("127.0.0.1");
    ASSERT_TRUE(link.OpenTerminal());

    const TerminalCodePage cp;
    QVector<TerminalUser> users;
    ASSERT_TRUE(ReadUserBatch(link, 1, true, 8, true, cp, users));
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users.at(2).name, "User3");
    EXPECT_EQ(users.at(2).fingers, 3);
    EXPECT_FALSE(ReadUserBatch(link, 1, true, 8, true, cp, users)); // the second reply is dropped
    // Opened afresh after the dropped reply, so that the uploads do not start on the exchange that
    // failed.
    link.CloseTerminal();
    ASSERT_TRUE(link.OpenTerminal());

    TerminalUserFields fields;
    fields.employeeId = 2;
    EXPECT_FALSE(UploadOneUser(link, 1, TerminalUserRecord::build(fields, true, cp)));
    fields.employeeId = 4;
    EXPECT_TRUE(UploadOneUser(link, 1, TerminalUserRecord::build(fields, true, cp)));
    QByteArray t;
    // Three outcomes are told apart: a template that is there, the refused 3:2, and user 4, who
    // was uploaded just above without a template.
    EXPECT_EQ(RequestFingerTemplate(link, 1, 3, 1, t), TemplateReply::Received);
    EXPECT_EQ(RequestFingerTemplate(link, 1, 3, 2, t), TemplateReply::Failed);
    EXPECT_EQ(RequestFingerTemplate(link, 1, 4, 1, t), TemplateReply::NoTemplate);
}

TEST_F(TermsimProgramTest, RefusesAReplyFaultItCannotRead)
{
    // Started directly, not through start(), because the program is expected to exit instead of
    // printing a ready line. Replies are counted from 1, so the 0 in the middle is rejected.
    process.start(QStringLiteral(CHRONEX_APP_DIR "/termsim"), {"--listen", "0", "--reply-fault", "0x72:0:stall"});
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("bad --reply-fault"));
}

// Drive discovery over a made-up /sys/block: CD-ROM-class drives only, in number order.
TEST(SgIoDriveProvider, ListsCdromDrivesInNumberOrder)
{
    TempAppDir root;
    // Sorted as text, sr10 would come before sr2, so these names tell number order from text
    // order; sda and loop0 must be left out.
    for (const char* name : {"sr10", "sda", "sr2", "sr0", "loop0"})
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("sys/") + QLatin1String(name)));
    QDir(root.path()).mkpath(QStringLiteral("dev"));
    SgIoDriveProvider provider(root.path() + "sys", root.path() + "dev");
    EXPECT_EQ(provider.drives(), QStringList({"sr0", "sr2", "sr10"}));
    EXPECT_EQ(provider.open(QStringLiteral("sr0")), nullptr); // no device node
}
