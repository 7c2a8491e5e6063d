/*
 * Sends SCSI commands to a Linux block node through the SG_IO ioctl and lists the drives that
 * offer one. The provider finds names under the sysfs directory and opens the matching node, and
 * the resulting device owns the descriptor until it is destroyed.
 */
#include "SgIoDevice.h"

#include <QDir>

#include <algorithm>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

SgIoDevice::~SgIoDevice()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<ScsiDevice> SgIoDevice::open(const QString& path)
{
    // O_NONBLOCK lets a CD-ROM node open even when no medium is loaded.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<SgIoDevice>(fd);
}

ScsiResult SgIoDevice::execute(const std::uint8_t* cdb, int cdbLength, ScsiDirection direction,
                               std::uint8_t* buffer, int length, int timeoutMs)
{
    ScsiResult result;
    std::uint8_t sense[32] {};
    // At most 16 command bytes are passed on; a longer command is cut to that length. The copy
    // also gives the header the writable pointer it expects.
    std::uint8_t cdbCopy[16] {};
    std::copy(cdb, cdb + std::min(cdbLength, 16), cdbCopy);

    sg_io_hdr_t io {};
    io.interface_id = 'S';
    io.cmd_len = static_cast<unsigned char>(std::min(cdbLength, 16));
    io.cmdp = cdbCopy;
    io.dxfer_direction = direction == ScsiDirection::FromDevice ? SG_DXFER_FROM_DEV
        : direction == ScsiDirection::ToDevice                  ? SG_DXFER_TO_DEV
                                                                : SG_DXFER_NONE;
    io.dxfer_len = static_cast<unsigned>(length);
    io.dxferp = buffer;
    io.mx_sb_len = sizeof sense;
    io.sbp = sense;
    io.timeout = static_cast<unsigned>(timeoutMs);

    // The default result has ok false, so a refused ioctl reports failure without further detail.
    if (::ioctl(m_fd, SG_IO, &io) < 0)
        return result;
    // The SCSI status byte is the caller's business; only a transport failure or a time-out
    // fails the call (driver status 8 merely says sense data came back).
    const int driver = io.driver_status & 0x0F;
    result.ok = io.host_status == 0 && (driver == 0 || driver == 8);
    // A check condition can thus arrive with ok true, a nonzero status and sense data; callers
    // must look at both ok and status.
    result.status = io.status;
    result.residual = io.resid;
    if (io.sb_len_wr > 0)
        result.sense = QByteArray(reinterpret_cast<const char*>(sense), io.sb_len_wr);
    return result;
}

SgIoDriveProvider::SgIoDriveProvider(QString sysBlock, QString devDir)
    : m_sysBlock(std::move(sysBlock)), m_devDir(std::move(devDir))
{
}

QStringList SgIoDriveProvider::drives()
{
    QStringList names = QDir(m_sysBlock).entryList({QStringLiteral("sr*")}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    // Sorts by the number after "sr", since text order would put sr10 before sr2.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.mid(2).toInt() < b.mid(2).toInt();
    });
    return names;
}

std::unique_ptr<ScsiDevice> SgIoDriveProvider::open(const QString& drive)
{
    return SgIoDevice::open(m_devDir + QLatin1Char('/') + drive);
}
