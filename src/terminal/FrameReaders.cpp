#include "FrameReaders.h"

#include <algorithm>
#include <cstring>

using namespace TerminalFrame;

void ReplyScanner::consumeTaken()
{
    m_begin += m_taken;
    m_taken = 0;
    if (m_begin == m_end)
        m_begin = m_end = 0;
}

void ReplyScanner::reset()
{
    m_begin = m_end = m_taken = 0;
}

void ReplyScanner::push(const std::uint8_t* bytes, int count)
{
    consumeTaken();
    count = std::clamp(count, 0, space());
    if (m_end + count > FrameBufferSize) {
        std::memmove(m_bytes.data(), m_bytes.data() + m_begin, static_cast<std::size_t>(m_end - m_begin));
        m_end -= m_begin;
        m_begin = 0;
    }
    std::memcpy(m_bytes.data() + m_end, bytes, static_cast<std::size_t>(count));
    m_end += count;
}

bool ReplyScanner::skipToCompleteFrameInside()
{
    const std::uint8_t* base = m_bytes.data();
    for (int at = m_begin + 1; at + ReplyHeaderSize + 2 <= m_end; ++at) {
        const void* found = std::memchr(base + at, StartByte, static_cast<std::size_t>(m_end - at));
        if (!found)
            return false;
        at = int(static_cast<const std::uint8_t*>(found) - base);
        if (CheckedFrameSize(base + at, m_end - at) > 0) {
            m_dropped += 1;
            m_begin = at;
            return true;
        }
    }
    return false;
}

int ReplyScanner::next()
{
    consumeTaken();
    for (;;) {
        const void* start = std::memchr(m_bytes.data() + m_begin, StartByte, static_cast<std::size_t>(m_end - m_begin));
        if (!start) {
            m_begin = m_end = 0;
            return 0;
        }
        m_begin = int(static_cast<const std::uint8_t*>(start) - m_bytes.data());
        const int size = CheckedFrameSize(frame(), m_end - m_begin);
        if (size > 0) {
            m_taken = size;
            return size;
        }
        if (size == 0 && !skipToCompleteFrameInside())
            return 0; // the frame is still arriving
        if (size < 0) {
            ++m_begin; // not a frame: search again from the next start byte
            ++m_dropped;
        }
    }
}

void ReplyScanner::feed(const std::uint8_t* bytes, int count,
                        const std::function<void(const std::uint8_t* frame, int size)>& onFrame)
{
    while (count > 0) {
        const int n = std::min(count, space());
        push(bytes, n);
        bytes += n;
        count -= n;
        while (const int size = next())
            onFrame(frame(), size);
    }
}

LanReplyReader::Step LanReplyReader::feed(std::uint8_t byte)
{
    m_scanner.push(&byte, 1);
    while (const int size = m_scanner.next()) {
        if (onFrameComplete)
            onFrameComplete();
        if (m_scanner.frame()[5] == rspUnsolicited)
            continue; // skipped: the reply follows
        m_size = size;
        return Step::Reply;
    }
    return Step::NeedMore;
}
