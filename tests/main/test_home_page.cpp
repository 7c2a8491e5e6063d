// The home page: welcome line, digit clock, employee limit, today's count, help and links,
// and the splash of the first show.
#include "MainWindowFixture.h"

#include "DateText.h"
#include "dialogs/FrmFlash.h"
#include "dialogs/FrmLogin.h"
#include "dialogs/PopUp.h"
#include "Headcount.h"
#include "pages/HomePage.h"
#include "pages/clock/ClockInPopup.h"
#include "pages/clock/OperationPanel.h"
#include "shell/HelpLinks.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs the home page inside a main window built by the fixture and checks what its labels, links
// and splash show. A test prepares the program folder, the clock or the login step, calls create()
// and in most cases show(), then reads widgets by their object names. Rows go straight into the
// database through SQL, so the counts follow only at the first show or on a call through
// headcount(). Message boxes, opened addresses and started programs are recorded in prompts and
// desktop; tests clear them where a later check must not see earlier entries.
class HomePageTest : public MainWindowFixture
{
protected:
    // The shipped digit images in the program folder.
    void copyDigits()
    {
        // An ASSERT in a helper like this one ends only the helper: the calling test is marked as
        // failed but runs on.
        ASSERT_TRUE(QDir().mkpath(appDir.file("png")));
        const QDir shipped(QStringLiteral(CHRONEX_APP_DIR "/png"));
        const QStringList files = shipped.entryList({"*.png"}, QDir::Files);
        // digitFile() names two images for a digit, such as 8.png and 8-1.png, so ten digits make
        // 20 files.
        ASSERT_EQ(files.size(), 20);
        for (const QString& f : files)
            ASSERT_TRUE(QFile::copy(shipped.filePath(f), appDir.file("png/" + f)));
    }
    void addEmployees(int from, int count, int mgFlag = 0)
    {
        QSqlDatabase d = db();
        // One transaction holds all the inserts. The limit test adds up to 5001 rows, and without
        // it each insert would be committed on its own.
        ASSERT_TRUE(d.transaction());
        QSqlQuery q(d);
        ASSERT_TRUE(q.prepare("INSERT INTO Userinfo (Userid, Name, Pwd, MGFlag) VALUES (?, ?, ?, ?)"));
        // The range is half open: addEmployees(1, 5000) writes the IDs 1 to 5000. The four values
        // are bound by position, so their order must stay that of the column list, and exec()
        // starts the positions anew for the next row.
        for (int id = from; id < from + count; ++id) {
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("E%1").arg(id));
            q.addBindValue(QStringLiteral("pw%1").arg(id));
            q.addBindValue(mgFlag);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(d.commit());
    }
    void punch(int userid, const QDateTime& at)
    {
        // The time is stored in the text form that DateText::toDb gives, and the count of today's
        // punches is taken from these rows.
        exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType) VALUES (?, ?, 'I')", {userid, DateText::toDb(at)});
    }
    QString label(const char* name) const { return find<QLabel>(name)->text(); }
    HomePage* home() const { return window->homePage(); }
    QImage digitShown(int place) const
    {
        // The place number is part of the label's object name. A place without an image gives a
        // null image here.
        return find<QLabel>(QStringLiteral("Time_%1").arg(place).toLatin1().constData())->pixmap().toImage();
    }
    QImage digitFile(QChar digit, bool small) const
    {
        // QImage treats images of different formats as unequal even when they look the same, so
        // both sides of a comparison are brought to this format. For example, ('8', true) reads
        // png/8-1.png.
        return QImage(appDir.file(QStringLiteral("png/%1%2.png").arg(digit).arg(small ? "-1" : "")))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    void writeLanguage(const QString& name, QString content)
    {
        QByteArray bytes("\xFF\xFE", 2);
        // Callers pass bare line feeds; a text that already had carriage returns would get them
        // twice. The content is taken by value, so the caller's string stays as it was.
        content.replace(u'\n', QStringLiteral("\r\n"));
        // Each UTF-16 unit takes two bytes, hence the doubled size. The units are copied as they
        // lie in memory, which matches the byte-order mark on a little-endian machine.
        bytes.append(reinterpret_cast<const char*>(content.utf16()), content.size() * 2);
        ASSERT_TRUE(appDir.write(name + ".lng", bytes));
    }
};

