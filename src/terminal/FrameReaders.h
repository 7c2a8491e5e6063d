#pragma once

#include "TerminalFrame.h"

#include <functional>

// Reads one reply byte by byte as the PC's TCP client receives it: noise before a start byte is
// dropped, frames announcing more than the buffer fail, a bad checksum fails, unsolicited frames
// are skipped and reading goes on.
class LanReplyReader
{
public:
    enum class Step { NeedMore, Reply, TooLong, BadChecksum };

    void reset() { m_received = 0; m_size = 0; }
    // Takes one byte. Reply: frame() holds size() bytes of a checked reply.
    Step feed(std::uint8_t byte);

    const std::uint8_t* frame() const { return m_frame.data(); }
    int size() const { return m_size; }
    // Called when a frame is complete, before it is checked (keeps the window alive).
    std::function<void()> onFrameComplete;

private:
    TerminalFrame::FrameBuffer m_frame {};
    int m_received = 0;
    int m_size = 0;
};

// Assembles frames out of the byte stream of one terminal connection to the PC's server: bytes
// before a start byte are dropped, a 9-byte header gives the length, and a header that announces
// more than the frame buffer holds is dropped so reading resumes at the next start byte. The
// checksum is not examined on this link.
class PeerFrameAssembler
{
public:
    using FrameHandler = std::function<void(const std::uint8_t* frame, int size)>;

    void feed(const std::uint8_t* bytes, int count, const FrameHandler& handler);
    int received() const { return m_received; }
    void reset() { m_received = 0; m_expected = 0; }

private:
    TerminalFrame::FrameBuffer m_frame {};
    int m_received = 0;
    int m_expected = 0; // bytes of data and checksum after the header
};
