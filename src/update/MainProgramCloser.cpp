/*
 * Looks up the process id behind the instance name, sends that program a close request over its
 * local socket and polls until the process is gone. Once the time limit has passed, poll() ends it
 * by force.
 */
#include "MainProgramCloser.h"

#include "ProgramProcess.h"
#include "SingleInstance.h"

#include <QLocalSocket>

MainProgramCloser::MainProgramCloser(const QString& instanceName, const QString& programPath, QObject* parent)
    : QObject(parent), m_instanceName(instanceName), m_programPath(programPath)
{
    connect(&m_poll, &QTimer::timeout, this, &MainProgramCloser::poll);
}

void MainProgramCloser::start()
{
    m_ended = false;
    m_pid = SingleInstance::runningPid(m_instanceName);
    if (!IsOwnProgram(m_pid, m_programPath)) {
        // Not running, or a copy of another folder: nothing of ours to close.
        QTimer::singleShot(0, this, &MainProgramCloser::finished);
        return;
    }
    delete m_socket;
    m_socket = new QLocalSocket(this);
    // Connected before the connection attempt, so the signal cannot be missed. If no connection is
    // made, the time limit still applies.
    connect(m_socket, &QLocalSocket::connected, m_socket, [s = m_socket] { s->write("close\n"); });
    m_socket->connectToServer(SingleInstance::socketName(m_instanceName));
    m_elapsed.start();
    m_poll.start(m_pollMs);
}

void MainProgramCloser::poll()
{
    if (!IsOwnProgram(m_pid, m_programPath)) {
        m_poll.stop();
        if (m_socket)
            m_socket->abort();
        emit finished();
        return;
    }
    // finished() waits for a later tick that finds the process gone. A failed kill leaves m_ended
    // false and is tried again.
    if (!m_ended && m_elapsed.elapsed() >= m_timeoutMs)
        m_ended = EndOwnProgram(m_pid, m_programPath);
}
