/*
 * Checks an administrator's ID and password and ends accepted only through acceptLogin. The first
 * show applies the texts, fills the language list and reads the administrators into a hash; how
 * that went is kept in m_admins and decides what S_OKClick does. Buttons and keys lead to the same
 * two slots. The message on display is remembered in m_message, so a language switch can show it
 * again in the new language.
 */
#include "FrmLogin.h"

#include "AppSettings.h"
#include "Clock.h"
#include "Employees.h"
#include "FormText.h"
#include "PageContext.h"
#include "LanguageFile.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>

// Plain pointers to literals let the messages be compile-time constants. showMessage keeps the
// address of the one it shows, so a message must live at least as long as the window.
struct FrmLogin::Message {
    const char* key;
    const char* text;
};

namespace {

const QString kSection = QStringLiteral("FrmLogin");

using Message = FrmLogin::Message;
constexpr Message kNoAdministrator{"LoginMsg1", "Have not set an administrator, can log in directly !"};
constexpr Message kRefused{"LoginMsg2", "Administrator ID or password is incorrect !"};
constexpr Message kAdminsUnreadable{"LoginMsg3", "The administrators cannot be read from the database."};

// The window's logo: a clock face, drawn here so that no picture file is needed.
QPixmap logoPixmap()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(1, 134, 190), 4));
    p.setBrush(Qt::white);
    // The 4 pixel pen reaches 2 pixels beyond the ellipse, so the ring spans 2 to 62 and is not
    // cut off by the 64 pixel picture.
    p.drawEllipse(QRectF(4, 4, 56, 56));
    p.setPen(QPen(QColor(40, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 32), QPointF(32, 14));
    p.drawLine(QPointF(32, 32), QPointF(45, 38));
    return pm;
}

} // namespace

FrmLogin::FrmLogin(PageContext& context) : QDialog(nullptr), m_ctx(context)
{
    // No parent: the main window's texts are applied to its own controls only.
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("System login..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    buildWindow();
}

void FrmLogin::buildWindow()
{
    setFixedSize(420, 290);

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("Image2"));
    m_logo->setGeometry(20, 16, 64, 64);
    m_logo->setPixmap(logoPixmap());

    m_title = new QLabel(QStringLiteral("Time Attendance System"), this);
    m_title->setObjectName(QStringLiteral("Label4"));
    m_title->setGeometry(96, 20, 310, 28);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    m_slogan = new QLabel(QStringLiteral("BETTER MANAGE YOUR TIME START FROM ORVENTA"), this);
    m_slogan->setObjectName(QStringLiteral("Label5"));
    m_slogan->setGeometry(96, 52, 310, 20);

    // Takes the member pointer by reference, so one call both creates the label and stores it.
    const auto addRow = [this](QLabel*& label, const char* name, const char* caption, int top) {
        label = new QLabel(QLatin1String(caption), this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(40, top, 100, 24);
    };
    addRow(m_idLabel, "Label1", "Admin ID", 100);
    addRow(m_pwdLabel, "Label2", "Password", 136);
    addRow(m_languageLabel, "Label3", "Language", 172);

    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("E_ID"));
    m_id->setGeometry(150, 100, 220, 24);
    m_pwd = new QLineEdit(this);
    m_pwd->setObjectName(QStringLiteral("E_PWD"));
    m_pwd->setGeometry(150, 136, 220, 24);
    m_pwd->setEchoMode(QLineEdit::Password);
    m_pwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*" per character
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("E_Language"));
    m_language->setGeometry(150, 172, 220, 24);
    m_language->setEditable(false);

    m_ok = new QPushButton(QStringLiteral("Login"), this);
    m_ok->setObjectName(QStringLiteral("S_OK"));
    m_ok->setGeometry(150, 242, 100, 30);
    m_exit = new QPushButton(QStringLiteral("Cancel"), this);
    m_exit->setObjectName(QStringLiteral("S_Exit"));
    m_exit->setGeometry(270, 242, 100, 30);
    // Enter is handled per control below, never by a default button.
    for (QPushButton* b : {m_ok, m_exit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("L_Info"));
    m_info->setGeometry(20, 208, 380, 24);
    m_info->setAlignment(Qt::AlignCenter);
    QPalette infoPalette = m_info->palette();
    infoPalette.setColor(QPalette::WindowText, Qt::red);
    m_info->setPalette(infoPalette);

    setTabOrder(m_id, m_pwd);
    setTabOrder(m_pwd, m_language);
    setTabOrder(m_language, m_ok);
    setTabOrder(m_ok, m_exit);

    // A key press goes to the control that has the focus, so each control that can take it needs
    // the filter. One added later must join this list, or Enter and Escape in it bypass
    // eventFilter. The casts give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(m_id), static_cast<QWidget*>(m_pwd), static_cast<QWidget*>(m_language),
                       static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_exit)})
        w->installEventFilter(this);

    connect(m_ok, &QPushButton::clicked, this, &FrmLogin::S_OKClick);
    connect(m_exit, &QPushButton::clicked, this, &FrmLogin::S_ExitClick);
    connect(m_language, &QComboBox::currentIndexChanged, this, &FrmLogin::E_LanguageChange);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come more than once, for instance after the window was hidden. The flag
    // keeps a later one from reading the administrators again and resetting the message.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void FrmLogin::applyTexts()
{
    ApplyLanguage(this, m_ctx.texts().file(), m_ctx.texts().settings().fontSet);
    // Done after ApplyLanguage, so the title ends up empty whatever caption that call sets. The
    // slogan's small size is set afterwards for the same reason, since the call is also given the
    // font set.
    setWindowTitle(QString());
    QFont f = m_slogan->font();
    f.setPointSize(7);
    m_slogan->setFont(f);
}

