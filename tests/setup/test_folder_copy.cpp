// The copy of an edition's program folder into the install folder.
#include "FolderCopy.h"
#include "TempAppDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Runs CopyFolder on small trees in temporary folders and compares what it leaves on disk with the
// source: names, bytes, permission bits and link texts. Media builds the usual source and its
// options, writeFile plants files on either side, and the reading helpers look at the result
// afterwards. Each test makes its own folders, so nothing carries over; whatever must already lie
// in the destination has to be written before the copy starts.
void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions modes)
{
    // QFile creates no missing parent folders, so without this the open would fail for a path such
    // as tools/private.sh.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    f.close();
    // Set explicitly after the write, so that the umask of the process does not decide the bits
    // the tests compare exactly.
    ASSERT_TRUE(QFile::setPermissions(path, modes));
}

// A file that cannot be opened gives a marker instead of empty bytes, so a comparison can tell it
// from an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What a symbolic link says, unresolved.
std::string linkText(const QString& path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    // readlink writes no terminating null, so the length has to come from its return value. A text
    // longer than the buffer is cut.
    return n < 0 ? std::string("<no link>") : std::string(buffer, size_t(n));
}

// Paths relative to the folder, with a leading slash: tools/private.sh below it becomes
// "/tools/private.sh". Pass the folder without a slash at its end. Sorted, because the iterator
// promises no order and the lists are compared whole.
QStringList treeOf(const QString& folder)
{
    QStringList out;
    // Hidden and System also bring up dot files and broken links, so a leftover under such a name
    // is noticed. Links to folders are listed but not entered, as FollowSymlinks is not given.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(folder.size());
    out.sort();
    return out;
}

// Owner, group and others (the "user" flags of QFile say what this process may do).
QFile::Permissions modes(const QString& path)
{
    // The mask drops the 0x0700 digit: a 0644 file of our own reads as 0x6644 and becomes 0x6044,
    // which equals kRw.
    return QFile::permissions(path) & QFile::Permissions(0x7077);
}

