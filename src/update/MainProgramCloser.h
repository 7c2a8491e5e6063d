#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QLocalSocket;

// Closes the running main program of the program folder before its files are replaced: the copy
// that holds the single-instance lock `instanceName` is asked over its local socket to close (it
// answers as to its close box: a busy refusal or its exit question), and is ended by its process
// id when it is still there after the time-out. Only a process of this user running the program
// file itself is asked or ended. Waits without a limit for it to be gone, keeping the event loop
// running; finished() follows (at once when no such copy runs).
class MainProgramCloser : public QObject
{
    Q_OBJECT
public:
    MainProgramCloser(const QString& instanceName, const QString& programPath, QObject* parent = nullptr);

    void setTimeout(int ms) { m_timeoutMs = ms; }
    void setPollInterval(int ms) { m_pollMs = ms; }

    void start();
    bool isRunning() const { return m_poll.isActive(); }
    // True when the program did not close by itself and was ended.
    bool endedProgram() const { return m_ended; }

signals:
    void finished();

private:
    void poll();

    QString m_instanceName;
    QString m_programPath;
    int m_timeoutMs = 5000;
    int m_pollMs = 100;
    qint64 m_pid = 0;
    bool m_ended = false;
    QLocalSocket* m_socket = nullptr;
    QTimer m_poll;
    QElapsedTimer m_elapsed;
};
