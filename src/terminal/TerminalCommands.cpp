/*
 * Turns typed values into command data and reply data back into typed values, with
 * RunTerminalCommand doing the exchange in between. The link must already be open. Replies with a
 * fixed layout are checked for their minimum length before any byte is picked out, because the
 * exchange vouches for the frame and not for how much data a given command returns. Extra bytes at
 * the end are ignored.
 */
#include "TerminalCommands.h"

#include "TerminalCommand.h"
#include "TerminalLink.h"

#include "LanguageFile.h"
#include "Prompts.h"

#include <algorithm>

using namespace TerminalFrame;

namespace {

// One character per byte, up to the first zero byte or maxChars.
QString zeroEndedText(const QByteArray& data, int maxChars)
{
    // Bytes pass through std::uint8_t so that values from 0x80 up become characters 128 to 255 and
    // not sign-extended ones. Text that fills the field needs no zero byte.
    QString text;
    for (int i = 0; i < std::min<int>(maxChars, int(data.size())) && data.at(i) != '\0'; ++i)
        text += QChar(std::uint8_t(data.at(i)));
    return text;
}

// N comes from the target array, so the field's own size sets how many bytes are copied. The
// caller must make sure that offset + N bytes exist.
template<std::size_t N>
void take(std::array<std::uint8_t, N>& to, const QByteArray& from, int offset)
{
    for (std::size_t i = 0; i < N; ++i)
        to[i] = std::uint8_t(from.at(offset + int(i)));
}

template<std::size_t N>
void put(QByteArray& to, const std::array<std::uint8_t, N>& from)
{
    for (std::uint8_t b : from)
        to.append(char(b));
}

} // namespace

NetConfig NetConfig::fromWire(const QByteArray& wire)
{
    NetConfig c;
    // Short input yields the defaults, port 5010 included, so a caller that must tell the
    // difference checks the size first, as GetNetConfig does.
    if (wire.size() < WireSize)
        return c;
    take(c.IpAddress, wire, 0);
    take(c.SubnetMask, wire, 4);
    take(c.Mac, wire, 8);
    take(c.Gateway, wire, 14);
    take(c.ServerIp, wire, 18);
    c.Reserved1 = std::uint8_t(wire.at(22));
    // Both bytes are made unsigned before they are joined; a negative low byte would set all the
    // upper bits. 0x13 0x92 gives 0x1392, which is 5010.
    c.Port = std::uint16_t(std::uint8_t(wire.at(23)) << 8 | std::uint8_t(wire.at(24)));
    c.WorkMode = std::uint8_t(wire.at(25));
    c.Reserved2 = std::uint8_t(wire.at(26));
    return c;
}

QByteArray NetConfig::toWire() const
{
    // The order of these appends is the wire layout and must mirror the offsets in fromWire: 22
    // address bytes, then 1 + 2 + 1 + 1, which makes WireSize.
    QByteArray wire;
    put(wire, IpAddress);
    put(wire, SubnetMask);
    put(wire, Mac);
    put(wire, Gateway);
    put(wire, ServerIp);
    wire.append(char(Reserved1));
    wire.append(char(Port >> 8));
    wire.append(char(Port & 0xFF));
    wire.append(char(WorkMode));
    wire.append(char(Reserved2));
    return wire;
}

bool GetTerminalModel(TerminalLink& link, std::uint64_t terminalId)
{
    Reply reply;
    if (!RunTerminalCommand(link, terminalId, cmdGetModel, {}, &reply))
        return false;
    link.CurrentTerminal.Model = zeroEndedText(reply.data, 8);
    return true;
}

bool SetTerminalTime(TerminalLink& link, std::uint64_t terminalId, const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    QByteArray data;
    // One byte holds the year, so 2024 travels as 24.
    data.append(char((d.year() - 2000) & 0xFF));
    data.append(char(d.month()));
    data.append(char(d.day()));
    data.append(char(t.hour()));
    data.append(char(t.minute()));
    data.append(char(t.second()));
    return RunTerminalCommand(link, terminalId, cmdSetTime, data);
}

bool GetDeviceInfo(TerminalLink& link, std::uint64_t terminalId, DeviceInfo& info)
{
    Reply reply;
    if (!RunTerminalCommand(link, terminalId, cmdGetDeviceInfo, {}, &reply) || reply.data.size() < int(info.size()))
        return false;
    take(info, reply.data, 0);
    return true;
}

bool GetNetConfig(TerminalLink& link, std::uint64_t terminalId, NetConfig& config, Prompts& prompts,
                  const LanguageFile& language)
{
    Reply reply;
    // A failed exchange and a reply under 27 bytes lead to the same notice, and config keeps its
    // old content.
    if (!RunTerminalCommand(link, terminalId, cmdGetNetConfig, {}, &reply) || reply.data.size() < NetConfig::WireSize) {
        prompts.notice(language.text(QStringLiteral("Resource"), QStringLiteral("MsgCaption1"),
                                     QStringLiteral("Prompt Information")),
                       language.text(QStringLiteral("CommResource"), QStringLiteral("Msg4"),
                                     QStringLiteral("Failed to obtain the IP configuration.")),
                       Prompts::Icon::Question);
        return false;
    }
    config = NetConfig::fromWire(reply.data);
    return true;
}

bool SetNetConfig(TerminalLink& link, std::uint64_t terminalId, const NetConfig& config)
{
    return RunTerminalCommand(link, terminalId, cmdSetNetConfig, config.toWire());
}

bool GetTerminalCounts(TerminalLink& link, std::uint64_t terminalId, TerminalCounts& counts)
{
    Reply reply;
    // Six counts of three bytes each.
    if (!RunTerminalCommand(link, terminalId, cmdGetCounts, {}, &reply) || reply.data.size() < 18)
        return false;
    const auto count = [&](int i) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(reply.data.constData()) + 3 * i;
        // Big-endian, 24 bits, so never negative: 00 01 F4 gives 500, and the largest count is
        // 16777215.
        return std::int32_t(p[0] << 16 | p[1] << 8 | p[2]);
    };
    counts = {count(0), count(1), count(2), count(3), count(4), count(5)};
    return true;
}

bool GetSerialNumber(TerminalLink& link, std::uint64_t terminalId, QString& serial)
{
    Reply reply;
    if (!RunTerminalCommand(link, terminalId, cmdGetSerialNumber, {}, &reply))
        return false;
    serial = zeroEndedText(reply.data, 16);
    return true;
}
