/*
 * Writes template files into a temporary folder, loads them through LoadTemplateLibrary and checks
 * three results together: what the library holds, which files are still on disk and which progress
 * values the callback received. Each loading test makes its own TempAppDir and TemplateLibrary, so
 * no files or entries carry over between tests. The enrolment test at the end skips the disk, adds
 * features directly and asks the library whose finger a new press belongs to.
 */
#include "TemplateLibrary.h"

#include "GeneratedFingers.h"
#include "TemplateFile.h"
#include "TempAppDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

const GeneratedPress& press(int finger, int n)
{
    // The finger is compared first, so n counts down only on presses of that finger: press(1, 1)
    // passes over one press of finger 1 and returns the next. Running out of presses throws,
    // because there is nothing to refer to.
    for (const GeneratedPress& p : GeneratedPresses())
        if (p.finger == finger && n-- == 0)
            return p;
    throw std::logic_error("no such press");
}

} // namespace

TEST(TemplateLibraryLoad, LoadsOursAndForeignFilesAndDeletesOnlyMalformedOnes)
{
    TempAppDir dir;
    const GeneratedPress& p = press(0, 0);
    ASSERT_TRUE(p.usable);
    ASSERT_TRUE(TemplateFile::writeFeature(TemplateFile::path(dir.path(), "12", 1), p.feature));
    // The path takes a finger number that starts at 1, while the file name counts from 0: finger 2
    // of "34" becomes 34_1.vtp, which is checked below.
    ASSERT_TRUE(TemplateFile::writeTemplate(TemplateFile::path(dir.path(), "34", 2), QByteArray(338, '\x21')));
    const QByteArray good = TemplateFile::build({}, {});
    // Two kinds of damage: this file is cut short, the next keeps its length and has one byte set.
    ASSERT_TRUE(dir.write("Template/56_0.vtp", good.left(359)));
    QByteArray badSum = good;
    badSum[178] = 1;
    ASSERT_TRUE(dir.write("Template/57_0.vtp", badSum));
    ASSERT_TRUE(dir.write("Template/readme.txt", "not a template"));
    // A folder can carry the template extension too; it must not add to the count of two.
    ASSERT_TRUE(QDir().mkpath(dir.file("Template/folder.vtp")));

    TemplateLibrary library;
    QList<int> gauge;
    EXPECT_EQ(LoadTemplateLibrary(library, dir.path(), [&](int pos) { gauge.append(pos); }), 2);
    ASSERT_EQ(library.count(), 2);
    QStringList owners{library.owner(0), library.owner(1)};
    // Sorted because the order of the entries in the library is not part of what is checked here.
    owners.sort();
    EXPECT_EQ(owners, QStringList({"12", "34"}));
    EXPECT_FALSE(QFile::exists(dir.file("Template/56_0.vtp")));
    EXPECT_FALSE(QFile::exists(dir.file("Template/57_0.vtp")));
    EXPECT_TRUE(QFile::exists(dir.file("Template/12_0.vtp")));
    EXPECT_TRUE(QFile::exists(dir.file("Template/34_1.vtp")));
    EXPECT_TRUE(QFile::exists(dir.file("Template/readme.txt")));
    ASSERT_GE(gauge.size(), 2);
    EXPECT_EQ(gauge.first(), 0);
    EXPECT_EQ(gauge.last(), 100);

    // Ours matches the finger again, the terminal's never does.
    const int ours = library.owner(0) == "12" ? 0 : 1;
    EXPECT_EQ(library.feature(ours), p.feature);
    EXPECT_EQ(library.find(press(0, 1).feature), ours);
    EXPECT_EQ(library.find(library.feature(1 - ours)), -1);
}

TEST(TemplateLibraryLoad, MissingFolderLoadsNothing)
{
    TempAppDir dir;
    TemplateLibrary library;
    EXPECT_EQ(LoadTemplateLibrary(library, dir.path()), 0);
}

TEST(TemplateLibraryLoad, StopsAtCapacityAndLeavesTheRestOnDisk)
{
    TempAppDir dir;
    const QByteArray file = TemplateFile::build({}, {});
    // The loop includes kCapacity itself, so there is one file more than the library can hold.
    for (int i = 0; i <= TemplateLibrary::kCapacity; ++i)
        ASSERT_TRUE(dir.write(QStringLiteral("Template/%1_0.vtp").arg(i + 1), file));
    TemplateLibrary library;
    QList<int> gauge;
    EXPECT_EQ(LoadTemplateLibrary(library, dir.path(), [&](int pos) { gauge.append(pos); }, 0), TemplateLibrary::kCapacity);
    EXPECT_TRUE(library.isFull());
    EXPECT_EQ(QDir(dir.file("Template")).entryList({"*.vtp"}, QDir::Files).size(), TemplateLibrary::kCapacity + 1);
    // Without a pause between calls the gauge follows every file: the count mod 100.
    ASSERT_EQ(gauge.size(), TemplateLibrary::kCapacity + 2);
    EXPECT_EQ(gauge.first(), 0);
    // Entry 0 is the opening call, so entry 150 belongs to a count of 150, and 150 mod 100 is 50.
    // The closing 100 comes on top of these.
    EXPECT_EQ(gauge.at(150), 50);
    EXPECT_EQ(gauge.last(), 100);
    EXPECT_FALSE(library.add(press(0, 0).feature, "1"));
    EXPECT_EQ(library.count(), TemplateLibrary::kCapacity);
}

