// Version texts: the number order of the version test and the versions the build writes into
// its programs.
#include "FileVersion.h"
#include "UpdateTestSupport.h"
#include "VersionCompare.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* installed;
    const char* latest;
    bool newer;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << '"' << c.installed << "\" to \"" << c.latest << '"';
}

class UpdateVersionOrder : public ::testing::TestWithParam<VersionCase> {};

TEST_P(UpdateVersionOrder, NewerOnlyWhenTheServersNumbersAreGreater)
{
    const VersionCase c = GetParam();
    EXPECT_EQ(IsNewerVersion(QString::fromLatin1(c.installed), QString::fromLatin1(c.latest)), c.newer)
        << c.installed << " -> " << c.latest;
}

INSTANTIATE_TEST_SUITE_P(Versions, UpdateVersionOrder,
                         ::testing::Values(VersionCase{"1.0.0.9", "1.0.0.9", false},   // equal
                                           VersionCase{"1.0.0.9", "1.0.0.10", true},   // two-digit part
                                           VersionCase{"1.0.0.10", "1.0.0.9", false},  // server older
                                           VersionCase{"1.9", "1.10", true},
                                           VersionCase{"2.0.0.0", "1.99.99.99", false},
                                           VersionCase{"1.2", "1.2.0.0", false},      // missing parts are 0
                                           VersionCase{"1.2.0.0", "1.2.0.1", true},
                                           VersionCase{"1.2", "1.2.0.1", true},
                                           VersionCase{"", "1.0.0.1", true},          // no installed version
                                           VersionCase{"1.0.0.1", "", false},         // no latest version
                                           VersionCase{"", "", false},
                                           VersionCase{"1.0.0.1", " 1.0.0.2 ", true},
                                           VersionCase{"1.0.0.beta", "1.0.0.gamma", true}, // text parts: text order
                                           VersionCase{"1.0.1.beta", "1.0.0.gamma", false},
                                           VersionCase{"1.0.0.1", "1.0.0.1a", true}));

TEST(UpdateVersionOrder, ComparesBothWays)
{
    // Only the sign of the result counts, and swapping the arguments must swap it.
    EXPECT_LT(CompareVersions("1.0.0.9", "1.0.0.10"), 0);
    EXPECT_GT(CompareVersions("1.0.0.10", "1.0.0.9"), 0);
    EXPECT_EQ(CompareVersions("1.0", "1.0.0.0"), 0);
}

TEST(UpdateFileVersion, TheTwoBuildsOfOneProgramCarryTheirOwnVersions)
{
    EXPECT_EQ(FileVersionText(OldMainBuild()), kOldVersion);
    EXPECT_EQ(FileVersionText(NewMainBuild()), kNewVersion);
}

TEST(UpdateFileVersion, EveryProgramOfTheBuildCarriesTheProjectVersion)
{
    const QStringList programs = QStringLiteral(CHRONEX_PROGRAMS).split(u'|', Qt::SkipEmptyParts);
    // With an empty list the loop below would pass without having checked anything.
    ASSERT_GE(programs.size(), 2);
    for (const QString& program : programs)
        EXPECT_EQ(FileVersionText(program), QStringLiteral(CHRONEX_VERSION_TEXT)) << program.toStdString();
}

TEST(UpdateFileVersion, FilesWithoutAVersionGiveEmptyText)
{
    TempAppDir dir;
    const QByteArray program = ReadFileBytes(OldMainBuild());
    // An unreadable build would make every cut an empty file, and the test would pass without
    // trying a damaged program.
    ASSERT_FALSE(program.isEmpty());
    // Cut short at several places: in the header, before the section table, inside it.
    const QList<qsizetype> cuts{0, 3, 20, 63, program.size() / 2, program.size() - 1};
    for (qsizetype cut : cuts) {
        ASSERT_TRUE(dir.write("cut", program.left(cut)));
        EXPECT_EQ(FileVersionText(dir.file("cut")), QString()) << "cut at " << cut;
    }
    // A version written in plain text must not be taken for the file's own version.
    ASSERT_TRUE(dir.write("text", "#!/bin/sh\necho 1.0.0.1\n"));
    EXPECT_EQ(FileVersionText(dir.file("text")), QString());
    EXPECT_EQ(FileVersionText(dir.file("missing")), QString());
    // An ELF file without our note (the test program itself has none).
    EXPECT_EQ(FileVersionText(QStringLiteral("/proc/self/exe")), QString());
}

TEST(UpdateFileVersion, AVersionNoteOfAnotherOwnerIsNotOurs)
{
    TempAppDir dir;
    QByteArray program = ReadFileBytes(NewMainBuild());
    // The length is given because the bytes contain zeros; without it the text would end at the
    // first one.
    const QByteArray note("\x08\0\0\0\x10\0\0\0\x01\0\0\0Chronex\0", 20);
    // Skips the 12 bytes before the name, to the "C" of "Chronex". If the note is not found,
    // indexOf gives -1 and the sum is 11, which the next line catches before anything is written.
    const qsizetype at = program.indexOf(note) + 12;
    ASSERT_GE(at, 12);
    // The name becomes "Xhronex" with the same length, and the version text stays whole, so the
    // empty result can come only from the owner.
    program[at] = 'X';
    ASSERT_TRUE(dir.write("other", program));
    EXPECT_EQ(FileVersionText(dir.file("other")), QString());
}

} // namespace
