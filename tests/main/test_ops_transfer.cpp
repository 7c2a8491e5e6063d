/*
 * Drives backup, restore, upload and delete through the window's own buttons while emulated
 * terminals answer over loopback sockets. The tests then compare what the user sees (memo text,
 * prompts, gauge) with what was stored in the database, the template files and the emulators. The
 * base fixture brings up sockets, window, terminal rows and link settings in that order, since
 * later steps need ports and objects from earlier ones. The derived fixture adds employees and
 * opens their grid. A test that does not call tickOnly works on both terminals.
 */
#include "MainWindowFixture.h"
#include "TerminalList.h"
#include "TerminalListModel.h"
#include "Terminals.h"
#include "pages/clock/TerminalServer.h"
#include "pages/employee/EmployeeListPanel.h"

#include "PeerServer.h"
#include "SimLan.h"
#include "SimUsers.h"
#include "TemplateFile.h"
#include "TemplateFolder.h"
#include "TerminalEmulator.h"
#include "TerminalLink.h"
#include "pages/ClockPage.h"
#include "pages/EmployeePage.h"
#include "pages/clock/OperationPanel.h"
#include "widgets/RecordGrid.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The main window over two registered terminals: 1[Gate] in server mode on 127.0.0.2 and
// 2[Yard] in client mode (wide names), which connects to the window's server.
class TransferOpsTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        gate.updateState([](TerminalState& s) { s.terminalId = 21; });
        yard.updateState([](TerminalState& s) {
            s.terminalId = 23;
            // Five characters plus 11 zero bytes fill 16 bytes; gate keeps its default deviceInfo.
            s.deviceInfo = QByteArray("V2.05", 5) + QByteArray(11, '\0');
        });
        InstallUserCommands(gate);
        InstallUserCommands(yard);
        ASSERT_TRUE(portHolder.listen(0, QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(gateTerminal.listen(portHolder.port(), QStringLiteral("127.0.0.2")));

        ASSERT_TRUE(create());
        // The Clientid values repeat the terminalId values set above. Gate becomes list row 0 and
        // Yard row 1, which the row numbers in the tests rely on. Yard has no address because it
        // dials in itself.
        exec(QStringLiteral("insert into FingerClient (ClientNumber, Clientid, ClientName, Linkmode, IPaddress) values "
                            "('1', '21', 'Gate', 1, '127.0.0.2'), ('2', '23', 'Yard', 2, '')"));
        page = window->clockPage();
        TerminalLinkSettings settings;
        settings.lanPort = portHolder.port();
        // Short limits keep the test with a stopped terminal quick.
        settings.connectTimeoutMs = 500;
        settings.readTimeoutMs = 500;
        settings.replyWaitMs = 500;
        ctx().terminals().link().setSettings(settings);
        show();
        ASSERT_TRUE(yardTerminal.connectTo(QStringLiteral("127.0.0.1"), window->operations()->server().server()->port()));
        // A successful connectTo does not yet mean that the window has registered the terminal, so
        // this runs the event loop until row 1 is online, for at most 3 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(ctx().terminals().list().entry(1).online(), true, 3000);
        // Tests index and count the boxes from zero, so prompts raised during the setup must not
        // remain.
        prompts.boxes.clear();
    }
    void TearDown() override
    {
        // The client link is dropped while the window's server still exists; gate's listener stops
        // only after the base has torn down its part.
        yardTerminal.disconnect();
        MainWindowFixture::TearDown();
        gateTerminal.stop();
    }

    QString memo() const { return find<QPlainTextEdit>("Memo1")->toPlainText(); }
    // Rows are list positions, not terminal numbers: {0} ticks 1[Gate]. An empty list unticks
    // everything. The two enum comparisons are constants, false in the first loop and true in the
    // second.
    void tickOnly(std::initializer_list<int> rows)
    {
        for (int i = 0; i < ctx().terminals().list().entryCount(); ++i)
            ctx().terminals().list().setChecked(i, Qt::Unchecked == Qt::Checked);
        for (int r : rows)
            ctx().terminals().list().setChecked(r, Qt::Checked == Qt::Checked);
    }
    // Joins the four columns with bars, a null column giving an empty part, as in "Cid|||0". A
    // missing row or a failed query gives an empty string without bars, so it cannot be mistaken
    // for an employee.
    QString employee(qint64 id)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select Name, Pwd, Cardnum, MGFlag from Userinfo where Userid = ?"));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return QString();
        return QStringList {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
            .join(QLatin1Char('|'));
    }
    QList<std::uint64_t> usersOn(const TerminalEmulator& e) const
    {
        QList<std::uint64_t> ids;
        // Bytes 3 and 4 hold the ID with the high byte first: 0x01 and 0x02 give 258. The cast to
        // an unsigned byte stops values from 0x80 up from being sign-extended. Only 16 bits are
        // read, so test IDs must stay below 65536, and the result keeps the stored order.
        for (const QByteArray& r : e.state().users)
            ids << (std::uint64_t(std::uint8_t(r.at(3))) << 8 | std::uint8_t(r.at(4)));
        return ids;
    }
    // A failed read gives an empty array, which is how a test checks that no template was saved
    // for a finger.
    QByteArray templateFile(qint64 id, int finger)
    {
        QByteArray t;
        return TemplateFile::readTemplate(TemplateFile::path(appDir.path(), QString::number(id), finger), t) ? t
                                                                                                           : QByteArray();
    }

    // Each link object is built from the emulator declared just above it, so this order matters:
    // members are destroyed in reverse, and the link goes before its emulator.
    TerminalEmulator holder;
    SimLanServerTerminal portHolder {holder};
    TerminalEmulator gate;
    SimLanServerTerminal gateTerminal {gate};
    TerminalEmulator yard;
    SimLanClientTerminal yardTerminal {yard};
    ClockPage* page = nullptr;
};

