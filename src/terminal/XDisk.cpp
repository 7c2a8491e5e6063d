/*
 * Finds a CD-ROM-class drive that answers the vendor probe and moves opaque blocks to and from it.
 * Opening tries the drives in the provider's order and hands the caller ownership of the first
 * that passes. Block reads and writes share one command layout and differ in opcode and transfer
 * direction.
 */
#include "XDisk.h"

namespace XDisk {

void BuildCdb(std::uint8_t cdb[10], std::uint8_t opcode, std::uint32_t length)
{
    cdb[0] = opcode;
    cdb[1] = 0;
    // The length goes out high byte first: 512 (0x00000200) becomes 00 00 02 00 in bytes 2 to 5.
    cdb[2] = static_cast<std::uint8_t>(length >> 24);
    cdb[3] = static_cast<std::uint8_t>(length >> 16);
    cdb[4] = static_cast<std::uint8_t>(length >> 8);
    cdb[5] = static_cast<std::uint8_t>(length);
    cdb[6] = 0;
    cdb[7] = 2;
    cdb[8] = 0;
    cdb[9] = 0;
}

bool FindCdromDrives(ScsiDriveProvider& provider, QStringList& list)
{
    const QStringList found = provider.drives();
    list += found;
    return !found.isEmpty();
}

std::unique_ptr<ScsiDevice> OpenUsbDevice(ScsiDriveProvider& provider, const QString& drive, int timeoutMs)
{
    std::unique_ptr<ScsiDevice> device = provider.open(drive);
    // A drive that opened but fails the probe is released on this return, as the unique_ptr goes
    // out of scope.
    if (!device || !ProbeUsbDevice(*device, timeoutMs))
        return nullptr;
    return device;
}

std::unique_ptr<ScsiDevice> OpenFirstUsbDevice(ScsiDriveProvider& provider, int timeoutMs)
{
    QStringList drives;
    if (!FindCdromDrives(provider, drives))
        return nullptr;
    for (const QString& drive : drives) {
        if (auto device = OpenUsbDevice(provider, drive, timeoutMs))
            return device;
    }
    return nullptr;
}

bool ProbeUsbDevice(ScsiDevice& device, int timeoutMs)
{
    std::uint8_t cdb[10];
    BuildCdb(cdb, OpProbe, 2);
    // The call's result is not looked at, so the answer starts cleared and cannot match by
    // leftover stack contents.
    std::uint8_t answer[2] = {0, 0};
    device.execute(cdb, 10, ScsiDirection::FromDevice, answer, 2, timeoutMs);
    return answer[0] == 0xAA && answer[1] == 0x55;
}

bool ScsiWriteBlock(ScsiDevice& device, int length, const std::uint8_t* buffer, int timeoutMs)
{
    std::uint8_t cdb[10];
    BuildCdb(cdb, OpWriteBlock, static_cast<std::uint32_t>(length));
    // The device only reads from the buffer on a data-out command.
    return device.execute(cdb, 10, ScsiDirection::ToDevice, const_cast<std::uint8_t*>(buffer), length, timeoutMs).ok;
}

bool ScsiReadBlock(ScsiDevice& device, int length, std::uint8_t* buffer, int timeoutMs)
{
    std::uint8_t cdb[10];
    BuildCdb(cdb, OpReadBlock, static_cast<std::uint32_t>(length));
    return device.execute(cdb, 10, ScsiDirection::FromDevice, buffer, length, timeoutMs).ok;
}

} // namespace XDisk
