#include "MainWindowFixture.h"

#include "TerminalList.h"
#include "TerminalListModel.h"
#include "Terminals.h"

#include "SimLan.h"
#include "TerminalCommands.h"
#include "TerminalEmulator.h"
#include "TerminalLink.h"
#include "pages/clock/FrmNetInfo.h"
#include "pages/clock/FrmUnitInfo.h"
#include "pages/ClockPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Expected word for word both in the message box and at the end of the memo line.
const char* const kFailed = "Failed to Receive the Terminal Information.";

// The main window with one registered terminal in server mode, reached on loopback, whose link
// is open as the dialog buttons leave it.
class TerminalDialogTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        emulator.updateState([](TerminalState& s) {
            s.terminalId = 5;
            s.counts = {300, 120, 3, 4, 5000, 6};
            s.serial = "SN-0000000000042";
        });
        ASSERT_TRUE(terminal.listen());
        ASSERT_TRUE(create());
        exec(QStringLiteral("insert into FingerClient (ClientNumber, Clientid, ClientName, Linkmode, IPaddress) "
                            "values ('1', '5', 'Gate', 1, '127.0.0.1')"));
        // The link reaches the emulator from the first show on (the start-up test included).
        page = window->clockPage();
        TerminalLinkSettings settings;
        settings.lanPort = terminal.port();
        settings.readTimeoutMs = 500;
        ctx().terminals().link().setSettings(settings);
        show();
        emulator.updateState([](TerminalState& s) { s.requests.clear(); });
        ctx().terminals().LoadCurrentTerminal(0);
        ASSERT_TRUE(ctx().terminals().link().OpenTerminal());
    }
    void TearDown() override
    {
        ctx().terminals().link().CloseTerminal();
        MainWindowFixture::TearDown();
        terminal.stop();
    }
    QString memo() const { return find<QPlainTextEdit>("Memo1")->toPlainText(); }
    int requests() const { return int(emulator.state().requests.size()); }

    TerminalEmulator emulator;
    SimLanServerTerminal terminal {emulator};
    ClockPage* page = nullptr;
    TerminalEntryList& terminals() const { return ctx().terminals().list(); }
};

// What the window system does when the user minimises a dialog and brings it back.
void minimiseAndRestore(QWidget& dialog)
{
    dialog.setWindowState(Qt::WindowMinimized);
    // Runs the event loop, so that the change of state reaches the dialog before the next step.
    QTest::qWait(20);
    dialog.setWindowState(Qt::WindowNoState);
    // Showing the dialog again is the point of the helper: a dialog that read the terminal at
    // every show would send its requests a second time.
    dialog.show();
    QTest::qWait(20);
}

QStringList texts(const std::array<QLineEdit*, 8>& edits)
{
    QStringList t;
    for (QLineEdit* e : edits)
        t << e->text();
    return t;
}

TEST_F(TerminalDialogTest, InformationIsReadWhenTheDialogOpensAndOnRetrieve)
{
    FrmUnitInfo dialog(ctx(), *page);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Terminal information");
    // New records before records, the firmware cut to eight characters.
    EXPECT_EQ(texts(dialog.edits), QStringList({"300", "120", "3", "4", "6", "5000", "V1.20.04", "SN-0000000000042"}));
    EXPECT_TRUE(terminals().entry(0).online());
    EXPECT_TRUE(prompts.boxes.empty());
    const QByteArray first = emulator.state().requests.value(0);
    EXPECT_EQ(first.toHex(), QByteArray("a5000000053c0000") + first.right(2).toHex()); // counts to ID 5

    emulator.updateState([](TerminalState& s) { s.counts[0] = 301; });
    dialog.S_Get->click();
    EXPECT_EQ(dialog.edits[0]->text(), "301");
    EXPECT_EQ(requests(), 6);
}

