#include "TerminalEmulator.h"

#include "Crc16.h"
#include "TerminalFrame.h"

using namespace TerminalFrame;

namespace {

// Makes the checksum fit a frame that was altered on purpose, so that the altered field is the one
// thing wrong with it. The sum covers all but the last two bytes and is stored low byte first:
// 0x1234 ends the frame as 34 12. The frame must hold at least those two bytes.
void restampCrc(QByteArray& frame)
{
    auto* p = reinterpret_cast<std::uint8_t*>(frame.data());
    const int n = int(frame.size());
    const std::uint16_t crc = CalcCrc16(p, static_cast<std::size_t>(n - 2));
    p[n - 2] = static_cast<std::uint8_t>(crc & 0xFF);
    p[n - 1] = static_cast<std::uint8_t>(crc >> 8);
}

// High byte first; bits above 24 are lost. 70000 (0x011170) becomes 01 11 70.
QByteArray threeBytes(std::uint32_t v)
{
    QByteArray b(3, '\0');
    b[0] = char((v >> 16) & 0xFF);
    b[1] = char((v >> 8) & 0xFF);
    b[2] = char(v & 0xFF);
    return b;
}

} // namespace

TerminalEmulator::TerminalEmulator()
{
    registerBuiltIns();
}

TerminalEmulator::TerminalEmulator(const TerminalState& state) : m_state(state)
{
    registerBuiltIns();
}

// Takes no lock because it runs from the constructors, before another thread can reach the object.
// A handler refuses a request by answering ack 1 without data.
void TerminalEmulator::registerBuiltIns()
{
    m_handlers[cmdQueryDeviceId] = [](TerminalState&, const QByteArray&) { return Answer {}; };
    m_handlers[cmdGetModel] = [](TerminalState& s, const QByteArray&) { return Answer {0, s.model.left(8)}; };
    m_handlers[cmdGetSerialNumber] = [](TerminalState& s, const QByteArray&) { return Answer {0, s.serial.left(16)}; };
    m_handlers[cmdGetDeviceInfo] = [](TerminalState& s, const QByteArray&) {
        // Pads with zero bytes or cuts, so the answer is 16 bytes long whatever text the state
        // holds.
        return Answer {0, s.deviceInfo.leftJustified(16, '\0', true)};
    };
    m_handlers[cmdSetTime] = [](TerminalState& s, const QByteArray& d) {
        if (d.size() != 6)
            return Answer {1, {}};
        // The cast matters where char is signed: a byte above 127 would otherwise turn negative.
        const auto b = [&](int i) { return int(std::uint8_t(d[i])); };
        // The year byte counts from 2000: 24 3 5 8 30 0 sets 2024-03-05 08:30:00 UTC.
        s.clock = QDateTime(QDate(2000 + b(0), b(1), b(2)), QTime(b(3), b(4), b(5)), Qt::UTC);
        return Answer {};
    };
    m_handlers[cmdGetNetConfig] = [](TerminalState& s, const QByteArray&) { return Answer {0, s.netConfigWire}; };
    m_handlers[cmdSetNetConfig] = [](TerminalState& s, const QByteArray& d) {
        if (d.size() != 27)
            return Answer {1, {}};
        s.netConfigWire = d;
        return Answer {};
    };
    // The last three data bytes are not read here, and a first byte other than 0 or 2 is
    // acknowledged with nothing changed. InstallRecordCommands puts a handler in its place that
    // does use them.
    m_handlers[cmdClearRecords] = [](TerminalState& s, const QByteArray& d) {
        if (d.size() != 4)
            return Answer {1, {}};
        if (d.at(0) == 0) { // every record
            s.records.clear();
            s.counts[4] = s.counts[5] = 0;
        } else if (d.at(0) == 2) { // the new-record marks
            s.counts[5] = 0;
        }
        return Answer {};
    };
    // Terminal ID, texts, clock, network settings and the request log survive this.
    m_handlers[cmdInitialize] = [](TerminalState& s, const QByteArray&) {
        s.users.clear();
        s.templates.clear();
        s.records.clear();
        s.counts.fill(0);
        return Answer {};
    };
    m_handlers[cmdDeleteUser] = [](TerminalState& s, const QByteArray& d) {
        if (d.size() != 6)
            return Answer {1, {}};
        // The first five bytes are the key that users are compared by; the sixth only has to be
        // present.
        const QByteArray id = d.left(5);
        const auto before = s.users.size();
        s.users.removeIf([&](const QByteArray& user) { return user.left(5) == id; });
        if (s.users.size() == before)
            return Answer {1, {}}; // unknown user
        s.counts[0] = std::uint32_t(s.users.size());
        return Answer {};
    };
    m_handlers[cmdGetCounts] = [](TerminalState& s, const QByteArray&) {
        QByteArray data;
        // Six counters of three bytes each give 18 data bytes, in array order.
        for (std::uint32_t c : s.counts)
            data += threeBytes(c);
        return Answer {0, data};
    };
}

