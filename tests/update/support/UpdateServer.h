#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP server on a free loopback port that serves an update folder to the updater under
// test: each path gets a body or a misbehaviour, and every request's path is recorded.
class UpdateServer : public QObject
{
    Q_OBJECT
public:
    enum class Answer {
        Body,     // 200 with the body
        NotFound, // 404
        Short,    // announces twice the body's length, sends the body, closes
        Stall,    // sends the headers and half the body, then nothing
    };

    UpdateServer();
    ~UpdateServer() override;

    // The base address of the update folder, ending in "/".
    QString baseUrl() const;
    void serve(const QString& name, const QByteArray& body, Answer answer = Answer::Body);
    void misbehave(const QString& name, Answer answer);
    // Names asked for, in order (unknown names are answered with 404).
    QStringList requests() const { return m_requests; }
    int openConnections() const;

private:
    struct Entry {
        QByteArray body;
        Answer answer = Answer::Body;
    };
    void onConnection();
    void onReadable(QTcpSocket* s);

    QTcpServer m_server;
    QMap<QString, Entry> m_entries;
    QStringList m_requests;
};
