#pragma once

#include "SimDevice.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace fpsynth {
struct MasterFinger;
}

// The glass of a simulated desk scanner: what lies on it and how it answers. Devices opened on
// it (one per opened link) share this state, so a test changes the finger while a capture runs.
class SimDeskScanner
{
public:
    SimDeskScanner();
    ~SimDeskScanner();

    // A generated finger on the glass. Each capture is a new press of it (press seeds counting
    // up from firstPress) unless held still, when every capture repeats the same press.
    void placeFinger(std::uint64_t fingerSeed, std::uint64_t firstPress = 0, bool still = true);
    // Nothing on the glass: background and noise.
    void liftFinger();
    // A fixed picture (kImageSize bytes).
    void showImage(std::vector<std::uint8_t> pixels);

    // The quality byte of the capture reply (0: none given).
    std::uint8_t quality = 90;
    // Half the image length the reply announces; 0 gives the real one.
    int announcedHalf = 0;
    // Block reads that still succeed before every read fails as a device time-out (-1: never).
    int failReadsAfter = -1;

    // The image the last capture sent, row by row.
    const std::vector<std::uint8_t>& lastImage() const { return m_lastImage; }
    int captures = 0;
    int endCaptures = 0;
    QVector<QByteArray> packets; // every request packet that came

    // The next image for a capture.
    std::vector<std::uint8_t> nextImage();
    // What the device sends after a packet; empty for a packet it does not know.
    QByteArray respond(const QByteArray& request);

private:
    const fpsynth::MasterFinger& finger(std::uint64_t seed);

    enum class Glass { Empty, Finger, Picture } m_glass = Glass::Empty;
    std::uint64_t m_fingerSeed = 0;
    std::uint64_t m_press = 0;
    bool m_still = true;
    std::uint64_t m_noiseSeed = 1;
    std::vector<std::uint8_t> m_picture;
    std::vector<std::uint8_t> m_lastImage;
    std::map<std::uint64_t, std::unique_ptr<fpsynth::MasterFinger>> m_fingers;
};

// The scanner's drive: each written packet queues its reply and image bytes; block reads take
// them in order.
class SimScannerDevice final : public SimVendorDevice
{
public:
    explicit SimScannerDevice(SimDeskScanner& scanner) : m_scanner(scanner) {}

protected:
    bool onWriteBlock(const std::uint8_t* bytes, int length) override;
    bool onReadBlock(std::uint8_t* buffer, int length) override;

private:
    SimDeskScanner& m_scanner;
    QByteArray m_pending;
};

// Adds the scanner as a drive of a simulated machine.
void AddDeskScanner(SimDriveProvider& drives, const QString& name, SimDeskScanner& scanner);
