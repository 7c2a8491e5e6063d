// The login window: administrators, refusals, the ways out, the settings written and the
// language switch.
#include "MainWindowFixture.h"

#include "IniFile.h"
#include "dialogs/FrmLogin.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

const QString kNoAdmin = QStringLiteral("Have not set an administrator, can log in directly !");
// One text for every reason, so it does not tell whether the ID, the password or the missing
// administrator right was the cause.
const QString kRefused = QStringLiteral("Administrator ID or password is incorrect !");
const QString kUnreadable = QStringLiteral("The administrators cannot be read from the database.");

// Its static helpers take the login window as an argument, because that window is handed only to
// the runLogin lambda and is no member of the fixture.
class LoginTest : public MainWindowFixture
{
protected:
    // An mgFlag of 1 makes an administrator, 0 an ordinary employee who cannot log in once an
    // administrator exists.
    void addEmployee(int id, const QString& name, const QString& pwd, int mgFlag)
    {
        exec(QStringLiteral("INSERT INTO Userinfo (Userid, Name, Pwd, MGFlag) VALUES (?, ?, ?, ?)"), {id, name, pwd, mgFlag});
    }
    // A language file as the program reads them: UTF-16 LE with a byte-order mark.
    void writeLanguage(const QString& name, const QString& content)
    {
        QByteArray bytes("\xFF\xFE", 2);
        QString text = content;
        // The text is copied first because the line ends are replaced in place. Callers write bare
        // line feeds only.
        text.replace(u'\n', QStringLiteral("\r\n"));
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        ASSERT_TRUE(appDir.write(name + ".lng", bytes));
    }
    QString setting(const char* key) const
    {
        // Reads the file itself, so it shows what was really written. The default tells a key that
        // is absent from one that is present but empty, as LoginUser is after a direct login.
        return IniFile::readValue(appDir.file("Chronex.ini"), "SYSCONTROL", QLatin1String(key), "<missing>");
    }
    // Finds a control by its object name. As it returns a value it cannot use ASSERT: for a wrong
    // name or type it records a failure and returns null, which callers use at once, so name and
    // type must match the window's.
    template <typename T>
    static T* in(FrmLogin& login, const char* name)
    {
        T* w = login.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    static void type(FrmLogin& login, const QString& id, const QString& pwd)
    {
        // setText() replaces what a former attempt left in the fields and sends no key events, so
        // nothing is submitted by typing.
        in<QLineEdit>(login, "E_ID")->setText(id);
        in<QLineEdit>(login, "E_PWD")->setText(pwd);
    }
    static void activate(FrmLogin& login)
    {
        // The focus checks need an active window, because focusWidget() is null without one. The
        // wait lasts at most a second and its result is ignored; tests that depend on the focus
        // assert it themselves.
        login.show();
        QApplication::setActiveWindow(&login);
        login.activateWindow();
        (void)QTest::qWaitForWindowActive(&login, 1000);
    }
};

TEST_F(LoginTest, WithoutAdministratorsAnyoneLogsInDirectly)
{
    // An ASSERT that fails inside the lambda leaves only the lambda, so this flag then stays false
    // and the test fails after create() too.
    bool checked = false;
    runLogin = [&](FrmLogin& login) {
        // The table is not empty here: what counts is that nobody in it is an administrator.
        addEmployee(5, "Eve", "pw", 0); // not an administrator
        activate(login);
        EXPECT_TRUE(in<QLineEdit>(login, "E_ID")->isReadOnly());
        EXPECT_TRUE(in<QLineEdit>(login, "E_PWD")->isReadOnly());
        // They do not look like fields to type into.
        for (const char* field : {"E_ID", "E_PWD"})
            EXPECT_EQ(in<QLineEdit>(login, field)->palette().color(QPalette::Base),
                      login.palette().color(QPalette::Window)) << field;
        EXPECT_EQ(in<QLabel>(login, "L_Info")->text(), kNoAdmin);
        EXPECT_EQ(login.windowTitle(), QString());
        EXPECT_EQ(in<QLabel>(login, "Label5")->font().pointSize(), 7);
        ASSERT_TRUE(QApplication::focusWidget());
        // With both fields read-only the focus starts on the Login button, so a single Enter is
        // enough to get in.
        EXPECT_EQ(QApplication::focusWidget(), in<QPushButton>(login, "S_OK"));
        QTest::keyClick(in<QPushButton>(login, "S_OK"), Qt::Key_Return);
        EXPECT_FALSE(login.isVisible());
        EXPECT_EQ(login.result(), QDialog::Accepted);
        checked = true;
    };
    // No settings file exists before the login, so the values read below must come from it.
    ASSERT_FALSE(QFileInfo::exists(appDir.file("Chronex.ini")));
    EXPECT_TRUE(create());
    EXPECT_TRUE(checked);
    EXPECT_TRUE(window->FLoginOk);
    EXPECT_TRUE(ctx().CurrentUser.isEmpty());
    EXPECT_EQ(setting("Language"), "English");
    // The key is written with an empty value, since nobody in particular logged in; an absent key
    // would read as <missing>.
    EXPECT_EQ(setting("LoginUser"), "");
    EXPECT_EQ(setting("LoginTime"), clock.now().toString(ctx().formats().dateTimeFmt));
}

TEST_F(LoginTest, EveryRefusalGivesTheSameMessageAndTheFieldsKeepWhatWasTyped)
{
    // The why text goes into SCOPED_TRACE, so that a failure in the loop names its case.
    struct Try {
        const char* why;
        const char* id;
        const char* pwd;
    };
    // Passwords are compared as text, character by character: 0123 differs from 123 and from 0123
    // with a blank behind it. The ID must be a whole number within 32 bits, so 99999999999, above
    // 2147483647, is refused like abc and 7.0.
    const Try refused[] = {
        {"empty ID", "", "0123"},
        {"wrong password", "7", "0124"},
        {"password without its leading zero", "7", "123"},
        {"password with a blank more", "7", "0123 "},
        {"password in another case", "9", "SECRET"},
        {"an employee who is no administrator", "8", "pw"},
        {"unknown ID", "10", "0123"},
        {"ID that is no number", "abc", "0123"},
        {"ID beyond 32 bits", "99999999999", "0123"},
        {"ID with decimals", "7.0", "0123"},
    };
    bool checked = false;
    runLogin = [&](FrmLogin& login) {
        addEmployee(7, "Ann", "0123", 1);
        // Bob's password is the right one in the refused list, so only his missing administrator
        // flag can be the reason.
        addEmployee(8, "Bob", "pw", 0);
        addEmployee(9, "Cid", "Secret", 1);
        activate(login);
        EXPECT_EQ(login.admins(), FrmLogin::Admins::Present);
        // Tab order: ID, password, language, Login, Cancel.
        QWidget* w = in<QLineEdit>(login, "E_ID");
        // The focus chain also holds widgets that take no focus, such as labels, so the names must
        // follow one another without anything in between.
        for (const char* next : {"E_PWD", "E_Language", "S_OK", "S_Exit"}) {
            w = w->nextInFocusChain();
            EXPECT_EQ(w->objectName(), next);
        }
        EXPECT_FALSE(in<QLineEdit>(login, "E_ID")->isReadOnly());
        EXPECT_EQ(in<QLabel>(login, "L_Info")->text(), QString());
        // All attempts go to the same open window, one after the other, so each also shows that
        // the one before left the window usable.
        for (const Try& t : refused) {
            SCOPED_TRACE(t.why);
            type(login, QString::fromUtf8(t.id), QString::fromUtf8(t.pwd));
            in<QPushButton>(login, "S_OK")->click();
            EXPECT_EQ(in<QLabel>(login, "L_Info")->text(), kRefused);
            EXPECT_EQ(in<QLineEdit>(login, "E_ID")->text(), QString::fromUtf8(t.id));
            EXPECT_EQ(in<QLineEdit>(login, "E_PWD")->text(), QString::fromUtf8(t.pwd));
            EXPECT_TRUE(login.isVisible());
            EXPECT_FALSE(window->FLoginOk);
            ASSERT_TRUE(QApplication::focusWidget());
            EXPECT_EQ(QApplication::focusWidget(), in<QLineEdit>(login, "E_ID"));
        }
        // The right answer is still accepted after ten refusals; they are not counted against the
        // user.
        type(login, "7", "0123");
        in<QPushButton>(login, "S_OK")->click();
        EXPECT_FALSE(login.isVisible());
        // Unlike after a refusal, the field is emptied once the login succeeds.
        EXPECT_EQ(in<QLineEdit>(login, "E_PWD")->text(), QString()) << "the password is not kept";
        checked = true;
    };
    EXPECT_TRUE(create());
    EXPECT_TRUE(checked);
    EXPECT_EQ(ctx().CurrentUser.Userid, 7);
    EXPECT_EQ(ctx().CurrentUser.Name, "Ann");
    EXPECT_EQ(setting("LoginUser"), "7");
    // Finding this key shows that the file was read and holds the login, so that the search for
    // the password below does not pass on an empty text.
    EXPECT_NE(appDir.read("Chronex.ini").indexOf("LoginTime="), -1);
    EXPECT_EQ(appDir.read("Chronex.ini").indexOf("0123"), -1) << "no password in the settings";
}

TEST_F(LoginTest, EnterMovesFromIdToPasswordAndLogsInFromPasswordOrLanguage)
{
    // Each pass is a complete start-up of its own, which is why the end of the loop puts the
    // fixture back.
    for (const char* from : {"E_PWD", "E_Language"}) {
        SCOPED_TRACE(from);
        bool checked = false;
        runLogin = [&](FrmLogin& login) {
            addEmployee(7, "Ann", "0123", 1);
            activate(login);
            type(login, "7", "0123");
            // In the ID field Enter only moves on to the password, even when both fields are
            // already filled.
            QTest::keyClick(in<QLineEdit>(login, "E_ID"), Qt::Key_Return);
            EXPECT_TRUE(login.isVisible()) << "Enter in the ID field does not log in";
            ASSERT_TRUE(QApplication::focusWidget());
            EXPECT_EQ(QApplication::focusWidget(), in<QLineEdit>(login, "E_PWD"));
            // Key_Enter is the key of the number pad, Key_Return the main one used above; both
            // have to work.
            QTest::keyClick(in<QWidget>(login, from), Qt::Key_Enter);
            EXPECT_FALSE(login.isVisible());
            checked = true;
        };
        EXPECT_TRUE(create());
        EXPECT_TRUE(checked);
        // The order matters. The window goes first because it works on the database, then the old
        // Database object is replaced, and only then is the file removed and copied afresh.
        // Without the fresh copy, employee 7 would already be there in the second pass.
        window.reset();
        database = std::make_unique<Database>();
        ASSERT_TRUE(QFile::remove(appDir.file("Chronex.db")));
        appDir.copyShipped("Chronex.db");
    }
}

TEST_F(LoginTest, AnUnreadableAdministratorListLetsNobodyIn)
{
    runLogin = [&](FrmLogin& login) {
        // The table is dropped before the window is shown, so that reading the administrators
        // fails.
        exec(QStringLiteral("DROP TABLE Userinfo"));
        activate(login);
        // A failed read is kept apart from an empty list: without administrators anyone may log
        // in, but here nobody may.
        EXPECT_EQ(login.admins(), FrmLogin::Admins::ReadFailed);
        EXPECT_EQ(in<QLabel>(login, "L_Info")->text(), kUnreadable);
        EXPECT_FALSE(in<QLineEdit>(login, "E_ID")->isReadOnly());
        // Neither an empty form nor a plausible ID gets in, and the message stays that of the
        // failed read instead of changing to the refusal.
        for (const char* id : {"", "1"}) {
            type(login, QLatin1String(id), QString());
            in<QPushButton>(login, "S_OK")->click();
            EXPECT_TRUE(login.isVisible());
            EXPECT_EQ(in<QLabel>(login, "L_Info")->text(), kUnreadable);
        }
        // Cancel is the way out left, and it makes create() return false.
        in<QPushButton>(login, "S_Exit")->click();
    };
    EXPECT_FALSE(create());
    EXPECT_FALSE(window->FLoginOk);
    EXPECT_FALSE(QFileInfo::exists(appDir.file("Chronex.ini")));
}

// The parameter selects one of the three ways to leave the window.
class LoginWayOutTest : public LoginTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(LoginWayOutTest, EndsStartUpWithoutShowingTheWindowOrWritingSettings)
{
    runLogin = [&](FrmLogin& login) {
        addEmployee(7, "Ann", "0123", 1);
        activate(login);
        type(login, "7", "0123"); // even with the right answer typed
        switch (GetParam()) {
        case 0:
            in<QPushButton>(login, "S_Exit")->click();
            break;
        case 1:
            // The key goes to the password field, not to the dialog, so Esc has to work while the
            // user is typing.
            QTest::keyClick(in<QLineEdit>(login, "E_PWD"), Qt::Key_Escape);
            break;
        case 2:
            login.close(); // the close box
            break;
        }
        EXPECT_FALSE(login.isVisible());
        // The dialog must not only vanish but end as rejected, although the fields hold a valid ID
        // and password.
        EXPECT_EQ(login.result(), QDialog::Rejected);
    };
    EXPECT_FALSE(create());
    EXPECT_FALSE(window->FLoginOk);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFileInfo::exists(appDir.file("Chronex.ini")));
}

