/*
 * Carries a single command through TerminalLink: the request is framed in a local buffer,
 * exchanged, and the answer parsed into a local Reply. The caller's reply is assigned last, so a
 * failure at any earlier step leaves it as it was.
 */
#include "TerminalCommand.h"

#include "TerminalLink.h"

using namespace TerminalFrame;

bool RunTerminalCommand(TerminalLink& link, std::uint64_t terminalId, std::uint8_t command,
                        const QByteArray& data, Reply* reply, AckCheck ackCheck)
{
    FrameBuffer request {};
    const int length = BuildRequest(request, terminalId, command,
                                    reinterpret_cast<const std::uint8_t*>(data.constData()), int(data.size()));
    // Zero means the data exceed 590 bytes; nothing is sent then.
    if (length == 0)
        return false;
    FrameBuffer answer {};
    int received = 0;
    if (!link.TerminalTransact(request.data(), length, answer, &received))
        return false;
    Reply parsed;
    // The client-mode link does not check the length, so the frame is checked against what came.
    if (!ParseReply(answer.data(), received, parsed))
        return false;
    // The sum is an int and the cast brings it back to eight bits: cmdGetModel 0x48 expects 0xC8.
    if (parsed.code != static_cast<std::uint8_t>(command + 0x80))
        return false;
    if (ackCheck == AckCheck::MustBeZero && parsed.ack != 0)
        return false;
    if (reply)
        *reply = std::move(parsed);
    return true;
}
