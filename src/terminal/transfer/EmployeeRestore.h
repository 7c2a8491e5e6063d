#pragma once

#include <cstdint>

class TerminalLink;
struct TransferContext;

// Sends every employee to the open terminal in batches of 12 (8 with wide names), in employee
// ID order, and then the template files of each user the terminal accepted.
//
// True when there is no employee (a notice says so) or everything was sent; false when a user
// batch or a template upload failed or the employees could not be read. A user the terminal
// refuses is reported and skipped; an employee whose ID a terminal cannot hold (outside
// 1 .. 2^31 - 1) is skipped, and a password or card number a user record cannot carry goes as
// none, each with a memo line.
bool RestoreEmployees(TerminalLink& link, std::uint64_t terminalId, TransferContext& context);
