// The updater's window against an update server on loopback and a temporary program folder whose
// stand-in main program runs, answers close requests and is replaced by its newer build.
#include "Desktop.h"
#include "FileVersion.h"
#include "FrmUpdate.h"
#include "LanguageLookups.h"
#include "ShippedTextsGuard.h"
#include "UpdateServer.h"
#include "UpdateTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

const QString kNotes = QStringLiteral("What is new in 1.0.0.10");
const QByteArray kNewHelp = "<p>new help</p>";
const QByteArray kOldHelp = "<p>old help</p>";

// Runs the event loop while it waits. The window lives in this thread, so its timers, signals and
// network answers would stand still during a plain sleep. The condition is tested before the time,
// so one that has just come true still counts after the limit.
bool waitUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QString versionLine(const QString& installed, const QString& latest)
{
    return QStringLiteral("Current version: %1 , Latest version: %2").arg(installed, latest);
}

// The members are created in the order they are declared, so the server exists before SetUp() asks
// for its address. SetUp() creates no window, which leaves each test free to change services
// first.
class UpdateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::make_unique<ProgramFolder>(server.baseUrl());
        ASSERT_TRUE(folder->dir().write("help.html", kOldHelp));
        services.appDir = folder->path();
        // A plain pointer to a member of the fixture, which therefore has to outlive the window.
        services.desktop = &desktop;
        services.publicKey = key.publicKey;
        services.mainInstanceName = folder->instanceName();
    }

    void TearDown() override
    {
        // The window goes first, while the program folder it works in still exists.
        window.reset();
        folder.reset();
    }

    // Publishes an update of the main program and the help page, signed unless told otherwise.
    QByteArray publish(const QString& version = kNewVersion, ServedFiles files = {})
    {
        // The order matters: the first entry replaces the main program, and the tests of failing
        // downloads count on "help.html" being second. An empty set means this default, so
        // publish() cannot produce an empty list.
        if (files.isEmpty())
            files = {{"Chronex-new", ReadFileBytes(NewMainBuild())}, {"help.html", kNewHelp}};
        const QByteArray ini = MakeUpdateIni(version, files);
        server.serve("Update.ini", ini);
        // The signature is made over the very bytes served above. A test that changes the version
        // file afterwards has to sign it again, or it gets a refusal.
        server.serve("Update.ini.sig", key.sign(ini));
        server.serve("Readme_English.txt", kNotes.toUtf8());
        // Files are served even under names like "../Chronex", so such an entry is refused for its
        // name and not because the server lacks it.
        for (const auto& [name, body] : files)
            server.serve(name, body);
        // Returned so that a test can compare it with the copy on disk, change it or sign it anew.
        return ini;
    }

    // Creates and shows the window and waits for its version test.
    void open()
    {
        window = std::make_unique<FrmUpdate>(services);
        // The spies are connected before FormCreate() and show(), because a spy does not see
        // signals sent before it was attached.
        statuses = std::make_unique<QSignalSpy>(window.get(), &FrmUpdate::statusShown);
        stopped = std::make_unique<QSignalSpy>(window.get(), &FrmUpdate::updateStopped);
        QSignalSpy tested(window.get(), &FrmUpdate::versionTestDone);
        window->FormCreate();
        window->show();
        // In a helper, ASSERT leaves only the helper. The test itself goes on, so a timeout here
        // is usually followed by further failures.
        ASSERT_TRUE(waitUntil([&] { return !tested.isEmpty(); }));
    }

    // Presses "&Upgrade" and waits until the window has gone or the update has stopped.
    void upgrade()
    {
        // A click on a disabled button does nothing, and the wait below would then run its full 60
        // seconds.
        ASSERT_TRUE(window->S_Update->isEnabled());
        window->S_Update->click();
        // The two ways an update ends: the window disappears after a success, or updateStopped is
        // sent and it stays open.
        ASSERT_TRUE(waitUntil([&] { return !window->isVisible() || !stopped->isEmpty(); }, 60000));
    }

    QStringList statusLines() const
    {
        QStringList out;
        // The text is the signal's first argument. The version line is shown as a status too, so
        // it comes first in the lists the tests expect.
        for (const QList<QVariant>& s : *statuses)
            out << s.at(0).toString();
        return out;
    }

    QStringList leftovers() const
    {
        QStringList out;
        // Looks only at the top of the program folder. ".old" may stand anywhere in the name, so a
        // kept-aside copy with something added after it is found as well.
        for (const QString& f : QDir(folder->path()).entryList(QDir::Files))
            if (f.endsWith(".tmp") || f.contains(".old"))
                out << f;
        return out;
    }