TEST_F(TransferOpsTest, BackupFromTheTimeClockPage)
{
    exec(QStringLiteral("insert into Userinfo (Userid, Name, Pwd) values (2, 'Bob', '1')"));
    // The last argument selects fingers by bit: 3 gives Ann fingers 1 and 2, 2 gives Robert finger
    // 2 only, and 0 gives Cid none.
    gate.updateState([](TerminalState& s) {
        AddSimUser(s, SimUser {1, "Ann", QByteArray("\x40\x00\x2A", 3), 123456, true}, 3);
        AddSimUser(s, SimUser {2, "Robert"}, 2);
        AddSimUser(s, SimUser {3, "Cid"}, 0);
    });
    tickOnly({0});
    find<QPushButton>("T_Backup")->click();
    EXPECT_EQ(memo(), QStringLiteral("[09:30:00]Backup 1[Gate]\n"
                                     "[09:30:00]Backup employee information...\n"
                                     "[09:30:00]The employee data downloading completed, the total record:3 succeed "
                                     "record:3 .\n"
                                     "[09:30:00]Backup employee fingerprint...\n"
                                     "[09:30:00]Backup complete!"));
    EXPECT_EQ(employee(1), "Ann|0042|123456|1");
    // Employee 2 was already stored as Bob with password 1. The backup keeps the database name
    // over the terminal's Robert, but replaces the password with the terminal's empty one.
    EXPECT_EQ(employee(2), "Bob|||0");
    EXPECT_EQ(employee(3), "Cid|||0");
    EXPECT_EQ(templateFile(1, 1), SimTemplate(1, 1));
    EXPECT_EQ(templateFile(1, 2), SimTemplate(1, 2));
    EXPECT_EQ(templateFile(2, 2), SimTemplate(2, 2));
    EXPECT_TRUE(templateFile(2, 1).isEmpty());
    auto* gauge = find<QProgressBar>("Gauge1");
    EXPECT_EQ(gauge->maximum(), 3);
    EXPECT_EQ(gauge->value(), 3);
    EXPECT_TRUE(ctx().terminals().list().entry(0).online());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(ctx().busy().isBusy());
}

TEST_F(TransferOpsTest, RestoreToBothLinksInTheirNameWidths)
{
    exec(QStringLiteral("insert into Userinfo (Userid, Name, Pwd, Cardnum, MGFlag) values (1, 'Ann', '0042', '123456', 1), "
                        "(2, 'Bob', null, null, 0)"));
    TemplateFolder folder(appDir.path());
    ASSERT_TRUE(folder.write(1, 2, SimTemplate(1, 2)));
    tickOnly({0, 1});
    find<QPushButton>("T_Restore")->click();
    EXPECT_EQ(memo(), QStringLiteral("[09:30:00]Restore 1[Gate]\n"
                                     "[09:30:00]Restore employee and fingerprint information...\n"
                                     "[09:30:00]Data restoration complete!\n"
                                     "[09:30:00]Restore 2[Yard]\n"
                                     "[09:30:00]Restore employee and fingerprint information...\n"
                                     "[09:30:00]Data restoration complete!"));
    EXPECT_EQ(usersOn(gate), (QList<std::uint64_t> {1, 2}));
    EXPECT_EQ(usersOn(yard), (QList<std::uint64_t> {1, 2}));
    // The same employee takes 30 bytes on Gate and 40 on Yard, so the record must be built for
    // each terminal rather than once for both.
    EXPECT_EQ(SimStoredUser(gate.state(), 1).size(), 30);
    EXPECT_EQ(SimStoredUser(yard.state(), 1).size(), 40);
    EXPECT_EQ(SimStoredTemplate(yard.state(), 1, 2), SimTemplate(1, 2));
    auto* gauge = find<QProgressBar>("Gauge1");
    EXPECT_EQ(gauge->maximum(), 8);
    EXPECT_EQ(gauge->value(), 8);
}

