/*
 * Two state machines that cut a byte stream into terminal frames. Both wait for a start byte,
 * collect the header, take the length from it and then fill the rest of the buffer, keeping
 * partial frames between calls.
 */
#include "FrameReaders.h"

#include <algorithm>
#include <cstring>

using namespace TerminalFrame;

LanReplyReader::Step LanReplyReader::feed(std::uint8_t byte)
{
    if (m_received == 0 && byte != StartByte)
        return Step::NeedMore;
    m_frame[static_cast<std::size_t>(m_received++)] = byte;
    if (m_received == ReplyHeaderSize) {
        m_size = ReplyFrameSize(m_frame.data());
        if (m_size > FrameBufferSize) {
            reset();
            return Step::TooLong;
        }
    }
    if (m_received < ReplyHeaderSize || m_received < m_size)
        return Step::NeedMore;

    if (onFrameComplete)
        onFrameComplete();
    const int size = m_size;
    // Cleared before the checks, so the next byte starts a new frame whatever the outcome; the
    // buffer itself stays intact for frame().
    m_received = 0;
    if (!FrameChecksumOk(m_frame.data(), size))
        return Step::BadChecksum;
    if (m_frame[5] == rspUnsolicited)
        return Step::NeedMore; // skipped: the reply follows
    m_size = size;
    return Step::Reply;
}

void PeerFrameAssembler::feed(const std::uint8_t* bytes, int count, const FrameHandler& handler)
{
    int i = 0;
    while (i < count) {
        if (m_received < ReplyHeaderSize) {
            const std::uint8_t b = bytes[i++];
            if (m_received == 0 && b != StartByte)
                continue;
            m_frame[static_cast<std::size_t>(m_received++)] = b;
            if (m_received == ReplyHeaderSize) {
                // The length is high byte first, plus two checksum bytes: 01 02 gives 256 + 2 + 2
                // = 260 bytes still to come.
                m_expected = m_frame[7] * 256 + m_frame[8] + 2;
                if (ReplyHeaderSize + m_expected > FrameBufferSize)
                    reset(); // cannot be held: look for the next start byte
            }
            continue;
        }
        const int want = ReplyHeaderSize + m_expected - m_received;
        const int take = std::min(want, count - i);
        std::memcpy(&m_frame[static_cast<std::size_t>(m_received)], bytes + i, static_cast<std::size_t>(take));
        m_received += take;
        i += take;
        if (m_received == ReplyHeaderSize + m_expected) {
            const int size = m_received;
            // Reset only clears the counters, so the handler still sees the whole frame, valid
            // until the next feed.
            reset();
            handler(m_frame.data(), size);
        }
    }
}