constexpr QFile::Permissions kRw = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kRwx = kRw | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// An edition folder: the program, its texts, a blank database, help pages and a helper script.
struct Media {
    // Must stay above edition, whose initializer calls dir.path(); members are initialized in the
    // order they are declared.
    TempAppDir dir;
    QString edition = dir.path() + "ProgramFile/Chronex";
    Media()
    {
        writeFile(edition + "/Chronex", "program v2", kRwx);
        writeFile(edition + "/English.lng", "texts v2", kRw);
        writeFile(edition + "/Chronex.db", "blank database", kRw);
        writeFile(edition + "/Chronex.ini", "[SYSCONTROL]\nLanguage=English\n", kRw);
        writeFile(edition + "/Chronex_EN/index.htm", "help", kRw);
        // Rights for the owner alone (0700) match neither kRw nor kRwx, so a copy that gave out
        // fixed modes would be noticed.
        writeFile(edition + "/tools/private.sh", "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    CopyOptions options() const
    {
        CopyOptions o;
        // These names are spared only where the destination already has them; into a new folder
        // the ini file and the database are copied like the rest.
        o.keepExisting = {"Chronex.ini", "Chronex.db", "Template", "Log"};
        o.executableName = "Chronex";
        return o;
    }
};

TEST(SetupCopy, TheWholeFolderWithItsModesAndNoTemporaryFilesLeft)
{
    Media media;
    TempAppDir target;
    // Programs does not exist yet, so the copy has to create it. The result lies one level deeper,
    // under the source folder's own name.
    const CopyResult r = CopyFolder(media.edition, target.path() + "Programs", media.options());
    ASSERT_TRUE(r.ok) << r.failedPath.toStdString() << ": " << r.reason.toStdString();
    const QString installed = target.path() + "Programs/Chronex";
    // Equality works both ways: no entry is missing and none has been added.
    EXPECT_EQ(treeOf(installed), treeOf(media.edition));
    EXPECT_EQ(readFile(installed + "/Chronex"), "program v2");
    EXPECT_EQ(readFile(installed + "/Chronex_EN/index.htm"), "help");
    EXPECT_EQ(modes(installed + "/Chronex"), kRwx);
    EXPECT_EQ(modes(installed + "/English.lng"), kRw);
    EXPECT_EQ(modes(installed + "/tools/private.sh"),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(SetupCopy, TheProgramIsExecutableEvenFromMediaWithoutModes)
{
    Media media;
    // The source now says 0644 for the program too, so its 0755 in the copy can only come from
    // executableName.
    QFile::setPermissions(media.edition + "/Chronex", kRw);
    TempAppDir target;
    ASSERT_TRUE(CopyFolder(media.edition, target.path(), media.options()).ok);
    EXPECT_EQ(modes(target.path() + "Chronex/Chronex"), kRwx);
    EXPECT_EQ(modes(target.path() + "Chronex/English.lng"), kRw) << "only the program";
}

TEST(SetupCopy, AnEarlierInstallKeepsWhatTheSiteMadeAndGetsNewProgramFiles)
{
    Media media;
    TempAppDir target;
    const QString installed = target.path() + "Chronex";
    writeFile(installed + "/Chronex", "program v1", kRwx);
    writeFile(installed + "/English.lng", "texts v1", kRw);
    writeFile(installed + "/Chronex.db", "a year of punches", kRw);
    writeFile(installed + "/Chronex.ini", "[SYSCONTROL]\nLanguage=Deutsch\nCompany=Site\n", kRw);
    writeFile(installed + "/Template/1_0.vtp", "template", kRw);
    writeFile(installed + "/Log/20240305.txt", "log", kRw);
    // Media that ship a Template folder of their own leave the site's alone.
    writeFile(media.edition + "/Template/9_0.vtp", "sample", kRw);

    ASSERT_TRUE(CopyFolder(media.edition, target.path(), media.options()).ok);
    EXPECT_EQ(readFile(installed + "/Chronex"), "program v2");
    EXPECT_EQ(readFile(installed + "/English.lng"), "texts v2");
    EXPECT_EQ(readFile(installed + "/Chronex.db"), "a year of punches");
    EXPECT_EQ(readFile(installed + "/Chronex.ini"), "[SYSCONTROL]\nLanguage=Deutsch\nCompany=Site\n");
    EXPECT_EQ(readFile(installed + "/Template/1_0.vtp"), "template");
    // A kept folder is kept as a whole, not merged: 9_0.vtp stays out although no file of that
    // name was there.
    EXPECT_FALSE(QFileInfo::exists(installed + "/Template/9_0.vtp"));
    EXPECT_EQ(readFile(installed + "/Log/20240305.txt"), "log");
}

TEST(SetupCopy, FilesAreReplacedByRenameNeverWrittenThrough)
{
    Media media;
    TempAppDir target;
    const QString installed = target.path() + "Chronex";
    // An installed file that shares its data with another file (a hard link): writing into it
    // would change the other file as well.
    writeFile(target.path() + "elsewhere", "not ours", kRw);
    // The folder lies in the same temporary directory as "elsewhere" because a hard link cannot
    // cross file systems.
    ASSERT_TRUE(QDir().mkpath(installed));
    ASSERT_EQ(::link(QFile::encodeName(target.path() + "elsewhere").constData(),
                     QFile::encodeName(installed + "/English.lng").constData()),
              0);
    ASSERT_TRUE(CopyFolder(media.edition, target.path(), media.options()).ok);
    EXPECT_EQ(readFile(installed + "/English.lng"), "texts v2");
    // Writing through the shared data would make this read "texts v2"; a rename only changes what
    // the name English.lng points to.
    EXPECT_EQ(readFile(target.path() + "elsewhere"), "not ours");
}

TEST(SetupCopy, SymbolicLinksAreCopiedAsLinksNeverFollowed)
{
    Media media;
    TempAppDir outside;
    writeFile(outside.path() + "secret.txt", "outside the media", kRw);
    writeFile(outside.path() + "tree/big.bin", "outside tree", kRw);
    ASSERT_TRUE(QFile::link(outside.path() + "secret.txt", media.edition + "/secret.txt"));
    ASSERT_TRUE(QFile::link(outside.path() + "tree", media.edition + "/tree"));
    // The text is relative, so it resolves beside the link: the installed Texts.lng must lead to
    // the installed English.lng. The two links above hold absolute paths and keep pointing
    // outside.
    ASSERT_TRUE(QFile::link("English.lng", media.edition + "/Texts.lng")); // a relative link inside

    TempAppDir target;
    ASSERT_TRUE(CopyFolder(media.edition, target.path(), media.options()).ok);
    const QString installed = target.path() + "Chronex";
    for (const char* name : {"secret.txt", "tree", "Texts.lng"}) {
        EXPECT_TRUE(QFileInfo(installed + "/" + name).isSymLink()) << name;
        EXPECT_EQ(linkText(installed + "/" + name), linkText(media.edition + "/" + name)) << name;
    }
    EXPECT_EQ(readFile(installed + "/Texts.lng"), "texts v2");
    // treeOf does not enter links, so this entry could appear only if the copy had turned "tree"
    // into a real folder.
    EXPECT_FALSE(treeOf(installed).contains("/tree/big.bin")) << treeOf(installed).join(' ').toStdString();
}

TEST(SetupCopy, ADestinationInsideTheSourceIsRefused)
{
    Media media;
    TempAppDir other;
    ASSERT_TRUE(QFile::link(media.edition, other.path() + "into-media"));
    // The copy goes to destination/Chronex, so ProgramFile leads back to the source. The last path
    // shows no relation to the source until its link is resolved, and its "sub" does not exist
    // yet.
    const QString cases[] = {
        media.dir.path() + "ProgramFile",      // the copy would land on the source itself
        media.edition,                          // .../Chronex/Chronex
        media.edition + "/Chronex_EN/deeper",
        other.path() + "into-media/sub",        // through a link
    };
    for (const QString& destination : cases) {
        const CopyResult r = CopyFolder(media.edition, destination, media.options());
        EXPECT_FALSE(r.ok) << destination.toStdString();
    }
    EXPECT_EQ(readFile(media.edition + "/Chronex"), "program v2");
    // The refusal has to come before any folder is created.
    EXPECT_FALSE(QFileInfo::exists(media.edition + "/Chronex_EN/deeper"));
}

TEST(SetupCopy, AFailureNamesTheEntryThatCouldNotBeCopied)
{
    Media media;
    TempAppDir target;
    // A file where the copy needs a folder.
    writeFile(target.path() + "Chronex/Chronex_EN", "in the way", kRw);
    const CopyResult r = CopyFolder(media.edition, target.path(), media.options());
    EXPECT_FALSE(r.ok);
    // The path reported is the one in the destination, not its counterpart in the source.
    EXPECT_EQ(r.failedPath, target.path() + "Chronex/Chronex_EN");

    EXPECT_FALSE(CopyFolder(media.dir.path() + "ProgramFile/Missing", target.path()).ok);
}

TEST(SetupCopy, ASourceOfOnlySubFoldersIsCopiedWholeAndListsOneEmptyName)
{
    TempAppDir media;
    writeFile(media.path() + "Edition/a/b/c.txt", "c", kRw);
    // An empty folder has no file that would bring it along, so the copy must create it for its
    // own sake.
    ASSERT_TRUE(QDir().mkpath(media.path() + "Edition/empty"));
    TempAppDir target;
    ASSERT_TRUE(CopyFolder(media.path() + "Edition", target.path()).ok);
    EXPECT_EQ(treeOf(target.path() + "Edition"), (QStringList{"/a", "/a/b", "/a/b/c.txt", "/empty"}));

    // With no files directly in the folder the list holds one empty name instead of being empty,
    // and a missing folder gives the same. Callers cannot tell the two apart by this list.
    EXPECT_EQ(ListSourceFiles(media.path() + "Edition"), QStringList{QString()});
    EXPECT_EQ(ListSourceFiles(media.path() + "Missing"), QStringList{QString()});
    writeFile(media.path() + "Edition/.hidden", "h", kRw);
    writeFile(media.path() + "Edition/Chronex", "p", kRwx);
    // Hidden files count, while the subfolders "a" and "empty" are left out.
    EXPECT_EQ(ListSourceFiles(media.path() + "Edition"), (QStringList{".hidden", "Chronex"}));
}

} // namespace
