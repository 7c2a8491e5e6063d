// The installer media that the build lays out: what they hold, and an install from them into a
// temporary folder that ends with the installed Chronex started on its blank database.
#include "SetupFixture.h"

#include "IniFile.h"
#include "SetupConfig.h"
#include "SetupTexts.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

const QString kMedia = QStringLiteral(CHRONEX_MEDIA_DIR "/");
const QString kInstanceName = QStringLiteral("Dactyra_2011-08"); // the main program's single-instance name

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SetupMedia, TheLaidOutMediaHoldEverythingTheInstallerNeeds)
{
    EXPECT_TRUE(QFileInfo(kMedia + "Setup").isExecutable());
    const auto config = ReadSetupConfig(kMedia);
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->language, "English");
    const QString edition = SetupMedia::editionFolder(kMedia, config->standardEdition) + "/";
    EXPECT_TRUE(QFileInfo(edition + config->standardFileName).isExecutable());
    EXPECT_EQ(IniFile::readValue(edition + config->standardConfigName, config->standardItemName, "Language"), "English");
    EXPECT_GT(QFileInfo(edition + "Chronex.db").size(), 0);
    for (const char* file : {"English.lng", "NoPhoto.bmp"})
        EXPECT_TRUE(QFileInfo(edition + file).isFile()) << file;
    for (const char* folder : {"Chronex_EN", "png"})
        EXPECT_FALSE(QDir(edition + folder).isEmpty()) << folder;
    EXPECT_EQ(QFileInfo(edition + "Update").isExecutable(), bool(CHRONEX_MEDIA_HAS_UPDATE));
    for (const char* notShipped : {"Chronex.db-wal", "Template", "Log", "termsim"})
        EXPECT_FALSE(QFileInfo::exists(edition + notShipped)) << notShipped;

    EXPECT_TRUE(readAll(kMedia + "config/Language.alp").startsWith("\xFF\xFE"));
    const SetupTexts texts(kMedia);
    const QString chinese = QStringLiteral("中文");
    ASSERT_EQ(texts.languages(), (QStringList{"English", chinese}));
    for (const QString& language : texts.languages()) {
        const QImage picture(kMedia + "config/" + texts.text(language, "ButtonImage", "?"));
        EXPECT_EQ(picture.size(), QSize(75, 25)) << language.toStdString();
    }
    // The Chinese section says what the installer says without a language file.
    const struct {
        const char* key;
        const char* text;
    } builtIn[] = {{"MsgCaption1", "系统提示"},       {"Msg1", "请确认是否安装？"},     {"Msg2", "配置文件丢失！"},
                   {"Msg3", "正在安装程序到您的计算机中..."}, {"Msg5", "安装语言---"},      {"Msg6", "安装路径---"},
                   {"sGroupBox2.Caption", "请选择安装路径"}, {"sLabel1.Caption", "安装清单"}, {"sButton2.Caption", "安装"},
                   {"sBtnPrevious.Caption", "上一步"},   {"sBtnNext.Caption", "下一步"},   {"sButton3.Caption", "完成"},
                   {"sCheckBox3.Caption", "创建桌面快捷方式"}, {"sCheckBox4.Caption", "创建程序组快捷方式"},
                   {"sCheckBox5.Caption", "运行程序"}};
    for (const auto& t : builtIn)
        EXPECT_EQ(texts.text(chinese, t.key, "<none>"), QString::fromUtf8(t.text)) << t.key;
    const IniFile alp = IniFile::load(texts.filePath());
    EXPECT_EQ(alp.keys("English"), alp.keys(chinese)) << "both languages have every text";
}

// Key presses into a program that runs on Qt's VNC platform: the smallest client of the remote
// framebuffer protocol (version 3.3, no authentication) that can send keys. Each press comes
// over a connection of its own: keys sent on an older connection do not reach a window that
// opened after it (the exit question).
class VncKeys
{
public:
    explicit VncKeys(quint16 port) : m_port(port) {}

