#pragma once

#include "TerminalState.h"

#include <QByteArray>

#include <deque>
#include <functional>
#include <map>
#include <mutex>

// Faults an emulated terminal can inject into its next replies.
enum class SimFault {
    None,
    Garbage,       // noise bytes before the reply
    Unsolicited,   // an unasked 0xDF frame before the reply
    VoidFrame,     // an unasked 0xFF frame before the reply
    BadChecksum,
    WrongCode,
    NonZeroAck,
    OverLong,      // the header announces more data than any buffer holds
    Truncated,     // half the reply, then silence
    Stall,         // no reply at all
    Disconnect,    // the terminal drops the connection instead of answering
    WriteFail,     // USB: the write block fails at the device
    ReadFail,      // USB: the read block fails at the device
    StrayStart,    // one 0xA5 byte before the reply
    ShortLength,   // the length field says less than the frame that follows
    LongLength,    // the length field says more than the frame that follows (then silence)
    FewerRecords,  // a read-records reply loses its last 5 records, its count byte says so
    ZeroCount,     // a read-records reply's count byte says 0, the records follow
    EmptyData,     // the reply carries no data at all, its checksum right
    GarbledData,   // a byte of the data changed on the way, the checksum as it was sent
};

// The protocol side of an emulated terminal: turns request frames into reply bytes, using its
// state and the faults queued for it. Thread-safe.
class TerminalEmulator
{
public:
    struct Answer {
        std::uint8_t ack = 0;
        QByteArray data;
        std::uint8_t code = 0; // 0: command + 0x80
        SimFault fault = SimFault::None; // hits this reply in place of a queued fault
    };
    using Handler = std::function<Answer(TerminalState& state, const QByteArray& data)>;

    struct Response {
        enum Action { Send, Ignore, Stall, Disconnect, FailWrite, FailRead };
        Action action = Send;
        QByteArray bytes; // what goes back (Send, and the part sent before a Stall)
    };

    TerminalEmulator();
    explicit TerminalEmulator(const TerminalState& state);

    // Adds or replaces the handler of a command.
    void registerCommand(std::uint8_t command, Handler handler);

    // One request frame (complete, as it arrived).
    Response respond(const QByteArray& request);

    // Queues a fault for the next `times` replies; persistent faults hit every reply.
    void injectFault(SimFault fault, int times = 1);
    void setPersistentFault(SimFault fault);
    void clearFaults();

    TerminalState state() const;
    void updateState(const std::function<void(TerminalState&)>& change);
    std::uint32_t terminalId() const;

    // An unasked frame the terminal may send at any time.
    QByteArray unsolicitedFrame() const;

private:
    void registerBuiltIns();
    SimFault takeFault();

    mutable std::mutex m_mutex;
    TerminalState m_state;
    std::map<std::uint8_t, Handler> m_handlers;
    std::deque<SimFault> m_faults;
    SimFault m_persistent = SimFault::None;
};

// Collects request frames out of a byte stream as a terminal reads them: noise before the start
// byte is dropped, an impossible length starts the search again.
class RequestAssembler
{
public:
    // Calls onFrame for every complete request frame.
    void feed(const std::uint8_t* bytes, int count, const std::function<void(const QByteArray&)>& onFrame);

private:
    QByteArray m_frame;
};
