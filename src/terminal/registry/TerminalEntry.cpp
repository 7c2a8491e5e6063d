/*
 * Builds terminal list entries from registry values and copies an entry into the current-terminal
 * record. Numbers travel as text in the sub-items and are read back with toInt or toLongLong,
 * which give 0 for text that is no number.
 */
#include "TerminalEntry.h"

QString TerminalCaption(const QString& number, const QString& name)
{
    return number + QLatin1Char('[') + name + QLatin1Char(']');
}

TerminalEntry EntryFromRegistry(const QString& number, const QString& name, std::int64_t terminalId, int linkMode,
                                const QString& ipAddress)
{
    TerminalEntry e;
    e.checked = true;
    e.caption = TerminalCaption(number, name);
    e.setSubItem(TerminalEntry::siNumber, number);
    e.setSubItem(TerminalEntry::siName, name);
    e.setSubItem(TerminalEntry::siTerminalId, QString::number(terminalId));
    e.setSubItem(TerminalEntry::siLinkMode, QString::number(linkMode));
    e.setSubItem(TerminalEntry::siIpAddress, ipAddress);
    // Writes "0" into the online slot, which would otherwise stay empty.
    e.markOnline(false);
    return e;
}

void LoadCurrentTerminal(const TerminalEntry& entry, TMachineInfo& current)
{
    current.Number = entry.subItem(TerminalEntry::siNumber).toInt();
    current.TerminalId = entry.subItem(TerminalEntry::siTerminalId).toLongLong();
    current.Name = entry.subItem(TerminalEntry::siName);
    current.LinkMode = entry.subItem(TerminalEntry::siLinkMode).toInt();
    current.IpAddress = entry.subItem(TerminalEntry::siIpAddress);
    current.Caption = entry.caption;
    // Starts as not connected even when the entry is marked online.
    current.Connected = false;
}
