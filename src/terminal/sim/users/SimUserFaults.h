#pragma once

#include <QPair>
#include <QSet>
#include <QVector>

#include <cstdint>

enum class SimFault;

// Faults of an emulated terminal's user and template commands, kept in its state.
struct SimUserFaults {
    // Writes of these users are refused: their bit of the write reply's mask is clear.
    QSet<std::uint64_t> refusedUsers;
    // (ID, finger): a download of this template fails (acknowledgement 1), an upload is refused.
    QSet<QPair<std::uint64_t, int>> refusedTemplates;
    // The nth reply from now (1: the next) to a command gets a fault: Stall drops it,
    // BadChecksum or Garbage garble it, and so on.
    struct ReplyFault {
        std::uint8_t command = 0;
        int nth = 1;
        SimFault fault {};
    };
    QVector<ReplyFault> replyFaults;

    // The fault for the reply to this request of `command` (SimFault::None for most), counting
    // down the others of that command.
    SimFault take(std::uint8_t command);
};
