#pragma once

class FlashDisk;
struct FlashContext;

// "Restore Employee from U Disk": from the root, then from every device folder, the employees of
// "bak.yg2" (or, when it is missing or fails, of "bak.yg5") into table Userinfo and then the
// templates of "bak.zw" into the template files, at most once per folder. Afterwards the
// employee limit is checked and the employee list refreshed. False when no folder had an
// employee file.
bool RestoreEmployeesFromFlashDisk(const FlashDisk& disk, const FlashContext& context);