// 0 is the Cancel button, 1 is Esc and 2 the close box. A number without a case in the switch
// would leave the window open and fail the test.
INSTANTIATE_TEST_SUITE_P(CancelEscOrCloseBox, LoginWayOutTest, ::testing::Values(0, 1, 2));

// Adds a second language that translates only some keys, so that tests can also see what becomes
// of the others.
class LoginLanguageTest : public LoginTest
{
protected:
    void SetUp() override
    {
        // The base must set up the program folder first, as the language file is written into it.
        LoginTest::SetUp();
        // Label2, S_Clock2 and MsgCaption2 have no line here; the switching test expects their
        // English texts.
        writeLanguage("Deutsch", QStringLiteral("[FrmLogin]\n"
                                                "Label1.Caption=Benutzer\n"
                                                "LoginMsg1=Kein Verwalter: direkt anmelden !\n"
                                                "LoginMsg2=Falsch !\n"
                                                "[FrmMain]\n"
                                                "FrmMain.Caption=Zeiterfassung\n"
                                                "L_Version.Caption=Ausgabe\n"
                                                "S_Employee2.Caption=Mitarbeiter\n"
                                                "[System]\n"
                                                "Company=Hauptsitz\n"
                                                "[Resource]\n"
                                                "MsgCaption1=Hinweis\n"));
    }
    void choose(FrmLogin& login, const char* language)
    {
        auto* list = in<QComboBox>(login, "E_Language");
        const int i = list->findText(QLatin1String(language));
        ASSERT_GE(i, 0) << language;
        // Changing the index raises the combo box's signal, so the language has been switched when
        // this returns. Choosing the entry already selected would do nothing.
        list->setCurrentIndex(i);
    }
    QString mainText(const char* name) const
    {
        // Looks for a label first and then for a button of any kind. If neither has the name, the
        // returned text makes the comparison fail readably instead of using a null pointer.
        if (auto* l = window->findChild<QLabel*>(QLatin1String(name)))
            return l->text();
        if (auto* b = window->findChild<QAbstractButton*>(QLatin1String(name)))
            return b->text();
        return "<none>";
    }
};

