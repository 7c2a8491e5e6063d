/*
 * Drives the scanner by strict request and reply: a command packet is written, its 8-byte reply
 * read, and after a capture the image follows in two more block reads. These reads must keep this
 * order, since the device sends one continuous answer.
 */
#include "DeskScanner.h"

#include <vector>

DeskScanner::Packet DeskScanner::packet(std::uint8_t command, std::uint8_t argument)
{
    return {0xF6, 0x00, command, 0x00, 0x00, argument, static_cast<std::uint8_t>(command + argument), 0xF6};
}

DeskScanner::DeskScanner(ScsiDevice& device, int timeoutMs) : m_device(device), m_timeoutMs(timeoutMs) {}

bool DeskScanner::exchange(const Packet& request, std::uint8_t* reply)
{
    if (!XDisk::ScsiWriteBlock(m_device, kPacketSize, request.data(), m_timeoutMs))
        return false;
    return XDisk::ScsiReadBlock(m_device, kPacketSize, reply, m_timeoutMs);
}

DeskScanner::Capture DeskScanner::captureImage(std::uint8_t* image, std::uint16_t& quality)
{
    std::uint8_t reply[kPacketSize] = {};
    if (!exchange(packet(CmdCaptureImage, 1), reply))
        return Capture::NoReply;
    quality = reply[5] == 0 ? kDefaultQuality : reply[5];

    // L is half the image; the blocks of L + 1 and L + 2 bytes carry a lead byte, the image
    // last pixel first, and two trailing bytes.
    const int half = (int(reply[3]) << 8) | reply[4];
    const int size = 2 * half;
    // The length comes from the device, so it is checked before anything is allocated or copied
    // into the caller's buffer.
    if (size > kImageBufferSize || size + 11 > kReplyAreaSize)
        return Capture::TooLarge;
    std::vector<std::uint8_t> received(static_cast<std::size_t>(size + 3));
    if (!XDisk::ScsiReadBlock(m_device, half + 1, received.data(), m_timeoutMs)
        || !XDisk::ScsiReadBlock(m_device, half + 2, received.data() + half + 1, m_timeoutMs))
        return Capture::NoImage;
    // With half = 26,000 the blocks hold 52,003 bytes: image[0] comes from received[52000] and
    // image[51999] from received[1], leaving out the lead byte and the last two.
    for (int i = 0; i < size; ++i)
        image[i] = received[static_cast<std::size_t>(size - i)];
    return Capture::Ok;
}

void DeskScanner::finishCapture()
{
    std::uint8_t reply[kPacketSize] = {};
    exchange(packet(CmdEndCapture, 0), reply);
}
