/*
 * Runs the stored fuzz inputs through both fuzz entry points as an ordinary test, so that an input
 * once found stays checked without a fuzzer.
 */
#include "FrameFuzzing.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Replays the seeds and every input a fuzz run kept (a crash shows as an aborted test).
TEST(TerminalFuzzCases, ReplayKeptInputs)
{
    int replayed = 0;
    for (const char* folder : {"seeds", "regressions"}) {
        const QDir dir(QStringLiteral(CHRONEX_FUZZ_CASES_DIR "/") + QLatin1String(folder));
        // Sorting by name fixes the order, which matters because the server inside FuzzPeerServer
        // lives on between inputs.
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            if (name.startsWith(QLatin1String("README")))
                continue;
            SCOPED_TRACE(name.toStdString());
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray input = file.readAll();
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.constData());
            FuzzFrameParsers(bytes, std::size_t(input.size()));
            FuzzPeerServer(bytes, std::size_t(input.size()));
            ++replayed;
        }
    }
    // A wrong or empty folder yields no names and would otherwise pass unnoticed.
    EXPECT_GT(replayed, 0);
}