// Files are read ahead, but never past the file that fills the library: a malformed file is
// deleted when it comes before that file in the listing, and left unread after it.
TEST(TemplateLibraryLoad, AMalformedFileIsReadOnlyWhenTheLibraryStillNeedsIt)
{
    TempAppDir dir;
    const QByteArray file = TemplateFile::build({}, {});
    for (int i = 0; i < TemplateLibrary::kCapacity; ++i)
        ASSERT_TRUE(dir.write(QStringLiteral("Template/%1_0.vtp").arg(i + 1), file));
    const QString malformed = QStringLiteral("%1_0.vtp").arg(TemplateLibrary::kCapacity + 1);
    ASSERT_TRUE(dir.write("Template/" + malformed, file.left(100)));
    // Taken before loading, which may delete the file, and unsorted, because the expectation
    // depends on the order in which the loader meets the files.
    const QStringList listed = QDir(dir.file("Template")).entryList({"*.vtp"}, QDir::Files, QDir::Unsorted);
    // There are exactly kCapacity good files, so the malformed one is reached unless it is listed
    // last. With a capacity of 3 and four files, index 2 still has a good file behind it and is
    // deleted; at index 3 the library is already full.
    const bool needed = listed.indexOf(malformed) < listed.size() - 1;

    TemplateLibrary library;
    EXPECT_EQ(LoadTemplateLibrary(library, dir.path()), TemplateLibrary::kCapacity);
    EXPECT_EQ(QFile::exists(dir.file("Template/" + malformed)), !needed) << "listed at " << listed.indexOf(malformed);
}

// The window is kept alive at most once per interval, not once per file.
TEST(TemplateLibraryLoad, ProgressComesAtMostOncePerInterval)
{
    TempAppDir dir;
    const QByteArray file = TemplateFile::build({}, {});
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(dir.write(QStringLiteral("Template/%1_0.vtp").arg(i + 1), file));
    TemplateLibrary library;
    QList<int> gauge;
    // The interval is meant to outlast the whole load, which leaves only the opening 0 and the
    // closing 100.
    EXPECT_EQ(LoadTemplateLibrary(library, dir.path(), [&](int pos) { gauge.append(pos); }, 60000), 3000);
    EXPECT_EQ(gauge, QList<int>({0, 100}));
}

TEST(TemplateLibraryEnrolment, EveryMatchingOwnerIsChecked)
{
    const GeneratedPress& first = press(1, 0);
    const GeneratedPress& again = press(1, 1);
    ASSERT_TRUE(first.usable && again.usable);
    const auto exists = [](const QString& id) { return id != "100"; }; // 100 was deleted

    struct Case
    {
        const char* what;
        // An empty conflict means that the enrolment may go ahead.
        QStringList owners; // of the entries holding finger 1, in library order
        QString enrolling;
        QString conflict;
    };
    const Case cases[] = {
        {"new finger", {}, "9", ""},
        {"own finger enrolled again", {"9"}, "9", ""},
        {"stale entry of a deleted employee", {"100"}, "9", ""},
        {"another employee's finger", {"7"}, "9", "7"},
        {"own entry first, another employee's after it", {"9", "7"}, "9", "7"},
        {"stale entry first, another employee's after it", {"100", "9", "8"}, "9", "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemplateLibrary library;
        // Entries of other fingers stand before and after those of finger 1, so a match has to
        // come from the feature and not from its position.
        ASSERT_TRUE(library.add(press(0, 0).feature, "1"));
        for (const QString& owner : c.owners)
            ASSERT_TRUE(library.add(first.feature, owner));
        ASSERT_TRUE(library.add(press(2, 0).feature, "2"));
        // In the last case "100" is passed over as deleted and "9" as the one enrolling, which
        // leaves "8". Stopping at the first match would miss it.
        EXPECT_EQ(library.conflictingOwner(again.feature, c.enrolling, exists), c.conflict);
        // findAll knows nothing of employees, so it also counts stale entries and the enrolling
        // owner's own.
        EXPECT_EQ(library.findAll(again.feature).size(), c.owners.size());
    }
}
