// The version file: its file list, the names it may use, its digests and its signature, and the
// publishing script's output as the updater reads it.
#include "UpdateIndex.h"
#include "UpdateSignature.h"
#include "UpdateTestSupport.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Feeds hand-written version files to ReadFileList, VerifyUpdateSignature and DecodeHex, then runs
// the publishing script and passes its real output through the same functions. The list rules are
// rows of one table run by a single parameterized test, while the signature tests sign a fresh
// file and spoil one thing at a time. The script tests start the script as a child process, first
// to make a key and then to sign a folder, and are skipped where openssl is not found.
const QByteArray kDigestA = QByteArray(64, 'a');

// One row of the table. fileList and digests are pasted into the text of a version file as they
// stand, so each line in them must bring its own line end.
struct ListCase {
    const char* what;
    QByteArray fileList; // lines of [FileList]
    QByteArray digests;  // lines of [SHA256]
    bool requireDigests;
    bool ok;
    // Empty where the list is accepted, or where it fails without one entry to blame, as in "empty
    // list". The name is expected exactly as listed: "help/../../x" comes back unresolved.
    const char* refused; // the entry named as refused
};

// googletest finds this by argument lookup and prints the case's name; without it a failing row
// would be shown as the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.what;
}

class UpdateFileListCheck : public ::testing::TestWithParam<ListCase> {};

TEST_P(UpdateFileListCheck, RefusesListsThatCouldNotBeInstalledSafely)
{
    const ListCase c = GetParam();
    // The [SHA256] heading follows fileList directly. If the last entry lacked its line end, the
    // heading would become part of that entry's value.
    const QByteArray ini = "[NewVersion]\nVersion=2\n[FileList]\n" + c.fileList + "[SHA256]\n" + c.digests;
    const FileList list = ReadFileList(ini, QStringLiteral("Chronex"), c.requireDigests);
    EXPECT_EQ(list.ok, c.ok);
    EXPECT_EQ(list.refusedName, QString::fromUtf8(c.refused));
    if (!c.ok) {
        // A refused list comes back without entries, so a caller cannot go on with those read
        // before the bad one.
        EXPECT_TRUE(list.files.isEmpty());
    }
}

// Digests for exactly "Chronex.new" and "help/a.html". The rows that list "b" or "Help/a.html"
// against it therefore lack a digest, the second only because of its capital letter.
const QByteArray kTwoDigests = "Chronex.new=" + kDigestA + "\nhelp/a.html=" + kDigestA + "\n";

// Rows that do not require digests still test the other rules: "short digest" is refused for its 4
// digits although a missing digest would have passed. In "replaces the main program twice" the
// first entry gets the target "Chronex" whatever its name, so a second entry called "Chronex"
// would write the same file again.
INSTANTIATE_TEST_SUITE_P(
    Lists, UpdateFileListCheck,
    ::testing::Values(
        ListCase{"two files", "File1=Chronex.new\nFile2=help/a.html\n", kTwoDigests, true, true, ""},
        ListCase{"no digests, none asked", "File1=Chronex.new\nFile2=help/a.html\n", "", false, true, ""},
        ListCase{"empty list", "; nothing\n", "", false, false, ""},
        ListCase{"absolute name", "File1=Chronex.new\nFile2=/etc/passwd\n", kTwoDigests, false, false, "/etc/passwd"},
        ListCase{"parent folder", "File1=Chronex.new\nFile2=../Chronex\n", "", false, false, "../Chronex"},
        ListCase{"parent inside", "File1=Chronex.new\nFile2=help/../../x\n", "", false, false, "help/../../x"},
        ListCase{"folder", "File1=Chronex.new\nFile2=help/\n", "", false, false, "help/"},
        ListCase{"dot part", "File1=./Chronex.new\n", "", false, false, "./Chronex.new"},
        ListCase{"listed twice", "File1=Chronex.new\nFile2=a\nFile3=a\n", "", false, false, "a"},
        ListCase{"replaces the main program twice", "File1=Chronex.new\nFile2=Chronex\n", "", false, false, "Chronex"},
        ListCase{"missing digest", "File1=Chronex.new\nFile2=b\n", kTwoDigests, true, false, "b"},
        ListCase{"digest of another case", "File1=Chronex.new\nFile2=Help/a.html\n", kTwoDigests, true, false, "Help/a.html"},
        ListCase{"short digest", "File1=Chronex.new\n", "Chronex.new=abcd\n", false, false, "Chronex.new"},
        ListCase{"digest not hex", "File1=Chronex.new\n", "Chronex.new=" + QByteArray(64, 'x') + "\n", false, false, "Chronex.new"}));

