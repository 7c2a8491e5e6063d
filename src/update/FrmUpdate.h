#pragma once

#include "LanguageFile.h"
#include "UpdateIndex.h"
#include "UpdateServices.h"
#include "UpdateSettings.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QWidget>

#include <functional>

class MainProgramCloser;
class QLabel;
class QNetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The updater's window: on first show it fetches the server's version file and, for a newer
// version, the release notes; "&Upgrade" downloads every listed file to its ".tmp" name, closes
// the running main program, replaces its files and starts it again. All work runs from events of
// the GUI thread; a transfer in progress is aborted by "&Cancel" or by closing the window.
class FrmUpdate : public QWidget
{
    Q_OBJECT
public:
    explicit FrmUpdate(const UpdateServices& services, QWidget* parent = nullptr);
    ~FrmUpdate() override;

    // Settings, program title and texts.
    void FormCreate();

    const TMainProgInfo& mainProg() const { return m_settings.mainProg; }
    QString serverUrl() const { return m_settings.serverUrl; }

    QLabel* Image1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* S_Update = nullptr;
    QPushButton* S_Exit = nullptr;

signals:
    void statusShown(const QString& text); // every text put into the status line, in order
    void versionTestDone();                // the version test has ended, whatever its outcome
    void updateStopped();                  // an update ended without replacing anything for good

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    using Fetched = std::function<void(bool ok, const QByteArray& body)>;

    void FormActivate();
    void CheckNewVersion();
    void S_UpdateClick();
    void S_ExitClick();

    QString text(const char* key, const char* defaultText) const;
    void setStatus(const QString& status);
    void fetch(const QString& name, Fetched done);
    void abortTransfer();
    void versionFileArrived(const QByteArray& updateIni);
    void refuseServer();
    void downloadNext(qsizetype index);
    void downloadFailed(const QString& name);
    void closeMainProgram();
    void replaceAndRestart();

    UpdateServices m_services;
    UpdateSettings m_settings;
    LanguageFile m_lang;
    QNetworkAccessManager m_net;
    QPointer<QNetworkReply> m_reply;
    MainProgramCloser* m_closer = nullptr;
    QByteArray m_updateIni; // the version file as fetched (and verified)
    FileList m_list;
    bool m_activated = false;
    bool m_replacing = false; // from closing the main program to its start: the window stays
};