TEST_F(TerminalDialogTest, InformationIsNotReadAgainWhenTheDialogComesBackFromMinimised)
{
    FrmUnitInfo dialog(ctx(), *page);
    dialog.show();
    ASSERT_EQ(requests(), 3);
    minimiseAndRestore(dialog);
    EXPECT_EQ(requests(), 3);
    EXPECT_EQ(dialog.edits[0]->text(), "300");
}

TEST_F(TerminalDialogTest, InformationFailuresAreReportedAndMarkTheTerminalOffline)
{
    // Counts fail: nothing else is asked.
    emulator.setPersistentFault(SimFault::NonZeroAck);
    FrmUnitInfo dialog(ctx(), *page);
    dialog.show();
    EXPECT_EQ(texts(dialog.edits), QStringList(8, QString()));
    EXPECT_EQ(prompts.texts(), QStringList({kFailed}));
    EXPECT_EQ(memo(), QStringLiteral("[09:30:00]1[Gate]") + kFailed);
    EXPECT_FALSE(terminals().entry(0).online());
    EXPECT_EQ(requests(), 1);

    // The device information fails alone: the serial number is still read.
    emulator.clearFaults();
    emulator.injectFault(SimFault::None);
    emulator.injectFault(SimFault::WrongCode);
    prompts.boxes.clear();
    dialog.S_Get->click();
    EXPECT_EQ(texts(dialog.edits), QStringList({"300", "120", "3", "4", "6", "5000", "", "SN-0000000000042"}));
    EXPECT_EQ(prompts.texts(), QStringList({kFailed}));
    EXPECT_FALSE(terminals().entry(0).online()); // the last failure marks it offline again
}

TEST_F(TerminalDialogTest, FirmwareAndModelAreReadOnceAndKeptInTheEntry)
{
    emulator.updateState([](TerminalState& s) {
        s.deviceInfo = QByteArray("V2.05", 5) + QByteArray(11, '\0');
        s.model = "TS-900";
    });
    // The start-up connection test has already cached the old model.
    EXPECT_EQ(terminals().entry(0).subItem(TerminalEntry::siModel), "TS-100");
    terminals().setSubItem(0, TerminalEntry::siModel, QString());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ctx().terminals().GetFirmwareVersionCached(0, 5));
        ASSERT_TRUE(ctx().terminals().GetTerminalModelCached(0, 5));
        EXPECT_EQ(requests(), 2) << "round " << round;
    }
    EXPECT_EQ(terminals().entry(0).subItem(TerminalEntry::siFirmware), QStringLiteral("V2.05") + QString(5, QChar(0)));
    EXPECT_EQ(terminals().entry(0).subItem(TerminalEntry::siModel), "TS-900");
    EXPECT_TRUE(ctx().terminals().link().CurrentTerminal.WideNames);
    EXPECT_EQ(ctx().terminals().link().CurrentTerminal.Model, "TS-900");

    // A failed first read leaves the cache empty.
    terminals().setSubItem(0, TerminalEntry::siFirmware, QString());
    emulator.setPersistentFault(SimFault::NonZeroAck);
    EXPECT_FALSE(ctx().terminals().GetFirmwareVersionCached(0, 5));
    EXPECT_TRUE(terminals().entry(0).subItem(TerminalEntry::siFirmware).isEmpty());
}

class NetDialogTest : public TerminalDialogTest
{
protected:
    void SetUp() override
    {
        TerminalDialogTest::SetUp();
        ASSERT_TRUE(GetNetConfig(ctx().terminals().link(), 5, config, prompts, ctx().texts().file()));
        dialog = std::make_unique<FrmNetInfo>(ctx(), *page, config);
        dialog->show();
        before = requests();
    }
    void TearDown() override
    {
        dialog.reset();
        TerminalDialogTest::TearDown();
    }
    QByteArray wire() const { return emulator.state().netConfigWire; }
    QString storedIp()
    {
        QSqlQuery q(db());
        q.exec(QStringLiteral("select IPaddress from FingerClient"));
        q.next();
        return q.value(0).toString();
    }

