/*
 * Drives the main window through the fixture from creation to closing and checks what a user would
 * see. Settings, language and database files go into appDir before create(), because creation
 * already acts on them; create() reports success and startUp keeps how it ended. show() then runs
 * the first loading, during which events are processed. Message boxes are collected in prompts,
 * which also supplies the scripted answers, so the tests judge a refusal or a question by counting
 * boxes.
 */
#include "CommLog.h"
#include "MainWindowFixture.h"
#include "SingleInstance.h"
#include "Terminals.h"
#include "WindowPlace.h"
#include "dialogs/FrmLogin.h"
#include "pages/employee/EnrollPanel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <atomic>
#include <thread>

namespace {

class MainWindowTest : public MainWindowFixture {};

TEST_F(MainWindowTest, MissingOrBrokenDatabaseGivesOneNoticeAndEndsStartUp)
{
    // The null array stands for a missing file and the second one for a file that exists but is no
    // database; isNull() below tells them apart, so the first round writes nothing.
    for (const QByteArray& content : {QByteArray(), QByteArray("not a database at all")}) {
        QFile::remove(appDir.file("Chronex.db"));
        if (!content.isNull())
            appDir.write("Chronex.db", content);
        prompts.boxes.clear();
        EXPECT_FALSE(create());
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].text, "Database connection failed.");
        EXPECT_EQ(prompts.boxes[0].icon, Prompts::Icon::Stop);
        EXPECT_FALSE(window->FDbConnected);
        EXPECT_FALSE(appDir.read("Chronex.ini").size()); // the settings file is not written
        // The window is destroyed before the next round swaps the database file and creates
        // another one.
        window.reset();
    }
    EXPECT_FALSE(QFileInfo(appDir.file("Chronex.db")).size() == 0 && QFileInfo::exists(appDir.file("Chronex.db")));
}

// How creation ends decides the program's exit status: only a login window left without a
// login is a normal end; folders or a database the program cannot have are failures.
TEST_F(MainWindowTest, StartUpTellsACancelledLoginFromAFailure)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        FrmMain::StartUp expected;
    };
    const Case cases[] = {
        {"logged in", [] {}, FrmMain::StartUp::Ready},
        {"login cancelled", [this] { runLogin = [](FrmLogin& login) { login.reject(); }; }, FrmMain::StartUp::LoginCancelled},
        {"no database", [this] { QFile::remove(appDir.file("Chronex.db")); }, FrmMain::StartUp::Failed},
        {"a server that refuses the connection",
         [this] {
             appDir.write("Chronex.ini", "[SYSCONTROL]\nDBConnection=Driver=QPSQL;Host=127.0.0.1;Port=1;Database=att;"
                                         "User=clerk;Password=pw\n");
         },
         FrmMain::StartUp::Failed},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp once, so each case first takes that down and builds
        // a fresh folder and window; the last case is left for the framework's own TearDown.
        TearDown();
        SetUp();
        // The cancelling login of the second case would otherwise stay in force and hide the
        // database failures that follow it.
        runLogin = nullptr;
        // The preparation edits files in the application folder, so it has to run after SetUp and
        // before create().
        c.prepare();
        create();
        EXPECT_EQ(startUp, c.expected) << c.name;
        // A failure gives exactly one notice, while a cancelled login ends without any, since the
        // user chose it.
        EXPECT_EQ(prompts.boxes.size(), c.expected == FrmMain::StartUp::Failed ? 1u : 0u) << c.name;
        prompts.boxes.clear();
    }
}

TEST_F(MainWindowTest, CreationMakesTheFoldersAndAppliesTheLanguage)
{
    // The file starts with a UTF-8 byte order mark, so a reader that took it for text would miss
    // the first section. S_Employee is left out on purpose, to test the fallback.
    appDir.write("Deutsch.lng", QByteArray("\xEF\xBB\xBF[FrmMain]\nFrmMain.Caption=Zeiterfassung\nS_Home.Caption=Start\n"));
    appDir.write("Chronex.ini", "[SYSCONTROL]\nLanguage=Deutsch\n");
    ASSERT_TRUE(create());
    EXPECT_TRUE(QFileInfo(appDir.file("Template")).isDir());
    EXPECT_TRUE(QFileInfo(appDir.file("Log")).isDir());
    EXPECT_EQ(window->windowTitle(), "Zeiterfassung");
    EXPECT_EQ(find<QToolButton>("S_Home")->text(), "Start");
    EXPECT_EQ(find<QToolButton>("S_Employee")->text(), "Employee"); // missing key: the built-in text
    EXPECT_TRUE(find<QLabel>("L_Version")->text().endsWith(QStringLiteral(CHRONEX_VERSION_TEXT)));
}

