#pragma once

#include "TerminalFrame.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>

// One open connection of a terminal to the PC's server.
struct TTerminalPeer {
    QString PeerIp;
    QDateTime ConnectTime;
    QDateTime LastTime;     // written by the connection's own thread only
    QString Number;         // bound terminal's number; empty until bound (under the PeerList lock)
    QString TerminalId;     // bound terminal's ID text; empty until bound (under the PeerList lock)

    // Hand-over of a reply to the exchange that waits on this connection. The server thread
    // fills Frame and Received, then sets Ready, all under replyMutex and only while Waiting.
    // Every change of Ready or Waiting is signalled on replyChanged, so neither side polls.
    std::mutex replyMutex;
    std::condition_variable replyChanged;
    std::atomic<bool> Ready {false};
    std::atomic<bool> Waiting {false};
    TerminalFrame::FrameBuffer Frame {};
    int Received = 0;
    // Set by an exchange as it starts and when it gives up: the connection's thread then drops
    // whatever part of a frame it still holds, so the next reply is read from a clean start.
    std::atomic<bool> DiscardPartial {false};

    // Writes (the device-ID query, the GUI's requests) and the close go through ioMutex, so a
    // request never goes to a descriptor number that was closed and reused.
    bool send(const std::uint8_t* bytes, int count);
    void shutdown();   // wakes the connection's blocking read
    void closeSocket();
    int fd() const { return m_fd; }
    explicit TTerminalPeer(int fd) : m_fd(fd) {}

private:
    std::mutex ioMutex;
    int m_fd;
};