public:
    // Public because the spoil functions of RefusedCase are not members and still need the key and
    // the folder.
    UpdateServer server;
    SigningKey key;
    SystemDesktop desktop;
    std::unique_ptr<ProgramFolder> folder;
    UpdateServices services;
    std::unique_ptr<FrmUpdate> window;
    std::unique_ptr<QSignalSpy> statuses;
    std::unique_ptr<QSignalSpy> stopped;
};

// --- The version test ------------------------------------------------------------------------

struct VersionCase {
    const char* what;
    const char* installedBuild; // "old", "new" or "" for no installed program
    const char* serverVersion;
    // Also decides whether the release notes are fetched: they are requested only for a version
    // that is offered.
    bool offered;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.what;
}

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class UpdateWindowVersionTest : public UpdateWindowTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(UpdateWindowVersionTest, OffersOnlyANewerVersion)
{
    const VersionCase c = GetParam();
    // QFile::copy does not overwrite, so the program the folder came with has to go before another
    // build can take its place.
    QFile::remove(folder->mainProgram());
    // The std::string makes this compare text and not addresses. For "" it picks the new build,
    // but the tests of the first character below keep it from being used.
    const QString build = c.installedBuild == std::string("old") ? OldMainBuild() : NewMainBuild();
    if (*c.installedBuild) {
        ASSERT_TRUE(QFile::copy(build, folder->mainProgram()));
    }
    const QString installed = *c.installedBuild ? FileVersionText(build) : QString();
    const QByteArray ini = publish(QString::fromLatin1(c.serverVersion));
    open();

    EXPECT_EQ(window->Label1->text(), versionLine(installed, QString::fromLatin1(c.serverVersion)));
    EXPECT_EQ(window->S_Update->isEnabled(), c.offered);
    EXPECT_EQ(window->Memo1->toPlainText(), c.offered ? kNotes : QStringLiteral("No new version."));
    // The server's own record shows whether the notes were requested, which the window's text
    // alone would not prove.
    EXPECT_EQ(server.requests().contains("Readme_English.txt"), c.offered);
    // The version file is kept beside the updater.
    EXPECT_EQ(folder->dir().read("Update.ini"), ini);
}

// In "no server version" the file is signed and readable but names no version. That counts as
// nothing new, not as a failed connection.
INSTANTIATE_TEST_SUITE_P(Versions, UpdateWindowVersionTest,
                         ::testing::Values(VersionCase{"equal", "old", "1.0.0.9", false},
                                           VersionCase{"newer with a two-digit part", "old", "1.0.0.10", true},
                                           VersionCase{"server older", "new", "1.0.0.9", false},
                                           VersionCase{"nothing installed", "", "1.0.0.10", true},
                                           VersionCase{"no server version", "old", "", false}));

// --- A version file that cannot be used ------------------------------------------------------

struct RefusedCase {
    const char* what;
    // Called after publish() and before open(), so it spoils a complete, valid update. It gets the
    // published bytes to change or sign again.
    std::function<void(UpdateWindowTest&, UpdateServer&, const QByteArray& ini)> spoil;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.what;
}