    NetConfig config;
    std::unique_ptr<FrmNetInfo> dialog;
    int before = 0;
};

TEST_F(NetDialogTest, ShowsTheSettingsReadOnlyUntilTicked)
{
    // The fields run IP, gateway, mask, MAC, server IP. The wire order is different: there mask
    // and MAC come before the gateway.
    const QStringList shown = {dialog->edits[0]->text(), dialog->edits[1]->text(), dialog->edits[2]->text(),
                               dialog->edits[3]->text(), dialog->edits[4]->text()};
    EXPECT_EQ(shown, QStringList({"192.168.0.218", "192.168.0.1", "255.255.255.0", "00-15-5D-01-02-03", "192.168.0.2"}));
    EXPECT_EQ(dialog->CB6_Flag->currentIndex(), 0);
    for (QLineEdit* e : dialog->edits)
        EXPECT_TRUE(e->isReadOnly());
    EXPECT_FALSE(dialog->CB6_Flag->isEnabled());
    dialog->boxes[1]->click();
    // Boxes 0 to 4 unlock the edit with the same index; box 5 unlocks the work mode list.
    dialog->boxes[5]->click();
    EXPECT_FALSE(dialog->edits[1]->isReadOnly());
    EXPECT_TRUE(dialog->CB6_Flag->isEnabled());
    dialog->boxes[1]->click();
    EXPECT_TRUE(dialog->edits[1]->isReadOnly());
}

TEST_F(NetDialogTest, TypedValuesStayWhenTheDialogComesBackFromMinimised)
{
    dialog->boxes[0]->click();
    dialog->edits[0]->setText(QStringLiteral("10.0.0.1"));
    dialog->boxes[5]->click();
    dialog->CB6_Flag->setCurrentIndex(1);
    // Filling the fields again at the second show would overwrite the typed address and the chosen
    // mode.
    minimiseAndRestore(*dialog);
    EXPECT_EQ(dialog->edits[0]->text(), "10.0.0.1");
    EXPECT_EQ(dialog->CB6_Flag->currentIndex(), 1);
}

TEST_F(NetDialogTest, NothingTickedClosesWithoutAnExchange)
{
    dialog->S_OK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(requests(), before);
}

TEST_F(NetDialogTest, BadValuesAreRefusedWithTheirMessageAndNothingIsSent)
{
    // The box number is also the index of the edit. The rows cover too few parts, an empty field,
    // a well-formed address that is no usable mask, five MAC groups instead of six, and a part
    // above 255.
    const struct { int box; const char* text; const char* message; } cases[] = {
        {0, "192.168.0", "Invalid IP address!"},
        {1, "", "Invalid Default gateway!"},
        {2, "255.255.255.255", "Invalid Sub mask!"},
        {3, "02-5A-7C-01-AB", "Invalid MAC address!"},
        {4, "1.2.3.999", "Invalid Server IP address!"},
    };
    const QByteArray original = wire();
    for (const auto& c : cases) {
        prompts.boxes.clear();
        // setChecked() does not emit clicked(), so the field is unlocked by hand.
        dialog->boxes[std::size_t(c.box)]->setChecked(true);
        dialog->edits[std::size_t(c.box)]->setReadOnly(false);
        dialog->edits[std::size_t(c.box)]->setText(QString::fromLatin1(c.text));
        dialog->S_OK->click();
        EXPECT_EQ(prompts.texts(), QStringList({QString::fromLatin1(c.message)}));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->S_OK->isEnabled());
        // Without this the next case would still have this bad value ticked and could stop at the
        // wrong message.
        dialog->boxes[std::size_t(c.box)]->setChecked(false);
    }
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(wire(), original);
}

