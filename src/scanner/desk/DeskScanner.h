#pragma once

#include "ScsiDevice.h"
#include "XDisk.h"

#include <array>
#include <cstdint>

// The desk fingerprint scanner on its CD-ROM-class drive: 8-byte command packets written and
// read as vendor blocks, and the image transfer that follows a capture.
class DeskScanner
{
public:
    static constexpr int kImageWidth = 200;
    static constexpr int kImageHeight = 260;
    static constexpr int kImageSize = kImageWidth * kImageHeight; // 52,000
    // The image buffer a capture fills; a scanner may announce no more than this.
    static constexpr int kImageBufferSize = 76800;
    static constexpr int kReplyAreaSize = 80000;
    static constexpr int kPacketSize = 8;
    // The quality used when the scanner gives none (a 0 in its reply).
    static constexpr std::uint16_t kDefaultQuality = 110;

    static constexpr std::uint8_t CmdCaptureImage = 0x24;
    static constexpr std::uint8_t CmdEndCapture = 0x09;

    using Packet = std::array<std::uint8_t, kPacketSize>;
    // F6 00 <command> 00 00 <argument> <command + argument> F6.
    static Packet packet(std::uint8_t command, std::uint8_t argument);

    explicit DeskScanner(ScsiDevice& device, int timeoutMs = XDisk::DefaultTimeoutMs);

    enum class Capture { Ok, NoReply, TooLarge, NoImage };

    // Takes one image into image (kImageBufferSize bytes, row by row). quality receives the
    // reply's quality as soon as the reply arrived (0 becomes kDefaultQuality). The image is
    // changed only when the whole transfer arrived.
    Capture captureImage(std::uint8_t* image, std::uint16_t& quality);
    // Ends an enrolment's capture; the reply is read and ignored.
    void finishCapture();

private:
    bool exchange(const Packet& request, std::uint8_t* reply);

    ScsiDevice& m_device;
    int m_timeoutMs;
};