class UpdateWindowRefusedTest : public UpdateWindowTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(UpdateWindowRefusedTest, SaysTheServerFailedAndOffersNothing)
{
    const QByteArray ini = publish();
    // Must come before open(), which runs the version test to its end.
    GetParam().spoil(*this, server, ini);
    open();
    EXPECT_TRUE(window->Memo1->toPlainText().contains("Failed to connect to the server."));
    EXPECT_FALSE(window->S_Update->isEnabled());
    // A failed version test must still leave a way to close the window.
    EXPECT_TRUE(window->S_Exit->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Refused, UpdateWindowRefusedTest,
    ::testing::Values(
        RefusedCase{"no version file", [](auto&, UpdateServer& s, auto&) { s.misbehave("Update.ini", UpdateServer::Answer::NotFound); }},
        RefusedCase{"version file cut short", [](auto&, UpdateServer& s, auto&) { s.misbehave("Update.ini", UpdateServer::Answer::Short); }},
        RefusedCase{"no signature", [](auto&, UpdateServer& s, auto&) { s.misbehave("Update.ini.sig", UpdateServer::Answer::NotFound); }},
        RefusedCase{"bad signature",
                    [](auto& t, UpdateServer& s, const QByteArray& ini) {
                        QByteArray sig = t.key.sign(ini);
                        // Changes one bit and keeps the length, so the signature is refused for
                        // its content.
                        sig[0] = char(sig[0] ^ 0x40);
                        s.serve("Update.ini.sig", sig);
                    }},
        RefusedCase{"version file changed after signing",
                    [](auto&, UpdateServer& s, const QByteArray& ini) {
                        s.serve("Update.ini", QByteArray(ini).replace("1.0.0.10", "1.0.0.11"));
                    }},
        RefusedCase{"signed with another key",
                    [](auto&, UpdateServer& s, const QByteArray& ini) { s.serve("Update.ini.sig", SigningKey().sign(ini)); }},
        RefusedCase{"no release notes", [](auto&, UpdateServer& s, auto&) { s.misbehave("Readme_English.txt", UpdateServer::Answer::NotFound); }},
        RefusedCase{"no server address", [](UpdateWindowTest& t, auto&, auto&) {
                        // Replaces the updater's settings with ones that name the main program but
                        // no server. The server itself still answers correctly.
                        t.folder->dir().write("UpdateClient.ini", "[Server]\nMainProgName=Chronex\n");
                    }}));

TEST_F(UpdateWindowTest, AnUnsignedVersionFileIsKeptOutOfTheProgramFolder)
{
    const QByteArray ini = publish();
    server.misbehave("Update.ini.sig", UpdateServer::Answer::NotFound);
    open();
    // The signature is checked before the version file is stored, so a file that fails the check
    // leaves no copy behind.
    EXPECT_FALSE(QFile::exists(folder->dir().file("Update.ini")));
}

// Without a publisher's key nothing from the server could be checked: no update is offered,
// signed or not, and the server is not asked.
TEST_F(UpdateWindowTest, WithoutABuiltInKeyNoUpdateIsOffered)
{
    // Has to happen before open(), where the window is given the services.
    services.publicKey.clear();
    publish();
    open();
    EXPECT_FALSE(window->S_Update->isEnabled());
    EXPECT_TRUE(window->Memo1->toPlainText().contains("built without the publisher's key"));
    EXPECT_FALSE(window->Memo1->toPlainText().contains("Failed to connect to the server."));
    // publish() has served a properly signed update, so the empty list shows that the window did
    // not even ask for it.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder->path() + "/Update.ini"));
}

// --- Downloads that fail ----------------------------------------------------------------------

struct FailedCase {
    const char* what;
    // Runs after publish(), so the signed digest is still that of the original help page. Serving
    // another body then gives a digest that does not match.
    std::function<void(UpdateServer&)> spoil; // spoils the second file, "help.html"
};

void PrintTo(const FailedCase& c, std::ostream* os)
{
    *os << c.what;
}

class UpdateWindowFailedDownloadTest : public UpdateWindowTest, public ::testing::WithParamInterface<FailedCase> {};

TEST_P(UpdateWindowFailedDownloadTest, LeavesTheInstalledProgramRunningAndUntouched)
{
    publish();
    GetParam().spoil(server);
    QProcess* main = folder->startMain();
    ASSERT_NE(main, nullptr);
    // Taken before the window opens, to compare the installed program byte for byte after the
    // failure.
    const QByteArray installed = ReadFileBytes(folder->mainProgram());
    open();
    upgrade();

    // The whole list is compared, so a later step such as "Download Complete" would fail the test
    // as well. The first file succeeds and the second is named as failed.
    EXPECT_EQ(statusLines(), (QStringList{versionLine(kOldVersion, kNewVersion), "Downloading Chronex-new",
                                          "Downloading help.html", "help.html Download failed"}));
    EXPECT_TRUE(window->isVisible());
    // The button is enabled again, so the user can try once more without restarting the updater.
    EXPECT_TRUE(window->S_Update->isEnabled());
    EXPECT_TRUE(window->S_Exit->isEnabled());
    // The first file's download stays; nothing installed changed.
    EXPECT_EQ(folder->dir().read("Chronex-new.tmp"), ReadFileBytes(NewMainBuild()));
    EXPECT_FALSE(QFile::exists(folder->dir().file("help.html.tmp")));
    EXPECT_EQ(ReadFileBytes(folder->mainProgram()), installed);
    EXPECT_EQ(folder->dir().read("help.html"), kOldHelp);
    // The main program was never asked to close.
    QApplication::processEvents(QEventLoop::AllEvents, 200);
    // The events processed just before give a late close request time to arrive; without them the
    // program might only seem to be left alone.
    EXPECT_EQ(main->state(), QProcess::Running);
    EXPECT_EQ(folder->countRecords("close"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, UpdateWindowFailedDownloadTest,
    ::testing::Values(FailedCase{"not found", [](UpdateServer& s) { s.misbehave("help.html", UpdateServer::Answer::NotFound); }},
                      // The whole body arrives and matches its digest; only the announced length is missing.
                      FailedCase{"cut short", [](UpdateServer& s) { s.misbehave("help.html", UpdateServer::Answer::Short); }},
                      FailedCase{"wrong digest", [](UpdateServer& s) { s.serve("help.html", "<p>other help</p>"); }}));

struct RefusedListCase {
    const char* what;
    // Must not be empty, because publish() would then put its default files in its place.
    ServedFiles files;
    const char* status;
};

void PrintTo(const RefusedListCase& c, std::ostream* os)
{
    *os << c.what;
}

class UpdateWindowRefusedListTest : public UpdateWindowTest, public ::testing::WithParamInterface<RefusedListCase> {};

TEST_P(UpdateWindowRefusedListTest, IsFoundBeforeAnythingIsDownloadedOrClosed)
{
    const RefusedListCase c = GetParam();
    publish(kNewVersion, c.files);
    QProcess* main = folder->startMain();
    ASSERT_NE(main, nullptr);
    open();
    // By now the version file, its signature and the notes have been requested. If the list is the
    // same after the upgrade, none of the listed files was asked for.
    const QStringList asked = server.requests();
    upgrade();
    EXPECT_EQ(statusLines().last(), QString::fromUtf8(c.status));
    EXPECT_EQ(server.requests(), asked);
    QApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(main->state(), QProcess::Running);
    EXPECT_EQ(folder->countRecords("close"), 0);
    // Not even a partial download may remain, since the list is judged as a whole before the first
    // transfer.
    EXPECT_TRUE(leftovers().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Lists, UpdateWindowRefusedListTest,
                         ::testing::Values(RefusedListCase{"outside the folder", {{"Chronex-new", "x"}, {"../Chronex", "y"}},
                                                           "../Chronex Download failed"},
                                           RefusedListCase{"absolute", {{"/tmp/Chronex", "x"}}, "/tmp/Chronex Download failed"}));

TEST_F(UpdateWindowTest, AnEmptyListIsRefusedToo)
{
    // Written by hand because publish() replaces an empty set with its default files. The version
    // is newer and the signature valid, so the button is enabled and the list is what fails.
    const QByteArray ini = "[NewVersion]\r\nVersion=1.0.0.10\r\n[FileList]\r\n";
    server.serve("Update.ini", ini);
    server.serve("Update.ini.sig", key.sign(ini));
    server.serve("Readme_English.txt", "notes");
    QProcess* main = folder->startMain();
    ASSERT_NE(main, nullptr);
    open();
    upgrade();
    // There is no entry to blame, so the text stands without a file name.
    EXPECT_EQ(statusLines().last(), QStringLiteral("Download failed"));
    EXPECT_EQ(folder->countRecords("close"), 0);
}

TEST_F(UpdateWindowTest, AFileWithoutADigestIsRefusedUnderAKey)
{
    const ServedFiles files{{"Chronex-new", ReadFileBytes(NewMainBuild())}};
    // The last argument leaves the digests out. The signature still matches, so the missing digest
    // is the only reason to refuse.
    QByteArray ini = MakeUpdateIni(kNewVersion, files, false);
    server.serve("Update.ini", ini);
    server.serve("Update.ini.sig", key.sign(ini));
    server.serve("Readme_English.txt", "notes");
    server.serve("Chronex-new", files[0].second);
    open();
    upgrade();
    EXPECT_EQ(statusLines().last(), QStringLiteral("Chronex-new Download failed"));
    // The file was there to fetch, so the refusal came from the list and not from the transfer.
    EXPECT_FALSE(server.requests().contains("Chronex-new"));
}

TEST_F(UpdateWindowTest, CancelDuringATransferAbortsItAndClosesTheWindow)
{
    publish();
    server.misbehave("help.html", UpdateServer::Answer::Stall);
    QProcess* main = folder->startMain();
    ASSERT_NE(main, nullptr);
    open();
    // Clicked directly, because upgrade() would wait for an end that a stalled transfer does not
    // reach.
    window->S_Update->click();
    // Both conditions together mean the transfer is under way: the server has seen the request and
    // still holds a connection. Cancelling earlier would not test the abort.
    ASSERT_TRUE(waitUntil([&] { return server.requests().contains("help.html") && server.openConnections() > 0; }));
    EXPECT_TRUE(window->S_Exit->isEnabled());
    window->S_Exit->click();
    EXPECT_FALSE(window->isVisible());
    // Hiding the window is not enough; the connection must be dropped too. The server notices this
    // only while events are processed, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }, 5000));
    EXPECT_EQ(folder->dir().read("help.html"), kOldHelp);
    EXPECT_FALSE(QFile::exists(folder->dir().file("help.html.tmp")));
    EXPECT_EQ(main->state(), QProcess::Running);
    EXPECT_EQ(folder->countRecords("close"), 0);
}

// --- Complete updates -------------------------------------------------------------------------

TEST_F(UpdateWindowTest, AFullUpdateClosesReplacesAndStartsTheNewProgram)
{
    // The main program is started from the old build and closes when asked, so this run takes the
    // whole path: download, close, replace, start.
    publish();
    QProcess* main = folder->startMain();
    ASSERT_NE(main, nullptr);
    open();
    upgrade();

    EXPECT_EQ(statusLines(), (QStringList{versionLine(kOldVersion, kNewVersion), "Downloading Chronex-new",
                                          "Downloading help.html", "Download Complete",
                                          "Running the new program, please wait..."}));
    EXPECT_FALSE(window->isVisible());
    // The old program closed by itself when asked.
    EXPECT_EQ(folder->countRecords("close"), 1);
    // The window may be gone a moment before QProcess reports the old program's end, so the state
    // is waited for and not read once.
    EXPECT_TRUE(waitUntil([&] { return main->state() == QProcess::NotRunning; }, 5000));
    EXPECT_EQ(main->exitStatus(), QProcess::NormalExit);
    // The first entry replaced the main program under its installed name.
    EXPECT_EQ(FileVersionText(folder->mainProgram()), kNewVersion);
    // A downloaded file does not bring the right to execute with it; without that right the new
    // program could not be started.
    EXPECT_TRUE(QFile::permissions(folder->mainProgram()) & QFile::ExeOwner);
    // The entry's own name is used only for the download, so no second program may appear under
    // it.
    EXPECT_FALSE(QFile::exists(folder->dir().file("Chronex-new")));
    EXPECT_EQ(folder->dir().read("help.html"), kNewHelp);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    // And the new program is running.
    ASSERT_TRUE(folder->waitForRecords("start " + kNewVersion));
}

// The updater shows the main program's texts, section FrmUpdate of its language file: every
// text its window asks for on the way through a whole update is in the shipped English.lng.
TEST_F(UpdateWindowTest, EveryTextOfAWholeUpdateIsInTheMainProgramsEnglishLng)
{
    folder->dir().copyShipped("English.lng");
    // Has to exist before open(), or the lookups made while the window is built would be missed.
    LanguageLookupRecorder recorder;
    publish();
    ASSERT_NE(folder->startMain(), nullptr);
    open();
    upgrade();
    std::set<QString> asked;
    for (const LanguageLookup& l : recorder.lookups())
        if (l.filePath == folder->dir().file("English.lng"))
            asked.insert(l.section + u'/' + l.key);
    // These keys range from the window's title to the messages of the update. Without this check,
    // a recorder that saw nothing would also give an empty list of missing texts, and the test
    // would pass.
    for (const char* key : {"FrmUpdate/FrmUpdate.Caption", "FrmUpdate/S_Update.Caption", "FrmUpdate/VersionInfo",
                            "FrmUpdate/Msg3", "FrmUpdate/Msg5", "FrmUpdate/Msg6"})
        EXPECT_TRUE(asked.count(QLatin1String(key))) << key << " was never asked";
    const QStringList lacking = MissingShippedTexts(recorder.lookups());
    EXPECT_TRUE(lacking.isEmpty()) << "English.lng lacks:\n  " << lacking.join("\n  ").toStdString();
}

TEST_F(UpdateWindowTest, WithTheMainProgramNotRunningTheUpdateGoesStraightOn)
{
    // startMain() is not called, so there is no program to close. The "start" record at the end
    // can only come from the updater's own start of the new program.
    publish();
    open();
    upgrade();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FileVersionText(folder->mainProgram()), kNewVersion);
    ASSERT_TRUE(folder->waitForRecords("start " + kNewVersion));
}

class UpdateWindowStubbornMainTest : public UpdateWindowTest, public ::testing::WithParamInterface<const char*> {};

// A main program that refuses (busy) or never reads the request is ended after five seconds.
TEST_P(UpdateWindowStubbornMainTest, IsEndedAfterTheTimeOutAndTheUpdateCompletes)
{
    publish();
    // The mode is set before the first start and changed after it, since the running program is to
    // be stubborn while the one started by the update must behave normally.
    folder->setCloseMode(QString::fromLatin1(GetParam()));
    QProcess* main = folder->startMain();
    ASSERT_NE(main, nullptr);
    folder->setCloseMode(QStringLiteral("accept")); // for the new program
    open();
    QElapsedTimer t;
    window->S_Update->click();
    ASSERT_TRUE(waitUntil([&] { return statusLines().contains("Running the new program, please wait..."); }));
    // Started only once the downloads are over, so that their time cannot count towards the five
    // seconds.
    t.start();
    // The window stays while the main program is being closed.
    window->close();
    // The close request is ignored at this point; otherwise the updater could end between closing
    // the old program and putting the new files in place.
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(waitUntil([&] { return main->state() == QProcess::NotRunning || !window->isVisible(); }, 30000));
    const qint64 ended = t.elapsed();
    EXPECT_GE(ended, 5000);
    // QProcess reports a process ended by a signal as CrashExit, so this shows the program was
    // ended from outside and did not close by itself.
    EXPECT_EQ(main->exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(FileVersionText(folder->mainProgram()), kNewVersion);
    ASSERT_TRUE(folder->waitForRecords("start " + kNewVersion));
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateWindowStubbornMainTest, ::testing::Values("refuse", "silent"));

TEST_F(UpdateWindowTest, AFailedReplacementRestoresAndStartsTheOldProgram)
{
    publish();
    // Fails only the move that brings in the new help page. The main program is first in the list
    // and has already been replaced by then, so this failure needs a real undo. Renames that put
    // old files back do not start from "help.html.tmp" and go through.
    services.rename = [](const QString& from, const QString& to) {
        return !from.endsWith("help.html.tmp") && RenameInPlace(from, to);
    };
    QProcess* main = folder->startMain();
    ASSERT_NE(main, nullptr);
    const QByteArray installed = ReadFileBytes(folder->mainProgram());
    open();
    upgrade();

    EXPECT_EQ(statusLines().last(), QStringLiteral("The upgrade failed; the installed version was started again."));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->S_Exit->isEnabled());
    EXPECT_EQ(ReadFileBytes(folder->mainProgram()), installed);
    EXPECT_TRUE(QFile::permissions(folder->mainProgram()) & QFile::ExeOwner);
    EXPECT_EQ(folder->dir().read("help.html"), kOldHelp);
    // Two records are needed: one from startMain() above and one from the restart after the
    // failure. Waiting for a single one would succeed without a restart.
    EXPECT_TRUE(folder->waitForRecords("start " + kOldVersion, 2));
    EXPECT_EQ(folder->countRecords("start " + kNewVersion), 0);
}

// --- Texts ------------------------------------------------------------------------------------

TEST_F(UpdateWindowTest, TextsComeFromTheMainProgramsLanguageFile)
{
    // Longer than the updater keeps, so that the cut shows in the text box below.
    const QString longText(600, u'x');
    folder->dir().write("Chronex.ini", "[SYSCONTROL]\r\nLanguage=Test\r\n");
    folder->dir().write("Test.lng", "[FrmUpdate]\r\nFrmUpdate.Caption=Neue Version\r\nS_Update.Caption=&Jetzt\r\n"
                                    "S_Exit.Hint=Schliessen\r\nMsg2=" + longText.toUtf8() + "\r\n"
                                    "VersionInfo=Installiert %s, Server %s\r\n");
    // The server offers the installed version, so there is no update and the text box shows Msg2
    // in place of "No new version."
    publish(kOldVersion);
    open();
    EXPECT_EQ(window->mainProg().Language, QStringLiteral("Test"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Neue Version"));
    EXPECT_EQ(window->S_Update->text(), QStringLiteral("&Jetzt"));
    EXPECT_EQ(window->S_Exit->toolTip(), QStringLiteral("Schliessen"));
    // Test.lng has a hint for this button but no caption, so the built-in text stays.
    EXPECT_EQ(window->S_Exit->text(), QStringLiteral("&Cancel"));
    // The two %s are filled in order, the installed version first and then the server's.
    EXPECT_EQ(window->Label1->text(), QStringLiteral("Installiert 1.0.0.9, Server 1.0.0.9"));
    EXPECT_EQ(window->Memo1->toPlainText(), QString(511, u'x')); // the updater keeps 511 characters
}

TEST_F(UpdateWindowTest, ReleaseNotesAreFetchedInTheSettingsLanguage)
{
    // The setting "Deutsch" becomes part of the file name, so the window asks for
    // "Readme_Deutsch.txt".
    folder->dir().write("Chronex.ini", "[SYSCONTROL]\r\nLanguage=Deutsch\r\n");
    publish();
    // publish() has also served the English notes, so the text in the window shows which of the
    // two files was fetched.
    server.serve("Readme_Deutsch.txt", "Neu: alles");
    open();
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("Neu: alles"));
}

} // namespace