TEST_F(LoginLanguageTest, SwitchingRetranslatesBothWindowsAndMissingKeysStayEnglish)
{
    bool checked = false;
    runLogin = [&](FrmLogin& login) {
        addEmployee(7, "Ann", "0123", 1);
        activate(login);
        auto* list = in<QComboBox>(login, "E_Language");
        // The shipped English and the Deutsch written in SetUp().
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentText(), "English");

        // A refusal comes first, so that a message is on display when the language changes and has
        // to be translated too.
        type(login, "7", "bad");
        in<QPushButton>(login, "S_OK")->click();
        ASSERT_EQ(in<QLabel>(login, "L_Info")->text(), kRefused);

        choose(login, "Deutsch");
        EXPECT_EQ(ctx().texts().language(), "Deutsch");
        EXPECT_EQ(in<QLabel>(login, "L_Info")->text(), "Falsch !") << "the message is shown again in the new language";
        EXPECT_EQ(in<QLabel>(login, "Label1")->text(), "Benutzer");
        EXPECT_EQ(in<QLabel>(login, "Label2")->text(), "Password");
        EXPECT_EQ(login.windowTitle(), QString());
        EXPECT_EQ(in<QLabel>(login, "Label5")->font().pointSize(), 7);
        EXPECT_EQ(window->windowTitle(), "Zeiterfassung");
        // The application name follows the caption of the main window, not that of the login
        // window, which stays empty.
        EXPECT_EQ(QCoreApplication::applicationName(), "Zeiterfassung");
        EXPECT_EQ(mainText("S_Employee2"), "Mitarbeiter");
        EXPECT_EQ(mainText("S_Clock2"), "Time Clock");
        // The language file gives only the word; the version number is put behind it.
        EXPECT_EQ(mainText("L_Version"), "Ausgabe " CHRONEX_VERSION_TEXT);
        EXPECT_EQ(ctx().texts().msgCaption1(), "Hinweis");
        EXPECT_EQ(ctx().texts().msgCaption2(), "Please Confirm...");
        EXPECT_EQ(ctx().texts().settings().company, "Hauptsitz");

        choose(login, "English");
        EXPECT_EQ(in<QLabel>(login, "Label1")->text(), "Admin ID");
        EXPECT_EQ(in<QLabel>(login, "L_Info")->text(), kRefused);
        EXPECT_EQ(mainText("S_Employee2"), "Employee");
        EXPECT_EQ(mainText("L_Version"), "Version " CHRONEX_VERSION_TEXT);
        EXPECT_EQ(ctx().texts().settings().company, "Head office");
        // A second change to Deutsch shows that the caption is built afresh, so the number does
        // not pile up.
        choose(login, "Deutsch");
        EXPECT_EQ(mainText("L_Version"), "Ausgabe " CHRONEX_VERSION_TEXT) << "one version number, however often";

        EXPECT_FALSE(QFileInfo::exists(appDir.file("Chronex.ini"))) << "written only when the login succeeds";
        type(login, "7", "0123");
        in<QPushButton>(login, "S_OK")->click();
        checked = true;
    };
    EXPECT_TRUE(create());
    EXPECT_TRUE(checked);
    EXPECT_EQ(setting("Language"), "Deutsch");
}