TEST(WindowPlace, CentredInTheWorkAreaWithTheTopLeftKeptOnAScreenTooSmall)
{
    // Each axis is centred by itself and then held at the area's own corner. For 1280x800 that is
    // (1280-904)/2 = 188 and (800-612)/2 = 94; with the panel the top becomes 30 + (770-612)/2 =
    // 109. At 1024x600 the width still centres to 60, while the height would give -6 and is held
    // at 0.
    const struct {
        QRect area;
        QSize size;
        QPoint topLeft;
    } cases[] = {
        {{0, 0, 1280, 800}, {904, 612}, {188, 94}},
        {{0, 30, 1280, 770}, {904, 612}, {188, 109}}, // a panel along the top
        {{1280, 0, 1024, 768}, {904, 612}, {1340, 78}}, // a second screen
        {{0, 0, 800, 600}, {904, 612}, {0, 0}},
        {{0, 0, 1024, 600}, {904, 612}, {60, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CentredTopLeft(c.area, c.size), c.topLeft) << c.area.width() << "x" << c.area.height();
}

TEST_F(MainWindowTest, TheWindowStartsCentredOnTheScreen)
{
    ASSERT_TRUE(create());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->pos(), CentredTopLeft(area, window->size()));
}

TEST_F(MainWindowTest, NavigationSelectsPageImageAndHelpContext)
{
    ASSERT_TRUE(create());
    show();
    EXPECT_EQ(window->shownPage(), FrmMain::HomePageIndex);
    const char* buttons[] = {"S_Home", "S_Employee", "S_Clock", "S_Abnormal", "S_Report", "S_Setting"};
    auto* stack = find<QStackedWidget>("PageStack");
    // Going down from 5 leaves the Home page with the first click, so every click really changes
    // the page; going up would start with a click on the page already shown.
    for (int page = 5; page >= 0; --page) {
        find<QToolButton>(buttons[page])->click();
        EXPECT_EQ(window->shownPage(), page);
        EXPECT_EQ(window->FHelpContext, page);
        EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("sPanel%1").arg(page));
        // The selected button shows its image from a second set that lies 7 further on, the others
        // their own index. With page 2 shown the images are 0, 1, 9, 3, 4, 5.
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(window->buttonImage(other), other == page ? other + 7 : other);
        EXPECT_TRUE(window->isEnabled());
    }
}

TEST_F(MainWindowTest, CloseIsRefusedWhileBusyAndAsksOtherwise)
{
    ASSERT_TRUE(create());
    show();
    ctx().busy().setBusy(true);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(prompts.boxes.empty()); // no question while busy
    ctx().busy().setBusy(false);

    // The scripted answer false declines the exit question, so close() must report a refusal.
    prompts.answers = {false};
    EXPECT_FALSE(window->close());
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, "Are you sure to exit?");
    EXPECT_EQ(prompts.boxes[0].caption, "Please Confirm...");
    EXPECT_TRUE(window->Timer1->isActive()); // Cancel keeps everything running

    prompts.answers = {true};
    // Read after the login and just before the accepted close, so that a difference can only come
    // from closing.
    const QByteArray settingsBefore = appDir.read("Chronex.ini"); // written by the login
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(appDir.read("Chronex.ini"), settingsBefore); // nothing written at close
}

// The updater and a second start close the program through its socket. A request that arrives
// while the first show still loads (it lets events through) is refused like one during a busy
// operation: no question, the start-up goes on to its end, and a later request is honoured.
TEST_F(MainWindowTest, ACloseRequestWhileTheFirstShowLoadsIsRefused)
{
    // A fresh name for each run keeps this test's socket apart from a running program or a
    // parallel test run.
    const QString name = "ChronexTest_" + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance instance(name);
    ASSERT_TRUE(instance.acquire());
    ASSERT_TRUE(create());
    ASSERT_TRUE(instance.listen([this] { window->close(); }));

    // The fingerprint load's last pause runs inside the first show.
    bool askedDuringStartUp = false;
    window->enrollPanel()->pause = [&](int) {
        // The pause can be entered again, also from the event loop below, so the flag is set
        // before any event is processed and only the first entry sends a request.
        if (askedDuringStartUp)
            return;
        askedDuringStartUp = true;
        std::atomic<bool> answered{false};
        // The request comes from another thread because the listening side lives in this one and
        // can answer only while the loop below processes events. The flag is atomic since both
        // threads use it.
        std::thread asker([&] { answered = SingleInstance::requestClose(name, 3000); });
        QElapsedTimer t;
        t.start();
        // The time limit turns a lost answer into a failed expectation instead of an endless loop.
        while (!answered && t.elapsed() < 5000)
            QCoreApplication::processEvents();
        asker.join();
        // An answer means that the request was received, not that the window closed: it is still
        // visible here.
        EXPECT_TRUE(answered);
        EXPECT_TRUE(window->isVisible());
        // The close box meanwhile does the same.
        EXPECT_FALSE(window->close());
    };
    show();
    ASSERT_TRUE(askedDuringStartUp);
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Timer2->isActive()); // the start-up ran to its end
    EXPECT_EQ(window->Flash, nullptr);

    prompts.answers = {true};
    std::atomic<bool> answered{false};
    std::thread asker([&] { answered = SingleInstance::requestClose(name, 3000); });
    QElapsedTimer t;
    t.start();
    // Waits for both the answer and the hidden window, because the two may come in either order.
    while ((!answered || window->isVisible()) && t.elapsed() < 5000)
        QCoreApplication::processEvents();
    asker.join();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, "Are you sure to exit?");
    EXPECT_FALSE(window->isVisible());
}