void TerminalEmulator::registerCommand(std::uint8_t command, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handlers[command] = std::move(handler);
}

void TerminalEmulator::injectFault(SimFault fault, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < times; ++i)
        m_faults.push_back(fault);
}

void TerminalEmulator::setPersistentFault(SimFault fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_persistent = fault;
}

void TerminalEmulator::clearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
    m_persistent = SimFault::None;
}

// Expects the caller to hold m_mutex; locking here would deadlock respond. Queued faults go before
// the persistent one: two queued Stalls over a persistent Garbage give Stall, Stall, Garbage. A
// queued None therefore shields one reply from the persistent fault.
SimFault TerminalEmulator::takeFault()
{
    if (!m_faults.empty()) {
        const SimFault f = m_faults.front();
        m_faults.pop_front();
        return f;
    }
    return m_persistent;
}

TerminalState TerminalEmulator::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

// The callback runs with the mutex held, so it must work on its argument and not call state() or
// another locking method of this emulator. The same holds for command handlers.
void TerminalEmulator::updateState(const std::function<void(TerminalState&)>& change)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    change(m_state);
}

std::uint32_t TerminalEmulator::terminalId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state.terminalId;
}

// Locks through terminalId(), which is why respond, already holding the mutex, builds the same
// frame itself.
QByteArray TerminalEmulator::unsolicitedFrame() const
{
    return BuildReply(terminalId(), rspUnsolicited, 0, QByteArray("\x01\x02", 2));
}

