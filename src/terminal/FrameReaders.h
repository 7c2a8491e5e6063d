#pragma once

#include "TerminalFrame.h"

#include <functional>

// Finds the reply frames in the bytes a terminal sent, the same way on every link. A frame is
// taken only when it starts with 0xA5, the size its header gives fits a frame buffer and has
// arrived, and its checksum is right. Anything else is dropped and the search goes on from the
// next 0xA5 among the bytes already held, so noise or a stray start byte in front of a reply
// costs nothing. A header whose length runs past the frame that follows is given up as soon
// as a complete, checked frame starts inside it.
class ReplyScanner
{
public:
    // Room for more bytes; never 0 once next() has returned 0.
    int space() const { return TerminalFrame::FrameBufferSize - held(); }
    // Adds at most space() bytes.
    void push(const std::uint8_t* bytes, int count);
    // The size of the next checked frame, which then lies at frame() until the next call of
    // push() or next(); 0 when none is complete yet.
    int next();
    const std::uint8_t* frame() const { return m_bytes.data() + m_begin; }

    // Bytes held that may still begin a frame.
    int held() const { return m_end - m_begin - m_taken; }
    // Forgets every byte held (a partial frame of an exchange that is over).
    void reset();
    // Start bytes given up so far (bad frames and stray bytes).
    int dropped() const { return m_dropped; }

    // Feeds a chunk of any size and calls onFrame for every checked frame in it.
    void feed(const std::uint8_t* bytes, int count,
              const std::function<void(const std::uint8_t* frame, int size)>& onFrame);

private:
    void consumeTaken();
    bool skipToCompleteFrameInside();

    TerminalFrame::FrameBuffer m_bytes {};
    int m_begin = 0;
    int m_end = 0;
    int m_taken = 0; // size of the frame handed out by the last next()
    int m_dropped = 0;
};

// The reply of one exchange on the PC's TCP client, read byte by byte: unsolicited frames are
// skipped and reading goes on for the reply behind them.
class LanReplyReader
{
public:
    enum class Step { NeedMore, Reply };

    void reset() { m_scanner.reset(); m_size = 0; }
    // Takes one byte. Reply: frame() holds size() bytes of a checked reply.
    Step feed(std::uint8_t byte);

    const std::uint8_t* frame() const { return m_scanner.frame(); }
    int size() const { return m_size; }
    int dropped() const { return m_scanner.dropped(); }
    // Called for each checked frame before it is looked at (keeps the window alive).
    std::function<void()> onFrameComplete;

private:
    ReplyScanner m_scanner;
    int m_size = 0;
};
