#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// Request and reply frames of the terminal protocol.
//  request: A5, ID (4, big-endian), command, length n (2, big-endian), data, CRC (low first)
//  reply:   A5, ID (4), command + 0x80, acknowledgement, length n (2), data, CRC (low first)
namespace TerminalFrame {

constexpr int FrameBufferSize = 600;
constexpr std::uint8_t StartByte = 0xA5;
constexpr int RequestHeaderSize = 8;
constexpr int ReplyHeaderSize = 9;
constexpr int MaxRequestData = FrameBufferSize - RequestHeaderSize - 2; // 590
constexpr int MaxReplyData = FrameBufferSize - ReplyHeaderSize - 2;     // 589

using FrameBuffer = std::array<std::uint8_t, FrameBufferSize>;

// Command codes; the reply code is always the command + 0x80.
enum Command : std::uint8_t {
    cmdGetSerialNumber = 0x24,
    cmdGetDeviceInfo = 0x30,
    cmdQueryDeviceId = 0x38,
    cmdSetTime = 0x39,
    cmdGetNetConfig = 0x3A,
    cmdSetNetConfig = 0x3B,
    cmdGetCounts = 0x3C,
    cmdReadRecords = 0x40,
    cmdDownloadTemplate = 0x44,
    cmdUploadTemplate = 0x45,
    cmdGetModel = 0x48,
    cmdDeleteUser = 0x4C,
    cmdClearRecords = 0x4E,
    cmdInitialize = 0x4F,
    cmdReadUsers = 0x72,
    cmdWriteUsers = 0x73,
};

// Codes of frames a terminal sends unasked; they are never replies.
constexpr std::uint8_t rspDeviceId = 0xB8;
constexpr std::uint8_t rspUnsolicited = 0xDF;
constexpr std::uint8_t rspVoid = 0xFF;

// Builds a request into buffer; returns its length (data + 10), or 0 when the data do not fit.
int BuildRequest(FrameBuffer& buffer, std::uint64_t terminalId, std::uint8_t command,
                 const std::uint8_t* data, int dataLength);
// The same as bytes.
QByteArray BuildRequest(std::uint64_t terminalId, std::uint8_t command, const QByteArray& data = {});
// Builds a reply frame (the terminal's side; used by the emulator and tests).
QByteArray BuildReply(std::uint32_t terminalId, std::uint8_t code, std::uint8_t ack, const QByteArray& data = {});

// The fixed device-ID query: A5 00 00 00 00 38 00 00 93 D6.
QByteArray DeviceIdQuery();

// Size of a reply frame from its header (bytes 7 and 8 + 11); needs at least 9 bytes.
int ReplyFrameSize(const std::uint8_t* header);
// Size of a request frame from its header (bytes 6 and 7 + 10); needs at least 8 bytes.
int RequestFrameSize(const std::uint8_t* header);

// True when the last two bytes of the size-byte frame hold the CRC of the bytes before them.
bool FrameChecksumOk(const std::uint8_t* frame, int size);

// The checks every reply passes before anyone reads it, over the `available` bytes that
// arrived from its start: the start byte, a size that fits a frame buffer and has arrived, and
// the checksum. The frame's size when all hold; 0 when the frame may still be arriving (fewer
// than its header or its size); -1 when it is not a frame.
int CheckedFrameSize(const std::uint8_t* bytes, int available);

// A reply as the command routines read it. Checked against the bytes that really arrived.
struct Reply {
    std::uint32_t terminalId = 0;
    std::uint8_t code = 0;
    std::uint8_t ack = 0;
    QByteArray data;
};

// Splits a received reply of `received` bytes; false unless its start passes CheckedFrameSize.
bool ParseReply(const std::uint8_t* frame, int received, Reply& reply);

} // namespace TerminalFrame
