#include "TerminalForm.h"

#include "NetAddress.h"

TerminalFormResult SaveTerminalForm(TerminalRegistry& registry, const TerminalForm& form, bool modify,
                                    TerminalRow& saved)
{
    const bool lanServer = form.linkMode == lmLanServer;
    if (form.number.isEmpty() || form.terminalId.isEmpty() || form.name.isEmpty()
        || (lanServer && form.ipAddress.isEmpty()))
        return TerminalFormResult::Incomplete;
    // An address the socket layer would read differently, or not at all, is never stored.
    if (lanServer && !ParseIpAddress(form.ipAddress))
        return TerminalFormResult::BadAddress;

    const int clashes = registry.countClashes(form.number, form.terminalId);
    if (clashes < 0)
        return TerminalFormResult::Failed;
    // In modify mode the terminal's own row is always among them.
    if (clashes >= (modify ? 2 : 1))
        return TerminalFormResult::Repeated;

    TerminalRow row;
    row.number = form.number;
    row.terminalId = form.terminalId.toLongLong();
    row.name = form.name;
    row.linkMode = form.linkMode;
    // Only the server mode has an address; the others leave the stored one alone.
    if (lanServer)
        row.ipAddress = form.ipAddress;
    if (modify) {
        if (!registry.update(row, lanServer))
            return TerminalFormResult::Failed;
    } else {
        if (!registry.insert(row))
            return TerminalFormResult::Failed;
    }
    const auto stored = registry.findByNumber(form.number);
    if (!stored)
        return TerminalFormResult::Failed;
    saved = *stored;
    return TerminalFormResult::Saved;
}

TerminalEntry EntryFromRow(const TerminalRow& row)
{
    return EntryFromRegistry(row.number, row.name, row.terminalId, row.linkMode, row.ipAddress);
}

void UpdateEntryFromRow(TerminalEntry& entry, const TerminalRow& row)
{
    entry.caption = TerminalCaption(row.number, row.name);
    entry.setSubItem(TerminalEntry::siName, row.name);
    entry.setSubItem(TerminalEntry::siTerminalId, QString::number(row.terminalId));
    entry.setSubItem(TerminalEntry::siLinkMode, QString::number(row.linkMode));
    entry.setSubItem(TerminalEntry::siIpAddress, row.ipAddress);
}
