/*
 * Plays USB drives without hardware: a provider opens devices by name, and a vendor device takes
 * its commands as CDBs. execute checks a command's length field and direction before it hands the
 * block to the subclass. For a terminal, a write passes the block to the emulator and parks the
 * reply in m_pending, where the following read fetches it, so a read needs a write before it.
 */
#include "SimDevice.h"

#include "XDisk.h"

#include <algorithm>
#include <cstring>

ScsiResult SimVendorDevice::execute(const std::uint8_t* cdb, int cdbLength, ScsiDirection direction,
                                    std::uint8_t* buffer, int length, int)
{
    cdbs.append(QByteArray(reinterpret_cast<const char*>(cdb), cdbLength));
    ScsiResult r;
    if (cdbLength < 10)
        return r;
    // Bytes 2 to 5 hold the block length, high byte first: 00 01 00 00 is 65536. It must equal the
    // length passed in.
    const std::uint32_t cdbLen = (std::uint32_t(cdb[2]) << 24) | (std::uint32_t(cdb[3]) << 16)
        | (std::uint32_t(cdb[4]) << 8) | cdb[5];
    if (cdbLen != std::uint32_t(length))
        return r;
    switch (cdb[0]) {
    case XDisk::OpProbe:
        if (direction != ScsiDirection::FromDevice || length < 2 || !answersProbe())
            return r;
        buffer[0] = 0xAA;
        buffer[1] = 0x55;
        r.ok = true;
        return r;
    case XDisk::OpWriteBlock:
        r.ok = direction == ScsiDirection::ToDevice && onWriteBlock(buffer, length);
        return r;
    case XDisk::OpReadBlock:
        r.ok = direction == ScsiDirection::FromDevice && onReadBlock(buffer, length);
        return r;
    default:
        return r;
    }
}

bool SimTerminalDevice::onWriteBlock(const std::uint8_t* bytes, int length)
{
    const auto response = m_emulator.respond(QByteArray(reinterpret_cast<const char*>(bytes), length));
    // A reply not yet fetched is dropped, so a read cannot get the answer to an earlier request.
    m_failRead = false;
    m_pending.clear();
    switch (response.action) {
    case TerminalEmulator::Response::FailWrite: return false;
    case TerminalEmulator::Response::Send:
    case TerminalEmulator::Response::Stall: // a truncated reply leaves the rest of the block zero
        m_pending = response.bytes;
        return true;
    default: // no answer: the read fails as a device time-out would
        m_failRead = true;
        return true;
    }
}

bool SimTerminalDevice::onReadBlock(std::uint8_t* buffer, int length)
{
    if (m_failRead || m_pending.isEmpty())
        return false;
    // The block is cleared first because the reply may be shorter; a longer one is cut at length.
    std::memset(buffer, 0, static_cast<std::size_t>(length));
    std::memcpy(buffer, m_pending.constData(), static_cast<std::size_t>(std::min<int>(length, int(m_pending.size()))));
    m_pending.clear();
    return true;
}

ScsiResult SimPlainDrive::execute(const std::uint8_t*, int, ScsiDirection, std::uint8_t*, int, int)
{
    // The transfer itself succeeds and only the status tells of the refusal; the buffer is left
    // alone.
    ScsiResult r;
    r.ok = true;
    r.status = 0x02; // check condition: unknown command
    return r;
}

void SimDriveProvider::addDrive(const QString& name, Factory factory)
{
    // The name is listed even without a factory; open() then finds none and returns null.
    m_order.append(name);
    if (factory)
        m_factories.insert(name, std::move(factory));
}

void SimDriveProvider::addTerminal(const QString& name, TerminalEmulator& emulator)
{
    // Each open makes a new device on the same emulator, which is held by reference and must
    // outlive those devices.
    addDrive(name, [&emulator] { return std::make_unique<SimTerminalDevice>(emulator); });
}

void SimDriveProvider::addPlainDrive(const QString& name)
{
    addDrive(name, [] { return std::make_unique<SimPlainDrive>(); });
}

void SimDriveProvider::addLockedDrive(const QString& name)
{
    addDrive(name, nullptr);
}

std::unique_ptr<ScsiDevice> SimDriveProvider::open(const QString& drive)
{
    opened.append(drive);
    auto it = m_factories.find(drive);
    return it == m_factories.end() ? nullptr : (*it)();
}
