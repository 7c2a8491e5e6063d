#pragma once

#include <cstdint>

class TerminalLink;
struct TransferContext;

// Backs up every user of the open terminal: reads all of them in batches of 12 (8 with wide
// names) before anything is written, then creates or updates each one's employee and fetches
// the templates of his enrolled fingers into template files, flushed once at the end.
//
// True when the terminal has no users or everything arrived; false when the counts could not
// be read, a user batch or a template failed, or the database refused an employee (a memo line
// tells which). A terminal user whose ID the program cannot keep (outside 1 .. 2^31 - 1) is
// skipped with a memo line.
bool BackupEmployees(TerminalLink& link, std::uint64_t terminalId, TransferContext& context);
