/*
 * Drives the operation runner and the connection test over local TCP connections to simulated
 * terminals, and checks memo lines, gauge, questions and the online column. The fixture builds a
 * runner whose hooks write into test fields, and a routine that calls the record download with the
 * shared context. A run goes through the ticked entries in list order, opens the link, calls the
 * routine and marks the entry from the result. Tests set ticks, answer and simulator faults before
 * they start a run.
 */
#include "ConnectionTest.h"
#include "DownloadFixture.h"
#include "OperationRunner.h"

#include "SimLan.h"

#include <stdexcept>

using namespace TerminalFrame;

namespace {

TerminalEntry lanEntry(int number, int id, const char* ip)
{
    return EntryFromRegistry(QString::number(number), QStringLiteral("T%1").arg(number), id, lmLanServer,
                             QLatin1String(ip));
}

} // namespace

// Three terminals in server mode on one port, at 127.0.0.2 and .3 (reachable) and .4 (nobody).
class RunnerTest : public DownloadFixture
{
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        // Port 0 lets the system choose a free port. The two terminals then listen on that same
        // number at their own addresses, because the link has a single lanPort for all terminals.
        ASSERT_TRUE(probe.listen(0, QStringLiteral("127.0.0.1")));
        for (int i = 0; i < 2; ++i) {
            emulators[i].updateState([i](TerminalState& s) { s.terminalId = 21 + i; });
            InstallRecordCommands(emulators[i]);
            ASSERT_TRUE(terminals[i]->listen(probe.port(), QStringLiteral("127.0.0.%1").arg(2 + i)));
        }
        TerminalLinkSettings s = FastLinkSettings();
        s.lanPort = probe.port();
        link.setSettings(s);
        list.entries = {lanEntry(1, 21, "127.0.0.2"), lanEntry(2, 22, "127.0.0.3"), lanEntry(3, 23, "127.0.0.4")};

        OperationRunner::Hooks hooks;
        hooks.memo = context.memo;
        hooks.clearMemo = [this] { lines.clear(); };
        hooks.gauge = context.gauge;
        hooks.notice = [this](const QString& t) { notices << t; };
        hooks.question = [this](const QString& t) {
            questions << t;
            return answer;
        };
        runner = std::make_unique<OperationRunner>(link, list, hooks);
        // The routine reads context through this at each call, so a test may still change
        // context.automatic after SetUp.
        runner->setRoutine(opReadNewRecords, [this](TerminalLink& l, std::uint64_t id) {
            return ReadNewRecords(l, id, context);
        });
    }
    void tickOnly(std::initializer_list<int> rows)
    {
        for (TerminalEntry& e : list.entries)
            e.checked = false;
        for (int r : rows)
            list.entries[r].checked = true;
    }
    QStringList onlineColumn() const
    {
        QStringList out;
        for (const TerminalEntry& e : list.entries)
            out << e.subItem(TerminalEntry::siOnline);
        return out;
    }

    SimLanServerTerminal probe {emulator};
    // Declared before terminals, which refer to them: members are built in this order and
    // destroyed in reverse.
    TerminalEmulator emulators[2];
    std::unique_ptr<SimLanServerTerminal> terminals[2] {std::make_unique<SimLanServerTerminal>(emulators[0]),
                                                        std::make_unique<SimLanServerTerminal>(emulators[1])};
    VectorTerminalList list;
    std::unique_ptr<OperationRunner> runner;
    QStringList notices;
    QStringList questions;
    bool answer = true;
};

TEST_F(RunnerTest, NothingTickedOrCancelledTouchesNothing)
{
    tickOnly({});
    lines << "kept";
    runner->run(opReadNewRecords, false);
    EXPECT_EQ(notices, QStringList {"Have not select the terminal!"});
    EXPECT_TRUE(questions.isEmpty());

    tickOnly({0, 2});
    answer = false;
    runner->run(opReadNewRecords, false);
    EXPECT_EQ(questions, QStringList {"This operation will deal with the selected machine:\r\n1[T1]\r\n3[T3]\r\n"
                                      "Are you sure to continue?"});
    // The memo is cleared only after the user agrees, so a refusal leaves the old line, and no
    // connection is made.
    EXPECT_EQ(lines, QStringList {"kept"});
    EXPECT_EQ(terminals[0]->acceptedCount(), 0);
}

