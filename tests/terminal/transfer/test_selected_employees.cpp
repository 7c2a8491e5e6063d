#include "TransferFixture.h"

#include "SelectedEmployees.h"
#include "SimLan.h"
#include "download/DownloadFixture.h"

using namespace TerminalFrame;

// The employee page's upload and deletion over three ticked terminals: 1[Desk] on USB, 2[Gate]
// in server mode on 127.0.0.2 and 3[Yard] in server mode on 127.0.0.4, where nobody listens.
class SelectedEmployeesTest : public TransferFixture
{
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        emulator.updateState([](TerminalState& s) { s.terminalId = 21; });
        gate.updateState([](TerminalState& s) {
            s.terminalId = 22;
            s.deviceInfo = QByteArray("V2.05", 5) + QByteArray(11, '\0'); // wide names
        });
        InstallUserCommands(gate);
        ASSERT_TRUE(probe.listen(0, QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(gateTerminal.listen(probe.port(), QStringLiteral("127.0.0.2")));
        TerminalLinkSettings s = FastLinkSettings();
        s.lanPort = probe.port();
        link.setSettings(s);
        list.entries = {EntryFromRegistry("1", "Desk", 21, lmUsb, "0"),
                        EntryFromRegistry("2", "Gate", 22, lmLanServer, "127.0.0.2"),
                        EntryFromRegistry("3", "Yard", 23, lmLanServer, "127.0.0.4")};
        addEmployee(5, "Eve", "0042", "", 1);
        addEmployee(17, "Sam");
        addEmployee(30, "Tom");
        writeTemplateFile(5, 1, SimTemplate(5, 1));
        writeTemplateFile(17, 2, SimTemplate(17, 2));
    }

    bool run(SelectedEmployees::Action action, const QList<qint64>& ids)
    {
        SelectedEmployees::Hooks hooks;
        hooks.notice = [this](const QString& t) { notices << t; };
        hooks.question = [this](const QString& t) {
            questions << t;
            return answer;
        };
        hooks.busy = [this](bool busy) {
            busyDepth += busy ? 1 : -1;
            busyCalls += 1;
        };
        SelectedEmployees run(link, list, *employees, templates, codePage, &language, hooks);
        return run.run(action, ids);
    }
    void tickOnly(std::initializer_list<int> rows)
    {
        for (TerminalEntry& e : list.entries)
            e.checked = false;
        for (int r : rows)
            list.entries[r].checked = true;
    }
    QList<std::uint64_t> usersOn(const TerminalEmulator& e) const
    {
        QList<std::uint64_t> ids;
        for (const QByteArray& r : e.state().users) {
            std::uint64_t id = 0;
            for (int i = 0; i < 5; ++i)
                id = (id << 8) | std::uint8_t(r.at(i));
            ids << id;
        }
        return ids;
    }

    TerminalEmulator holder;
    SimLanServerTerminal probe {holder};
    TerminalEmulator gate;
    SimLanServerTerminal gateTerminal {gate};
    VectorTerminalList list;
    QStringList notices;
    QStringList questions;
    bool answer = true;
    int busyDepth = 0;
    int busyCalls = 0;
};

TEST_F(SelectedEmployeesTest, NothingChosenNothingTickedOrCancelled)
{
    EXPECT_FALSE(run(SelectedEmployees::Action::Upload, {}));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(questions.isEmpty());

    tickOnly({});
    EXPECT_FALSE(run(SelectedEmployees::Action::Delete, {5}));
    EXPECT_EQ(notices, QStringList {"Have not select the terminal!"});

    tickOnly({0, 1});
    notices.clear();
    answer = false;
    EXPECT_FALSE(run(SelectedEmployees::Action::Upload, {5}));
    EXPECT_EQ(questions, QStringList {"This operation will deal with the selected machine:\r\n1[Desk]\r\n2[Gate]\r\nAre "
                                      "you sure to continue?"});
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(emulator.state().requests.isEmpty());
    EXPECT_EQ(busyCalls, 0);
}

TEST_F(SelectedEmployeesTest, UploadReachesEveryTickedTerminalInItsOwnNameWidth)
{
    tickOnly({0, 1});
    ASSERT_TRUE(run(SelectedEmployees::Action::Upload, {17, 5}));
    EXPECT_EQ(notices, QStringList {"Upload the selected employee to the terminal to complete!"});
    EXPECT_EQ(usersOn(emulator), (QList<std::uint64_t> {17, 5}));
    EXPECT_EQ(usersOn(gate), (QList<std::uint64_t> {17, 5}));
    EXPECT_EQ(SimStoredUser(gate.state(), 5).size(), 40);
    EXPECT_EQ(SimStoredUser(gate.state(), 5).mid(5, 3), QByteArray("\x40\x00\x2A", 3));
    EXPECT_EQ(SimStoredTemplate(gate.state(), 5, 1), SimTemplate(5, 1));
    EXPECT_EQ(SimStoredTemplate(emulator.state(), 17, 2), SimTemplate(17, 2));
    // The firmware was read once per terminal and cached in its entry.
    EXPECT_EQ(list.entries[1].subItem(TerminalEntry::siFirmware), QString::fromLatin1("V2.05\0\0\0\0\0", 10));
    int infoReads = 0;
    for (const QByteArray& r : gate.state().requests)
        infoReads += std::uint8_t(r.at(5)) == cmdGetDeviceInfo ? 1 : 0;
    EXPECT_EQ(infoReads, 1);
    // Online marks are not touched.
    EXPECT_EQ(list.entries[1].subItem(TerminalEntry::siOnline), "0");
    EXPECT_EQ(busyDepth, 0);
    EXPECT_EQ(busyCalls, 2);
}

TEST_F(SelectedEmployeesTest, AnUnreachableTerminalStopsEverything)
{
    ASSERT_TRUE(run(SelectedEmployees::Action::Upload, {5, 17}) == false);
    EXPECT_EQ(notices, QStringList {"3[Yard] Can not connect to the device!"});
    EXPECT_EQ(usersOn(emulator), QList<std::uint64_t> {5});
    EXPECT_EQ(usersOn(gate), QList<std::uint64_t> {5});
    EXPECT_EQ(busyDepth, 0);
}

TEST_F(SelectedEmployeesTest, ARefusalNamesTheEmployeeAndStops)
{
    tickOnly({0, 1});
    struct Case {
        const char* what;
        SelectedEmployees::Action action;
        std::function<void()> fault;
        const char* notice;
        QList<std::uint64_t> onDesk; // afterwards
    };
    const Case cases[] = {
        {"a delete the terminal refuses", SelectedEmployees::Action::Delete,
         [this] {
             emulator.registerCommand(cmdDeleteUser, [del = SimDeleteUserHandler()](TerminalState& s, const QByteArray& d) {
                 if (std::uint8_t(d.at(4)) == 17)
                     return TerminalEmulator::Answer {0, {}, 0xCD};
                 return del(s, d);
             });
         },
         "Delete employee 17 failed!", {17, 30}},
        {"an upload whose mask refuses the user", SelectedEmployees::Action::Upload,
         [this] { emulator.updateState([](TerminalState& s) { s.userFaults.refusedUsers = {17}; }); },
         "Upload employee 17 failed!", {5, 17, 30}},
        {"a template the terminal refuses", SelectedEmployees::Action::Upload,
         [this] { emulator.updateState([](TerminalState& s) { s.userFaults.refusedTemplates = {{17, 2}}; }); },
         "Upload employee 17 failed!", {5, 17, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gate.updateState([](TerminalState& s) { s.users.clear(); });
        emulator.registerCommand(cmdDeleteUser, SimDeleteUserHandler());
        emulator.updateState([](TerminalState& s) {
            s.users.clear();
            s.userFaults = {};
            for (const std::uint64_t id : {5, 17, 30})
                AddSimUser(s, SimUser {id, "Old"});
        });
        notices.clear();
        c.fault();
        EXPECT_FALSE(run(c.action, {5, 17, 30}));
        EXPECT_EQ(notices, QStringList {QString::fromLatin1(c.notice)});
        EXPECT_EQ(usersOn(emulator), c.onDesk);
        // Employee 30 is never served, nor employee 17 on the second terminal.
        EXPECT_EQ(usersOn(gate), c.action == SelectedEmployees::Action::Upload ? QList<std::uint64_t> {5}
                                                                              : QList<std::uint64_t> {});
    }
}

TEST_F(SelectedEmployeesTest, DeletingAnUnknownUserCountsAndOutOfRangeIdsAreNeverSent)
{
    tickOnly({0});
    EXPECT_TRUE(run(SelectedEmployees::Action::Delete, {5}));
    EXPECT_EQ(notices.last(), "Delete the selected employee from the terminal to complete!");

    clearRequests();
    EXPECT_FALSE(run(SelectedEmployees::Action::Delete, {-1}));
    EXPECT_EQ(notices.last(), "Delete employee -1 failed!");
    EXPECT_FALSE(run(SelectedEmployees::Action::Upload, {3000000000LL}));
    EXPECT_EQ(notices.last(), "Upload employee 3000000000 failed!");
    for (const QByteArray& r : emulator.state().requests)
        EXPECT_NE(std::uint8_t(r.at(5)), cmdDeleteUser);
    EXPECT_TRUE(requestsOf(cmdWriteUsers).isEmpty());
}

TEST_F(SelectedEmployeesTest, AFirmwareReadThatFailsStopsTheUpload)
{
    tickOnly({1});
    gate.injectFault(SimFault::Stall);
    EXPECT_FALSE(run(SelectedEmployees::Action::Upload, {5}));
    EXPECT_EQ(notices, QStringList {"2[Gate] Failed to Receive the Terminal Information."});
    EXPECT_TRUE(gate.state().users.isEmpty());
}
