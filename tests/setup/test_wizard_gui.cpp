// The installer window on media made by each test.
#include "SetupFixture.h"

#include "IniFile.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kMsg2 = QStringLiteral("配置文件丢失！");

QStringList linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {"<missing>"};
    return QString::fromUtf8(f.readAll()).split("\r\n");
}

TEST(SetupWizard, LanguageButtonsAndWindowHeightByTheNumberOfSections)
{
    const struct {
        int sections;
        int height, webTop, footerTop, shown;
    } cases[] = {{1, 320, 240, 258, 1}, {3, 320, 240, 258, 3}, {4, 450, 371, 388, 4}, {8, 450, 371, 388, 6}};
    const QPoint places[] = {{241, 176}, {345, 176}, {449, 176}, {241, 264}, {345, 264}, {449, 264}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sections);
        SetupFixture f;
        QStringList names;
        for (int i = 1; i <= c.sections; ++i)
            names << QStringLiteral("Lang%1").arg(i);
        f.writeMedia(names);
        auto w = f.open();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->step(), 0);
        EXPECT_EQ(w->width(), 692);
        EXPECT_EQ(w->height(), c.height);
        EXPECT_EQ(control<QLabel>(w.get(), "sWebLabel1")->y(), c.webTop);
        EXPECT_EQ(control<QLabel>(w.get(), "sLabel2")->y(), c.footerTop);
        for (int n = 1; n <= 6; ++n) {
            QToolButton* b = languageButton(w.get(), n);
            EXPECT_EQ(b->isHidden(), n > c.shown) << n;
            EXPECT_EQ(b->geometry(), QRect(places[n - 1], QSize(75, 25))) << n;
            if (n <= c.shown) {
                EXPECT_EQ(b->text(), names[n - 1]);
                EXPECT_FALSE(b->icon().isNull()) << n;
                EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
            }
        }
        for (const char* hidden : {"sGroupBox2", "sMemo1", "sButton2", "sBtnPrevious", "sBtnNext", "sButton3"})
            EXPECT_TRUE(control<QWidget>(w.get(), hidden)->isHidden()) << hidden;
        EXPECT_TRUE(f.prompts.boxes.empty());
    }
}

