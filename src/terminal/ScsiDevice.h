#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

enum class ScsiDirection { None, FromDevice, ToDevice };

struct ScsiResult {
    bool ok = false;          // the command reached the device and came back
    std::uint8_t status = 0;  // SCSI status byte
    int residual = 0;         // bytes asked for but not moved
    QByteArray sense;
};

// One opened SCSI device (a CD-ROM-class drive of a terminal or the desk scanner, or a simulated
// one in tests).
class ScsiDevice
{
public:
    virtual ~ScsiDevice() = default;
    virtual ScsiResult execute(const std::uint8_t* cdb, int cdbLength, ScsiDirection direction,
                               std::uint8_t* buffer, int length, int timeoutMs) = 0;
};

// The CD-ROM-class drives of the machine and how to open them.
class ScsiDriveProvider
{
public:
    virtual ~ScsiDriveProvider() = default;
    // Drive names in the system's order.
    virtual QStringList drives() = 0;
    // Nullptr when the drive cannot be opened (missing, no permission).
    virtual std::unique_ptr<ScsiDevice> open(const QString& drive) = 0;
};
