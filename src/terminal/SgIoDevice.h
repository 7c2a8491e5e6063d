#pragma once

#include "ScsiDevice.h"

// A drive reached through Linux SG_IO on its block node (/dev/srN). The user needs read and
// write access to the node (group "cdrom" on Debian).
class SgIoDevice final : public ScsiDevice
{
public:
    explicit SgIoDevice(int fd) : m_fd(fd) {}
    ~SgIoDevice() override;
    static std::unique_ptr<ScsiDevice> open(const QString& path);

    ScsiResult execute(const std::uint8_t* cdb, int cdbLength, ScsiDirection direction,
                       std::uint8_t* buffer, int length, int timeoutMs) override;

private:
    int m_fd;
};

// The CD-ROM-class drives listed under /sys/block (sr0, sr1, ... in number order).
class SgIoDriveProvider final : public ScsiDriveProvider
{
public:
    explicit SgIoDriveProvider(QString sysBlock = QStringLiteral("/sys/block"),
                               QString devDir = QStringLiteral("/dev"));
    QStringList drives() override;
    std::unique_ptr<ScsiDevice> open(const QString& drive) override;

private:
    QString m_sysBlock;
    QString m_devDir;
};
