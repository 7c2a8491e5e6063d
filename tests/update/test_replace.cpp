// Replacing the installed files by the downloaded ".tmp" files, and undoing it on a failure.
#include "FileReplacer.h"
#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A program folder with an installed main program, a help page and the downloads of an update
// that replaces both and adds a new file in a new folder.
class UpdateReplaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.write("Chronex", "old main"));
        QFile::setPermissions(dir.file("Chronex"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                       | QFile::ExeGroup);
        ASSERT_TRUE(dir.write("help.html", "old help"));
        QFile::setPermissions(dir.file("help.html"), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(dir.write("Chronex-2.tmp", "new main"));
        ASSERT_TRUE(dir.write("help.html.tmp", "new help"));
        ASSERT_TRUE(dir.write("pics/new.png.tmp", "new picture"));
        files = {{"Chronex-2", "Chronex", {}}, {"help.html", "help.html", {}}, {"pics/new.png", "pics/new.png", {}}};
    }

    QStringList folderListing() const
    {
        QStringList out;
        for (const QString& sub : {QString(), QStringLiteral("pics")})
            for (const QString& f : QDir(dir.file(sub)).entryList(QDir::Files))
                out << (sub.isEmpty() ? f : sub + "/" + f);
        out.sort();
        return out;
    }

    TempAppDir dir;
    QList<UpdateFile> files;
};

TEST_F(UpdateReplaceTest, NewFilesTakeTheInstalledFilesPlacesAndModes)
{
    const QFile::Permissions mainMode = QFile::permissions(dir.file("Chronex"));
    const QFile::Permissions helpMode = QFile::permissions(dir.file("help.html"));
    ASSERT_TRUE(ReplaceFiles(dir.path(), files));
    EXPECT_EQ(dir.read("Chronex"), "new main");
    EXPECT_EQ(dir.read("help.html"), "new help");
    EXPECT_EQ(dir.read("pics/new.png"), "new picture");
    EXPECT_EQ(QFile::permissions(dir.file("Chronex")), mainMode);
    EXPECT_EQ(QFile::permissions(dir.file("help.html")), helpMode);
    // Nothing kept aside is left behind.
    EXPECT_EQ(folderListing(), (QStringList{"Chronex", "help.html", "pics/new.png"}));
}

TEST_F(UpdateReplaceTest, AMainProgramNotInstalledBeforeIsExecutable)
{
    QFile::remove(dir.file("Chronex"));
    ASSERT_TRUE(ReplaceFiles(dir.path(), files));
    EXPECT_TRUE(QFile::permissions(dir.file("Chronex")) & QFile::ExeOwner);
    EXPECT_FALSE(QFile::permissions(dir.file("pics/new.png")) & QFile::ExeOwner);
}

// The file system refuses the n-th rename; every earlier step must be undone.
TEST_F(UpdateReplaceTest, AFailureAtAnyStepBringsTheOldFilesBack)
{
    const QStringList before = folderListing();
    const QFile::Permissions mainMode = QFile::permissions(dir.file("Chronex"));
    // Renames of a full run: main aside, main in, help aside, help in, picture in.
    for (int failAt = 1; failAt <= 5; ++failAt) {
        int calls = 0;
        const RenameFile failing = [&calls, failAt](const QString& from, const QString& to) {
            return ++calls != failAt && RenameInPlace(from, to);
        };
        EXPECT_FALSE(ReplaceFiles(dir.path(), files, failing)) << "failing rename " << failAt;
        EXPECT_EQ(dir.read("Chronex"), "old main") << failAt;
        EXPECT_EQ(dir.read("help.html"), "old help") << failAt;
        EXPECT_EQ(QFile::permissions(dir.file("Chronex")), mainMode) << failAt;
        EXPECT_EQ(folderListing(), before) << "failing rename " << failAt;
        EXPECT_EQ(dir.read("Chronex-2.tmp"), "new main") << failAt;
    }
}

TEST_F(UpdateReplaceTest, AMissingDownloadTouchesNothing)
{
    QFile::remove(dir.file("pics/new.png.tmp"));
    const QStringList before = folderListing();
    int renames = 0;
    EXPECT_FALSE(ReplaceFiles(dir.path(), files, [&renames](const QString& from, const QString& to) {
        ++renames;
        return RenameInPlace(from, to);
    }));
    EXPECT_EQ(renames, 0);
    EXPECT_EQ(folderListing(), before);
}

TEST_F(UpdateReplaceTest, AFileNamedLikeTheKeptAsideCopyStaysUntouched)
{
    ASSERT_TRUE(dir.write("help.html.old", "a file of the user"));
    ASSERT_TRUE(ReplaceFiles(dir.path(), files));
    EXPECT_EQ(dir.read("help.html.old"), "a file of the user");
    EXPECT_EQ(dir.read("help.html"), "new help");
}

} // namespace