// A folder beside the program that cannot be made ends start-up with a notice that names it as
// the user sees it there; the machine's path and the system's reason go to the log.
TEST_F(MainWindowTest, AFolderThatCannotBeMadeIsNamedAndItsReasonLogged)
{
    // With Log already present, Template is the only folder left that can fail.
    ASSERT_TRUE(QDir(appDir.path()).mkdir("Log"));
    // A link to nowhere: nothing can be made under its name.
    ASSERT_TRUE(QFile::link(appDir.file("gone/away"), appDir.file("Template")));
    EXPECT_FALSE(create());
    EXPECT_EQ(startUp, FrmMain::StartUp::Failed);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, "Cannot create the folder \"Template\" beside the program.");
    EXPECT_EQ(prompts.boxes[0].caption, "Prompt Information");
    EXPECT_EQ(prompts.boxes[0].icon, Prompts::Icon::Stop);
    QFile log(ctx().terminals().log().filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QString line = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(line.contains(appDir.file("Template") + ": ")) << line.toStdString();
    // The link itself occupies the name although its target is absent, so making the folder fails
    // with "already exists" rather than "not found".
    EXPECT_TRUE(line.contains(qt_error_string(EEXIST))) << line.toStdString();
}

TEST_F(MainWindowTest, F1AsksForTheTopicOfThePageShown)
{
    ASSERT_TRUE(create());
    show();
    QSignalSpy spy(window.get(), &FrmMain::helpRequested);
    window->SelectMainPage(FrmMain::SettingPageIndex);
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 5);
}

TEST_F(MainWindowTest, CodeWordOnTheReportPageShowsTheHiddenImport)
{
    ASSERT_TRUE(create());
    show();
    QPushButton* in = find<QPushButton>("M_In");
    std::unique_ptr<QPushButton> own;
    if (!in) {
        // A stand-by button with the same object name is put on the report panel when the window
        // has none. It is owned here and so goes before the window does; Qt then drops it from its
        // parent.
        own = std::make_unique<QPushButton>(window->panel(FrmMain::ReportPageIndex));
        own->setObjectName("M_In");
        in = own.get();
    }
    in->setVisible(false);

    struct Case {
        const char* typing;      // '~' stands for Backspace, '^' for Shift
        bool onReportPage;
        bool shows;
    };
    // The word counts wherever it occurs in the typing, but its five keys must follow each other
    // directly: Backspace does not repair it, and even Shift between two letters breaks it. Off
    // the report page it has no effect.
    const Case cases[] = {
        {"TRELK", true, true},
        {"XXTRELKYY", true, true},
        {"TRE~LK", true, false},
        {"TR^ELK", true, false},
        {"TRELK", false, false},
    };
    for (const Case& c : cases) {
        in->setVisible(false);
        // Without this, letters left from the preceding case could complete the word in the next
        // one.
        window->FKeyBuffer.clear();
        window->SelectMainPage(c.onReportPage ? FrmMain::ReportPageIndex : FrmMain::HomePageIndex);
        for (const char* p = c.typing; *p; ++p) {
            if (*p == '~')
                QTest::keyClick(window.get(), Qt::Key_Backspace);
            else if (*p == '^')
                QTest::keyClick(window.get(), Qt::Key_Shift);
            else
                QTest::keyClick(window.get(), Qt::Key(*p));
        }
        // Asks for visibility relative to the panel, since isVisible() would be false on the Home
        // page whatever the button's own state is.
        EXPECT_EQ(in->isVisibleTo(window->panel(FrmMain::ReportPageIndex)), c.shows) << c.typing;
    }
}

TEST_F(MainWindowTest, ALanguageSwitchKeepsTheChoiceOfTranslatedLists)
{
    ASSERT_TRUE(create());
    show();
    QComboBox* type = find<QComboBox>("M_AType");
    ASSERT_TRUE(type);
    ASSERT_GE(type->count(), 2);
    // An index other than 0 is needed, as refilling a list commonly falls back to its first entry
    // and that would go unnoticed.
    type->setCurrentIndex(1);
    // The doubled backslashes put the escapes themselves into the file, so the value stays on one
    // line and is split into three entries only when it is read.
    appDir.write("Deutsch.lng", QByteArray("\xEF\xBB\xBF[FrmMain]\nM_AType.Items.Text=Eins\\r\\nZwei\\r\\nDrei\n"));
    ctx().setLanguage("Deutsch");
    EXPECT_EQ(type->currentIndex(), 1);
    EXPECT_EQ(type->currentText(), "Zwei");
}

} // namespace
