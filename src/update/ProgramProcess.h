#pragma once

#include <QString>

// The running processes the updater may deal with: only a live process of this user whose
// executable is the given program file (compared by file identity, so another folder's copy of
// the program, a reused process id or an exited process never count).
bool IsOwnProgram(qint64 pid, const QString& programPath);

// Ends such a process at once (as a forced end of the program does); false, and nothing done,
// when `pid` is not one of ours running `programPath`.
bool EndOwnProgram(qint64 pid, const QString& programPath);
