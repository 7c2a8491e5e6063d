/*
 * Feeds three read commands with answers of chosen length and checks that only a complete one is
 * accepted. The emulator's handler for a command is replaced before each call, then the command
 * runs over the emulated USB link into an output holding a known value. That value has to survive
 * a short answer and be replaced by a full one.
 */
#include "SimDevice.h"
#include "TerminalCommands.h"
#include "../TerminalTestSupport.h"

#include "LanguageFile.h"
#include "Prompts.h"

using namespace TerminalFrame;

namespace {

// Counts the notices, so a test can tell whether a failed command told the user.
class SilentPrompts : public Prompts
{
public:
    void notice(const QString&, const QString&, Icon) override { ++notices; }
    bool question(const QString&, const QString&) override { return true; }
    int notices = 0;
};

} // namespace

// A terminal that answers with less data than the reply's layout holds: the command fails and
// its output stays as it was, so nothing is read past what came.
class ShortReplyTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        drives.addTerminal(QStringLiteral("sr0"), emulator);
        link.CurrentTerminal.TerminalId = 1;
        ASSERT_TRUE(link.OpenTerminal());
    }
    void answerWith(std::uint8_t command, int length)
    {
        // The leading 0 is the same in each answer, which leaves the length as the only difference
        // between an accepted and a refused one.
        emulator.registerCommand(command, [length](TerminalState&, const QByteArray&) {
            return TerminalEmulator::Answer {0, QByteArray(length, '\x11')};
        });
    }

    TerminalEmulator emulator;
    SimDriveProvider drives;
    TerminalLink link {log, &drives, nullptr, FastLinkSettings()};
    LanguageFile language {dir.path(), QStringLiteral("English")};
    SilentPrompts prompts;
};

TEST_F(ShortReplyTest, RepliesShorterThanTheirLayoutFailAndLeaveTheOutput)
{
    const struct { std::uint8_t command; int full; } layouts[] = {
        {cmdGetCounts, 18}, {cmdGetNetConfig, NetConfig::WireSize}, {cmdGetDeviceInfo, 16}};
    for (const auto& l : layouts) {
        // For the 18-byte layout this gives 0, 17 and 18 bytes: nothing, one byte short and exact.
        for (int length : {0, l.full - 1, l.full}) {
            SCOPED_TRACE(testing::Message() << int(l.command) << " with " << length << " bytes");
            answerWith(l.command, length);
            const bool complete = length == l.full;
            if (l.command == cmdGetCounts) {
                TerminalCounts counts;
                // The 7 marks an untouched output. A count takes three bytes, so a full answer of
                // 0x11 bytes turns it into 0x111111.
                counts.Employees = 7;
                EXPECT_EQ(GetTerminalCounts(link, 1, counts), complete);
                EXPECT_EQ(counts.Employees, complete ? 0x111111 : 7);
            } else if (l.command == cmdGetNetConfig) {
                NetConfig config;
                config.WorkMode = 9;
                // One prompts object serves the whole loop, so the count restarts for each length.
                prompts.notices = 0;
                EXPECT_EQ(GetNetConfig(link, 1, config, prompts, language), complete);
                EXPECT_EQ(config.WorkMode, complete ? 0x11 : 9);
                EXPECT_EQ(prompts.notices, complete ? 0 : 1);
            } else {
                DeviceInfo info {};
                EXPECT_EQ(GetDeviceInfo(link, 1, info), complete);
                // Index 15 is the last of the 16 bytes, the one a 15-byte answer lacks.
                EXPECT_EQ(info[15], complete ? 0x11 : 0);
            }
        }
    }
}
