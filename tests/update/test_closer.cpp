// Closing the running main program of the program folder: asked over its socket, ended by its
// process id after the time-out, and no other process ever touched.
#include "MainProgramCloser.h"
#include "ProgramProcess.h"
#include "SingleInstance.h"
#include "UpdateTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

constexpr int kTimeoutMs = 1500;

bool waitFinished(MainProgramCloser& closer, QSignalSpy& spy, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (spy.isEmpty() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !spy.isEmpty();
}

struct CloseCase {
    const char* mode;
    bool closesItself;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.mode;
}

class UpdateCloseMain : public ::testing::TestWithParam<CloseCase> {};

TEST_P(UpdateCloseMain, ClosesOrIsEndedAfterTheTimeOut)
{
    const CloseCase c = GetParam();
    ProgramFolder folder;
    folder.setCloseMode(QString::fromLatin1(c.mode));
    QProcess* main = folder.startMain();
    ASSERT_NE(main, nullptr);

    MainProgramCloser closer(folder.instanceName(), folder.mainProgram());
    closer.setTimeout(kTimeoutMs);
    closer.setPollInterval(20);
    QSignalSpy finished(&closer, &MainProgramCloser::finished);
    QElapsedTimer t;
    t.start();
    closer.start();
    ASSERT_TRUE(waitFinished(closer, finished));
    const qint64 took = t.elapsed();

    if (main->state() != QProcess::NotRunning)
        main->waitForFinished(5000);
    ASSERT_EQ(main->state(), QProcess::NotRunning);
    EXPECT_EQ(closer.endedProgram(), !c.closesItself);
    if (c.closesItself) {
        EXPECT_EQ(main->exitStatus(), QProcess::NormalExit);
        EXPECT_LT(took, kTimeoutMs);
    } else {
        EXPECT_EQ(main->exitStatus(), QProcess::CrashExit); // ended by a signal
        EXPECT_GE(took, kTimeoutMs);                        // never before the time-out
    }
    // A program that reads its socket got the request; a silent one never looked.
    EXPECT_EQ(folder.countRecords("close"), QString::fromLatin1(c.mode) == QLatin1String("silent") ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateCloseMain,
                         ::testing::Values(CloseCase{"accept", true}, CloseCase{"refuse", false},
                                           CloseCase{"silent", false}));

TEST(UpdateCloseMainAlone, NothingRunningFinishesAtOnce)
{
    ProgramFolder folder;
    MainProgramCloser closer(folder.instanceName(), folder.mainProgram());
    QSignalSpy finished(&closer, &MainProgramCloser::finished);
    closer.start();
    ASSERT_TRUE(waitFinished(closer, finished, 2000));
    EXPECT_FALSE(closer.endedProgram());
}

// The lock names a process that is not this folder's main program: the copy of another folder
// (same program, same user) or an unrelated process whose id was left in the lock file.
TEST(UpdateCloseMainAlone, AProcessOtherThanThisFoldersProgramIsNeverAskedOrEnded)
{
    ProgramFolder ours;
    ProgramFolder other;
    // The other folder's copy runs under our folder's single-instance name.
    other.dir().write("FakeMain.ini", "[Fake]\nInstance=" + ours.instanceName().toUtf8() + "\nClose=accept\nRecord="
                                          + other.dir().file("FakeMain.log").toUtf8() + "\n");
    QProcess* foreign = other.startMain();
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(SingleInstance::runningPid(ours.instanceName()), foreign->processId());

    MainProgramCloser closer(ours.instanceName(), ours.mainProgram());
    closer.setTimeout(0);
    QSignalSpy finished(&closer, &MainProgramCloser::finished);
    closer.start();
    ASSERT_TRUE(waitFinished(closer, finished, 2000));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(foreign->state(), QProcess::Running);
    EXPECT_EQ(other.countRecords("close"), 0);
    EXPECT_FALSE(EndOwnProgram(foreign->processId(), ours.mainProgram()));
    EXPECT_EQ(foreign->state(), QProcess::Running);

    // A stale lock file naming an unrelated process of ours.
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const QString name = QStringLiteral("ChronexUpdateTest_stale_") + QString::number(sleeper.processId());
    QFile lock(SingleInstance::lockPath(name));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(sleeper.processId()) + "\n");
    lock.close();
    MainProgramCloser stale(name, ours.mainProgram());
    stale.setTimeout(0);
    QSignalSpy staleFinished(&stale, &MainProgramCloser::finished);
    stale.start();
    ASSERT_TRUE(waitFinished(stale, staleFinished, 2000));
    EXPECT_FALSE(stale.endedProgram());
    EXPECT_FALSE(sleeper.waitForFinished(200));
    EXPECT_FALSE(IsOwnProgram(sleeper.processId(), ours.mainProgram()));
    sleeper.kill();
    sleeper.waitForFinished();
    QFile::remove(SingleInstance::lockPath(name));
}

TEST(UpdateCloseMainAlone, OwnProgramIsRecognisedByItsFileNotItsName)
{
    ProgramFolder folder;
    QProcess* main = folder.startMain();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(IsOwnProgram(main->processId(), folder.mainProgram()));
    // The same file reached by another spelling of its path.
    EXPECT_TRUE(IsOwnProgram(main->processId(), folder.path() + "./Chronex"));
    // A copy with the same content elsewhere is another program.
    EXPECT_FALSE(IsOwnProgram(main->processId(), OldMainBuild()));
    EXPECT_FALSE(IsOwnProgram(0, folder.mainProgram()));
    EXPECT_FALSE(IsOwnProgram(QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath()));
}

} // namespace
