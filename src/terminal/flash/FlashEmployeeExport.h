#pragma once

class FlashDisk;
struct FlashContext;

// "Backup Employee to U Disk": every employee to "bak.yg2" and "bak.yg5" and the templates kept
// for them (fingers 1 to 10) to "bak.zw", in the disk's root. The three files are written under
// scratch names, flushed, and take their names only when all three are complete, so a failure
// (a full or write-protected disk) leaves the disk's earlier files as they were. False when
// nothing was written.
bool BackupEmployeesToFlashDisk(const FlashDisk& disk, const FlashContext& context);
