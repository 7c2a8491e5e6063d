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

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(20, 16, 64, 64);
    Image2->setPixmap(logoPixmap());

    Label4 = new QLabel(QStringLiteral("Time Attendance System"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(96, 20, 310, 28);
    QFont titleFont = Label4->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    Label4->setFont(titleFont);

    Label5 = new QLabel(QStringLiteral("BETTER MANAGE YOUR TIME START FROM ORVENTA"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(96, 52, 310, 20);

    const auto addRow = [this](QLabel*& label, const char* name, const char* caption, int top) {
        label = new QLabel(QLatin1String(caption), this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(40, top, 100, 24);
    };
    addRow(Label1, "Label1", "Admin ID", 100);
    addRow(Label2, "Label2", "Password", 136);
    addRow(Label3, "Label3", "Language", 172);

    E_ID = new QLineEdit(this);
    E_ID->setObjectName(QStringLiteral("E_ID"));
    E_ID->setGeometry(150, 100, 220, 24);
    E_PWD = new QLineEdit(this);
    E_PWD->setObjectName(QStringLiteral("E_PWD"));
    E_PWD->setGeometry(150, 136, 220, 24);
    E_PWD->setEchoMode(QLineEdit::Password);
    E_PWD->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*" per character
    E_Language = new QComboBox(this);
    E_Language->setObjectName(QStringLiteral("E_Language"));
    E_Language->setGeometry(150, 172, 220, 24);
    E_Language->setEditable(false);

    S_OK = new QPushButton(QStringLiteral("Login"), this);
    S_OK->setObjectName(QStringLiteral("S_OK"));
    S_OK->setGeometry(150, 242, 100, 30);
    S_Exit = new QPushButton(QStringLiteral("Cancel"), this);
    S_Exit->setObjectName(QStringLiteral("S_Exit"));
    S_Exit->setGeometry(270, 242, 100, 30);
    // Enter is handled per control below, never by a default button.
    for (QPushButton* b : {S_OK, S_Exit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    L_Info = new QLabel(this);
    L_Info->setObjectName(QStringLiteral("L_Info"));
    L_Info->setGeometry(20, 208, 380, 24);
    L_Info->setAlignment(Qt::AlignCenter);
    QPalette infoPalette = L_Info->palette();
    infoPalette.setColor(QPalette::WindowText, Qt::red);
    L_Info->setPalette(infoPalette);

    setTabOrder(E_ID, E_PWD);
    setTabOrder(E_PWD, E_Language);
    setTabOrder(E_Language, S_OK);
    setTabOrder(S_OK, S_Exit);

    for (QWidget* w : {static_cast<QWidget*>(E_ID), static_cast<QWidget*>(E_PWD), static_cast<QWidget*>(E_Language),
                       static_cast<QWidget*>(S_OK), static_cast<QWidget*>(S_Exit)})
        w->installEventFilter(this);

    connect(S_OK, &QPushButton::clicked, this, &FrmLogin::S_OKClick);
    connect(S_Exit, &QPushButton::clicked, this, &FrmLogin::S_ExitClick);
    connect(E_Language, &QComboBox::currentIndexChanged, this, &FrmLogin::E_LanguageChange);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void FrmLogin::applyTexts()
{
    ApplyLanguage(this, m_ctx.texts().file(), m_ctx.texts().settings().fontSet);
    setWindowTitle(QString());
    QFont f = Label5->font();
    f.setPointSize(7);
    Label5->setFont(f);
}

void FrmLogin::FormShow()
{
    applyTexts();

    {
        const QSignalBlocker block(E_Language);
        E_Language->clear();
        E_Language->addItems(ListLanguageFiles(m_ctx.appDir()));
        // An exact, case-sensitive match only; otherwise nothing is selected.
        E_Language->setCurrentIndex(E_Language->findText(m_ctx.texts().language(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }

    if (!readAdministrators()) {
        // A database that cannot say who the administrators are must not let anyone in.
        m_admins = Admins::ReadFailed;
        showMessage(&kAdminsUnreadable);
        return;
    }
    if (!m_adminList.isEmpty()) {
        m_admins = Admins::Present;
        return;
    }
    m_admins = Admins::None;
    // Read-only fields drawn like the window, so nobody tries to type into them.
    for (QLineEdit* field : {E_ID, E_PWD}) {
        field->setReadOnly(true);
        QPalette p = field->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        field->setPalette(p);
    }
    S_OK->setFocus();
    showMessage(&kNoAdministrator);
}

bool FrmLogin::readAdministrators()
{
    m_adminList.clear();
    QList<EmployeeRecord> admins;
    if (!Employees(m_ctx.db(), m_ctx.appDir()).administrators(&admins))
        return false;
    for (const EmployeeRecord& a : admins)
        m_adminList.insert(int(a.userid), Administrator{a.pwd, a.name});
    return true;
}

void FrmLogin::showMessage(const Message* message)
{
    m_message = message;
    if (message)
        L_Info->setText(m_ctx.texts().text(kSection, QLatin1String(message->key), QLatin1String(message->text)));
    else
        L_Info->clear();
}

void FrmLogin::S_OKClick()
{
    if (m_admins == Admins::None) {
        acceptLogin(QString());
        return;
    }
    // The old message visibly goes before the answer comes.
    showMessage(nullptr);
    repaint();
    QThread::msleep(50);

    if (m_admins != Admins::Present) {
        showMessage(&kAdminsUnreadable);
        E_ID->setFocus();
        return;
    }
    const QString idText = E_ID->text();
    bool isNumber = false;
    const int id = idText.toInt(&isNumber);
    const auto admin = isNumber ? m_adminList.constFind(id) : m_adminList.constEnd();
    if (idText.isEmpty() || admin == m_adminList.constEnd() || E_PWD->text() != admin->pwd) {
        refuse();
        return;
    }
    m_ctx.CurrentUser = LoginUser{id, admin->name};
    acceptLogin(idText);
}

void FrmLogin::refuse()
{
    // Which of the two was wrong is not told.
    showMessage(&kRefused);
    E_ID->setFocus();
}

void FrmLogin::acceptLogin(const QString& idTyped)
{
    const QString appDir = m_ctx.appDir();
    // The three keys are a record of the last login; the program never reads them back, so a
    // settings file that cannot be written does not stop the login.
    WriteSetting(appDir, QStringLiteral("Language"), m_ctx.texts().language());
    WriteSetting(appDir, QStringLiteral("LoginUser"), idTyped);
    WriteSetting(appDir, QStringLiteral("LoginTime"), m_ctx.clock().now().toString(m_ctx.formats().dateTimeFmt));
    E_PWD->clear();
    m_adminList.clear();
    m_loginOk = true;
    accept();
}

void FrmLogin::S_ExitClick()
{
    reject();
}

void FrmLogin::E_LanguageChange(int index)
{
    if (index < 0)
        return;
    // Font, message captions, System texts and the main window's texts (the window follows
    // the context's languageChanged); the company name follows the same rule as at start-up
    // (the settings file first).
    m_ctx.setLanguage(E_Language->itemText(index));
    applyTexts();
    if (m_message)
        showMessage(m_message);
}

bool FrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == E_ID)
                E_PWD->setFocus();
            else if (watched == S_Exit)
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
