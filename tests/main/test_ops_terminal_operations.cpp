/*
 * Runs the terminal operations of the Time Clock page against emulated terminals over loopback
 * sockets. The ticked list entries choose the terminals, a button starts the operation, and the
 * outcome is read from the Checkinout table, the memo, the gauge, the online column and the
 * emulator's own state. SetUp must add the terminals after create() and before show(), because the
 * first show already tests them. The timed download is a second way in, driven by Timer2 or called
 * directly. It shares the link and the busy state with the buttons, so several tests check that
 * neither starts over the other.
 */
#include "MainWindowFixture.h"

#include "PeerServer.h"
#include "SimLan.h"
#include "SimRecords.h"
#include "TerminalEmulator.h"
#include "TerminalLink.h"
#include "dialogs/PopUp.h"
#include "pages/ClockPage.h"
#include "TerminalList.h"
#include "TerminalListModel.h"
#include "Terminals.h"
#include "pages/clock/ClockInPopup.h"
#include "pages/clock/OperationPanel.h"
#include "pages/clock/TerminalRun.h"
#include "pages/clock/TerminalServer.h"
#include "pages/clock/TimedDownload.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Punches of employees 1000.., one minute apart from 2024-03-05 08:00 (the fixture's today).
QVector<QByteArray> punches(int count, int first = 0)
{
    // Record times are seconds counted from 2000-01-02 00:00; 2024-03-05 is 8829 days later, which
    // still fits 32 bits. Employees repeat after 20 records while the time runs on, so index 21 is
    // employee 1001 at 08:21.
    const std::uint32_t base = std::uint32_t(QDate(2000, 1, 2).daysTo(QDate(2024, 3, 5))) * 86400u + 8 * 3600u;
    QVector<QByteArray> r;
    for (int i = first; i < first + count; ++i)
        r.append(SimClockRecord(1000 + i % 20, base + 60u * std::uint32_t(i), 0));
    return r;
}

} // namespace

