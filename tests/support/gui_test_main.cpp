#include <QApplication>
#include "PrivateRuntimeDir.h"
#include "ShippedTextsGuard.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // gtest_discover_tests runs this binary at build time, often without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const PrivateRuntimeDir runtime;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InstallShippedTextsGuard();
    return RUN_ALL_TESTS();
}
