/*
 * Runs an online upgrade as a chain of callbacks on the GUI thread, one transfer at a time. The
 * first show fetches the version file and its signature; a verified file leads to the version
 * comparison, and a newer version to the release notes and an enabled upgrade button. A click
 * downloads the listed files in order, has the main program closed, swaps the files and starts it
 * again. m_reply holds the current transfer, and m_replacing keeps the window open during the
 * swap. FormCreate has to run before the first show, because the transfers use the settings it
 * loads.
 */
#include "FrmUpdate.h"

#include "Desktop.h"
#include "FormText.h"
#include "MainProgramCloser.h"
#include "SafeFormat.h"
#include "UpdateSignature.h"
#include "VersionCompare.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kUpdaterTextChars = 511;

// The picture on the left of the window: a blue panel with an upward arrow.
QPixmap sidePicture()
{
    QPixmap pm(165, 276);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0x2b, 0x5f, 0xa8));
    g.setColorAt(1, QColor(0x12, 0x2c, 0x57));
    // A new pixmap has undefined content, so the gradient fills all of it before the arrow is
    // drawn.
    p.fillRect(pm.rect(), g);
    QPainterPath arrow;
    arrow.moveTo(82, 70);
    arrow.lineTo(128, 122);
    arrow.lineTo(100, 122);
    arrow.lineTo(100, 190);
    arrow.lineTo(64, 190);
    arrow.lineTo(64, 122);
    arrow.lineTo(36, 122);
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(255, 255, 255, 220));
    return pm;
}

// Release notes are plain text of the publisher's code page; UTF-8 when they decode as such.
QString notesText(const QByteArray& bytes)
{
    auto dec = QStringDecoder(QStringDecoder::Utf8);
    // Storing the result in a QString runs the decoder, so hasError() below speaks for these
    // bytes. Latin-1 gives every byte a character and cannot fail: a lone 0xE9 before a plain
    // letter is invalid UTF-8 and is shown as an accented e.
    const QString text = dec(bytes);
    return dec.hasError() ? QString::fromLatin1(bytes) : text;
}

