#pragma once

#include <QString>

// The POSIX record locks that this process holds on a file, from /proc/locks (by the file's
// device and inode). -1 when the file or /proc/locks cannot be read.
int PosixLocksHeldOn(const QString& file);
