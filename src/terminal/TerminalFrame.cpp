/*
 * Builds and checks the terminal protocol's frames in memory, without any input or output. Both
 * builders write the header, copy the data and let putCrc seal the frame last, because the
 * checksum covers everything before it. On the receiving side ParseReply takes a frame apart only
 * after CheckedFrameSize has accepted it.
 */
#include "TerminalFrame.h"

#include "Crc16.h"

#include <cstring>

namespace TerminalFrame {

namespace {

// `covered` is both the number of bytes summed and the index of the CRC's low byte: a request
// without data covers 8 bytes and gets its CRC in bytes 8 and 9. The caller must leave room for
// those two.
void putCrc(std::uint8_t* frame, int covered)
{
    const std::uint16_t crc = CalcCrc16(frame, static_cast<std::size_t>(covered));
    frame[covered] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[covered + 1] = static_cast<std::uint8_t>(crc >> 8);
}

void putId(std::uint8_t* at, std::uint32_t id)
{
    at[0] = static_cast<std::uint8_t>(id >> 24);
    at[1] = static_cast<std::uint8_t>(id >> 16);
    at[2] = static_cast<std::uint8_t>(id >> 8);
    at[3] = static_cast<std::uint8_t>(id);
}

} // namespace

int BuildRequest(FrameBuffer& buffer, std::uint64_t terminalId, std::uint8_t command,
                 const std::uint8_t* data, int dataLength)
{
    if (dataLength < 0 || dataLength > MaxRequestData)
        return 0;
    buffer[0] = StartByte;
    putId(&buffer[1], static_cast<std::uint32_t>(terminalId)); // the low 32 bits travel
    buffer[5] = command;
    buffer[6] = static_cast<std::uint8_t>(dataLength >> 8);
    buffer[7] = static_cast<std::uint8_t>(dataLength);
    if (dataLength > 0)
        std::memcpy(&buffer[8], data, static_cast<std::size_t>(dataLength));
    putCrc(buffer.data(), dataLength + RequestHeaderSize);
    return dataLength + RequestHeaderSize + 2;
}

QByteArray BuildRequest(std::uint64_t terminalId, std::uint8_t command, const QByteArray& data)
{
    FrameBuffer buffer {};
    // Data that do not fit give length 0 and so an empty array.
    const int length = BuildRequest(buffer, terminalId, command,
                                    reinterpret_cast<const std::uint8_t*>(data.constData()), int(data.size()));
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), length);
}

QByteArray BuildReply(std::uint32_t terminalId, std::uint8_t code, std::uint8_t ack, const QByteArray& data)
{
    QByteArray frame(ReplyHeaderSize + data.size() + 2, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(frame.data());
    p[0] = StartByte;
    putId(p + 1, terminalId);
    p[5] = code;
    p[6] = ack;
    p[7] = static_cast<std::uint8_t>((data.size() >> 8) & 0xFF);
    p[8] = static_cast<std::uint8_t>(data.size() & 0xFF);
    if (!data.isEmpty())
        std::memcpy(p + ReplyHeaderSize, data.constData(), static_cast<std::size_t>(data.size()));
    putCrc(p, int(ReplyHeaderSize + data.size()));
    return frame;
}

QByteArray DeviceIdQuery()
{
    return BuildRequest(0, cmdQueryDeviceId);
}

int ReplyFrameSize(const std::uint8_t* header)
{
    // Length bytes 01 02 give 256 + 2 + 11 = 269. Nothing is limited here; CheckedFrameSize
    // compares the result with the buffer size.
    return header[7] * 256 + header[8] + ReplyHeaderSize + 2;
}

int RequestFrameSize(const std::uint8_t* header)
{
    return header[6] * 256 + header[7] + RequestHeaderSize + 2;
}

bool FrameChecksumOk(const std::uint8_t* frame, int size)
{
    if (size < 2)
        return false;
    const std::uint16_t crc = CalcCrc16(frame, static_cast<std::size_t>(size - 2));
    return frame[size - 2] == (crc & 0xFF) && frame[size - 1] == (crc >> 8);
}

int CheckedFrameSize(const std::uint8_t* bytes, int available)
{
    if (available < 1)
        return 0;
    if (bytes[0] != StartByte)
        return -1;
    // The length field is complete only with the whole header, so the size is not read before
    // that.
    if (available < ReplyHeaderSize)
        return 0;
    const int size = ReplyFrameSize(bytes);
    // Length 02 4D (589) gives exactly 600 and passes; 02 4E is refused at once instead of waiting
    // for bytes that could not fit.
    if (size > FrameBufferSize)
        return -1;
    if (size > available)
        return 0;
    // The checksum is tested once the whole frame is there, so a mismatch is final and gives -1,
    // not 0.
    return FrameChecksumOk(bytes, size) ? size : -1;
}

bool ParseReply(const std::uint8_t* frame, int received, Reply& reply)
{
    if (received > FrameBufferSize)
        return false;
    const int size = CheckedFrameSize(frame, received);
    // An incomplete frame (0) fails just like a bad one (-1), and reply is left untouched in both
    // cases.
    if (size <= 0)
        return false;
    reply.terminalId = (std::uint32_t(frame[1]) << 24) | (std::uint32_t(frame[2]) << 16)
        | (std::uint32_t(frame[3]) << 8) | frame[4];
    reply.code = frame[5];
    reply.ack = frame[6];
    // Bytes received beyond the frame's own size are ignored.
    reply.data = QByteArray(reinterpret_cast<const char*>(frame + ReplyHeaderSize), size - ReplyHeaderSize - 2);
    return true;
}

} // namespace TerminalFrame
