// What the installer reads from its media: names that become paths, config/Setup.ini and the
// texts of config/Language.alp.
#include "IniFile.h"
#include "SetupConfig.h"
#include "SetupNames.h"
#include "SetupTexts.h"
#include "TempAppDir.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Checks how names, Setup.ini and Language.alp become usable values, with files written into a
// temporary media folder. Names are tested first, since the configuration refuses values that are
// no single path component. The configuration is read again after each write and reports a refusal
// as an empty optional, whereas the language texts fall back to the default the caller passes.
QByteArray utf16le(const QString& text)
{
    // This encoder writes no byte order mark unless asked, so the two bytes are put in front by
    // hand.
    auto enc = QStringEncoder(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
}

TEST(SetupNames, OnePathComponentOrReplaced)
{
    struct Case {
        QString name;
        bool oneComponent;
        QString safe;  // SafeFileName with fallback "F"
    };
    // Each forbidden character becomes one underscore, and so does each dot of "." and "..". In
    // "../etc" only the slash changes, as ".._etc" is an ordinary name. Only the empty name takes
    // the fallback.
    const Case cases[] = {
        {"Chronex", true, "Chronex"},
        {"Chronex.ini", true, "Chronex.ini"},
        {"中文 版", true, "中文 版"},
        {"...", true, "..."},
        {"", false, "F"},
        {".", false, "_"},
        {"..", false, "__"},
        {"../etc", false, ".._etc"},
        {"a/b", false, "a_b"},
        {"a\\b", false, "a_b"},
        {"/abs", false, "_abs"},
        {"line\nbreak", false, "line_break"},
        {QString("tab\tx"), false, "tab_x"},
        {QString(QChar(0x7f)), false, "_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOnePathComponent(c.name), c.oneComponent) << c.name.toStdString();
        EXPECT_EQ(SafeFileName(c.name, "F"), c.safe) << c.name.toStdString();
        // The replacement must itself pass the check, whatever the input was.
        EXPECT_TRUE(IsOnePathComponent(SafeFileName(c.name, "F"))) << c.name.toStdString();
    }
}

TEST(SetupConfigFile, ValuesTrimmedAndDefaultsForMissingKeys)
{
    TempAppDir media;
    media.write("config/Setup.ini", "[Application]\nName =  My Setup  \nStandardFileName= Chronex \n");
    const auto c = ReadSetupConfig(media.path());
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->name, "My Setup");
    EXPECT_EQ(c->standardFileName, "Chronex");
    // The defaults of the keys left out.
    EXPECT_EQ(c->language, QStringLiteral("中文"));
    EXPECT_EQ(c->standardEdition, "SimpleEdition");
    EXPECT_EQ(c->standardConfigName, "Quillet.dat");
    EXPECT_EQ(c->standardItemName, "SYSCONTROL");
    EXPECT_EQ(SetupMedia::editionFolder(media.path(), c->standardEdition), media.path() + "ProgramFile/SimpleEdition");
}

TEST(SetupConfigFile, MissingFileOrANameThatIsNoSingleComponentIsNoConfiguration)
{
    TempAppDir media;
    EXPECT_FALSE(ReadSetupConfig(media.path()).has_value());
    for (const char* key : {"StandardEdition", "StandardFileName", "StandardConfigName"}) {
        for (const char* bad : {"../../etc", "a/b", "a\\b", "..", ""}) {
            // The other keys are left out and take their defaults, so a refusal can only come from
            // the key under test. An empty value is refused, unlike a missing key.
            const QByteArray ini = QByteArray("[Application]\n") + key + "=" + bad + "\n";
            media.write("config/Setup.ini", ini);
            EXPECT_FALSE(ReadSetupConfig(media.path()).has_value()) << key << "=" << bad;
        }
    }
    media.write("config/Setup.ini", "[Application]\nStandardEdition=Chronex\nStandardItemName=A/B\n");
    EXPECT_TRUE(ReadSetupConfig(media.path()).has_value()) << "a section name is no path";
}

TEST(SetupLanguageFile, SectionsInFileOrderAndTheTextRules)
{
    TempAppDir media;
    // Longer than the 511 characters that a lookup returns at most, as checked below.
    const QString longValue(700, u'x');
    media.write("config/Language.alp",
                utf16le(QStringLiteral("[中文]\r\nMsg1=第一\\r\\n第二\r\n[English]\r\nMsg1=\\r\\nWord\r\n"
                                       "Msg2=\r\nMsg3=\\r\\n\\r\\n\r\nLong=")
                        + longValue + QStringLiteral("\r\n[Deutsch]\r\n")));
    const SetupTexts texts(media.path());
    EXPECT_TRUE(texts.exists());
    EXPECT_EQ(texts.languages(), (QStringList{QStringLiteral("中文"), "English", "Deutsch"}));
    // A written \r\n becomes a real line break inside a text but is dropped at its start, so
    // "\r\nWord" gives "Word". Msg3 has nothing else and counts as empty, which gives the default.
    EXPECT_EQ(texts.text(QStringLiteral("中文"), "Msg1", "d"), QStringLiteral("第一\r\n第二"));
    EXPECT_EQ(texts.text("english", "msg1", "d"), "Word");
    EXPECT_EQ(texts.text("English", "Msg2", "empty"), "empty");
    EXPECT_EQ(texts.text("English", "Msg3", "escapes only"), "escapes only");
    EXPECT_EQ(texts.text("English", "Long", "d"), QString(511, u'x'));
    // A section without keys is still listed as a language; its lookups give the default.
    EXPECT_EQ(texts.text("Deutsch", "Msg1", QStringLiteral("默认")), QStringLiteral("默认"));
    EXPECT_EQ(texts.text("Missing", "Msg1", "d"), "d");

    const SetupTexts none(media.path() + "nowhere/");
    EXPECT_FALSE(none.exists());
    EXPECT_TRUE(none.languages().isEmpty());
    EXPECT_EQ(none.text("English", "Msg1", "d"), "d");
}

} // namespace