TEST_F(HomePageTest, WelcomeLineAndDigitClockFollowTheClockEverySecond)
{
    // The images must be in the program folder before show(), since the digits are checked right
    // after it.
    copyDigits();
    // Two seconds before the full minute, so that the later step of three seconds has to carry
    // into the minutes.
    clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 58), Qt::UTC));
    ASSERT_TRUE(create());
    show();
    const QString version = label("L_Version");
    EXPECT_EQ(version, "Version " CHRONEX_VERSION_TEXT);
    // No administrator has logged in, so the name in front of the greeting is empty and the line
    // begins with a blank.
    EXPECT_EQ(label("L_Welcome"), " Welcome to Velmora " + version + "   " + clock.now().toString(ctx().formats().dateTimeFmt));
    const QString digits = "093058";
    // Place 3 is the separator and gets no digit. The six digits of 09:30:58 go to the other
    // places in order: index 3, the 0 of the minutes, goes to Time_5, and the indexes 4 and 5, the
    // seconds, go to Time_6 and Time_7 with the small images.
    const int places[] = {1, 2, 4, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(digitShown(places[i]).convertToFormat(QImage::Format_ARGB32_Premultiplied), digitFile(digits[i], i >= 4))
            << "Time_" << places[i];
    EXPECT_EQ(find<QLabel>("Time_1")->pixmap().size(), QSize(52, 82));
    EXPECT_EQ(find<QLabel>("Time_7")->pixmap().size(), QSize(15, 23));
    EXPECT_FALSE(find<QLabel>("Time_3")->pixmap().isNull()) << "the separator is part of the page";
    EXPECT_TRUE(window->Timer1->isActive());

    clock.advanceSecs(3); // 09:31:01
    // The tick is emitted by hand, so the test need not wait for Timer1; the time shown comes from
    // the fixture's clock.
    Q_EMIT window->clockTick();
    EXPECT_EQ(digitShown(5).convertToFormat(QImage::Format_ARGB32_Premultiplied), digitFile('1', false));
    EXPECT_EQ(digitShown(6).convertToFormat(QImage::Format_ARGB32_Premultiplied), digitFile('0', true));
    EXPECT_TRUE(label("L_Welcome").endsWith(clock.now().toString(ctx().formats().dateTimeFmt)));

    // A digit whose image is gone leaves its place empty; the others go on.
    ASSERT_TRUE(QFile::remove(appDir.file("png/1.png")));
    // It is still 09:31:01. Time_5 needs the large 1 just removed, while Time_4 shows a 3. The
    // place turns empty at this tick, so an image drawn before is not kept.
    Q_EMIT window->clockTick();
    EXPECT_TRUE(find<QLabel>("Time_5")->pixmap().isNull());
    EXPECT_FALSE(find<QLabel>("Time_4")->pixmap().isNull());
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(HomePageTest, WithoutThePngFolderTheClockIsEmptyAndNothingIsReported)
{
    ASSERT_TRUE(create());
    show();
    for (int place : {1, 2, 4, 5, 6, 7})
        EXPECT_TRUE(find<QLabel>(QStringLiteral("Time_%1").arg(place).toLatin1().constData())->pixmap().isNull());
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(HomePageTest, TheAdministratorWhoLoggedInIsWelcomedByName)
{
    // This runs inside create(), when the database is already open. The row goes in before
    // login.show(), so that the window finds an administrator and accepts the ID and password
    // typed here.
    runLogin = [&](FrmLogin& login) {
        exec("INSERT INTO Userinfo (Userid, Name, Pwd, MGFlag) VALUES (7, 'Ann', 'pw', 1)");
        login.show();
        login.findChild<QLineEdit*>("E_ID")->setText("7");
        login.findChild<QLineEdit*>("E_PWD")->setText("pw");
        login.findChild<QPushButton*>("S_OK")->click();
    };
    ASSERT_TRUE(create());
    show();
    EXPECT_TRUE(label("L_Welcome").startsWith("Ann Welcome to Velmora Version "));
}

TEST_F(HomePageTest, ANameIsWelcomedAsItStandsNeverAsMarkup)
{
    runLogin = [&](FrmLogin& login) {
        exec("INSERT INTO Userinfo (Userid, Name, Pwd, MGFlag) VALUES (7, '<h1>Ann</h1> & Co', 'pw', 1)");
        login.show();
        login.findChild<QLineEdit*>("E_ID")->setText("7");
        login.findChild<QLineEdit*>("E_PWD")->setText("pw");
        login.findChild<QPushButton*>("S_OK")->click();
    };
    ASSERT_TRUE(create());
    show();
    auto* welcome = find<QLabel>("L_Welcome");
    EXPECT_TRUE(welcome->text().startsWith("<h1>Ann</h1> & Co Welcome to Velmora"));
    // With its default format a QLabel guesses from the text whether it is rich text, and would
    // draw this name as a heading. The text() check alone would not notice that, as it returns the
    // raw string either way.
    EXPECT_EQ(welcome->textFormat(), Qt::PlainText);
}

// One run of the limit test: how many employees to add, and whether that number is expected to
// count as over the limit.
struct LimitCase {
    int employees;
    bool over;
};

// The window fixture comes from HomePageTest; WithParamInterface adds only GetParam(), so the test
// base class is inherited once.
class EmployeeLimitTest : public HomePageTest, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(EmployeeLimitTest, AboveTheLimitSaysSoAndClosesThreePagesOfTheBar)
{
    const LimitCase c = GetParam();
    ASSERT_TRUE(create());
    // Added after create() has opened the database but before show(), because the first show is
    // what counts the employees and reports the limit.
    addEmployees(1, c.employees);
    show();
    EXPECT_EQ(label("L_Total"), QString::number(c.employees));
    if (c.over) {
        // An ASSERT, since the lines below read the first box and must not run on an empty list.
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].text, "Employee over the limit.");
        EXPECT_EQ(prompts.boxes[0].caption, "Prompt Information");
        EXPECT_EQ(prompts.boxes[0].icon, Prompts::Icon::Stop);
    } else {
        EXPECT_TRUE(prompts.boxes.empty());
    }
    for (const char* b : {"S_Clock", "S_Abnormal", "S_Report"})
        EXPECT_EQ(find<QToolButton>(b)->isEnabled(), !c.over) << b;
    // The limit touches only the three buttons of the bar checked above. The other bar buttons and
    // the shortcuts, whose names end in 2, stay enabled.
    for (const char* b : {"S_Home", "S_Employee", "S_Setting", "S_Clock2", "S_Abnormal2", "S_Report2"})
        EXPECT_TRUE(find<QToolButton>(b)->isEnabled()) << b;
    if (!c.over)
        return;
    // The shortcut buttons still open the pages.
    find<QToolButton>("S_Clock2")->click();
    EXPECT_EQ(window->shownPage(), FrmMain::ClockPageIndex);

    // Below the limit again: the count follows, the buttons stay off until restart.
    exec("DELETE FROM Userinfo WHERE Userid > 4990");
    // The message of the first show is dropped, so that the later check sees only boxes from the
    // new count. The IDs ran from 1 to 5001; deleting 4991 to 5001 takes away eleven and leaves
    // 4990.
    prompts.boxes.clear();
    EXPECT_TRUE(ctx().headcount().CheckEmployeeLimit());
    EXPECT_EQ(label("L_Total"), "4990");
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_FALSE(find<QToolButton>("S_Clock")->isEnabled());
}

