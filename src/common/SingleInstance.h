#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// One running copy per user under a name: a lock file in the user's runtime folder held with
// flock (the kernel releases it when the process dies), and a local socket of the same name on
// which the running copy accepts a close request.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock; false when another process holds it.
    bool acquire();
    bool isHeld() const { return m_fd >= 0; }

    // Starts listening for close requests; the handler runs on the GUI thread.
    bool listen(std::function<void()> onCloseRequest);

    // Asks the copy running under `name` to close; false when none answers.
    static bool requestClose(const QString& name, int timeoutMs = 2000);
    // The process id written into the lock file by the running copy, 0 when unknown.
    static qint64 runningPid(const QString& name);

    static QString lockPath(const QString& name);
    static QString socketName(const QString& name);

private:
    QString m_name;
    int m_fd = -1;
    QLocalServer* m_server = nullptr;
};