void FrmLogin::FormShow()
{
    applyTexts();

    {
        // Adding items to an empty combo box selects the first one. Unblocked, that would run
        // E_LanguageChange and switch the whole program to the first language in the list.
        const QSignalBlocker block(m_language);
        m_language->clear();
        m_language->addItems(ListLanguageFiles(m_ctx.appDir()));
        // An exact, case-sensitive match only; otherwise nothing is selected.
        m_language->setCurrentIndex(m_language->findText(m_ctx.texts().language(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }

    if (!readAdministrators()) {
        // A database that cannot say who the administrators are must not let anyone in.
        m_admins = Admins::ReadFailed;
        showMessage(&kAdminsUnreadable);
        return;
    }
    // Only a read that succeeded gets this far, so an empty list really means that there is no
    // administrator. A failed read leaves the list empty as well and must be sorted out before
    // this test.
    if (!m_adminList.isEmpty()) {
        m_admins = Admins::Present;
        return;
    }
    m_admins = Admins::None;
    // Read-only fields drawn like the window, so nobody tries to type into them.
    for (QLineEdit* field : {m_id, m_pwd}) {
        field->setReadOnly(true);
        QPalette p = field->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        field->setPalette(p);
    }
    m_ok->setFocus();
    showMessage(&kNoAdministrator);
}

bool FrmLogin::readAdministrators()
{
    m_adminList.clear();
    QList<EmployeeRecord> admins;
    if (!Employees(m_ctx.db(), m_ctx.appDir()).administrators(&admins))
        return false;
    // Keyed by the number that S_OKClick parses from the ID field. Should two records share a
    // userid, the later one replaces the earlier.
    for (const EmployeeRecord& a : admins)
        m_adminList.insert(int(a.userid), Administrator{a.pwd, a.name});
    return true;
}

void FrmLogin::showMessage(const Message* message)
{
    // Null is remembered too, so a language switch after the line was cleared brings nothing back.
    // The text is looked up on each call and therefore follows the language set at that moment.
    m_message = message;
    if (message)
        m_info->setText(m_ctx.texts().text(kSection, QLatin1String(message->key), QLatin1String(message->text)));
    else
        m_info->clear();
}

void FrmLogin::S_OKClick()
{
    // No field is looked at in this case, and the empty ID is what gets written as LoginUser.
    if (m_admins == Admins::None) {
        acceptLogin(QString());
        return;
    }
    // The old message visibly goes before the answer comes.
    showMessage(nullptr);
    // The sleep blocks the event loop, so the cleared line has to be painted before it. Otherwise
    // a second refusal in a row would look as if nothing had happened.
    repaint();
    QThread::msleep(50);

    // Covers NotRead as well as ReadFailed: without a list there is nothing to compare with.
    if (m_admins != Admins::Present) {
        showMessage(&kAdminsUnreadable);
        m_id->setFocus();
        return;
    }
    const QString idText = m_id->text();
    bool isNumber = false;
    // Empty text, letters and numbers beyond the int range leave isNumber false and end in a
    // refusal. Leading zeros are accepted: "007" finds administrator 7, while LoginUser is later
    // written as "007".
    const int id = idText.toInt(&isNumber);
    const auto admin = isNumber ? m_adminList.constFind(id) : m_adminList.constEnd();
    // The test against constEnd() must come before admin->pwd, because an unknown ID has no entry
    // to read.
    if (idText.isEmpty() || admin == m_adminList.constEnd() || m_pwd->text() != admin->pwd) {
        refuse();
        return;
    }
    // The name is taken before acceptLogin clears m_adminList, which makes the iterator invalid.
    m_ctx.CurrentUser = LoginUser{id, admin->name};
    acceptLogin(idText);
}

void FrmLogin::refuse()
{
    // Which of the two was wrong is not told.
    showMessage(&kRefused);
    m_id->setFocus();
}

void FrmLogin::acceptLogin(const QString& idTyped)
{
    const QString appDir = m_ctx.appDir();
    // The three keys are a record of the last login; the program never reads them back, so a
    // settings file that cannot be written does not stop the login.
    WriteSetting(appDir, QStringLiteral("Language"), m_ctx.texts().language());
    WriteSetting(appDir, QStringLiteral("LoginUser"), idTyped);
    WriteSetting(appDir, QStringLiteral("LoginTime"), m_ctx.clock().now().toString(m_ctx.formats().dateTimeFmt));
    m_pwd->clear();
    m_adminList.clear();
    // Set before accept(), so whoever reacts to the dialog's end already gets true from loginOk().
    m_loginOk = true;
    accept();
}

void FrmLogin::S_ExitClick()
{
    reject();
}

void FrmLogin::E_LanguageChange(int index)
{
    // The index is -1 when nothing is selected; there is no language name to switch to then.
    if (index < 0)
        return;
    // Font, message captions, System texts and the main window's texts (the window follows
    // the context's languageChanged); the company name follows the same rule as at start-up
    // (the settings file first).
    m_ctx.setLanguage(m_language->itemText(index));
    // Must follow setLanguage, since applyTexts reads the language file and the fonts from the
    // context.
    applyTexts();
    if (m_message)
        showMessage(m_message);
}

// Enter moves from the ID field to the password, cancels on the Cancel button and logs in from the
// other controls. Returning true keeps the key from the control and from QDialog, which would
// otherwise handle it as well. Other keys pass through untouched.
bool FrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_id)
                m_pwd->setFocus();
            else if (watched == m_exit)
                S_ExitClick();
            else
                S_OKClick(); // E_PWD, E_Language and the Login button itself
            return true;
        }
        if (key == Qt::Key_Escape) {
            S_ExitClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
