#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class PageContext;
class PeerServer;

// The PC's server for terminals in client mode, from the main window's first show to its close:
// it binds connections against the terminal list, and the online and offline marks its threads
// ask for are carried into the list on the GUI thread.
class TerminalServer : public QObject
{
    Q_OBJECT
public:
    explicit TerminalServer(PageContext& context, QObject* parent = nullptr);
    ~TerminalServer() override;

    // Where the server listens: port 5010 on every address (tests take a free loopback port).
    std::uint16_t serverPort = 5010;
    QString serverAddress;

    // First show: starts the server (a port that cannot be bound is ignored).
    void startServer();
    // Close: disconnects every terminal and stops the server.
    void stopServer();
    PeerServer* server() const { return m_server.get(); }

private:
    void drainMarks();
    void syncRegistry();

    PageContext& m_ctx;
    std::unique_ptr<PeerServer> m_server;
};