TEST_F(NetDialogTest, TypingIntoTheMacFieldAlwaysGivesThePrefix)
{
    dialog->boxes[3]->click();
    QLineEdit* mac = dialog->edits[3];
    mac->clear();
    // Nine passing keys type the prefix; refused keys do nothing anywhere.
    QTest::keyClicks(mac, "zzffff-ffffxab-cd-e1");
    // The keys f, f, f, f, -, f, f, f, f each put in the next character of "02-5A-7C-"; both z and
    // the x are refused. The rest is kept in upper case.
    EXPECT_EQ(mac->text(), "02-5A-7C-AB-CD-E1");
    QTest::keyClick(mac, Qt::Key_Backspace);
    EXPECT_EQ(mac->text(), "02-5A-7C-AB-CD-E");

    // Retyping over the whole selected address starts at its front, so the prefix comes first
    // there too.
    mac->setText(QStringLiteral("00-15-5D-01-02-03"));
    mac->selectAll();
    QTest::keyClicks(mac, "ffffffffff-12-34");
    // Nine of the ten f keys give the prefix, the tenth stays as F, and "-12-34" follows.
    EXPECT_EQ(mac->text(), "02-5A-7C-F-12-34");
}

TEST_F(NetDialogTest, TickedValuesAreWrittenStoredAndReadBackUnchanged)
{
    dialog->boxes[0]->click();
    dialog->edits[0]->setText(QStringLiteral("10.0.0.77"));
    dialog->boxes[3]->click();
    dialog->edits[3]->setText(QStringLiteral("AA-BB-CC-10-20-3"));
    dialog->boxes[5]->click();
    dialog->CB6_Flag->setCurrentIndex(1);
    dialog->S_OK->click();

    EXPECT_FALSE(dialog->isVisible());
    const QString done = QStringLiteral("IP Configuration Setup Successful, Please restart the Terminal.");
    EXPECT_EQ(prompts.texts(), QStringList({done}));
    EXPECT_EQ(memo(), QStringLiteral("[09:30:00]1[Gate]") + done);
    // IP, mask, MAC with the prefix, gateway, server IP, reserved, port 5010, client mode, reserved.
    EXPECT_EQ(wire().toHex(), QByteArray("0a00004d" "ffffff00" "025a7c102003" "c0a80001" "c0a80002" "00" "1392" "01" "00"));
    EXPECT_EQ(storedIp(), "10.0.0.77");
    EXPECT_EQ(terminals().entry(0).subItem(TerminalEntry::siIpAddress), "10.0.0.77");

    NetConfig readBack;
    ASSERT_TRUE(GetNetConfig(ctx().terminals().link(), 5, readBack, prompts, ctx().texts().file()));
    EXPECT_EQ(readBack.toWire(), config.toWire());
}

TEST_F(NetDialogTest, OnlyTheWorkModeTickedStillStoresTheShownAddress)
{
    // An address unlike the shown one makes the store visible, although the IP box is never
    // ticked.
    QSqlQuery(db()).exec(QStringLiteral("update FingerClient set IPaddress = '1.1.1.1'"));
    const QByteArray original = wire();
    dialog->boxes[5]->click();
    dialog->CB6_Flag->setCurrentIndex(1);
    dialog->S_OK->click();
    QByteArray expected = original;
    // Four addresses of 4 bytes, the MAC of 6, one reserved byte and the port of 2 make 25 bytes,
    // so the work mode is at index 25.
    expected[25] = 1;
    EXPECT_EQ(wire().toHex(), expected.toHex());
    EXPECT_EQ(storedIp(), "192.168.0.218");
}

TEST_F(NetDialogTest, AFailedWriteKeepsTheDialogOpenAndReports)
{
    emulator.setPersistentFault(SimFault::NonZeroAck);
    dialog->boxes[5]->click();
    dialog->S_OK->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->S_OK->isEnabled());
    EXPECT_EQ(prompts.texts(), QStringList({kFailed}));
    EXPECT_EQ(memo(), QStringLiteral("[09:30:00]1[Gate]") + kFailed);
    EXPECT_FALSE(terminals().entry(0).online());
    EXPECT_EQ(storedIp(), "127.0.0.1");
}

} // namespace
