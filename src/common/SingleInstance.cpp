/*
 * Keeps one running copy per name with a locked file, and lets another process ask that copy to
 * close over a local socket. Call acquire first and listen only after it succeeds, because listen
 * removes whatever socket file is there. The lock lasts while m_fd stays open. Both paths follow
 * from the name and the runtime folder, so the static methods need no object.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
QString runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

// "A/B" becomes "A_B", so a name cannot lead into another folder; names that differ only in
// replaced characters share one lock.
QString safeName(const QString& name)
{
    QString s = name;
    for (QChar& c : s)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'.')
            c = u'_';
    return s;
}
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

QString SingleInstance::lockPath(const QString& name)
{
    return runtimeFolder() + "/" + safeName(name) + ".lock";
}

QString SingleInstance::socketName(const QString& name)
{
    return runtimeFolder() + "/" + safeName(name) + ".sock";
}

bool SingleInstance::acquire()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(lockPath(m_name));
    // O_CLOEXEC keeps started programs from inheriting the descriptor, which would hold the lock
    // after this process ends.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + "\n";
    // Written only once the lock is won, so a losing copy leaves the holder's number alone; a
    // failed write does not fail acquire.
    if (::ftruncate(fd, 0) == 0)
        (void)!::write(fd, pid.constData(), size_t(pid.size()));
    m_fd = fd;
    return true;
}

bool SingleInstance::listen(std::function<void()> onCloseRequest)
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
    }
    const QString sock = socketName(m_name);
    // We hold the lock, so a socket file left behind belongs to a dead copy.
    QLocalServer::removeServer(sock);
    if (!m_server->listen(sock))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this, onCloseRequest] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, s, [s, onCloseRequest] {
                const QByteArray line = s->readAll();
                if (line.startsWith("close")) {
                    s->write("ok\n");
                    // Flushed before the handler runs, since the handler may end the program.
                    s->flush();
                    if (onCloseRequest)
                        onCloseRequest();
                }
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

bool SingleInstance::requestClose(const QString& name, int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(socketName(name));
    if (!s.waitForConnected(timeoutMs))
        return false;
    s.write("close\n");
    if (!s.waitForBytesWritten(timeoutMs))
        return false;
    // The reply does not affect the result, which is true once the request is written. With 2000
    // ms for each of the three waits, a call can block for about 6 seconds.
    s.waitForReadyRead(timeoutMs);
    return true;
}

qint64 SingleInstance::runningPid(const QString& name)
{
    // The file outlives the lock, so a number read here does not prove that a copy is running.
    QFile f(lockPath(name));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().trimmed().toLongLong();
}
