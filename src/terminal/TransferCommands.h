#pragma once

#include "TerminalUserRecord.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>

class TerminalLink;

// The exchanges that move users and fingerprint templates; no retries, nothing written to the
// memo (the operations report).

// Per-user result of a write: bit i for the i-th user of the batch, 1 accepted.
constexpr std::uint16_t UploadMaskAllOk = 0xFFFF;
constexpr std::uint16_t UploadMaskFailed = 0xAFFF; // the batch failed as a whole

// One read-users request: `first` on the first of a reading, then `count` users wanted. Appends
// the users of the reply (whole records only). False for a failed exchange, a wrong reply code
// or an acknowledgement other than 0.
bool ReadUserBatch(TerminalLink& link, std::uint64_t terminalId, bool first, int count, bool wide,
                   const TerminalCodePage& codePage, QVector<TerminalUser>& users);

// One write-users request with n records built one after the other. False (mask 0xAFFF) for a
// failed exchange, a wrong reply code or acknowledgement 1. Acknowledgement 0: every user taken.
// Any other: the reply's two data bytes are the mask, big-endian; without them every user was
// taken.
bool UploadUserBatch(TerminalLink& link, std::uint64_t terminalId, const QByteArray& records, int n,
                     std::uint16_t& mask);
// A batch of one; a mask that refuses the user is a failure too.
bool UploadOneUser(TerminalLink& link, std::uint64_t terminalId, const QByteArray& record);
// Whether the mask accepts the i-th user of a batch (counted from 0).
constexpr bool UserAccepted(std::uint16_t mask, int i)
{
    return ((mask >> i) & 1) != 0;
}

// The terminal's template of a finger (1 or 2).
enum class TemplateReply {
    Received,   // acknowledgement 0 with the whole template
    NoTemplate, // the user has none for this finger (an acknowledgement other than 0 and 1)
    Failed,     // failed exchange, wrong code, acknowledgement 1, a template cut short, a finger not 1 or 2
};
TemplateReply RequestFingerTemplate(TerminalLink& link, std::uint64_t terminalId, std::uint64_t employeeId,
                                    int finger, QByteArray& fingerTemplate);
// Sends one template record (344 bytes); true when the terminal stored it (acknowledgement 0).
bool SendFingerTemplate(TerminalLink& link, std::uint64_t terminalId, const QByteArray& templateRecord);
