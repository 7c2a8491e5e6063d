/*
 * Answers HTTP requests from a table in memory that serve and misbehave fill. onConnection hooks
 * up each new socket, and onReadable gathers its request, records the name and writes the answer
 * chosen for it. All of this runs in slots, so a test gets answers only while the event loop of
 * the server's thread runs.
 */
#include "UpdateServer.h"

#include <QTcpSocket>
#include <QUrl>

namespace {
const QByteArray kFolder = "/updates/";
}

UpdateServer::UpdateServer()
{
    // Port 0 takes any free port, which baseUrl reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &UpdateServer::onConnection);
}

UpdateServer::~UpdateServer() = default;

QString UpdateServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(kFolder));
}

void UpdateServer::serve(const QString& name, const QByteArray& body, Answer answer)
{
    m_entries[name] = Entry{body, answer};
}

void UpdateServer::misbehave(const QString& name, Answer answer)
{
    // Keeps a body served earlier; for a name not yet served this creates an entry with an empty
    // body.
    m_entries[name].answer = answer;
}

int UpdateServer::openConnections() const
{
    int n = 0;
    // Accepted sockets are children of the server until deleteLater removes them, so closed ones
    // are filtered by state.
    for (QTcpSocket* s : m_server.findChildren<QTcpSocket*>())
        if (s->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

void UpdateServer::onConnection()
{
    while (QTcpSocket* s = m_server.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

void UpdateServer::onReadable(QTcpSocket* s)
{
    // A request may arrive in pieces, so the part read so far is kept on the socket until the
    // blank line comes.
    QByteArray buffer = s->property("request").toByteArray() + s->readAll();
    s->setProperty("request", buffer);
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    s->setProperty("request", QByteArray());
    const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
    QByteArray path = first.size() >= 2 ? first[1] : QByteArray();
    // A path outside the folder gives an empty name, which is still recorded and gets a 404.
    const QString name = path.startsWith(kFolder) ? QUrl::fromPercentEncoding(path.mid(kFolder.size())) : QString();
    m_requests << name;

    const auto it = m_entries.constFind(name);
    if (name.isEmpty() || it == m_entries.constEnd() || it->answer == Answer::NotFound) {
        s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        s->disconnectFromHost();
        return;
    }
    const QByteArray& body = it->body;
    // With Short, a body of 100 bytes is announced as 201, so the connection ends before the
    // promised length.
    const qsizetype announced = it->answer == Answer::Short ? 2 * body.size() + 1 : body.size();
    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
             + QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n");
    if (it->answer == Answer::Stall) {
        s->write(body.left(body.size() / 2));
        return; // the connection stays open without another byte
    }
    s->write(body);
    s->disconnectFromHost();
}