// The main window over three registered terminals: 1[Gate] in server mode on 127.0.0.2 (reached),
// 2[Store] in server mode on 127.0.0.4 (nobody there) and 3[Yard] in client mode, which connects
// to the window's server once a test asks for it.
class OpsTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The terminal numbers given to the emulators match the Clientid values inserted below, 21
        // for Gate and 23 for Yard.
        gate.updateState([](TerminalState& s) {
            s.terminalId = 21;
            s.model = "TS-210";
        });
        yard.updateState([](TerminalState& s) { s.terminalId = 23; });
        InstallRecordCommands(gate);
        InstallRecordCommands(yard);
        ASSERT_TRUE(portHolder.listen(0, QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(gateTerminal.listen(portHolder.port(), QStringLiteral("127.0.0.2")));

        ASSERT_TRUE(create());
        // The columns are number, terminal number, name, link mode and address. Mode 1 is the
        // server mode and 2 the client mode, which needs no address since the terminal calls in.
        const char* rows[][5] = {{"1", "21", "Gate", "1", "127.0.0.2"},
                                 {"2", "22", "Store", "1", "127.0.0.4"},
                                 {"3", "23", "Yard", "2", ""}};
        for (const auto& r : rows)
            exec(QStringLiteral("insert into FingerClient (ClientNumber, Clientid, ClientName, Linkmode, IPaddress) "
                                "values (?, ?, ?, ?, ?)"),
                 {r[0], r[1], r[2], QString::fromLatin1(r[3]).toInt(), r[4]});
        exec(QStringLiteral("insert into Dept (DeptName) values ('Sales')"));
        // Ann gets the department just added, while Bob below gets none, so that the pop-up text
        // can be checked both ways.
        exec(QStringLiteral("insert into Userinfo (Userid, Name, Deptid) values (1000, 'Ann', "
                            "(select max(Deptid) from Dept))"));
        exec(QStringLiteral("insert into Userinfo (Userid, Name) values (1001, 'Bob')"));

        page = window->clockPage();
        ops = window->operations();
        // The window's own server also takes a free port, which connectYard() asks for later. Port
        // and address must be set before show(), after which the server is expected to be
        // listening.
        ops->server().serverPort = 0;
        ops->server().serverAddress = QStringLiteral("127.0.0.1");
        TerminalLinkSettings settings;
        settings.lanPort = portHolder.port();
        // Short limits keep the tests quick, as Store never answers and each attempt on it has to
        // fail first.
        settings.connectTimeoutMs = 500;
        settings.readTimeoutMs = 500;
        settings.replyWaitMs = 500;
        ctx().terminals().link().setSettings(settings);
        show();
        ASSERT_NE(ops->server().server(), nullptr);
        ASSERT_TRUE(ops->server().server()->isListening());
        // Pop-ups are stepped by hand and placed on a fixed 1920x1080 screen whose work area ends
        // 40 pixels higher, so neither real time nor the real screen affects them.
        window->operations()->clockInPopup().popup()->setAutoTick(false);
        window->operations()->clockInPopup().popup()->setScreenArea([] {
            return PopUp::ScreenArea {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
        });
    }
    void TearDown() override
    {
        // The client terminal leaves and the timer stops before the fixture cleans up, so no
        // download can start in the middle of it. The busy mark is cleared as well, since a busy
        // window refuses to close.
        yardTerminal.disconnect();
        ctx().busy().setAutoBusy(false);
        window->Timer2->stop();
        MainWindowFixture::TearDown();
        gateTerminal.stop();
    }

    QString memo() const { return find<QPlainTextEdit>("Memo1")->toPlainText(); }
    QStringList onlineColumn() const
    {
        QStringList out;
        for (int i = 0; i < terminals().entryCount(); ++i)
            out << terminals().entry(i).subItem(TerminalEntry::siOnline);
        return out;
    }
    // Clears every tick and then sets the given rows, counted from 0, so 0 is Gate. Both
    // comparisons are between constants: the first always passes false, the second always true.
    void tickOnly(std::initializer_list<int> rows)
    {
        for (int i = 0; i < terminals().entryCount(); ++i)
            terminals().setChecked(i, Qt::Unchecked == Qt::Checked);
        for (int r : rows)
            terminals().setChecked(r, Qt::Checked == Qt::Checked);
    }
    int stored()
    {
        QSqlQuery q(db());
        q.exec(QStringLiteral("select count(*) from Checkinout"));
        // A failed query gives -1, which no expected count can equal.
        return q.next() ? q.value(0).toInt() : -1;
    }
    int requestsOf(TerminalEmulator& e, std::uint8_t command)
    {
        int n = 0;
        for (const QByteArray& r : e.state().requests)
            n += std::uint8_t(r.at(5)) == command ? 1 : 0;
        return n;
    }
    void connectYard()
    {
        ASSERT_TRUE(yardTerminal.connectTo(QStringLiteral("127.0.0.1"), ops->server().server()->port()));
        // The mark arrives through the event loop after the socket has connected, hence the wait
        // instead of a plain comparison.
        QTRY_COMPARE_WITH_TIMEOUT(terminals().entry(2).online(), true, 3000);
    }

    // Each emulator is declared ahead of the network end built from it, so it is constructed first
    // and destroyed last.
    TerminalEmulator holder;
    SimLanServerTerminal portHolder {holder};
    TerminalEmulator gate;
    SimLanServerTerminal gateTerminal {gate};
    TerminalEmulator yard;
    SimLanClientTerminal yardTerminal {yard};
    ClockPage* page = nullptr;
    TerminalEntryList& terminals() const { return ctx().terminals().list(); }
    OperationPanel* ops = nullptr;
};

TEST_F(OpsTest, StartUpTestsEveryTerminalAndSetsItsClock)
{
    // The first show has already tested the terminals: Gate answered, nobody is at Store's
    // address, and Yard has not called in yet.
    EXPECT_EQ(onlineColumn(), (QStringList {"1", "0", "0"}));
    EXPECT_EQ(terminals().entry(0).subItem(TerminalEntry::siModel), QStringLiteral("TS-210"));
    // The terminal's clock is set from the fixture's fixed time and not from the computer's.
    EXPECT_EQ(gate.state().clock, QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC));
    auto* test = find<QToolButton>("S_Test");
    EXPECT_EQ(test->text(), QStringLiteral("1/3 Connected"));
    EXPECT_EQ(test->property("ImageIndex").toInt(), 13);

    // The client-mode terminal connects: the server's mark reaches the list, hovering shows it.
    connectYard();
    EXPECT_EQ(terminals().entry(2).subItem(TerminalEntry::siIpAddress), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(terminals().entry(2).subItem(TerminalEntry::siConnectTime),
              clock.now().toString(ctx().formats().dateTimeFmt));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(test, &enter);
    EXPECT_EQ(test->text(), QStringLiteral("2/3 Connected"));

    // The button tests again and shows the Time Clock page.
    gateTerminal.stop();
    test->click();
    EXPECT_TRUE(window->isPageShown(FrmMain::ClockPageIndex));
    // The count in the text stays 1 of 3 but now stands for Yard, so the column has to be checked
    // too.
    EXPECT_EQ(onlineColumn(), (QStringList {"0", "0", "1"}));
    EXPECT_EQ(test->text(), QStringLiteral("1/3 Connected"));
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(OpsTest, DownloadNewRecordsAsksOnceListsProgressAndClearsMarks)
{
    // The last argument marks the records as new on the terminal; the download has to take those
    // marks away again.
    gate.updateState([](TerminalState& s) { AddSimRecords(s, punches(30), true); });
    // Store is ticked as well, to show that a terminal that cannot be reached neither stops the
    // run nor spoils what Gate delivered.
    tickOnly({0, 1});
    find<QPushButton>("T_New")->click();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("This operation will deal with the selected machine:\r\n1[Gate]\r\n"
                                                    "2[Store]\r\nAre you sure to continue?"));
    EXPECT_EQ(memo(), QStringLiteral("[09:30:00]Read new records 1[Gate]\n"
                                     "[09:30:00]Downloading records...\n"
                                     "[09:30:00]Record download complete, Total records:30 , Downloaded:30 .\n"
                                     "[09:30:00]Read new records 2[Store]\n"
                                     "[09:30:00]2[Store]Can not connect to the terminal!"));
    EXPECT_EQ(stored(), 30);
    EXPECT_EQ(gate.state().counts[5], 0u);
    EXPECT_EQ(onlineColumn().mid(0, 2), (QStringList {"1", "0"}));
    EXPECT_EQ(terminals().entry(0).subItem(TerminalEntry::siFirmware), QStringLiteral("V1.20.0418"));
    auto* gauge = find<QProgressBar>("Gauge1");
    EXPECT_EQ(gauge->maximum(), 30);
    EXPECT_EQ(gauge->value(), 30);
    // Counts employees, not punches: 30 records over a cycle of 20 employees give 20.
    EXPECT_EQ(find<QLabel>("L_Passed")->text(), QStringLiteral("20"));
    EXPECT_FALSE(ctx().busy().isBusy());
    EXPECT_TRUE(window->isEnabled());
    // The link has to be closed after a run, since the timed download and the dialogs use the same
    // one.
    EXPECT_FALSE(ctx().terminals().link().isOpen());
}

TEST_F(OpsTest, RepeatedDownloadOfAllRecordsAddsNoDuplicate)
{
    // 37 records already read and 3 new ones make 40. Reading all of them twice would leave 80
    // rows if records already stored were added again.
    gate.updateState([](TerminalState& s) {
        AddSimRecords(s, punches(37), false);
        AddSimRecords(s, punches(3, 37), true);
    });
    tickOnly({0});
    find<QPushButton>("T_All")->click();
    find<QPushButton>("T_All")->click();
    EXPECT_EQ(stored(), 40);
    EXPECT_EQ(requestsOf(gate, TerminalFrame::cmdClearRecords), 1); // the second run found no new mark
    EXPECT_TRUE(memo().endsWith(QStringLiteral("Record download complete, Total records:40 , Downloaded:40 .")));
}

TEST_F(OpsTest, FailedBatchKeepsWhatArrivedAndClearsNothing)
{
    gate.updateState([](TerminalState& s) { AddSimRecords(s, punches(30), true); });
    // The counter is shared because the handler captures by value and cannot change its own
    // copies; it also outlives this function while the emulator keeps the handler.
    auto reads = std::make_shared<int>(0);
    auto handler = SimReadRecordsHandler();
    gate.registerCommand(TerminalFrame::cmdReadRecords, [=](TerminalState& s, const QByteArray& d) {
        // Only the second read is answered with an error. The first has delivered 25 of the 30
        // records by then, which is where the 25 below comes from.
        return ++*reads == 2 ? TerminalEmulator::Answer {1, {}} : handler(s, d);
    });
    tickOnly({0});
    find<QPushButton>("T_New")->click();
    EXPECT_TRUE(memo().endsWith(QStringLiteral("[09:30:00]Download failed,the total record:30 succeed record:25 .")));
    EXPECT_EQ(stored(), 25);
    // The marks stay on the terminal, so the 5 records that did not arrive can still be fetched as
    // new by a later run.
    EXPECT_EQ(requestsOf(gate, TerminalFrame::cmdClearRecords), 0);
    EXPECT_EQ(onlineColumn().first(), QStringLiteral("0"));
}

TEST_F(OpsTest, NothingStartsWhileBusyAndNothingTickedGivesTheNotice)
{
    tickOnly({});
    find<QPushButton>("T_Init")->click();
    EXPECT_EQ(prompts.texts(), QStringList {"Have not select the terminal!"});

    tickOnly({0});
    // Goes through both kinds of busy, a button's operation and the timed download, as each must
    // block the buttons and closing alike.
    for (void (BusyState::*set)(bool) : {&BusyState::setBusy, &BusyState::setAutoBusy}) {
        (ctx().busy().*set)(true);
        for (const char* name : {"T_New", "T_All", "T_Init", "T_Clear", "T_Backup", "T_Restore"})
            find<QPushButton>(name)->click();
        // A close event starts out accepted, so the window has to ignore it actively for the check
        // below to hold.
        QCloseEvent close;
        QCoreApplication::sendEvent(window.get(), &close);
        EXPECT_FALSE(close.isAccepted());
        (ctx().busy().*set)(false);
    }
    // The one box is the notice from the start of the test; a question from any of the clicks
    // would have raised the count.
    EXPECT_EQ(prompts.boxes.size(), 1u); // neither a question nor the exit question
}

TEST_F(OpsTest, PerTerminalOperationsStepTheGaugeAndEmptyGaugeDoesNotAnimate)
{
    tickOnly({0, 1, 2});
    find<QPushButton>("T_Init")->click();
    auto* gauge = find<QProgressBar>("Gauge1");
    EXPECT_EQ(gauge->maximum(), 3);
    // The gauge counts terminals dealt with, not successes: it reaches 3 although Store and Yard
    // cannot be reached here.
    EXPECT_EQ(gauge->value(), 3);
    EXPECT_TRUE(memo().contains(QStringLiteral("[09:30:00]Initializtion 1[Gate]")));
    // Backup drives the gauge itself: maximum 0 must show an empty bar, not Qt's busy animation.
    find<QPushButton>("T_Backup")->click();
    // Qt animates a progress bar whose minimum and maximum are both 0, so an empty gauge needs a
    // maximum above the minimum and the value 0.
    EXPECT_GT(gauge->maximum(), gauge->minimum());
    EXPECT_EQ(gauge->value(), 0);
}

TEST_F(OpsTest, TimedDownloadOnTheHomePageStoresAndShowsSmallBatches)
{
    connectYard();
    // The picture is made in memory and stored as JPEG bytes; its size of 140x186 is what
    // identifies it in the pop-up later.
    exec(QStringLiteral("update Userinfo set Picture = ? where Userid = 1000"), {[] {
             QImage photo(140, 186, QImage::Format_RGB32);
             photo.fill(Qt::darkCyan);
             QByteArray jpeg;
             QBuffer buffer(&jpeg);
             buffer.open(QIODevice::WriteOnly);
             photo.save(&buffer, "JPG");
             return jpeg;
         }()});
    yard.updateState([](TerminalState& s) { AddSimRecords(s, punches(2), true); });
    ASSERT_TRUE(window->isPageShown(FrmMain::HomePageIndex));
    ASSERT_TRUE(window->Timer2->isActive());
    // With no tick set, a download shows that the timer does not depend on the user's selection.
    tickOnly({});
    // Within a few seconds the timer has fetched them, without a question or a line.
    QTRY_COMPARE_WITH_TIMEOUT(stored(), 2, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(window->operations()->clockInPopup().popup()->windows().size(), 2, 2000);
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_TRUE(memo().isEmpty());
    // All ticks were cleared above, so these three were set by the timed download itself.
    EXPECT_EQ(terminals().CountCheckedTerminals(), 3); // the ticks stay
    // The text is that of the later punch, index 1: Bob at 08:01. He has no department, so the
    // company name takes its place.
    EXPECT_EQ(window->operations()->clockInPopup().popup()->Text, QStringLiteral("ID\t1001\r\nName\tBob\r\nDept\t%1\r\nTime\t08:01:00")
                                            .arg(ctx().texts().settings().company));
    QTRY_COMPARE_WITH_TIMEOUT(yard.state().counts[5], 0u, 2000);

    // Ann's punch shows her photo and her department.
    yard.updateState([](TerminalState& s) { AddSimRecords(s, punches(1, 20), true); });
    QTRY_COMPARE_WITH_TIMEOUT(stored(), 3, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(window->operations()->clockInPopup().popup()->Text, QStringLiteral("ID\t1000\r\nName\tAnn\r\nDept\tSales\r\nTime\t08:20:00"),
                              2000);
    EXPECT_EQ(window->operations()->clockInPopup().popup()->IconBitmap.size(), QSize(140, 186));

    // Away from the Home page the timer does nothing.
    window->SelectMainPage(FrmMain::ClockPageIndex);
    yard.updateState([](TerminalState& s) { AddSimRecords(s, punches(1, 2), true); });
    // That nothing happens can only be seen by letting real time pass; the new punch must still be
    // missing afterwards.
    QTest::qWait(3500);
    EXPECT_EQ(stored(), 3);
}

TEST_F(OpsTest, TimedDownloadNotesATerminalThatKeepsFailingInTheLog)
{
    // 2[Store] is never there, 3[Yard] has not connected; frames are not being logged. The
    // third failed turn in a row gets one line, the fourth none.
    for (int turn = 1; turn <= 4; ++turn)
        ops->timedDownload().Timer2Timer();
    // The turns are called directly, so no waiting is needed. Gate answers in each of them and
    // therefore has no line, while the other two are counted separately and get one each.
    EXPECT_EQ(QString::fromUtf8(appDir.read(QStringLiteral("Log/20240305.txt"))),
              QStringLiteral("09:30:00 2[Store]: the timed download failed 3 times in a row: "
                             "Can not connect to the terminal!\r\n"
                             "09:30:00 3[Yard]: the timed download failed 3 times in a row: "
                             "Can not connect to the terminal!\r\n"));
    EXPECT_TRUE(memo().isEmpty());
}

TEST_F(OpsTest, DialogButtonsOpenTheOneTickedTerminal)
{
    QStringList opened;
    // Replaces the modal execution, so no dialog waits for input. The checks inside run at the
    // moment a dialog would be open, when the link must be open and the window busy.
    page->execDialog = [&](QDialog& d) {
        opened << d.metaObject()->className();
        EXPECT_TRUE(ctx().terminals().link().isOpen());
        EXPECT_TRUE(ctx().busy().isBusy());
        return int(QDialog::Rejected);
    };
    struct Case {
        std::initializer_list<int> ticks;
        const char* button;
        const char* dialog; // empty: none opens
        const char* notice;
    };
    const Case cases[] = {
        {{}, "T_UnitInfo", "", "Have not select the terminal!"},
        {{0, 1}, "T_Setlan", "", "Please select one terminal!"},
        {{1}, "T_UnitInfo", "", "Can not connect to the terminal!"},
        {{0}, "T_UnitInfo", "FrmUnitInfo", ""},
        {{0}, "T_Setlan", "FrmNetInfo", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        prompts.boxes.clear();
        opened.clear();
        tickOnly(c.ticks);
        find<QPushButton>(c.button)->click();
        EXPECT_EQ(opened, *c.dialog ? QStringList {c.dialog} : QStringList {});
        EXPECT_EQ(prompts.texts(), *c.notice ? QStringList {c.notice} : QStringList {});
        // Holds for refused cases too: an attempt that ends in a notice must leave neither an open
        // link nor the busy mark behind.
        EXPECT_FALSE(ctx().terminals().link().isOpen());
        EXPECT_FALSE(ctx().busy().isBusy());
    }

    // A model without network settings: the information dialog opens, the network dialog not.
    terminals().setSubItem(0, TerminalEntry::siModel, QString());
    // The list's model was just emptied and the terminal now reports another one, so the name in
    // the notice must have been read from the terminal.
    gate.updateState([](TerminalState& s) { s.model = "VT-D80"; });
    prompts.boxes.clear();
    opened.clear();
    find<QPushButton>("T_Setlan")->click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(prompts.texts(), QStringList {"The terminal has no such functionVT-D80"});
    find<QPushButton>("T_UnitInfo")->click();
    EXPECT_EQ(opened, QStringList {"FrmUnitInfo"});
}

TEST_F(OpsTest, TimedDownloadHoldsTheListButtonsAndRestartsItsTimer)
{
    int served = 0;
    // Takes the place of the real download and runs in the middle of the timer's turn, the only
    // moment at which these states can be observed.
    ops->run().setRoutine(opReadNewRecords, [&](TerminalLink&, std::uint64_t) {
        ++served;
        EXPECT_TRUE(ctx().busy().isAutoBusy());
        EXPECT_FALSE(window->Timer2->isActive());
        for (const char* name : {"T_Add", "T_Edit", "T_Del"})
            EXPECT_FALSE(find<QPushButton>(name)->isEnabled()) << name;
        // A button pressed meanwhile starts nothing: no operation, and no dialog reopening the link
        // (with every entry ticked, a dialog button that went ahead would say "select one").
        for (const char* name : {"T_All", "T_UnitInfo", "T_Setlan"})
            find<QPushButton>(name)->click();
        return true;
    });
    ops->timedDownload().Timer2Timer();
    // Store refuses the connection and Yard has not called in, so the routine is reached for Gate
    // alone.
    EXPECT_EQ(served, 1); // only the reachable server-mode terminal opens
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_FALSE(ctx().busy().isAutoBusy());
    // The timer is stopped during the turn and must run again afterwards, or there would be no
    // further timed downloads.
    EXPECT_TRUE(window->Timer2->isActive());
    for (const char* name : {"T_Add", "T_Edit", "T_Del"})
        EXPECT_TRUE(find<QPushButton>(name)->isEnabled()) << name;

    // While a button's operation runs the timer skips its turn.
    ctx().busy().setBusy(true);
    ops->timedDownload().Timer2Timer();
    ctx().busy().setBusy(false);
    // An unchanged count shows that the turn ended before any terminal was opened.
    EXPECT_EQ(served, 1);
}
