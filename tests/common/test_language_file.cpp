#include "AppSettings.h"
#include "IniFile.h"
#include "LanguageFile.h"
#include "TempAppDir.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

class LanguageFileTest : public ::testing::Test
{
protected:
    void writeLanguage(const QString& name, const QString& body)
    {
        const QByteArray bytes = QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE)(body);
        // A failed assertion leaves only this helper; the calling test goes on and is still
        // reported as failed.
        ASSERT_TRUE(dir.write(name + ".lng", bytes));
    }
    TempAppDir dir;
};

// value is the text as it stands in the file, with backslashes as ordinary characters; expected is
// what the lookup must return.
struct EscapeCase {
    const char* value;
    const char* expected;
};

TEST_F(LanguageFileTest, EscapeRuleAndDefaults)
{
    const EscapeCase cases[] = {
        {"first\\r\\nsecond", "first\r\nsecond"},
        {"\\r\\nword", "word"},                 // an escape at the very start is dropped
        {"a\\r\\n\\r\\nb", "a\r\n\r\nb"},       // inner escapes in a row each give a break
        {"end\\r\\n", "end\r\n"},               // a trailing escape gives a trailing break
        {"\\r\\n\\r\\n", "DEFAULT"},            // only escapes: the default
        {"", "DEFAULT"},                        // empty value: the default
        {"  padded  ", "padded"},
    };
    QString body = "[S]\r\n";
    int i = 0;
    for (const EscapeCase& c : cases)
        body += QStringLiteral("k%1=%2\r\n").arg(i++).arg(QString::fromUtf8(c.value));
    writeLanguage("Sample", body);
    const LanguageFile lang(dir.path(), "Sample");
    i = 0;
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(lang.text("s", QStringLiteral("K%1").arg(i), "DEFAULT"), QString::fromUtf8(c.expected))
            << "value " << c.value;
        ++i;
    }
    EXPECT_EQ(lang.text("S", "missing", "built-in"), "built-in");
}

TEST_F(LanguageFileTest, MissingFileGivesTheDefaultUnchanged)
{
    const LanguageFile lang(dir.path(), "Nowhere");
    // Escapes are resolved only in values from a file; a default comes back with its backslashes
    // as passed.
    EXPECT_EQ(lang.text("S", "k", "a\\r\\nb"), "a\\r\\nb");
}

TEST_F(LanguageFileTest, LongValuesAreCutTo599CharactersNeverInsideAPair)
{
    const QString pair = QString::fromUtf8("😀"); // two UTF-16 units
    // The 598 letters and the two-unit pair make 600 units, so a cut at 599 would split the pair.
    // It must go as a whole, which leaves 598.
    writeLanguage("English", "[S]\r\nlong=" + QString(700, u'x') + "\r\npair=" + QString(598, u'y') + pair + "z\r\n");
    const LanguageFile lang(dir.path(), "English");
    EXPECT_EQ(lang.text("S", "long", "").size(), 599);
    const QString cut = lang.text("S", "pair", "");
    EXPECT_EQ(cut, QString(598, u'y'));
}

TEST_F(LanguageFileTest, AnEditTakesEffectAtTheNextLookup)
{
    writeLanguage("English", "[S]\r\nk=old\r\n");
    const LanguageFile lang(dir.path(), "English");
    EXPECT_EQ(lang.text("S", "k", ""), "old");
    writeLanguage("English", "[S]\r\nk=a new value\r\n");
    // The same object is asked again, so texts loaded once and kept would fail here.
    EXPECT_EQ(lang.text("S", "k", ""), "a new value");
}

TEST_F(LanguageFileTest, ListsLanguageFilesByName)
{
    writeLanguage("Spanish", "");
    writeLanguage("Chinese", "");
    writeLanguage("English", "");
    dir.write("notes.txt", "x");
    // The files were written in another order, so the list has to be sorted. The ending is removed
    // and the text file left out.
    EXPECT_EQ(ListLanguageFiles(dir.path()), (QStringList{"Chinese", "English", "Spanish"}));
    TempAppDir empty;
    EXPECT_TRUE(ListLanguageFiles(empty.path()).isEmpty());
}

TEST_F(LanguageFileTest, SettingsDefaultsWithoutAnyFile)
{
    const AppSettings s = LoadSettings(dir.path());
    EXPECT_EQ(s.language, "English");
    EXPECT_EQ(s.company, "Head office");
    EXPECT_FALSE(s.enableLog);
    EXPECT_TRUE(s.connectionString.isEmpty());
    EXPECT_EQ(s.msgCaption1, "Prompt Information");
    EXPECT_EQ(s.msgCaption2, "Please Confirm...");
    EXPECT_EQ(s.fontSet.FontSize, 9);
    EXPECT_FALSE(dir.read("Chronex.ini").size()); // nothing written
}

TEST_F(LanguageFileTest, SettingsFileFirstThenLanguageTexts)
{
    writeLanguage("Deutsch", "[System]\r\nCompany=Hauptsitz\r\nAll=Alle\r\n[LanguageOptions]\r\nFontSize=big\r\n");
    dir.write("Chronex.ini", "[SYSCONTROL]\r\nLanguage=Deutsch\r\nEnableLog=x\r\n");
    AppSettings s = LoadSettings(dir.path());
    EXPECT_EQ(s.language, "Deutsch");
    EXPECT_EQ(s.company, "Hauptsitz");
    EXPECT_EQ(s.allText, "Alle");
    // The language file has no key for this text, so the built-in one must show through.
    EXPECT_EQ(s.newDeptText, "New dept");
    EXPECT_FALSE(s.enableLog);          // not a number: off
    EXPECT_EQ(s.fontSet.FontSize, 9);   // not a number: the default
    // Puts Company into the settings file, which is asked before the language file: the result
    // changes from Hauptsitz to Acme although the .lng file stays as it was.
    ASSERT_TRUE(WriteSetting(dir.path(), "Company", "Acme"));
    s = LoadSettings(dir.path());
    EXPECT_EQ(s.company, "Acme");
    // Writing one setting must leave its neighbours in the section alone.
    EXPECT_EQ(IniFile::readValue(dir.file("Chronex.ini"), "SYSCONTROL", "Language"), "Deutsch");
}

TEST_F(LanguageFileTest, ALanguageValueThatIsAPathGivesTheDefaultLanguage)
{
    writeLanguage("English", "[System]\r\nAll=Every\r\n");
    const std::pair<const char*, const char*> cases[] = {
        {"Deutsch", "Deutsch"},          {"Deutsch.v2", "Deutsch.v2"},  {"", "English"},
        {"../English", "English"},       {"..", "English"},             {"sub/Deutsch", "English"},
        {"/etc/passwd", "English"},      {"..\\Deutsch", "English"},   {"a\\b", "English"},
        {"x..y", "English"},
    };
    for (const auto& [value, language] : cases) {
        SCOPED_TRACE(value);
        dir.write("Chronex.ini", QByteArray("[SYSCONTROL]\r\nLanguage=") + value + "\r\n");
        const AppSettings s = LoadSettings(dir.path());
        EXPECT_EQ(s.language, QString::fromUtf8(language));
        if (QLatin1String(language) == QLatin1String("English"))
            EXPECT_EQ(s.allText, "Every"); // the texts come from the default language file
    }
}

} // namespace