bool saveFile(const QString& path, const QByteArray& bytes)
{
    // A listed name may contain folders, which have to exist before the file is opened.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and takes the final name only in commit(), so a failed
    // or short write leaves an earlier file of that name as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

// Builds the widgets and connects the buttons only; settings and translated texts come with
// FormCreate, and network work starts with the first show.
FrmUpdate::FrmUpdate(const UpdateServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint),
      m_services(services)
{
    setObjectName(QStringLiteral("FrmUpdate"));
    setWindowTitle(QStringLiteral("Online Upgrade"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(sidePicture());
    Image1->setFixedSize(165, 276);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    S_Update = new QPushButton(QStringLiteral("&Upgrade"), this);
    S_Update->setObjectName(QStringLiteral("S_Update"));
    S_Update->setEnabled(false); // until the version test has found a newer version
    S_Exit = new QPushButton(QStringLiteral("&Cancel"), this);
    S_Exit->setObjectName(QStringLiteral("S_Exit"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(S_Update);
    buttons->addWidget(S_Exit);
    auto* right = new QVBoxLayout;
    right->addWidget(Memo1, 1);
    right->addWidget(Label1);
    right->addWidget(Gauge1);
    right->addLayout(buttons);
    auto* all = new QHBoxLayout(this);
    all->addWidget(Image1, 0, Qt::AlignTop);
    all->addLayout(right, 1);
    Memo1->setMinimumSize(330, 180);
    // Ties the window to the layout's size hint, so the user cannot resize it and the memo's
    // minimum size above determines its extent.
    all->setSizeConstraint(QLayout::SetFixedSize);

    connect(S_Update, &QPushButton::clicked, this, &FrmUpdate::S_UpdateClick);
    connect(S_Exit, &QPushButton::clicked, this, &FrmUpdate::S_ExitClick);
}

FrmUpdate::~FrmUpdate()
{
    // Disconnects the reply while the members still exist, so no callback reaches a partly
    // destroyed window.
    abortTransfer();
}

void FrmUpdate::FormCreate()
{
    // The order matters: the settings name the language, the language file gives the title, and
    // ApplyLanguage needs both the texts and the font.
    m_settings = LoadUpdateSettings(m_services.appDir);
    m_lang = LanguageFile(m_services.appDir, m_settings.mainProg.Language);
    m_lang.setMaxChars(kUpdaterTextChars);
    const QString title = m_lang.text(QStringLiteral("FrmUpdate"), QStringLiteral("FrmUpdate.Caption"), windowTitle());
    QGuiApplication::setApplicationDisplayName(title);
    ApplyLanguage(this, m_lang, m_settings.fontSet);
}

QString FrmUpdate::text(const char* key, const char* defaultText) const
{
    return m_lang.text(QStringLiteral("FrmUpdate"), QLatin1String(key), QLatin1String(defaultText));
}

void FrmUpdate::setStatus(const QString& status)
{
    // In closeMainProgram one status replaces another before the window is repainted; listeners to
    // the signal still receive both.
    Label1->setText(status);
    emit statusShown(status);
}

void FrmUpdate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown again after being hidden, but the version test starts only once.
    if (m_activated)
        return;
    m_activated = true;
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // The zero timer lets the show event finish first; FormActivate then runs from the event loop.
    QTimer::singleShot(0, this, &FrmUpdate::FormActivate);
}

void FrmUpdate::closeEvent(QCloseEvent* event)
{
    // Once the main program is being closed, its files are replaced and it is started again
    // before the window may go.
    if (m_replacing) {
        event->ignore();
        return;
    }
    abortTransfer();
    event->accept();
}

void FrmUpdate::S_ExitClick()
{
    // Goes through closeEvent, so this button is held back during the replacement just like the
    // close box.
    close();
}

void FrmUpdate::abortTransfer()
{
    // abort() emits finished(), which would run the callback as a failed download. Clearing
    // m_reply and disconnecting first makes an aborted transfer end silently.
    if (QNetworkReply* r = m_reply) {
        m_reply = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

// Starts a download and calls `done` once when it ends, with the whole body or with a failure. A
// transfer still running is dropped and its own callback never runs, so callers must start
// downloads one after another.
void FrmUpdate::fetch(const QString& name, Fetched done)
{
    abortTransfer();
    // The name is appended directly, so the base address has to end in "/". Slashes in the name
    // are kept and other reserved characters encoded: "data/a b.txt" becomes "data/a%20b.txt".
    const QUrl url(m_settings.serverUrl + QString::fromLatin1(QUrl::toPercentEncoding(name, "/")));
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Chronex-Update/" CHRONEX_VERSION_TEXT));
    QNetworkReply* reply = m_net.get(request);
    m_reply = reply;
    Gauge1->setValue(0);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // Without a known length the total is -1 and the gauge waits for the end. Otherwise 512 of
        // 2048 bytes gives 512 * 100 / 2048 = 25; multiplying first keeps the integer division
        // from yielding 0.
        if (total > 0)
            Gauge1->setValue(int(std::min<qint64>(100, received * 100 / total)));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        // Cleared before `done` runs, because `done` may start the next fetch, which stores its
        // own reply here.
        if (m_reply == reply)
            m_reply = nullptr;
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Replies of schemes other than HTTP carry no status code; for them the absence of a
        // network error is enough.
        const bool ok = reply->error() == QNetworkReply::NoError
                        && (!status.isValid() || (status.toInt() >= 200 && status.toInt() < 300));
        if (ok)
            Gauge1->setValue(100);
        // A failed transfer hands over an empty body, so partial data never reaches a callback.
        done(ok, ok ? reply->readAll() : QByteArray());
    });
}

// Common end of the version test when the version file, its signature or the release notes cannot
// be used; the upgrade button stays disabled.
void FrmUpdate::refuseServer()
{
    Memo1->appendPlainText(text("Msg1", "Failed to connect to the server."));
    S_Update->setEnabled(false);
    emit versionTestDone();
}

void FrmUpdate::FormActivate()
{
    repaint();
    // Files from the server replace the program: without a publisher's key to check them
    // against, nothing is taken from it.
    if (m_services.publicKey.isEmpty()) {
        Memo1->appendPlainText(text("Msg8", "This program was built without the publisher's key: it cannot check an "
                                            "update, so it takes none."));
        S_Update->setEnabled(false);
        emit versionTestDone();
        return;
    }
    // The bytes are kept exactly as received and passed to the inner callback, since the signature
    // covers them byte for byte.
    fetch(QLatin1String(kUpdateIndexName), [this](bool ok, const QByteArray& updateIni) {
        if (!ok)
            return refuseServer();
        // Only a version file signed with the publisher's key is used.
        fetch(QLatin1String(kUpdateSignatureName), [this, updateIni](bool sigOk, const QByteArray& signature) {
            if (!sigOk || !VerifyUpdateSignature(updateIni, signature, m_services.publicKey))
                return refuseServer();
            versionFileArrived(updateIni);
        });
    });
}

void FrmUpdate::versionFileArrived(const QByteArray& updateIni)
{
    // Later steps parse this copy in memory, not the file saved below, so a failed save does not
    // stop the test.
    m_updateIni = updateIni;
    saveFile(m_services.appDir + QLatin1String(kUpdateIndexName), updateIni);
    CheckNewVersion();
}

void FrmUpdate::CheckNewVersion()
{
    const QString latest = LatestVersion(m_updateIni);
    const QString installed = m_settings.mainProg.Version;
    setStatus(FormatText(text("VersionInfo", "Current version: %s , Latest version: %s"), installed, latest));
    // A version file without a version gives an empty text, which never counts as newer and ends
    // here too.
    if (!IsNewerVersion(installed, latest)) {
        Memo1->appendPlainText(text("Msg2", "No new version."));
        S_Update->setEnabled(false);
        emit versionTestDone();
        return;
    }
    // The notes are chosen by language, for example Readme_English.txt for "English". The upgrade
    // is offered only once they have arrived.
    fetch(QStringLiteral("Readme_") + m_settings.mainProg.Language + QStringLiteral(".txt"),
          [this](bool ok, const QByteArray& notes) {
              if (!ok)
                  return refuseServer();
              Memo1->setPlainText(notesText(notes));
              Gauge1->setValue(0);
              S_Update->setEnabled(true);
              emit versionTestDone();
          });
}

void FrmUpdate::S_UpdateClick()
{
    // The list is checked as a whole before anything is downloaded or closed.
    m_list = ReadFileList(m_updateIni, m_settings.mainProg.Name, !m_services.publicKey.isEmpty());
    if (!m_list.ok) {
        // For an empty list the refused name is empty, and only the general failure text is shown.
        downloadFailed(m_list.refusedName);
        return;
    }
    S_Update->setEnabled(false);
    downloadNext(0);
}

// Each finished download calls this with the next index. With two files the calls are 0, 1 and 2,
// and the last one, past the end, moves on to closing the main program.
void FrmUpdate::downloadNext(qsizetype index)
{
    if (index >= m_list.files.size()) {
        closeMainProgram();
        return;
    }
    // A copy, because the callback runs after this function has returned.
    const UpdateFile file = m_list.files[index];
    setStatus(text("Msg3", "Downloading") + u' ' + file.name);
    fetch(file.name, [this, file, index](bool ok, const QByteArray& body) {
        // The order of the conditions matters: the digest is compared with the bytes in memory,
        // and they are written to the ".tmp" file only when it matches.
        if (!ok || (!file.sha256.isEmpty() && Sha256(body) != file.sha256)
            || !saveFile(m_services.appDir + file.name + QStringLiteral(".tmp"), body))
            return downloadFailed(file.name);
        downloadNext(index + 1);
    });
}

void FrmUpdate::downloadFailed(const QString& name)
{
    const QString failed = text("Msg4", "Download failed");
    setStatus(name.isEmpty() ? failed : name + u' ' + failed);
    // A new click starts again at the first file, so files already downloaded are fetched once
    // more.
    S_Update->setEnabled(true);
    S_Exit->setEnabled(true);
    emit updateStopped();
}

void FrmUpdate::closeMainProgram()
{
    setStatus(text("Msg5", "Download Complete"));
    Gauge1->setValue(0);
    setStatus(text("Msg6", "Running the new program, please wait..."));
    // Set before the close request goes out, so from here on closeEvent refuses until
    // replaceAndRestart clears it.
    m_replacing = true;
    S_Update->setEnabled(false);
    S_Exit->setEnabled(false);
    repaint();
    delete m_closer;
    m_closer = new MainProgramCloser(m_services.mainInstanceName, m_services.appDir + m_settings.mainProg.Name, this);
    m_closer->setTimeout(m_services.closeTimeoutMs);
    m_closer->setPollInterval(m_services.pollMs);
    // The pause after the close lets the old process's lock go before the new one starts.
    connect(m_closer, &MainProgramCloser::finished, this,
            [this] { QTimer::singleShot(m_services.pauseMs, this, &FrmUpdate::replaceAndRestart); });
    // The closer is the timer's context object, so the call is dropped if it is deleted first.
    // With the default pause of 500 ms, at least a second goes into the two waits.
    QTimer::singleShot(m_services.pauseMs, m_closer, &MainProgramCloser::start);
}

void FrmUpdate::replaceAndRestart()
{
    const bool replaced = ReplaceFiles(m_services.appDir, m_list.files, m_services.rename);
    // The new program, or the old one again when the update could not be completed.
    if (m_services.desktop)
        m_services.desktop->startProgram(m_services.appDir + m_settings.mainProg.Name);
    // Has to be cleared before close(), or closeEvent would ignore the request and the window
    // would stay.
    m_replacing = false;
    if (replaced) {
        close();
        return;
    }
    setStatus(text("Msg7", "The upgrade failed; the installed version was started again."));
    // The upgrade button stays disabled, unlike after a failed download; the window can only be
    // closed now.
    S_Exit->setEnabled(true);
    emit updateStopped();
}
