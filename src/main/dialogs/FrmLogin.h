#pragma once

#include <QDialog>
#include <QHash>

class PageContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window shown before the main window: an administrator logs in with ID and password
// (anyone, when no employee is an administrator), and the language of the whole program can be
// switched here. A successful login sets loginOk() and the context's CurrentUser and writes
// Language, LoginUser and LoginTime to the settings file; any other close leaves both alone.
class FrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit FrmLogin(PageContext& context);

    // True after a successful login (FLoginOk).
    bool loginOk() const { return m_loginOk; }

    // How the administrators were found when the window was shown.
    enum class Admins { NotRead, None, Present, ReadFailed };
    Admins admins() const { return m_admins; }

    // A message of the info line: its language key and built-in text.
    struct Message;

public Q_SLOTS:
    void S_OKClick();
    void S_ExitClick();
    void E_LanguageChange(int index);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Administrator {
        QString pwd;
        QString name;
    };

    void buildWindow();
    void FormShow();
    void applyTexts();
    bool readAdministrators();
    // Shows a message, or clears the line; it is shown again after a language switch.
    void showMessage(const Message* message);
    void refuse();
    void acceptLogin(const QString& idTyped);

    PageContext& m_ctx;
    bool m_loginOk = false;
    Admins m_admins = Admins::NotRead;
    QHash<int, Administrator> m_adminList;
    const Message* m_message = nullptr;
    bool m_shown = false;

    QLabel* m_logo = nullptr;
    QLabel* m_idLabel = nullptr;
    QLabel* m_pwdLabel = nullptr;
    QLabel* m_languageLabel = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_slogan = nullptr;
    QLineEdit* m_id = nullptr;
    QLineEdit* m_pwd = nullptr;
    QComboBox* m_language = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_exit = nullptr;
    QLabel* m_info = nullptr;
};
