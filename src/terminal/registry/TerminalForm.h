#pragma once

#include "TerminalEntry.h"
#include "TerminalRegistry.h"

#include <QString>

// The fields of the terminal dialog.
struct TerminalForm {
    QString number;     // E_ID
    QString terminalId; // E_SID
    QString name;       // E_Name
    int linkMode = lmUsb;
    QString ipAddress;  // E_IP, used for the LAN server mode only
};

enum class TerminalFormResult {
    Saved,
    Incomplete, // a needed field is empty
    BadAddress, // the server-mode address is no IPv4 address
    Repeated,   // the number or the ID belongs to another terminal
    Failed,     // the database refused the row
};

// Checks the fields, then inserts (modify == false) or changes the row of form.number.
// `saved` receives the row as stored.
TerminalFormResult SaveTerminalForm(TerminalRegistry& registry, const TerminalForm& form, bool modify,
                                    TerminalRow& saved);

// The list entry of a stored row, for a new entry.
TerminalEntry EntryFromRow(const TerminalRow& row);
// Brings an existing entry up to a changed row: caption, name, ID, link mode and address; the
// tick, the online flag and the caches stay.
void UpdateEntryFromRow(TerminalEntry& entry, const TerminalRow& row);
