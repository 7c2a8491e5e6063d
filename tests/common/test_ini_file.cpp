/*
 * Checks that IniFile reads, changes and saves settings without disturbing the rest of the file.
 * The parameterized tests run the same sample through four encodings, with encode producing both
 * the input and the expected bytes; the plain tests use short literals to pin down where new lines
 * go and what counts as a key.
 */
#include "IniFile.h"
#include "TempAppDir.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// The letter ë shows the difference: C3 AB in UTF-8, EB 00 in little-endian and 00 EB in
// big-endian UTF-16. Plain UTF-8 leaves the switch and gets no mark.
QByteArray encode(const QString& text, IniFile::Encoding e)
{
    switch (e) {
    case IniFile::Encoding::Utf16Le:
        return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE)(text);
    case IniFile::Encoding::Utf16Be:
        return QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringEncoder::Utf16BE)(text);
    case IniFile::Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case IniFile::Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

// Holds the awkward cases on purpose: a comment, a padded key and value, a blank line, a quoted
// value with a non-ASCII letter, and the key Language in two sections.
const QString kSample = QStringLiteral("; settings\r\n[SYSCONTROL]\r\nLanguage=English\r\n  EnableLog = 1 \r\n\r\n"
                                       "[Other]\r\nName=\"Zoë & Co\"\r\nLanguage=Deutsch\r\n");

class IniEncodings : public ::testing::TestWithParam<IniFile::Encoding> {};

TEST_P(IniEncodings, ReadsValuesWithoutRegardToCase)
{
    const IniFile ini = IniFile::fromBytes(encode(kSample, GetParam()));
    EXPECT_EQ(ini.encoding(), GetParam());
    EXPECT_EQ(ini.value("sysControl", "LANGUAGE", "x"), "English");
    EXPECT_EQ(ini.value("SYSCONTROL", "EnableLog", "x"), "1");
    // The quotes are not part of the value.
    EXPECT_EQ(ini.value("other", "name", "x"), QStringLiteral("Zoë & Co"));
    EXPECT_EQ(ini.value("Other", "Language", "x"), "Deutsch");
    EXPECT_EQ(ini.value("Other", "Missing", "fallback"), "fallback");
    // Without a default the lookup must report absence rather than an empty text.
    EXPECT_FALSE(ini.value("Nowhere", "Language").has_value());
}

TEST_P(IniEncodings, WriteChangesOneKeyAndKeepsEverythingElse)
{
    IniFile ini = IniFile::fromBytes(encode(kSample, GetParam()));
    ini.setValue("sysCONTROL", "language", "Chinese");
    QString expected = kSample;
    expected.replace("Language=English", "Language=Chinese");
    // Comparing bytes also covers the mark, spacing and line ends. The key keeps the spelling it
    // has in the file although the call wrote it differently, and Language in [Other] stays
    // Deutsch.
    EXPECT_EQ(ini.toBytes(), encode(expected, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, IniEncodings,
                         ::testing::Values(IniFile::Encoding::Utf8, IniFile::Encoding::Utf8Bom, IniFile::Encoding::Utf16Le,
                                           IniFile::Encoding::Utf16Be));

TEST(IniFile, NewKeyGoesToTheEndOfItsSectionAndNewSectionToTheEnd)
{
    IniFile ini = IniFile::fromBytes("[A]\nx=1\n\n[B]\ny=2\n");
    ini.setValue("a", "z", "3");
    ini.setValue("C", "w", "4");
    // The new key goes above the blank line that closes its section, and the new section gets a
    // blank line before it. The plain \n line ends are kept.
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\nx=1\nz=3\n\n[B]\ny=2\n\n[C]\nw=4\n"));
}

TEST(IniFile, SaveIsAtomicAndCreatesAMissingFile)
{
    TempAppDir dir;
    const QString path = dir.file("Chronex.ini");
    EXPECT_TRUE(IniFile::writeValue(path, "SYSCONTROL", "LoginUser", "12"));
    EXPECT_EQ(IniFile::readValue(path, "SYSCONTROL", "LoginUser"), "12");
    EXPECT_TRUE(IniFile::writeValue(path, "SYSCONTROL", "LoginUser", "13"));
    // The second write replaced the value instead of adding a line. A file created from nothing
    // gets \r\n line ends.
    EXPECT_EQ(dir.read("Chronex.ini"), QByteArray("[SYSCONTROL]\r\nLoginUser=13\r\n"));
}

TEST(IniFile, CommentsAndLinesWithoutEqualsAreNotKeys)
{
    const IniFile ini = IniFile::fromBytes("[S]\n;k=commented\nnot a key\nk=real\n");
    // A reader that took the commented line for a key would give "commented" or list a second key.
    EXPECT_EQ(ini.value("S", "k", ""), "real");
    EXPECT_EQ(ini.keys("S"), QStringList{"k"});
}

} // namespace