    // True when the server took the press.
    bool pressReturn(int timeoutMs = 5000)
    {
        QTcpSocket socket;
        if (!handshake(socket, timeoutMs))
            return false;
        for (char down : {'\1', '\0'}) {
            // KeyEvent: type 4, down flag, two bytes padding, the key symbol (Return 0xff0d).
            socket.write(QByteArray("\x04", 1) + down + QByteArray("\0\0\0\0\xff\x0d", 6));
            socket.waitForBytesWritten(1000);
            QThread::msleep(50);
        }
        socket.disconnectFromHost();
        return true;
    }

private:
    bool handshake(QTcpSocket& socket, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(500))
                break;
            socket.abort();
            QThread::msleep(100);
        }
        if (socket.state() != QAbstractSocket::ConnectedState)
            return false;
        const QByteArray version = read(socket, 12);
        if (!version.startsWith("RFB "))
            return false;
        socket.write(version);
        if (read(socket, 4) != QByteArray("\0\0\0\1", 4)) // no authentication
            return false;
        socket.write(QByteArray(1, '\1'));              // share the desktop
        const QByteArray init = read(socket, 24);
        if (init.size() != 24)
            return false;
        const quint32 nameLength = quint32(uchar(init[20])) << 24 | quint32(uchar(init[21])) << 16
                                 | quint32(uchar(init[22])) << 8 | quint32(uchar(init[23]));
        return read(socket, int(nameLength)).size() == int(nameLength);
    }

    static QByteArray read(QTcpSocket& socket, int n)
    {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (out.size() < n && t.elapsed() < 5000) {
            if (socket.bytesAvailable() == 0)
                socket.waitForReadyRead(200);
            out += socket.read(n - out.size());
        }
        return out;
    }

    quint16 m_port;
};

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Environment variables for the programs this process starts, put back at the end of the scope.
class EnvironmentFor
{
public:
    EnvironmentFor(std::initializer_list<std::pair<const char*, QByteArray>> values)
    {
        for (const auto& [name, value] : values) {
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qputenv(name, value);
        }
    }
    ~EnvironmentFor()
    {
        for (const Saved& s : m_saved) {
            if (s.wasSet)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> m_saved;
};

bool processRuns(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) != "Z";
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Ends a program left running by a failed test (by its process id, read from its lock file).
struct EndLeftOver {
    qint64 pid = 0;
    ~EndLeftOver()
    {
        if (processRuns(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
};

TEST(SetupMedia, InstallsTheRealMediaAndStartsTheInstalledChronexOnItsBlankDatabase)
{
    TempAppDir user;
    const QString runtime = user.path() + "runtime";
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FakeSpecialFolders folders;
    folders.desktop = user.path() + "Desktop";
    folders.programs = user.path() + "applications";
    QDir().mkpath(folders.desktop);
    FakeDriveList drives;
    drives.home = user.path() + "home";
    QDir().mkpath(drives.home);
    FakePrompts prompts;
    SystemDesktop launcher;
    SetupServices services;
    services.appDir = kMedia;
    services.prompts = &prompts;
    services.desktop = &launcher;
    services.folders = &folders;
    services.drives = &drives;

    FrmSet1 w(services);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    EXPECT_EQ(w.height(), 320);
    EXPECT_EQ(languageButton(&w, 1)->text(), "English");
    EXPECT_EQ(languageButton(&w, 2)->text(), QStringLiteral("中文"));
    EXPECT_EQ(control<QPushButton>(&w, "sBtnNext")->text(), "Next");
    const QString folder = user.path() + "home/Programs";
    installTo(w, 1, folder);
    EXPECT_EQ(prompts.texts(), QStringList{"Do you want to install the program now?"});
    ASSERT_FALSE(control<QWidget>(&w, "sButton3")->isHidden());

    // The installed Chronex gets a runtime folder of its own (its single-instance lock and
    // socket) and a screen that takes key presses.
    const quint16 vncPort = freePort();
    {
        EnvironmentFor env{{"XDG_RUNTIME_DIR", QFile::encodeName(runtime)},
                           {"QT_QPA_PLATFORM", "vnc:size=1024x768:port=" + QByteArray::number(vncPort)}};
        control<QPushButton>(&w, "sButton3")->click();
    }
    const QString installed = folder + "/Chronex/";
    EXPECT_TRUE(QFileInfo(folders.desktop + "/Chronex.desktop").isFile());
    EXPECT_TRUE(QFileInfo(folders.programs + "/Chronex/Chronex.desktop").isFile());
    EXPECT_EQ(IniFile::readValue(installed + "Chronex.ini", "SYSCONTROL", "Language"), "English");

    const QString lock = runtime + "/" + kInstanceName + ".lock";
    const QString socket = runtime + "/" + kInstanceName + ".sock";
    EndLeftOver leftOver;
    ASSERT_TRUE(waitFor([&] { return readAll(lock).trimmed().toLongLong() > 0; }, 20000)) << "Chronex did not start";
    leftOver.pid = readAll(lock).trimmed().toLongLong();
    // It runs from the install folder: it made its folders there.
    EXPECT_TRUE(waitFor([&] { return QFileInfo(installed + "Template").isDir() && QFileInfo(installed + "Log").isDir(); },
                        20000));

    // The blank database has no administrator: the login window says so and Enter logs in.
    VncKeys keys(vncPort);
    bool loggedIn = false;
    for (int attempt = 0; attempt < 10 && !loggedIn && processRuns(leftOver.pid); ++attempt) {
        QThread::msleep(500);
        ASSERT_TRUE(keys.pressReturn(20000)) << "no screen to type on";
        loggedIn = waitFor([&] { return QFileInfo::exists(socket); }, 3000);
    }
    ASSERT_TRUE(loggedIn) << "the main window did not come up";
    EXPECT_FALSE(IniFile::readValue(installed + "Chronex.ini", "SYSCONTROL", "LoginTime").isEmpty());
    // A close request on its socket takes the close box's way: the exit question, answered OK.
    // One that comes while the first show still loads is refused; it is asked again until the
    // program has ended.
    bool ended = false;
    for (int request = 0; request < 20 && !ended; ++request) {
        QLocalSocket closer;
        closer.connectToServer(socket);
        if (!closer.waitForConnected(5000))
            break;
        closer.write("close\n");
        closer.waitForBytesWritten(5000);
        EXPECT_TRUE(closer.waitForReadyRead(5000));
        EXPECT_TRUE(closer.readAll().startsWith("ok"));
        for (int attempt = 0; attempt < 3 && !ended; ++attempt) {
            QThread::msleep(300);
            keys.pressReturn();
            ended = waitFor([&] { return !processRuns(leftOver.pid); }, 1000);
        }
    }
    EXPECT_TRUE(ended) << "Chronex did not end";
    EXPECT_FALSE(QFileInfo::exists(socket)) << "a clean end closes the socket";
    EXPECT_EQ(IniFile::readValue(installed + "Chronex.ini", "SYSCONTROL", "Language"), "English");
}

} // namespace
