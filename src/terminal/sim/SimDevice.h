#pragma once

#include "ScsiDevice.h"
#include "TerminalEmulator.h"

#include <QMap>

#include <functional>

// A simulated device behind the vendor block commands: it answers the probe with AA 55 and moves
// opaque blocks. Subclasses give the blocks their meaning (a terminal here, a desk scanner
// elsewhere).
class SimVendorDevice : public ScsiDevice
{
public:
    ScsiResult execute(const std::uint8_t* cdb, int cdbLength, ScsiDirection direction,
                       std::uint8_t* buffer, int length, int timeoutMs) override;

    // Every CDB that came, for tests of the command layout.
    QVector<QByteArray> cdbs;

protected:
    virtual bool answersProbe() { return true; }
    virtual bool onWriteBlock(const std::uint8_t* bytes, int length) = 0;
    virtual bool onReadBlock(std::uint8_t* buffer, int length) = 0;
};

// A terminal on USB: each written block is a request, the next read block gets its reply.
class SimTerminalDevice final : public SimVendorDevice
{
public:
    explicit SimTerminalDevice(TerminalEmulator& emulator) : m_emulator(emulator) {}

protected:
    bool onWriteBlock(const std::uint8_t* bytes, int length) override;
    bool onReadBlock(std::uint8_t* buffer, int length) override;

private:
    TerminalEmulator& m_emulator;
    QByteArray m_pending;
    bool m_failRead = false;
};

// An ordinary CD or DVD drive: the vendor probe gets no AA 55.
class SimPlainDrive final : public ScsiDevice
{
public:
    ScsiResult execute(const std::uint8_t*, int, ScsiDirection, std::uint8_t* buffer, int length, int) override;
};

// The drives of a simulated machine, in order. A drive without a factory refuses to open.
class SimDriveProvider final : public ScsiDriveProvider
{
public:
    using Factory = std::function<std::unique_ptr<ScsiDevice>()>;
    void addDrive(const QString& name, Factory factory);
    void addTerminal(const QString& name, TerminalEmulator& emulator);
    void addPlainDrive(const QString& name);
    void addLockedDrive(const QString& name); // cannot be opened

    QStringList drives() override { return m_order; }
    std::unique_ptr<ScsiDevice> open(const QString& drive) override;

    QStringList opened; // drive names in the order open() was asked for them

private:
    QStringList m_order;
    QMap<QString, Factory> m_factories;
};
