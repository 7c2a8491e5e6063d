// The updater program itself: one copy per user.
#include "UpdateTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Starts one copy of the updater, waits until it holds its lock, then starts a second copy of the
// same file, which must end by itself with code 0 while the first keeps running. Both get the same
// runtime folder through their environment, and the lock is looked for there.
TEST(UpdateProgram, ASecondCopyEndsAtOnceWithoutAWindow)
{
    // A runtime folder of the test's own, so the lock is not the user's real one.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    TempAppDir folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(UPDATE_PROGRAM), folder.file("Update")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(folder.file("Update"));
    ASSERT_TRUE(first.waitForStarted());
    const QString lock = runtime.path() + "/ChronexUpdate_2010-07-20.lock";
    QElapsedTimer t;
    t.start();
    // Without this wait the second copy could take the lock first. An existing but still empty
    // file reads as 0, which is not the first copy's process id, so waiting goes on.
    while (QFile(lock).exists() == false || ReadFileBytes(lock).trimmed().toLongLong() != first.processId()) {
        ASSERT_LT(t.elapsed(), 10000) << "the first copy never took its lock";
        QThread::msleep(20);
    }

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(folder.file("Update"));
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

} // namespace