// The two sides of the border: exactly 5000 employees are still allowed, 5001 is the first number
// over the limit.
INSTANTIATE_TEST_SUITE_P(At5000And5001, EmployeeLimitTest, ::testing::Values(LimitCase{5000, false}, LimitCase{5001, true}));

TEST_F(HomePageTest, TodaysCountTakesEachEmployeeOnceAndOnlyToday)
{
    ASSERT_TRUE(create());
    const QDate today = clock.today();
    // Employee 1 has three punches but counts once. Employee 2 punched in the last second of
    // yesterday and employee 4 at midnight of tomorrow, so both are out. Employees 3 and 5 sit on
    // the first and last second of today and are in. That leaves 1, 3 and 5, hence the count of 3.
    punch(1, DateText::wallClock(today, QTime(8, 1)));
    punch(1, DateText::wallClock(today, QTime(12, 0)));
    punch(1, DateText::wallClock(today, QTime(17, 59, 59)));
    punch(2, DateText::wallClock(today.addDays(-1), QTime(23, 59, 59)));
    punch(3, DateText::wallClock(today, QTime(0, 0, 0)));
    punch(4, DateText::wallClock(today.addDays(1), QTime(0, 0, 0)));
    punch(5, DateText::wallClock(today, QTime(23, 59, 59)));
    show();
    EXPECT_EQ(label("L_Passed"), "3");

    punch(2, DateText::wallClock(today, QTime(9, 0)));
    // A new row does not change the label by itself; this call reads the table again. Employee 2
    // now has a punch today, which makes 4.
    EXPECT_TRUE(ctx().headcount().CountPassedToday());
    EXPECT_EQ(label("L_Passed"), "4");
    // The day moves with the clock. On the next day only employee 4's midnight punch counts.
    clock.set(DateText::wallClock(today.addDays(1), QTime(7, 0)));
    EXPECT_TRUE(ctx().headcount().CountPassedToday());
    EXPECT_EQ(label("L_Passed"), "1");
}

