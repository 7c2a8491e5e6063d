#pragma once

#include "TerminalFrame.h"

class TerminalLink;

// The shape every command routine follows: build the request, one exchange, then the reply code
// must be the command + 0x80 and (unless the command gives it a meaning) the acknowledgement 0.
// No retries.
enum class AckCheck { MustBeZero, CodeOnly };

bool RunTerminalCommand(TerminalLink& link, std::uint64_t terminalId, std::uint8_t command,
                        const QByteArray& data, TerminalFrame::Reply* reply = nullptr,
                        AckCheck ackCheck = AckCheck::MustBeZero);