TEST_F(RunnerTest, ServesEachTickedTerminalAndMarksIt)
{
    emulators[1].updateState([this](TerminalState& s) { AddSimRecords(s, punches(3), true); });
    list.entries.move(2, 0); // the unreachable one first
    // No tick is set here, yet all three terminals are served, so new entries start ticked. The
    // failed connection to T3 does not stop the run.
    runner->run(opReadNewRecords, false);
    EXPECT_EQ(lines, (QStringList {
                         "[10:04:59]Read new records 3[T3]",
                         "[10:04:59]3[T3]Can not connect to the terminal!",
                         "[10:04:59]Read new records 1[T1]",
                         "[10:04:59]Downloading records...",
                         "[10:04:59]No record.",
                         "[10:04:59]Read new records 2[T2]",
                         "[10:04:59]Downloading records...",
                         "[10:04:59]Record download complete, Total records:3 , Downloaded:3 .",
                     }));
    // The column follows the moved list: T3, T1, T2. T1 counts as online although it had no
    // record, since an empty download succeeds.
    EXPECT_EQ(onlineColumn(), (QStringList {"0", "1", "1"}));
    EXPECT_EQ(list.entries[1].subItem(TerminalEntry::siFirmware), QStringLiteral("V1.20.0418"));
    EXPECT_EQ(storedCount(), 3);
    EXPECT_FALSE(link.isOpen());
}