TEST_F(HomePageTest, CountsThatCannotBeReadAreReportedToTheCaller)
{
    ASSERT_TRUE(create());
    show();
    // The tables are dropped after the first show, so start-up runs normally and only the direct
    // calls below meet the error.
    exec("DROP TABLE Checkinout");
    exec("DROP TABLE Userinfo");
    EXPECT_FALSE(ctx().headcount().CountPassedToday());
    EXPECT_FALSE(ctx().headcount().CheckEmployeeLimit());
    EXPECT_EQ(label("L_Total"), "0");
    EXPECT_EQ(label("L_Passed"), "0");
}

TEST_F(HomePageTest, F1OpensTheTopicOfThePageShownInTheHelpFolder)
{
    // Help opens only when the folder for the language exists, so it is made before F1 is pressed.
    ASSERT_TRUE(QDir().mkpath(appDir.file("Chronex_EN")));
    ASSERT_TRUE(create());
    show();
    // The position in this array is the page index, which also serves as the help context: page 2
    // opens new_topic8.htm.
    const char* topics[] = {"new_topic.htm", "new_topic3.htm", "new_topic8.htm", "new_topic22.htm", "new_topic18.htm",
                            "new_topic14.htm"};
    for (int page = 0; page < 6; ++page) {
        window->SelectMainPage(page);
        desktop.opened.clear();
        QTest::keyClick(window.get(), Qt::Key_F1);
        ASSERT_EQ(desktop.opened.size(), 1) << page;
        EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(appDir.file("Chronex_EN/") + topics[page])) << page;
    }
    desktop.opened.clear();
    // The contexts run from 0 to 5. Just outside on either side the command still returns true but
    // opens nothing.
    EXPECT_TRUE(window->help().HandleHelpCommand(1, 6));
    EXPECT_TRUE(window->help().HandleHelpCommand(1, -1));
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST(ShippedHelp, HoldsThePageOfEveryTopic)
{
    // Needs no window: helpTopic() is static, and the files are looked up in the shipped program
    // folder instead of the temporary one.
    for (int context = 0; context < 6; ++context)
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(CHRONEX_APP_DIR "/Chronex_EN/") + HelpLinks::helpTopic(context))) << context;
}

