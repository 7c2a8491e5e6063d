/*
 * Exercises the single-instance lock and the close request between copies, using real
 * SingleInstance objects that compete for one name inside the test process.
 */
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A fresh name for each call keeps the tests apart from one another and from other runs on the
// same machine.
QString uniqueName()
{
    return "ChronexTest_" + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstGoes)
{
    const QString name = uniqueName();
    auto first = std::make_unique<SingleInstance>(name);
    ASSERT_TRUE(first->acquire());
    EXPECT_EQ(SingleInstance::runningPid(name), qint64(::getpid()));
    SingleInstance second(name);
    EXPECT_FALSE(second.acquire());
    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstance, CloseRequestReachesTheRunningCopy)
{
    const QString name = uniqueName();
    SingleInstance running(name);
    ASSERT_TRUE(running.acquire());
    int requests = 0;
    ASSERT_TRUE(running.listen([&requests] { ++requests; }));
    EXPECT_FALSE(SingleInstance::requestClose(uniqueName(), 200)); // nobody listens there

    // The request is answered by this same thread's event loop, so ask from a helper thread.
    bool answered = false;
    std::thread asker([&] { answered = SingleInstance::requestClose(name, 3000); });
    QElapsedTimer t;
    t.start();
    // The 3000 ms limit lets the test fail instead of hanging when no request arrives.
    while (requests == 0 && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The join must come before answered is read, because the helper thread writes that variable.
    asker.join();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(answered);
}

} // namespace