TEST_F(TransferOpsTest, RestoreWithoutEmployeesSaysSo)
{
    tickOnly({0});
    find<QPushButton>("T_Restore")->click();
    // Stopping here on a wrong count keeps boxes[1] below within range.
    ASSERT_EQ(prompts.boxes.size(), 2u); // the question, then the notice
    EXPECT_EQ(prompts.boxes[1].text, "No employee information in the database.");
    EXPECT_EQ(prompts.boxes[1].caption, "Prompt Information");
    EXPECT_FALSE(prompts.boxes[1].isQuestion);
    EXPECT_TRUE(gate.state().users.isEmpty());
}

// The employee page's two buttons.
class EmployeeTransferTest : public TransferOpsTest
{
protected:
    void SetUp() override
    {
        TransferOpsTest::SetUp();
        // Inserted out of ID order on purpose of the row checks: the grid sorts by ID, so rows 0,
        // 1 and 2 are Ann, Bob and Cid. The rows must exist before the page is opened on the next
        // line.
        exec(QStringLiteral("insert into Userinfo (Userid, Name) values (3, 'Cid'), (1, 'Ann'), (2, 'Bob')"));
        window->S_EmployeeClick();
        grid = window->employeePage()->list().grid();
        ASSERT_TRUE(grid);
    }
    // The list must not be empty, because its last entry becomes the current row. NoUpdate moves
    // the current cell without disturbing the selection just built, and the click handler is
    // called directly since selecting in code is not a click.
    void selectRows(const QList<int>& rows)
    {
        grid->clearSelection();
        for (int r : rows)
            grid->selectionModel()->select(grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->selectionModel()->setCurrentIndex(grid->model()->index(rows.last(), 0), QItemSelectionModel::NoUpdate);
        window->employeePage()->list().DB_UserCellClick();
    }
    RecordGrid* grid = nullptr;
};

TEST_F(EmployeeTransferTest, UploadAndDeleteTheSelectedRowsWithoutMovingTheGrid)
{
    selectRows({2, 0}); // Cid and Ann, shown in ID order: Ann first
    const QList<int> selected = grid->selectedRowNumbers();
    const int current = grid->currentIndex().row();
    bool closeRefused = false;
    bool busyMeanwhile = false;
    // The zero timer fires when the upload first runs the event loop, so the lambda sees the
    // window in the middle of the operation. A QCloseEvent starts out accepted, so closeRefused
    // becomes true only if the window ignores it.
    QTimer::singleShot(0, window.get(), [&] {
        QCloseEvent close;
        QCoreApplication::sendEvent(window.get(), &close);
        closeRefused = !close.isAccepted();
        busyMeanwhile = !window->isEnabled() && ctx().busy().isBusy();
    });
    find<QPushButton>("U_Upload")->click();
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_EQ(prompts.texts(),
              (QStringList {"This operation will deal with the selected machine:\r\n1[Gate]\r\n2[Yard]\r\nAre you sure to "
                            "continue?",
                            "Upload the selected employee to the terminal to complete!"}));
    // Rows 0 and 2 are IDs 1 and 3; Bob in row 1 was not selected and must not arrive.
    EXPECT_EQ(usersOn(gate), (QList<std::uint64_t> {1, 3}));
    EXPECT_EQ(usersOn(yard), (QList<std::uint64_t> {1, 3}));
    EXPECT_EQ(grid->selectedRowNumbers(), selected);
    EXPECT_EQ(grid->currentIndex().row(), current);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(ctx().busy().isBusy());
    EXPECT_TRUE(memo().isEmpty());

    prompts.boxes.clear();
    selectRows({0});
    find<QPushButton>("U_Del2")->click();
    EXPECT_EQ(prompts.texts().last(), "Delete the selected employee from the terminal to complete!");
    EXPECT_EQ(usersOn(gate), QList<std::uint64_t> {3});
    EXPECT_EQ(usersOn(yard), QList<std::uint64_t> {3});
}

TEST_F(EmployeeTransferTest, AnUnreachableTerminalOrABusyWindowStops)
{
    selectRows({0, 1});
    gateTerminal.stop();
    find<QPushButton>("U_Upload")->click();
    EXPECT_EQ(prompts.texts().last(), "1[Gate] Can not connect to the terminal!");
    // Yard is ticked and still connected, yet receives nothing: the failure at Gate ends the whole
    // upload.
    EXPECT_TRUE(yard.state().users.isEmpty());

    prompts.boxes.clear();
    // Either busy flag alone must block both buttons, and silently: not even the confirmation
    // question appears.
    for (void (BusyState::*set)(bool) : {&BusyState::setBusy, &BusyState::setAutoBusy}) {
        (ctx().busy().*set)(true);
        find<QPushButton>("U_Upload")->click();
        find<QPushButton>("U_Del2")->click();
        (ctx().busy().*set)(false);
    }
    EXPECT_TRUE(prompts.boxes.empty());

    tickOnly({});
    find<QPushButton>("U_Del2")->click();
    // This is the only box, so the check for ticked terminals comes before the question.
    EXPECT_EQ(prompts.texts(), QStringList {"Have not select the terminal!"});
}
