#include "UpdateTestSupport.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>

#include <csignal>
#include <sodium.h>
#include <unistd.h>

QString OldMainBuild()
{
    return QStringLiteral(FAKE_MAIN_OLD);
}

QString NewMainBuild()
{
    return QStringLiteral(FAKE_MAIN_NEW);
}

// A file that cannot be opened and an empty one both give an empty array.
QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

SigningKey::SigningKey()
{
    // If libsodium cannot start, both keys stay empty, and sign must not be called then.
    if (sodium_init() < 0)
        return;
    publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()), reinterpret_cast<unsigned char*>(secretKey.data()));
}

QByteArray SigningKey::sign(const QByteArray& data) const
{
    // The signature is detached: it has a fixed size and does not contain the data.
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return sig;
}

QByteArray MakeUpdateIni(const QString& version, const ServedFiles& files, bool withDigests)
{
    QByteArray ini = "[NewVersion]\r\nVersion=" + version.toLatin1() + "\r\n\r\n[FileList]\r\n";
    // Entries are numbered from 1 in list order, as File1, File2 and so on.
    for (qsizetype i = 0; i < files.size(); ++i)
        ini += "File" + QByteArray::number(i + 1) + "=" + files[i].first.toUtf8() + "\r\n";
    if (withDigests) {
        ini += "\r\n[SHA256]\r\n";
        for (const auto& [name, body] : files)
            ini += name.toUtf8() + "=" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "\r\n";
    }
    return ini;
}

// The random part keeps the single-instance locks of different folders apart.
ProgramFolder::ProgramFolder(const QString& serverUrl, const QString& build)
    : m_instance(QStringLiteral("ChronexUpdateTest_") + QUuid::createUuid().toString(QUuid::Id128))
{
    // With an empty build no program is installed, and startMain returns null.
    if (!build.isEmpty()) {
        QFile::copy(build, mainProgram());
        QFile::setPermissions(mainProgram(), QFile::permissions(build));
    }
    m_dir.write(QStringLiteral("UpdateClient.ini"),
                "[Server]\r\nURL=" + serverUrl.toUtf8() + "\r\nMainProgName=Chronex\r\n");
    writeConfig();
}

ProgramFolder::~ProgramFolder()
{
    // Every stand-in started here, by the test or by the updater, by its recorded process id.
    const QByteArray folder = QFile::encodeName(path());
    for (const QString& line : records()) {
        const QStringList parts = line.split(u' ');
        if (parts.size() < 3 || parts[0] != QLatin1String("start"))
            continue;
        // A recorded id may by now belong to another process, so the process is killed only if its
        // executable lies in this folder. For a process that is gone the link is empty and the
        // line is skipped.
        const QByteArray exe = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(parts[2])));
        if (exe.startsWith(folder))
            ::kill(pid_t(parts[2].toLongLong()), SIGKILL);
    }
    for (auto& p : m_processes)
        p->waitForFinished(3000);
}

void ProgramFolder::writeConfig()
{
    m_dir.write(QStringLiteral("FakeMain.ini"), "[Fake]\nInstance=" + m_instance.toUtf8() + "\nClose=" + m_mode.toUtf8()
                                                   + "\nRecord=" + m_dir.file(QStringLiteral("FakeMain.log")).toUtf8() + "\n");
}

void ProgramFolder::setCloseMode(const QString& mode)
{
    m_mode = mode;
    writeConfig();
}

QProcess* ProgramFolder::startMain()
{
    const int before = countRecords(QStringLiteral("start"));
    auto p = std::make_unique<QProcess>();
    p->setProgram(mainProgram());
    p->start();
    if (!p->waitForStarted(5000) || !waitForRecords(QStringLiteral("start"), before + 1))
        return nullptr;
    m_processes.push_back(std::move(p));
    // The folder keeps ownership, so the pointer must not be deleted or used after the folder is
    // gone.
    return m_processes.back().get();
}

QStringList ProgramFolder::records() const
{
    const QString text = QString::fromUtf8(m_dir.read(QStringLiteral("FakeMain.log")));
    return text.split(u'\n', Qt::SkipEmptyParts);
}

int ProgramFolder::countRecords(const QString& prefix) const
{
    int n = 0;
    for (const QString& l : records())
        if (l.startsWith(prefix))
            ++n;
    return n;
}

bool ProgramFolder::waitForRecords(const QString& prefix, int count, int timeoutMs) const
{
    QElapsedTimer t;
    t.start();
    // The count is checked before the time, so lines already present succeed even with a time-out
    // of 0. Events are processed while waiting, which lets Qt objects in the test's own thread go
    // on working.
    while (countRecords(prefix) < count) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(10000);
    }
    return true;
}