TEST(SetupWizard, AMissingOrUnsafeConfigurationEndsTheInstallerWithOneNotice)
{
    const struct {
        const char* what;
        std::function<void(SetupFixture&)> spoil;
    } cases[] = {
        {"no Setup.ini", [](SetupFixture& f) { QFile::remove(f.media.file("config/Setup.ini")); }},
        {"no Language.alp", [](SetupFixture& f) { QFile::remove(f.media.file("config/Language.alp")); }},
        {"no sections", [](SetupFixture& f) { f.media.write("config/Language.alp", SetupFixture::utf16le("; empty\r\n")); }},
        {"edition ../", [](SetupFixture& f) { f.writeSetupIni("StandardEdition=../../outside\r\n"); }},
        {"program a/b", [](SetupFixture& f) { f.writeSetupIni("StandardEdition=Chronex\r\nStandardFileName=bin/Chronex\r\n"); }},
        {"settings ..", [](SetupFixture& f) { f.writeSetupIni("StandardEdition=Chronex\r\nStandardConfigName=..\r\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetupFixture f;
        f.writeMedia();
        c.spoil(f);
        EXPECT_EQ(f.open(), nullptr);
        ASSERT_EQ(f.prompts.boxes.size(), 1u);
        // Before the window is first shown no texts are applied: an empty caption.
        EXPECT_EQ(f.prompts.boxes[0].caption, QString());
        EXPECT_FALSE(f.prompts.boxes[0].isQuestion);
        EXPECT_TRUE(f.prompts.boxes[0].text == kMsg2 || f.prompts.boxes[0].text == "Missing English")
            << f.prompts.boxes[0].text.toStdString();
        EXPECT_TRUE(f.launcher.started.isEmpty());
    }
}

TEST(SetupWizard, APictureThatIsMissingOrOutsideConfigIsANoticeAndTheButtonShowsItsName)
{
    SetupFixture f;
    f.writeSetupIni();
    f.writePicture("outside.png");
    f.media.write("config/Language.alp",
                  SetupFixture::utf16le(SetupFixture::section("English") + SetupFixture::section("Missing")
                                        + SetupFixture::section("Up", "ButtonImage=../outside.png\r\n")
                                        + SetupFixture::section("Absolute", "ButtonImage=" + f.media.file("outside.png") + "\r\n")));
    f.writePicture("config/English.png");
    f.writeEdition();
    auto w = f.open();
    ASSERT_TRUE(w);
    EXPECT_EQ(f.prompts.texts(), (QStringList{"Missing English", "Missing English", "Missing English"}));
    EXPECT_FALSE(languageButton(w.get(), 1)->icon().isNull());
    for (int n = 2; n <= 4; ++n) {
        EXPECT_TRUE(languageButton(w.get(), n)->icon().isNull()) << n;
        EXPECT_EQ(languageButton(w.get(), n)->toolButtonStyle(), Qt::ToolButtonTextOnly) << n;
        EXPECT_FALSE(languageButton(w.get(), n)->isHidden()) << n;
    }
}

TEST(SetupWizard, TheStartLanguageSpeaksUntilALanguageIsChosen)
{
    SetupFixture f;
    f.writeMedia();
    auto w = f.open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Title English");
    EXPECT_EQ(control<QPushButton>(w.get(), "sBtnNext")->text(), "Next English");
    // Controls without a text in the file keep their built-in Chinese captions.
    EXPECT_EQ(control<QPushButton>(w.get(), "sBtnPrevious")->text(), QStringLiteral("上一步"));

    languageButton(w.get(), 2)->click();
    EXPECT_EQ(w->step(), 1);
    EXPECT_EQ(w->languageName(), QStringLiteral("中文"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Title 中文"));
    EXPECT_EQ(control<QPushButton>(w.get(), "sBtnNext")->text(), QStringLiteral("Next 中文"));
    EXPECT_EQ(control<QCheckBox>(w.get(), "sCheckBox5")->text(), QStringLiteral("Start 中文"));
    EXPECT_EQ(control<QCheckBox>(w.get(), "sCheckBox3")->text(), QStringLiteral("创建桌面快捷方式"));
}

TEST(SetupWizard, InstallWithEveryBox)
{
    SetupFixture f;
    f.writeMedia();
    auto w = f.open();
    ASSERT_TRUE(w);
    const QString shippedSettings = f.media.file("ProgramFile/Chronex/Chronex.ini");
    const QStringList before = linesOf(shippedSettings);

    languageButton(w.get(), 2)->click();
    ASSERT_EQ(w->step(), 1);
    EXPECT_EQ(w->height(), 450);
    EXPECT_FALSE(control<QWidget>(w.get(), "sGroupBox2")->isHidden());
    EXPECT_FALSE(control<QWidget>(w.get(), "sBtnPrevious")->isHidden());
    // The second fixed drive: the data disk after the home folder.
    EXPECT_EQ(control<QLineEdit>(w.get(), "sEdit1")->text(), f.dataDisk());

    const QString folder = f.dataDisk() + "/Programs";
    control<QLineEdit>(w.get(), "sEdit1")->setText(folder);
    control<QPushButton>(w.get(), "sBtnNext")->click();
    ASSERT_EQ(w->step(), 2);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const QString rule(32, u'=');
    EXPECT_EQ(summaryLines(w.get()),
              (QStringList{rule, QStringLiteral("Language 中文:中文"), QStringLiteral("Folder 中文:") + folder, rule}))
        << "values lose their blanks at both ends";
    EXPECT_FALSE(control<QWidget>(w.get(), "sButton2")->isHidden());
    EXPECT_FALSE(control<QWidget>(w.get(), "sMemo1")->isHidden());

    control<QPushButton>(w.get(), "sButton2")->click();
    ASSERT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_TRUE(f.prompts.boxes[0].isQuestion);
    EXPECT_EQ(f.prompts.boxes[0].caption, QStringLiteral("Box 中文"));
    EXPECT_EQ(f.prompts.boxes[0].text, QStringLiteral("Install 中文?"));
    EXPECT_EQ(f.prompts.boxes[0].icon, Prompts::Icon::Information);
    EXPECT_EQ(summaryLines(w.get()).last(), QStringLiteral("Copying 中文"));
    EXPECT_TRUE(control<QWidget>(w.get(), "sBtnPrevious")->isHidden());
    EXPECT_TRUE(control<QWidget>(w.get(), "sButton2")->isHidden());
    EXPECT_FALSE(control<QWidget>(w.get(), "sGauge1")->isHidden());
    EXPECT_TRUE(w->findChild<QTimer*>("Timer1")->isActive());

    // The copy is complete before the animation starts.
    const QString installed = folder + "/Chronex/";
    EXPECT_TRUE(QFileInfo(installed + "Chronex_EN/index.htm").isFile());
    EXPECT_TRUE(QFileInfo(installed + "Chronex").isExecutable()) << "the program, from media without modes";
    EXPECT_FALSE(QFileInfo(installed + "English.lng").isExecutable());

    w->Timer1Timer();
    EXPECT_TRUE(control<QLabel>(w.get(), "sLabel3")->text().startsWith(f.media.path()));
    runProgress(*w);
    EXPECT_EQ(control<QProgressBar>(w.get(), "sGauge1")->value(), 100);
    EXPECT_TRUE(control<QLabel>(w.get(), "sLabel3")->text().isEmpty());
    EXPECT_FALSE(w->findChild<QTimer*>("Timer1")->isActive());
    EXPECT_TRUE(control<QWidget>(w.get(), "sMemo1")->isHidden());
    for (const char* shown : {"sButton3", "sCheckBox3", "sCheckBox4", "sCheckBox5"}) {
        EXPECT_FALSE(control<QWidget>(w.get(), shown)->isHidden()) << shown;
        if (auto* box = qobject_cast<QCheckBox*>(control<QWidget>(w.get(), shown))) {
            EXPECT_TRUE(box->isChecked()) << shown;
        }
    }

    control<QPushButton>(w.get(), "sButton3")->click();
    EXPECT_TRUE(w->isHidden()) << "Finish closes the installer";
    EXPECT_EQ(f.launcher.started, QStringList{installed + "Chronex"});
    const QString desktopLink = f.folders.desktop + QStringLiteral("/Link 中文.desktop");
    const QString groupLink = f.folders.programs + QStringLiteral("/Group 中文/Link 中文.desktop");
    for (const QString& link : {desktopLink, groupLink}) {
        const QStringList lines = QString::fromUtf8(f.user.read(link.mid(f.user.path().size()))).split(u'\n');
        EXPECT_TRUE(lines.contains("Exec=\"" + installed + "Chronex\"")) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Comment=Description 中文"))) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Name=Link 中文"))) << lines.join('|').toStdString();
    }

    // The chosen language, in one line of the installed settings; the media stay as they were.
    QStringList expected = before;
    expected[1] = QStringLiteral("Language=中文");
    EXPECT_EQ(linesOf(installed + "Chronex.ini"), expected);
    EXPECT_EQ(linesOf(shippedSettings), before);
}

TEST(SetupWizard, WithTheBoxesClearedNothingIsMadeAndNothingStarted)
{
    SetupFixture f;
    f.writeMedia();
    auto w = f.open();
    ASSERT_TRUE(w);
    installTo(*w, 1, f.dataDisk());
    for (const char* box : {"sCheckBox3", "sCheckBox4", "sCheckBox5"})
        control<QCheckBox>(w.get(), box)->setChecked(false);
    control<QPushButton>(w.get(), "sButton3")->click();
    EXPECT_TRUE(f.launcher.started.isEmpty());
    EXPECT_TRUE(QDir(f.folders.desktop).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.folders.programs + "/Group English"));
    EXPECT_EQ(IniFile::readValue(f.dataDisk() + "/Chronex/Chronex.ini", "SYSCONTROL", "Language"), "English");
}

TEST(SetupWizard, InstallAnsweredNoCopiesNothing)
{
    SetupFixture f;
    f.writeMedia();
    auto w = f.open();
    ASSERT_TRUE(w);
    f.prompts.answers = {false};
    installTo(*w, 1, f.dataDisk());
    EXPECT_EQ(w->step(), 2);
    EXPECT_FALSE(QFileInfo::exists(f.dataDisk() + "/Chronex"));
    EXPECT_FALSE(control<QWidget>(w.get(), "sBtnPrevious")->isHidden());
    EXPECT_FALSE(control<QWidget>(w.get(), "sButton2")->isHidden());
    EXPECT_TRUE(control<QWidget>(w.get(), "sGauge1")->isHidden());
}

TEST(SetupWizard, AFailedCopyIsReportedAndNeverReachesFinish)
{
    const struct {
        const char* what;
        std::function<QString(SetupFixture&)> folder;
    } cases[] = {
        {"a file in the way",
         [](SetupFixture& f) {
             f.user.write("data/Chronex", "a file where the program folder goes");
             return f.dataDisk();
         }},
        {"inside the media's edition folder", [](SetupFixture& f) { return f.media.file("ProgramFile/Chronex/sub"); }},
        {"onto the media's edition folder", [](SetupFixture& f) { return f.media.file("ProgramFile"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetupFixture f;
        f.writeMedia();
        auto w = f.open();
        ASSERT_TRUE(w);
        installTo(*w, 1, c.folder(f));
        ASSERT_EQ(f.prompts.boxes.size(), 2u);
        EXPECT_TRUE(f.prompts.boxes[1].text.startsWith("Copy failed English\n")) << f.prompts.boxes[1].text.toStdString();
        EXPECT_EQ(f.prompts.boxes[1].caption, "Box English");
        EXPECT_EQ(w->step(), 2);
        EXPECT_FALSE(control<QWidget>(w.get(), "sBtnPrevious")->isHidden()) << "Back is offered";
        EXPECT_TRUE(control<QWidget>(w.get(), "sGauge1")->isHidden());
        EXPECT_TRUE(control<QWidget>(w.get(), "sButton3")->isHidden());
        EXPECT_FALSE(w->findChild<QTimer*>("Timer1")->isActive());

        control<QPushButton>(w.get(), "sBtnPrevious")->click();
        EXPECT_EQ(w->step(), 1);
    }
}

TEST(SetupWizard, TheInstallFolderMustBeAFullPath)
{
    SetupFixture f;
    f.writeMedia();
    auto w = f.open();
    ASSERT_TRUE(w);
    languageButton(w.get(), 3)->click();
    for (const char* folder : {"relative/folder", "", "~/Chronex"}) {
        control<QLineEdit>(w.get(), "sEdit1")->setText(folder);
        control<QPushButton>(w.get(), "sBtnNext")->click();
        EXPECT_EQ(w->step(), 1) << folder;
        EXPECT_EQ(f.prompts.texts().last(), "Full path Deutsch") << folder;
    }
    EXPECT_FALSE(QFileInfo::exists("relative"));
}

TEST(SetupWizard, WithoutAFixedDriveTheLanguageStepCannotBeLeft)
{
    SetupFixture f;
    f.writeMedia();
    f.drives.home.clear();
    f.drives.list = {MountPoint{"/", "ext4", "/dev/sda1", true, false}, MountPoint{"/tmp", "tmpfs", "tmpfs", true, false}};
    auto w = f.open();
    ASSERT_TRUE(w);
    languageButton(w.get(), 1)->click();
    EXPECT_EQ(w->step(), 0);
    EXPECT_FALSE(languageButton(w.get(), 1)->isHidden());

    // With the home folder alone, that is the one fixed drive.
    f.drives.home = f.user.path() + "home";
    languageButton(w.get(), 1)->click();
    EXPECT_EQ(w->step(), 1);
    EXPECT_EQ(control<QLineEdit>(w.get(), "sEdit1")->text(), f.user.path() + "home");
}

TEST(SetupWizard, BackShowsTheLanguageButtonsAgainWithTheGeometryOfTheirCount)
{
    SetupFixture f;
    f.writeMedia({"English", "Deutsch"});
    auto w = f.open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->height(), 320);
    languageButton(w.get(), 2)->click();
    EXPECT_EQ(w->height(), 450);
    control<QPushButton>(w.get(), "sBtnPrevious")->click();
    EXPECT_EQ(w->step(), 0);
    EXPECT_EQ(w->height(), 320);
    EXPECT_FALSE(languageButton(w.get(), 2)->isHidden());
    EXPECT_TRUE(languageButton(w.get(), 3)->isHidden());
    EXPECT_TRUE(control<QWidget>(w.get(), "sGroupBox2")->isHidden());

    // The file is read again: a section added meanwhile is offered.
    f.writeLanguages({"English", "Deutsch", "Français", "Italiano"});
    languageButton(w.get(), 1)->click();
    control<QPushButton>(w.get(), "sBtnPrevious")->click();
    EXPECT_EQ(w->height(), 450);
    EXPECT_EQ(languageButton(w.get(), 4)->text(), "Italiano");
}

TEST(SetupWizard, WithoutStandardEditionTheSimpleEditionIsInstalled)
{
    SetupFixture f;
    f.writeSetupIni("StandardFileName=Chronex\r\nStandardConfigName=Chronex.ini\r\nLanguage=English\r\n");
    f.writeLanguages({"English"});
    f.writeEdition("SimpleEdition");
    auto w = f.open();
    ASSERT_TRUE(w);
    installTo(*w, 1, f.dataDisk());
    control<QPushButton>(w.get(), "sButton3")->click();
    EXPECT_TRUE(QFileInfo(f.dataDisk() + "/SimpleEdition/Chronex").isExecutable());
    EXPECT_EQ(f.launcher.started, QStringList{f.dataDisk() + "/SimpleEdition/Chronex"});
}

TEST(SetupWizard, ShortcutAndGroupNamesAreMadeSingleFileNames)
{
    SetupFixture f;
    f.writeSetupIni();
    f.media.write("config/Language.alp",
                  SetupFixture::utf16le(SetupFixture::section("English").replace("SetFileName=Link English",
                                                                                  "SetFileName=../../evil")
                                            .replace("StartFilesName=Group English", "StartFilesName= a/b ")));
    f.writePicture("config/English.png");
    f.writeEdition();
    auto w = f.open();
    ASSERT_TRUE(w);
    installTo(*w, 1, f.dataDisk());
    control<QPushButton>(w.get(), "sButton3")->click();
    EXPECT_EQ(QDir(f.folders.desktop).entryList(QDir::Files | QDir::Hidden), QStringList{".._.._evil.desktop"});
    EXPECT_EQ(QDir(f.folders.programs).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"a_b"});
    EXPECT_TRUE(QFileInfo(f.folders.programs + "/a_b/.._.._evil.desktop").isFile());
    EXPECT_FALSE(QFileInfo::exists(f.user.path() + "evil.desktop"));
}

TEST(SetupWizard, OverAnEarlierInstallTheSiteKeepsItsDataAndSettings)
{
    SetupFixture f;
    f.writeMedia();
    f.user.write("data/Chronex/Chronex.db", "a year of punches");
    f.user.write("data/Chronex/Chronex.ini", "[SYSCONTROL]\r\nCompany=Site\r\nLanguage=Deutsch\r\nEnableLog=1\r\n");
    f.user.write("data/Chronex/Chronex", "old program");
    auto w = f.open();
    ASSERT_TRUE(w);
    installTo(*w, 1, f.dataDisk());
    control<QPushButton>(w.get(), "sButton3")->click();
    EXPECT_EQ(f.user.read("data/Chronex/Chronex.db"), "a year of punches");
    EXPECT_EQ(f.user.read("data/Chronex/Chronex"), "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(linesOf(f.dataDisk() + "/Chronex/Chronex.ini"),
              (QStringList{"[SYSCONTROL]", "Company=Site", "Language=English", "EnableLog=1", ""}));
}

TEST(SetupWizard, TheFolderButtonFillsTheInstallFolder)
{
    SetupFixture f;
    f.writeMedia();
    QStringList asked;
    QString answer = "/chosen/folder";
    f.chooseFolder = [&](QWidget*, const QString& current) {
        asked << current;
        return answer;
    };
    auto w = f.open();
    ASSERT_TRUE(w);
    languageButton(w.get(), 1)->click();
    control<QPushButton>(w.get(), "sButton1")->click();
    EXPECT_EQ(asked, QStringList{f.dataDisk()});
    EXPECT_EQ(control<QLineEdit>(w.get(), "sEdit1")->text(), "/chosen/folder");
    EXPECT_EQ(w->installPath(), "/chosen/folder");
    answer.clear(); // cancelled
    control<QPushButton>(w.get(), "sButton1")->click();
    EXPECT_EQ(control<QLineEdit>(w.get(), "sEdit1")->text(), "/chosen/folder");
}

} // namespace