TEST_F(LoginLanguageTest, TheSettingsFilesCompanyWinsAndTheNoAdministratorMessageFollows)
{
    // Written before create(), because start-up reads the settings. Deutsch.lng names Hauptsitz as
    // the company, but the entry in the settings file goes first in either language.
    ASSERT_TRUE(IniFile::writeValue(appDir.file("Chronex.ini"), "SYSCONTROL", "Company", "Acme"));
    bool checked = false;
    runLogin = [&](FrmLogin& login) {
        // No administrator is added, so the window shows the message for a direct login and the
        // button needs no ID.
        activate(login);
        EXPECT_EQ(in<QLabel>(login, "L_Info")->text(), kNoAdmin);
        choose(login, "Deutsch");
        EXPECT_EQ(in<QLabel>(login, "L_Info")->text(), "Kein Verwalter: direkt anmelden !");
        EXPECT_EQ(ctx().texts().settings().company, "Acme");
        in<QPushButton>(login, "S_OK")->click();
        checked = true;
    };
    EXPECT_TRUE(create());
    EXPECT_TRUE(checked);
    EXPECT_EQ(setting("Language"), "Deutsch");
    // Writing the login's settings leaves the company entry in place.
    EXPECT_EQ(setting("Company"), "Acme");
}

TEST_F(LoginLanguageTest, ALanguageNotInTheListSelectsNothing)
{
    // The list holds English with a capital letter, so this spelling matches no entry.
    ASSERT_TRUE(IniFile::writeValue(appDir.file("Chronex.ini"), "SYSCONTROL", "Language", "english"));
    runLogin = [&](FrmLogin& login) {
        activate(login);
        EXPECT_EQ(in<QComboBox>(login, "E_Language")->currentIndex(), -1) << "the match is exact";
        // The login still works with nothing selected in the list.
        in<QPushButton>(login, "S_OK")->click();
    };
    EXPECT_TRUE(create());
}

} // namespace
