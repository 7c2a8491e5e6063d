/*
 * Runs a test program without a GUI; the runtime folder is declared first, so it outlives the
 * application object.
 */
#include <QCoreApplication>
#include "PrivateRuntimeDir.h"
#include "ShippedTextsGuard.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const PrivateRuntimeDir runtime;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InstallShippedTextsGuard();
    return RUN_ALL_TESTS();
}