// An entry has a name to download and a target to install. For the first entry they differ:
// "bin/Chronex-2" goes to "Chronex", without the "bin" folder. For the later ones the target
// equals the name.
TEST(UpdateFileList, TheFirstEntryReplacesTheMainProgramWhateverItsName)
{
    const QByteArray ini = "[FileList]\nFile1=bin/Chronex-2\nFile2=Readme.txt\nFile2=help/a.html\n";
    const FileList list = ReadFileList(ini, QStringLiteral("Chronex"), false);
    ASSERT_TRUE(list.ok);
    ASSERT_EQ(list.files.size(), 3); // a repeated key is still an entry of its own
    EXPECT_EQ(list.files[0].name, QStringLiteral("bin/Chronex-2"));
    EXPECT_EQ(list.files[0].target, QStringLiteral("Chronex"));
    EXPECT_EQ(list.files[1].target, QStringLiteral("Readme.txt"));
    EXPECT_EQ(list.files[2].target, QStringLiteral("help/a.html"));
}

// The first entry takes its target from the main program's name. With that name empty there is
// nowhere to install it, so the whole list is refused although the entry itself is fine.
TEST(UpdateFileList, NoMainProgramNameGivesNoList)
{
    const FileList list = ReadFileList("[FileList]\nFile1=Chronex\n", QString(), false);
    EXPECT_FALSE(list.ok);
}

