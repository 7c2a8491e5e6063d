#pragma once

#include "MachineInfo.h"
#include "ScsiDevice.h"
#include "TerminalFrame.h"

#include <QString>

#include <functional>
#include <memory>

class Clock;
class CommLog;
class PeerServer;
struct TTerminalPeer;

// Time-outs and the port of the terminal links; the defaults are the program's.
struct TerminalLinkSettings {
    std::uint16_t lanPort = 5010;
    int connectTimeoutMs = 3000;   // LAN server mode: the PC connects
    int readTimeoutMs = 8000;      // LAN server mode: per byte of the reply
    int replyWaitMs = 8000;        // LAN client mode: wait for the server thread's hand-over
    int pumpSliceMs = 5;           // LAN client mode: the window runs its messages this often while it waits
    int usbTimeoutMs = 2000 * 1000;
};

// The link to the current terminal: one open link at a time, opened by its link mode, one
// request and one reply per exchange. Runs on the GUI thread; the pump keeps the window alive
// while it waits.
//
// The program keeps one CommLog and one TerminalLink for every page, and one PeerServer (started at
// first show, stopped at close) that the link is built around; the desk scanner opens the same link
// in USB mode and then talks to usbDevice() with the XDisk block commands.
class TerminalLink
{
public:
    using Pump = std::function<void()>;

    TerminalLink(CommLog& log, ScsiDriveProvider* drives, PeerServer* server,
                 TerminalLinkSettings settings = {});
    ~TerminalLink();
    TerminalLink(const TerminalLink&) = delete;
    TerminalLink& operator=(const TerminalLink&) = delete;

    TMachineInfo CurrentTerminal;

    void setPump(Pump pump) { m_pump = std::move(pump); }
    void setSettings(const TerminalLinkSettings& settings) { m_settings = settings; }
    const TerminalLinkSettings& settings() const { return m_settings; }
    CommLog& log() { return m_log; }

    bool OpenTerminal();
    void CloseTerminal();
    // One exchange. The reply buffer holds the frame; replyLength (if given) how many bytes of it
    // arrived.
    bool TerminalTransact(const std::uint8_t* request, int requestLength, TerminalFrame::FrameBuffer& reply,
                          int* replyLength = nullptr);

    // The opened USB device, shared with the desk scanner (nullptr while closed).
    ScsiDevice* usbDevice() const { return m_usb.get(); }
    bool isOpen() const { return m_open; }

private:
    bool TransactUsb(const std::uint8_t* request, int requestLength, TerminalFrame::FrameBuffer& reply, int& length);
    bool TransactLanServer(const std::uint8_t* request, int requestLength, TerminalFrame::FrameBuffer& reply, int& length);
    bool TransactLanClient(const std::uint8_t* request, int requestLength, TerminalFrame::FrameBuffer& reply, int& length);
    bool logRequest(const std::uint8_t* request, int length);
    void pump() const;

    CommLog& m_log;
    ScsiDriveProvider* m_drives;
    PeerServer* m_server;
    TerminalLinkSettings m_settings;
    Pump m_pump;

    bool m_open = false;
    int m_openMode = -1;
    std::unique_ptr<ScsiDevice> m_usb;        // UsbHandle
    int m_client = -1;                        // Client
    std::shared_ptr<TTerminalPeer> m_reply;   // ReplyPeer as this link holds it
};
