/*
 * Records the language lookups made while a test program runs and, once its tests are over,
 * reports those the shipped files cannot answer. A gtest environment holds the recorder from
 * set-up to tear-down, then hands its lookups to MissingShippedTexts(), which can also be called
 * directly with a list of lookups.
 */
#include "ShippedTextsGuard.h"

#include "IniFile.h"
#include "LanguageLookups.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

class Guard : public ::testing::Environment
{
public:
    void SetUp() override { m_recorder = std::make_unique<LanguageLookupRecorder>(); }
    void TearDown() override
    {
        // The lookups are read before the reset, since the recorder that holds them goes with it.
        const QStringList missing = MissingShippedTexts(m_recorder->lookups());
        m_recorder.reset();
        if (!missing.isEmpty())
            ADD_FAILURE() << "texts the code asks for that the shipped language files lack:\n  "
                          << missing.join(QStringLiteral("\n  ")).toStdString();
    }

private:
    std::unique_ptr<LanguageLookupRecorder> m_recorder;
};

// The files the build ships: the program folder's English.lng and the installer media's texts.
QString ShippedLanguageFile()
{
    return QStringLiteral(CHRONEX_APP_DIR "/English.lng");
}

QString ShippedSetupTexts()
{
    return QStringLiteral(CHRONEX_MEDIA_DIR "/config/Language.alp");
}

} // namespace

QStringList MissingShippedTexts(const std::vector<LanguageLookup>& lookups)
{
    const IniFile english = IniFile::load(ShippedLanguageFile());
    const IniFile setup = IniFile::load(ShippedSetupTexts());
    std::set<QString> seen;
    QStringList missing;
    for (const LanguageLookup& l : lookups) {
        if (l.found || l.defaultText.isEmpty())
            continue;
        const QString name = QFileInfo(l.filePath).fileName();
        // The file name alone decides, so a copy in a test's temporary folder is held against the
        // shipped file; lookups in files of other names are passed over.
        const IniFile* shipped = name == QLatin1String("English.lng")    ? &english
                                 : name == QLatin1String("Language.alp") ? &setup
                                                                         : nullptr;
        if (!shipped || shipped->value(l.section, l.key).has_value())
            continue;
        // A test's own installer texts may offer languages the shipped media does not.
        if (shipped == &setup && !setup.hasSection(l.section))
            continue;
        const QString line = l.section + u'/' + l.key + QStringLiteral(" (\"") + l.defaultText + QStringLiteral("\") in ") + name;
        // The set drops repeats while the list keeps the order of first appearance. The built-in
        // text is part of the line, so one key asked with two different texts gives two lines.
        if (seen.insert(line).second)
            missing << line;
    }
    return missing;
}

// Call it before RUN_ALL_TESTS(); gtest takes ownership of the environment and deletes it.
void InstallShippedTextsGuard()
{
    ::testing::AddGlobalTestEnvironment(new Guard);
}
