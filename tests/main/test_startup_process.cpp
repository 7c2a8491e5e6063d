// The program as a process: one copy per user.
#include "SingleInstance.h"
#include "TempAppDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Runs the real executable twice under one user and watches the lock through SingleInstance, which
// names the process that holds it.
TEST(StartUp, ASecondCopyEndsAtOnceWithoutAWindow)
{
    TempAppDir dir;
    // A program folder of its own: the executable, its texts and a blank database.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CHRONEX_APP_DIR) + "/Chronex", dir.file("Chronex")));
    QFile(dir.file("Chronex")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir.copyShipped("English.lng");
    dir.copyShipped("Chronex.db");

    if (SingleInstance::runningPid("Dactyra_2011-08") != 0) {
        SingleInstance probe("Dactyra_2011-08");
        // A recorded process number alone does not prove that a copy is running, so the lock
        // itself is tried. The probe ends with this block, before the first copy starts.
        if (!probe.acquire())
            GTEST_SKIP() << "Chronex already runs under this user";
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform lets both copies run on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(dir.file("Chronex"), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    // waitForStarted() says only that the process exists. The second copy must wait until the
    // first is recorded as the holder, or either of them could win.
    while (SingleInstance::runningPid("Dactyra_2011-08") != first.processId() && t.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_EQ(SingleInstance::runningPid("Dactyra_2011-08"), first.processId());

    QProcess second;
    second.setProcessEnvironment(env);
    t.restart();
    second.start(dir.file("Chronex"), {});
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    // The process has to be gone before the lock is tried again.
    first.waitForFinished(5000);
    // The kernel released the lock with the process.
    SingleInstance after("Dactyra_2011-08");
    EXPECT_TRUE(after.acquire());
}

} // namespace