TEST_F(RunnerTest, PerTerminalCodesStepTheGaugeOncePerTerminal)
{
    int resets = 0;
    OperationRunner::Hooks hooks;
    hooks.gauge.reset = [&](int max) {
        ++resets;
        gaugeMax = max;
        gaugePos = 0;
    };
    hooks.gauge.advance = [&](int n) { gaugePos += n; };
    OperationRunner init(link, list, hooks);
    int calls = 0;
    // Succeeds for T1 and fails for T2; T3 cannot be reached, so the routine runs twice while the
    // gauge takes three steps.
    init.setRoutine(opInitializeTerminal, [&](TerminalLink&, std::uint64_t) { return ++calls == 1; });
    init.run(opInitializeTerminal, false);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(gaugeMax, 3);
    EXPECT_EQ(gaugePos, 3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(onlineColumn(), (QStringList {"1", "0", "0"}));

    // Codes below 30 leave the gauge to the operation: maximum 0.
    init.run(opBackupEmployees, false);
    // No routine was set for this code, but the gauge is still reset: maximum and position both go
    // from 3 to 0.
    EXPECT_EQ(gaugeMax, 0);
    EXPECT_EQ(gaugePos, 0);
}

TEST_F(RunnerTest, FirmwareFailureMarksOfflineAndSkipsTheOperation)
{
    tickOnly({0});
    // The fault is used up by one request. A run by button asks for the firmware before the
    // routine, so that question is the one that fails.
    emulators[0].injectFault(SimFault::NonZeroAck);
    int calls = 0;
    runner->setRoutine(opClearRecords, [&](TerminalLink&, std::uint64_t) { return ++calls > 0; });
    runner->run(opClearRecords, false);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(lines.last(), QStringLiteral("[10:04:59]1[T1]Failed to Receive the Terminal Information."));
    EXPECT_EQ(onlineColumn().first(), QStringLiteral("0"));
}

TEST_F(RunnerTest, AnErrorEndsTheRunWithOneLineAndClosesTheLink)
{
    int calls = 0;
    runner->setRoutine(opClearRecords, [&](TerminalLink& l, std::uint64_t) -> bool {
        ++calls;
        EXPECT_TRUE(l.isOpen());
        throw std::runtime_error("conversion failed");
    });
    // T1 throws with the link open. One call means that T2 and T3 are not visited, and the runner
    // itself must close the link and turn the exception into a memo line.
    runner->run(opClearRecords, false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lines.last(), QStringLiteral("[10:04:59]The operation stopped: conversion failed"));
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(onlineColumn(), (QStringList {"0", "0", "0"})); // nothing after the error is marked
}

TEST_F(RunnerTest, AutomaticRunAsksNothingWritesNothingAndReadsNoFirmware)
{
    emulators[0].updateState([this](TerminalState& s) { AddSimRecords(s, punches(4), true); });
    lines << "old";
    context.automatic = true; // as the timed download sets it for its routine
    runner->run(opReadNewRecords, true);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(storedCount(), 4);
    EXPECT_EQ(onlineColumn(), (QStringList {"1", "1", "0"}));
    // Byte 5 of a request frame is the command, so the loop shows that no firmware question was
    // sent.
    for (const QByteArray& r : emulators[0].state().requests)
        EXPECT_NE(std::uint8_t(r.at(5)), cmdGetDeviceInfo);
    EXPECT_TRUE(list.entries[0].subItem(TerminalEntry::siFirmware).isEmpty());

    list.entries.clear();
    lines << "old";
    gaugeMax = 7;
    runner->run(opReadNewRecords, true);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(gaugeMax, 0);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(RunnerTest, TimedDownloadNotesATerminalThatKeepsFailingOncePerCause)
{
    TimedFailureLog failures(log, &language);
    OperationRunner::Hooks hooks;
    hooks.failureLog = &failures;
    hooks.failureCause = [this] { return TimedFailureLog::causeOf(context.failure); };
    OperationRunner timed(link, list, hooks);
    timed.setRoutine(opReadNewRecords, [this](TerminalLink& l, std::uint64_t id) { return ReadNewRecords(l, id, context); });
    context.automatic = true;
    // T1 works, T2 cannot tell its counts, T3 is not there; frames are not being logged.
    emulators[1].setPersistentFault(SimFault::NonZeroAck);
    const QByteArray counts = "10:04:59 2[T2]: the timed download failed 3 times in a row: the record counts could not be read\r\n";
    const QByteArray absent = "10:04:59 3[T3]: the timed download failed 3 times in a row: Can not connect to the terminal!\r\n";

    for (int turn = 1; turn <= 2; ++turn)
        timed.run(opReadNewRecords, true);
    // Two failures write nothing, the third writes one line for each failing terminal in list
    // order, and the fourth repeats none.
    EXPECT_TRUE(logText().isEmpty());
    timed.run(opReadNewRecords, true);
    EXPECT_EQ(logText(), counts + absent);
    timed.run(opReadNewRecords, true);
    EXPECT_EQ(logText(), counts + absent);

    // A new cause in the same run of failures gets its own line.
    emulators[1].clearFaults();
    emulators[1].updateState([this](TerminalState& s) { AddSimRecords(s, punches(30), true); });
    // Faults are taken one per request, in order: None lets the question for the counts pass, and
    // FewerRecords then shortens the first batch.
    emulators[1].injectFault(SimFault::None);
    emulators[1].injectFault(SimFault::FewerRecords);
    timed.run(opReadNewRecords, true);
    const QByteArray shortBatch = "10:04:59 2[T2]: the timed download failed 5 times in a row: a batch held fewer records "
                                  "than asked for\r\n";
    // T2 has now failed in turns 1 to 5, so the count goes on across the change of cause. T3
    // failed as often, but with its old cause, and stays silent.
    EXPECT_EQ(logText(), counts + absent + shortBatch);

    // A turn that works ends the run: the next failures count from one again.
    timed.run(opReadNewRecords, true);
    // The new count at 0 shows that turn 6 worked. Turns 7 and 8 are then failures one and two,
    // and turn 9, the third, writes a line for T2 again although its cause was logged before.
    EXPECT_EQ(emulators[1].state().counts[5], 0u);
    emulators[1].setPersistentFault(SimFault::NonZeroAck);
    for (int turn = 1; turn <= 2; ++turn)
        timed.run(opReadNewRecords, true);
    EXPECT_EQ(logText(), counts + absent + shortBatch);
    timed.run(opReadNewRecords, true);
    EXPECT_EQ(logText(), counts + absent + shortBatch + counts);

    // A run started by a button writes its memo lines instead.
    TimedFailureLog buttonFailures(log, &language, 1);
    hooks.failureLog = &buttonFailures;
    OperationRunner button(link, list, hooks);
    button.run(opReadNewRecords, false);
    // T2 and T3 still fail here, so an unchanged log shows that a button run adds nothing to the
    // failure log it was given.
    EXPECT_EQ(logText(), counts + absent + shortBatch + counts);
}

TEST_F(RunnerTest, ConnectionTestMarksSetsClocksAndKeepsUnansweredMarks)
{
    // Marks start opposite to the expected result for T1 and T3, so both must be changed by the
    // run; T2 starts online and must stay so.
    list.entries[0].markOnline(false);
    list.entries[1].markOnline(true);
    list.entries[2].markOnline(true);
    list.entries[0].checked = false; // ticks do not matter
    emulators[1].updateState([](TerminalState& s) { s.model = "TS-900"; });
    // The second terminal opens but does not tell its model: its mark stays as it was.
    emulators[1].injectFault(SimFault::NonZeroAck);
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 4, 59), Qt::UTC);
    // Only T1 is counted. T2 is left out because its model question fails, though its mark stays
    // at 1 and its clock is still set.
    EXPECT_EQ(TestAllTerminals(link, list, [&] { return now; }), 1);
    EXPECT_EQ(onlineColumn(), (QStringList {"1", "1", "0"}));
    EXPECT_EQ(list.entries[0].subItem(TerminalEntry::siModel), QStringLiteral("TS-100"));
    EXPECT_TRUE(list.entries[1].subItem(TerminalEntry::siModel).isEmpty());
    EXPECT_EQ(emulators[0].state().clock, now);
    EXPECT_EQ(emulators[1].state().clock, now);
    EXPECT_FALSE(link.isOpen());
}

TEST(ConnectionSummary, CaptionsAndImages)
{
    struct Case {
        int online;
        int total;
        const char* caption;
        int image;
    };
    // One connected terminal is enough for image 13. With none, the total decides the caption: 0
    // of 2 is "Not Connected", 0 of 0 is "No Device", both with image 6.
    const Case cases[] = {{2, 3, "2/3 Connected", 13}, {1, 2, "1/2 Connected", 13}, {0, 2, "Not Connected", 6},
                          {0, 0, "No Device", 6}};
    for (const Case& c : cases) {
        const ConnectionSummary s = SummarizeConnections(c.online, c.total, "Connected", "Not Connected", "No Device");
        EXPECT_EQ(s.caption, QLatin1String(c.caption));
        EXPECT_EQ(s.image, c.image);
    }
}