// Each refusal spoils only one of file, signature and key and keeps the other two valid, so a
// false result can come only from the spoiled part.
TEST(UpdateSignatureCheck, OnlyTheExactSignedBytesUnderTheRightKeyPass)
{
    const SigningKey publisher;
    const SigningKey other;
    const QByteArray ini = MakeUpdateIni(kNewVersion, {{"Chronex", "new program"}});
    const QByteArray sig = publisher.sign(ini);
    EXPECT_TRUE(VerifyUpdateSignature(ini, sig, publisher.publicKey));

    QByteArray changed = ini;
    changed.replace("1.0.0.10", "1.0.0.11");
    QByteArray flipped = sig;
    // Flips one bit and keeps the length, so the refusal must come from the signature's content.
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(VerifyUpdateSignature(changed, sig, publisher.publicKey));
    // An added line end means nothing to a reader of the settings, but the signature covers bytes,
    // not meaning.
    EXPECT_FALSE(VerifyUpdateSignature(ini + "\r\n", sig, publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(ini, flipped, publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(ini, sig, other.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(ini, sig.left(63), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(ini, QByteArray(), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(ini, sig, QByteArray()));
}

TEST(UpdateSignatureCheck, KeysAndDigestsAreReadFromHex)
{
    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF");
    // Outer spaces and mixed letter case are accepted; the 64 digits give the 32 bytes asked for.
    EXPECT_EQ(DecodeHex(QStringLiteral(" 00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF "), 32), key);
    EXPECT_TRUE(DecodeHex(QString(), 32).isEmpty());
    EXPECT_TRUE(DecodeHex(QStringLiteral("0011"), 32).isEmpty());
    // 63 digits and a "g" have the right length, so only the bad character can cause the refusal.
    // QByteArray::fromHex skips such characters instead of reporting them.
    EXPECT_TRUE(DecodeHex(QString(63, u'a') + u'g', 32).isEmpty());
}

// The script a publisher runs: its key, digests and signature are what the updater accepts.
TEST(UpdatePublishing, ASignedFolderPassesTheUpdatersChecks)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    // The private key is kept in a folder of its own, apart from the files being published.
    TempAppDir keys;
    TempAppDir folder;
    const QString script = QStringLiteral(CHRONEX_SOURCE_DIR "/scripts/publish-update.sh");
    ASSERT_TRUE(folder.write("Chronex-new", "new main program"));
    ASSERT_TRUE(folder.write("help/page one.html", "<p>help</p>"));
    // The input holds what a publisher's folder may bring: CRLF line ends, a file name with a
    // space, and a digest left from an earlier release that signing has to replace.
    ASSERT_TRUE(folder.write("Update.ini", "[NewVersion]\r\nVersion=1.0.0.10\r\n\r\n[FileList]\r\n"
                                           "File1=Chronex-new\r\nFile2=help/page one.html\r\n"
                                           "\r\n[SHA256]\r\nChronex-new=stale\r\n"));

    QProcess keygen;
    keygen.start(script, {QStringLiteral("keygen"), keys.file("publisher.pem")});
    // Also false when the script could not be started, so the exit code below is read only from a
    // process that ran.
    ASSERT_TRUE(keygen.waitForFinished(20000));
    ASSERT_EQ(keygen.exitCode(), 0) << keygen.readAllStandardError().toStdString();
    const QByteArray publicKey = DecodeHex(QString::fromLatin1(keygen.readAllStandardOutput()), kPublicKeySize);
    // DecodeHex gives an empty array for text that is not a key of the right length, so this
    // catches other output from the script.
    ASSERT_EQ(publicKey.size(), kPublicKeySize);

    for (int round = 0; round < 2; ++round) { // signing again replaces the digests, not adds to them
        QProcess sign;
        sign.start(script, {QStringLiteral("sign"), folder.path(), keys.file("publisher.pem")});
        ASSERT_TRUE(sign.waitForFinished(20000));
        ASSERT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().toStdString();
    }

    // Read only after the second signing, because signing rewrites the digests and the signature
    // must match the final bytes.
    const QByteArray ini = folder.read("Update.ini");
    EXPECT_TRUE(VerifyUpdateSignature(ini, folder.read("Update.ini.sig"), publicKey));
    EXPECT_EQ(ini.count("[SHA256]"), 1);
    const FileList list = ReadFileList(ini, QStringLiteral("Chronex"), true);
    ASSERT_TRUE(list.ok) << list.refusedName.toStdString();
    ASSERT_EQ(list.files.size(), 2);
    EXPECT_EQ(list.files[0].sha256, Sha256("new main program"));
    EXPECT_EQ(list.files[1].sha256, Sha256("<p>help</p>"));
}

TEST(UpdatePublishing, RefusesAListNamingAFileOutsideTheFolder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    TempAppDir folder;
    const QString script = QStringLiteral(CHRONEX_SOURCE_DIR "/scripts/publish-update.sh");
    QProcess keygen;
    keygen.start(script, {QStringLiteral("keygen"), folder.file("k.pem")});
    ASSERT_TRUE(keygen.waitForFinished(20000));
    // A path that climbs out of the folder, an absolute one, and a name inside the folder with no
    // file behind it. The script must refuse all three.
    for (const char* name : {"../outside", "/etc/hostname", "missing"}) {
        ASSERT_TRUE(folder.write("Update.ini", QByteArray("[FileList]\nFile1=") + name + "\n"));
        QProcess sign;
        sign.start(script, {QStringLiteral("sign"), folder.path(), folder.file("k.pem")});
        ASSERT_TRUE(sign.waitForFinished(20000));
        EXPECT_NE(sign.exitCode(), 0) << name;
        // Signatures are not removed between rounds, so one written for an earlier name would
        // still be found here.
        EXPECT_FALSE(QFile::exists(folder.file("Update.ini.sig"))) << name;
    }
}

} // namespace
