// Every text the installer asks of the shipped config/Language.alp is in the section of the
// language it asks in: the keys are gathered from the lookups while the window is built, shown
// and walked through its steps in each language the media offer.
#include "SetupFixture.h"

#include "LanguageLookups.h"
#include "ShippedTextsGuard.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const QString kMedia = QStringLiteral(CHRONEX_MEDIA_DIR "/");

TEST(SetupLanguageCoverage, EveryStepFindsItsTextsInEachLanguageOfTheMedia)
{
    SetupFixture f;
    SetupServices services = f.services();
    services.appDir = kMedia; // read only: the walk stops before anything is copied
    const QStringList languages = SetupTexts(kMedia).languages();
    ASSERT_GE(languages.size(), 2);

    LanguageLookupRecorder recorder;
    for (int i = 0; i < languages.size(); ++i) {
        SCOPED_TRACE(languages.at(i).toStdString());
        FrmSet1 w(services);
        ASSERT_TRUE(w.FormCreate()) << f.prompts.texts().join(" | ").toStdString();
        w.show();
        languageButton(&w, i + 1)->click();
        ASSERT_EQ(w.language(), languages.at(i));
        // A folder that is no full path, then one that is: the summary.
        control<QLineEdit>(&w, "sEdit1")->setText("relative");
        control<QPushButton>(&w, "sBtnNext")->click();
        control<QLineEdit>(&w, "sEdit1")->setText(f.user.path() + "install");
        control<QPushButton>(&w, "sBtnNext")->click();
        ASSERT_EQ(w.step(), 2);
        // Install asks first; No copies nothing.
        f.prompts.answers = {false};
        control<QPushButton>(&w, "sButton2")->click();
        control<QPushButton>(&w, "sBtnPrevious")->click();
    }

    std::set<QString> asked;
    for (const LanguageLookup& l : recorder.lookups())
        if (languages.contains(l.section))
            asked.insert(l.key);
    for (const char* key : {"FrmSet1.Caption", "MsgCaption1", "Msg1", "Msg5", "Msg6", "Msg8", "sBtnNext.Caption"})
        EXPECT_TRUE(asked.count(QLatin1String(key))) << key << " was never asked: the walk missed a step";
    const QStringList lacking = MissingShippedTexts(recorder.lookups());
    EXPECT_TRUE(lacking.isEmpty()) << "Language.alp lacks:\n  " << lacking.join("\n  ").toStdString();
}

} // namespace