TerminalEmulator::Response TerminalEmulator::respond(const QByteArray& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto* p = reinterpret_cast<const std::uint8_t*>(request.constData());
    const int n = int(request.size());
    if (n < RequestHeaderSize + 2 || p[0] != StartByte || RequestFrameSize(p) != n || !FrameChecksumOk(p, n))
        return {Response::Ignore, {}}; // a broken request gets no answer
    m_state.requests.append(request);

    const std::uint8_t command = p[5];
    const QByteArray data = request.mid(RequestHeaderSize, n - RequestHeaderSize - 2);
    QByteArray reply;
    SimFault fault = SimFault::None;
    auto it = m_handlers.find(command);
    if (it == m_handlers.end()) {
        reply = BuildReply(m_state.terminalId, rspVoid, 0);
    } else {
        const Answer a = it->second(m_state, data);
        const std::uint8_t code = a.code ? a.code : static_cast<std::uint8_t>(command + 0x80);
        reply = BuildReply(m_state.terminalId, code, a.ack, a.data);
        fault = a.fault;
    }

    Response r;
    switch (fault != SimFault::None ? fault : takeFault()) {
    case SimFault::None: break;
    case SimFault::Garbage: reply.prepend(QByteArray::fromHex("0102035A00FE")); break;
    case SimFault::Unsolicited:
        reply.prepend(BuildReply(m_state.terminalId, rspUnsolicited, 0, QByteArray("\x01\x02", 2)));
        break;
    case SimFault::VoidFrame: reply.prepend(BuildReply(m_state.terminalId, rspVoid, 0)); break;
    case SimFault::BadChecksum: reply[reply.size() - 1] = char(reply.at(reply.size() - 1) ^ 0x5A); break;
    case SimFault::WrongCode:
        reply[5] = char(reply.at(5) + 1);
        restampCrc(reply);
        break;
    case SimFault::NonZeroAck:
        reply[6] = 1;
        restampCrc(reply);
        break;
    case SimFault::OverLong:
        reply[7] = char(0x02); // 600 data bytes announced
        reply[8] = char(0x58);
        break;
    case SimFault::Truncated:
        r.action = Response::Stall;
        reply.truncate(qMax(1, int(reply.size()) / 2));
        break;
    case SimFault::StrayStart: reply.prepend(char(StartByte)); break;
    case SimFault::ShortLength: {
        const int shorter = qMax(1, (int(reply.size()) - ReplyHeaderSize - 2) / 2);
        const int length = qMax(0, int(reply.size()) - ReplyHeaderSize - 2 - shorter);
        reply[7] = char(length >> 8);
        reply[8] = char(length & 0xFF);
        break;
    }
    case SimFault::LongLength: {
        const int length = int(reply.size()) - ReplyHeaderSize - 2 + 100;
        reply[7] = char(length >> 8);
        reply[8] = char(length & 0xFF);
        r.action = Response::Stall;
        break;
    }
    case SimFault::FewerRecords:
        if (command == cmdReadRecords && reply.size() > ReplyHeaderSize + 2) {
            const int records = std::uint8_t(reply.at(ReplyHeaderSize));
            const int kept = qMax(0, records - 5);
            const QByteArray data = reply.mid(ReplyHeaderSize, 1 + kept * 14);
            QByteArray cut = BuildReply(m_state.terminalId, std::uint8_t(reply.at(5)), std::uint8_t(reply.at(6)), data);
            cut[ReplyHeaderSize] = char(kept);
            restampCrc(cut);
            reply = cut;
        }
        break;
    case SimFault::ZeroCount:
        if (command == cmdReadRecords && reply.size() > ReplyHeaderSize + 2) {
            reply[ReplyHeaderSize] = 0;
            restampCrc(reply);
        }
        break;
    case SimFault::GarbledData:
        if (reply.size() > ReplyHeaderSize + 2)
            reply[ReplyHeaderSize + (reply.size() - ReplyHeaderSize - 2) / 2] ^= char(0x5A);
        break;
    case SimFault::EmptyData:
        reply = BuildReply(m_state.terminalId, std::uint8_t(reply.at(5)), std::uint8_t(reply.at(6)));
        break;
    case SimFault::Stall: return {Response::Stall, {}};
    case SimFault::Disconnect: return {Response::Disconnect, {}};
    case SimFault::WriteFail: return {Response::FailWrite, {}};
    case SimFault::ReadFail: return {Response::FailRead, {}};
    }
    r.bytes = reply;
    return r;
}

// m_frame outlives the call, so a frame split over several reads is joined. Bytes are taken singly
// because the frame's size is known only once its header is in. The checksum is left to respond.
void RequestAssembler::feed(const std::uint8_t* bytes, int count, const std::function<void(const QByteArray&)>& onFrame)
{
    for (int i = 0; i < count; ++i) {
        if (m_frame.isEmpty() && bytes[i] != StartByte)
            continue;
        m_frame.append(char(bytes[i]));
        if (m_frame.size() < RequestHeaderSize)
            continue;
        const int size = RequestFrameSize(reinterpret_cast<const std::uint8_t*>(m_frame.constData()));
        if (size > FrameBufferSize) {
            m_frame.clear();
            continue;
        }
        if (m_frame.size() == size) {
            // The buffer is emptied before the callback, which gets its own copy and finds the
            // assembler ready for the next frame.
            const QByteArray frame = m_frame;
            m_frame.clear();
            onFrame(frame);
        }
    }
}
