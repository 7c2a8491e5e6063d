/*
 * Plays the scanner's side of the packet protocol for tests. A written packet goes to the shared
 * scanner state, which picks an image from whatever lies on the glass and builds the whole answer
 * at once; the device queues it and hands it out block by block. Because the glass and counters
 * live in the scanner and the queue in the device, a test can change the finger between captures
 * on an open link.
 */
#include "SimDeskScanner.h"

#include "DeskScanner.h"
#include "Impression.h"
#include "MasterFinger.h"

#include <algorithm>
#include <cstring>

SimDeskScanner::SimDeskScanner() = default;
SimDeskScanner::~SimDeskScanner() = default;

void SimDeskScanner::placeFinger(std::uint64_t fingerSeed, std::uint64_t firstPress, bool still)
{
    m_glass = Glass::Finger;
    m_fingerSeed = fingerSeed;
    m_press = firstPress;
    m_still = still;
}

void SimDeskScanner::liftFinger()
{
    m_glass = Glass::Empty;
}

void SimDeskScanner::showImage(std::vector<std::uint8_t> pixels)
{
    // A short picture is padded with 0xFF and a long one cut, so the image always has the full
    // size.
    pixels.resize(DeskScanner::kImageSize, 0xFF);
    m_picture = std::move(pixels);
    m_glass = Glass::Picture;
}

const fpsynth::MasterFinger& SimDeskScanner::finger(std::uint64_t seed)
{
    // Growing a finger takes a moment; a test presses the same few many times.
    auto& slot = m_fingers[seed];
    // The map holds pointers, so a returned finger stays in place when others are added.
    if (!slot)
        slot = std::make_unique<fpsynth::MasterFinger>(fpsynth::MasterFinger::generate(seed));
    return *slot;
}

std::vector<std::uint8_t> SimDeskScanner::nextImage()
{
    switch (m_glass) {
    case Glass::Finger: {
        // When not held still, the current press is used before it advances: firstPress 5 gives
        // presses 5, 6, 7.
        const std::uint64_t press = m_still ? m_press : m_press++;
        return fpsynth::Impression::generate(finger(m_fingerSeed), press).pixels;
    }
    case Glass::Picture:
        return m_picture;
    case Glass::Empty:
        break;
    }
    // Each empty capture takes a new noise seed.
    return fpsynth::Impression::blank(m_noiseSeed++);
}

QByteArray SimDeskScanner::respond(const QByteArray& request)
{
    // Recorded before any check, so tests also see packets that are refused.
    packets.append(request);
    if (request.size() < DeskScanner::kPacketSize || std::uint8_t(request[0]) != 0xF6)
        return {};
    const auto command = std::uint8_t(request[2]);
    QByteArray reply(DeskScanner::kPacketSize, '\0');
    reply[0] = char(0xF6);
    reply[2] = char(command | 0x80);
    reply[7] = char(0xF6);
    if (command == DeskScanner::CmdEndCapture) {
        ++endCaptures;
        return reply;
    }
    if (command != DeskScanner::CmdCaptureImage)
        return {};

    ++captures;
    m_lastImage = nextImage();
    const int size = int(m_lastImage.size());
    // A test may announce a length that differs from the real image, for example to provoke
    // Capture::TooLarge.
    const int half = announcedHalf > 0 ? announcedHalf : size / 2;
    reply[3] = char(half >> 8);
    reply[4] = char(half & 0xFF);
    reply[5] = char(quality);
    // A lead byte, the picture last pixel first, two trailing bytes.
    QByteArray blocks(2 * half + 3, char(0x5A));
    // The second bound keeps the index at 1 or above, so the lead byte is not overwritten. If more
    // is announced than the picture holds, the filler bytes remain.
    for (int i = 0; i < size && i < 2 * half; ++i)
        blocks[2 * half - i] = char(m_lastImage[std::size_t(i)]);
    return reply + blocks;
}

bool SimScannerDevice::onWriteBlock(const std::uint8_t* bytes, int length)
{
    // Replaces whatever the previous answer left unread. An unknown packet is still accepted here;
    // it shows as a failing read because nothing is queued.
    m_pending = m_scanner.respond(QByteArray(reinterpret_cast<const char*>(bytes), length));
    return true;
}

bool SimScannerDevice::onReadBlock(std::uint8_t* buffer, int length)
{
    // -1 passes both tests and never fails. With 2, the reply and the first image block arrive and
    // the third read fails, which captureImage reports as NoImage.
    if (m_scanner.failReadsAfter == 0) {
        m_pending.clear();
        return false;
    }
    if (m_scanner.failReadsAfter > 0)
        --m_scanner.failReadsAfter;
    if (m_pending.isEmpty())
        return false;
    // A read longer than the queued data succeeds, with zeros after the last byte.
    std::memset(buffer, 0, std::size_t(length));
    const int n = std::min(length, int(m_pending.size()));
    std::memcpy(buffer, m_pending.constData(), std::size_t(n));
    m_pending.remove(0, n);
    return true;
}

void AddDeskScanner(SimDriveProvider& drives, const QString& name, SimDeskScanner& scanner)
{
    // The scanner is captured by reference, so it must outlive the drive and the devices opened on
    // it.
    drives.addDrive(name, [&scanner] { return std::make_unique<SimScannerDevice>(scanner); });
}
