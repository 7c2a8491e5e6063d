#pragma once

#include "TempAppDir.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <list>
#include <memory>
#include <utility>

// The two builds of the stand-in main program and their file versions: the newer one's last
// part has two digits, so text order would rank it below the older one.
inline const QString kOldVersion = QStringLiteral("1.0.0.9");
inline const QString kNewVersion = QStringLiteral("1.0.0.10");
QString OldMainBuild();
QString NewMainBuild();
QByteArray ReadFileBytes(const QString& path);

// An Ed25519 key pair made for one test, standing in for the publisher's.
struct SigningKey {
    SigningKey();
    QByteArray sign(const QByteArray& data) const;
    QByteArray publicKey;
    QByteArray secretKey;
};

using ServedFiles = QList<std::pair<QString, QByteArray>>;

// An "Update.ini": the version, the file list in order and, when asked, their SHA-256 section.
QByteArray MakeUpdateIni(const QString& version, const ServedFiles& files, bool withDigests = true);

// A temporary program folder with the stand-in main program installed as "Chronex", its own
// single-instance name and "UpdateClient.ini" pointing at `serverUrl`. Stand-ins it or the updater
// started are ended when it goes.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QString& serverUrl = QString(), const QString& build = OldMainBuild());
    ~ProgramFolder();

    const TempAppDir& dir() const { return m_dir; }
    QString path() const { return m_dir.path(); }
    QString mainProgram() const { return m_dir.file(QStringLiteral("Chronex")); }
    QString instanceName() const { return m_instance; }

    // How the stand-in answers a close request: "accept", "refuse" or "silent".
    void setCloseMode(const QString& mode);
    // Starts the installed main program and waits until it holds its lock and listens.
    QProcess* startMain();
    // The stand-in's record lines ("start <version> <pid>", "close <pid>").
    QStringList records() const;
    // Waits (running the event loop) until `count` lines start with `prefix`.
    bool waitForRecords(const QString& prefix, int count = 1, int timeoutMs = 10000) const;
    int countRecords(const QString& prefix) const;

private:
    void writeConfig();
    TempAppDir m_dir;
    QString m_instance;
    QString m_mode = QStringLiteral("accept");
    std::list<std::unique_ptr<QProcess>> m_processes;
};