TEST_F(HomePageTest, HelpFolderByLanguageAndNothingWithoutIt)
{
    ASSERT_TRUE(create());
    show();
    struct Case {
        const char* language;
        const char* folder;
    };
    // The whole name is compared without regard to case: CHINESE selects the Chinese folder, but
    // Chinese2 does not, and every other language here falls back to the English one.
    const Case cases[] = {{"Chinese", "Chronex_CN"}, {"CHINESE", "Chronex_CN"}, {"chinese", "Chronex_CN"},
                          {"English", "Chronex_EN"}, {"Chinese2", "Chronex_EN"}, {"Deutsch", "Chronex_EN"}};
    for (const Case& c : cases) {
        ctx().setLanguage(QLatin1String(c.language));
        desktop.opened.clear();
        window->help().HandleHelpCommand(1, 0);
        EXPECT_TRUE(desktop.opened.isEmpty()) << c.language << ": no help folder, nothing happens";
        ASSERT_TRUE(QDir().mkpath(appDir.file(c.folder)));
        window->help().HandleHelpCommand(1, 0);
        ASSERT_EQ(desktop.opened.size(), 1) << c.language;
        EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(appDir.file(c.folder) + "/new_topic.htm")) << c.language;
        // Several cases share a folder, so it is removed again; otherwise the next case could not
        // check the state without it.
        ASSERT_TRUE(QDir(appDir.file(c.folder)).removeRecursively());
    }
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(HomePageTest, TheHelpLinkOpensOnlyWebAddresses)
{
    ASSERT_TRUE(create());
    show();
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme may be in capitals. Refused are other schemes, a plain path, and an https address
    // that names no host.
    const Case cases[] = {
        {"", true}, // the built-in address
        {"http://help.example.com/chronex", true},
        {"HTTPS://help.example.com/a?b=c", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://help.example.com/", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
    };
    for (const Case& c : cases) {
        // The same file is rewritten for each case, so setLanguage() must read it again although
        // the language name stays the same.
        writeLanguage("Links", QStringLiteral("[Resource]\nHelpURL=%1\n").arg(QLatin1String(c.url)));
        ctx().setLanguage("Links");
        desktop.opened.clear();
        QTest::mouseClick(find<QLabel>("L_Help"), Qt::LeftButton);
        ASSERT_EQ(desktop.opened.size(), c.opened ? 1 : 0) << c.url;
        if (c.opened) {
            // Only the scheme is checked, which also covers the empty entry, whose built-in
            // address is not repeated here.
            EXPECT_TRUE(desktop.opened[0].scheme() == "https" || desktop.opened[0].scheme() == "http") << c.url;
        }
    }
    // Links.lng holds nothing but HelpURL, so the caption still shows its English text.
    EXPECT_EQ(label("L_Help"), "Online Help");
    EXPECT_EQ(find<QLabel>("L_Help")->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(HomePageTest, TheUpdateLinkStartsTheUpdaterByItsPathWithoutWaiting)
{
    ASSERT_TRUE(create());
    show();
    QTest::mouseClick(find<QLabel>("L_New"), Qt::LeftButton);
    ASSERT_EQ(desktop.started.size(), 1);
    // The updater is started by its full path in the program folder, with no arguments.
    EXPECT_EQ(desktop.started[0], appDir.path() + "Update");
    EXPECT_TRUE(desktop.lastArguments.isEmpty());
    desktop.startResult = false; // a missing updater is not reported
    QTest::mouseClick(find<QLabel>("L_New"), Qt::LeftButton);
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(HomePageTest, TheLinksTakeTheHoverColourUnderTheMouse)
{
    ASSERT_TRUE(create());
    show();
    QLabel* help = find<QLabel>("L_Help");
    const QColor normal = help->palette().color(QPalette::WindowText);
    QEvent enter(QEvent::Enter);
    // sendEvent() delivers the event before it returns, so the colour can be read at once and no
    // real mouse movement is needed.
    QApplication::sendEvent(help, &enter);
    EXPECT_EQ(help->palette().color(QPalette::WindowText), QColor(190, 134, 1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(help, &leave);
    EXPECT_EQ(help->palette().color(QPalette::WindowText), normal);
}

TEST_F(HomePageTest, ShortcutButtonsShowTheirImageFillingTheIconArea)
{
    ASSERT_TRUE(create());
    for (const char* name : {"S_Employee2", "S_Clock2", "S_Abnormal2", "S_Report2"}) {
        auto* b = find<QToolButton>(name);
        // QIcon never enlarges a pixmap: actualSize() comes out smaller than asked when the image
        // is smaller than the icon area.
        EXPECT_EQ(b->icon().actualSize(b->iconSize()), b->iconSize()) << name << ": the image is drawn at full size";
    }
}

TEST_F(HomePageTest, FirstShowCreatesThePopupAndFreesTheSplash)
{
    ASSERT_TRUE(create());
    // The popup does not exist after create(); it is made by the first show and is gone again once
    // the window has closed.
    EXPECT_EQ(window->operations()->clockInPopup().popup(), nullptr);
    show();
    ASSERT_NE(window->operations()->clockInPopup().popup(), nullptr);
    EXPECT_EQ(window->operations()->clockInPopup().popup()->Width, 148);
    EXPECT_EQ(window->Flash, nullptr);
    // A null Flash pointer would not prove that the splash was deleted. This list also holds
    // hidden windows, so a splash merely hidden would be found.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<FrmFlash*>(w), nullptr) << "the splash is gone after the first show";
    // The answer prepared for the question that closing the window asks.
    prompts.answers = {true};
    ASSERT_TRUE(window->close());
    EXPECT_EQ(window->operations()->clockInPopup().popup(), nullptr);
}

TEST(Splash, ShowsItsInfoLineAndAGaugeForTheLoads)
{
    TempAppDir dir;
    dir.copyShipped("English.lng");
    const LanguageFile english(dir.path(), "English");
    {
        // The inner block destroys this splash before the second one is made with another language
        // file.
        FrmFlash splash(english, TFontSet{});
        EXPECT_EQ(splash.windowTitle(), "Starting");
        EXPECT_EQ(splash.size(), QSize(392, 126));
        EXPECT_EQ(splash.gauge()->size(), QSize(360, 24));
        EXPECT_EQ(splash.gauge()->value(), 0);
        splash.gauge()->setValue(40);
        EXPECT_EQ(splash.gauge()->text(), "40%");
        // The line is set once before and once after show(), and both must appear: English.lng
        // puts no text of its own in its place.
        splash.setInfo("Loading parameters ...");
        splash.show();
        EXPECT_EQ(splash.info()->text(), "Loading parameters ...");
        EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        splash.setInfo("Loading fingerprints ...");
        EXPECT_EQ(splash.info()->text(), "Loading fingerprints ...");
    }
    // A language file's own first line replaces the one set before the show.
    QString content = "[FrmFlash]\r\nL_Info.Caption=Bitte warten\r\nFrmFlash.Caption=Start\r\n";
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(content.utf16()), content.size() * 2);
    ASSERT_TRUE(dir.write("Deutsch.lng", bytes));
    FrmFlash splash(LanguageFile(dir.path(), "Deutsch"), TFontSet{});
    splash.setInfo("Loading parameters ...");
    splash.show();
    EXPECT_EQ(splash.info()->text(), "Bitte warten");
    EXPECT_EQ(splash.windowTitle(), "Start");
}

} // namespace
