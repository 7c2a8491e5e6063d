#include <QCoreApplication>
#include <gtest/gtest.h>

#include "PrivateRuntimeDir.h"

int main(int argc, char** argv)
{
    const PrivateRuntimeDir runtime;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
