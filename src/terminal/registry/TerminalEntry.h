#pragma once

#include "MachineInfo.h"

#include <QString>
#include <QStringList>

// One entry of the terminal list: its tick, caption, image and nine sub-items. Only the first
// five come from the registry; the rest is run-time state.
struct TerminalEntry {
    enum SubItem {
        siNumber = 0,
        siName,
        siTerminalId,
        siLinkMode,
        siIpAddress,
        siOnline,      // "1" online, "0" offline
        siModel,       // cached model text, empty until read
        siFirmware,    // cached firmware text, empty until read
        siConnectTime, // last client-mode connect or disconnect
        SubItemCount
    };
    enum Image { OnlineImage = 0, OfflineImage = 1 };

    bool checked = true;
    QString caption;
    QStringList subItems = QStringList(QList<QString>(SubItemCount));

    QString subItem(SubItem i) const { return subItems.value(i); }
    void setSubItem(SubItem i, const QString& text) { subItems[i] = text; }
    bool online() const { return subItem(siOnline) == QLatin1String("1"); }
    int image() const { return online() ? OnlineImage : OfflineImage; }
    // The flag and the image always change together; the image follows the flag.
    void markOnline(bool on) { setSubItem(siOnline, on ? QStringLiteral("1") : QStringLiteral("0")); }
};

// "3[Gate]"
QString TerminalCaption(const QString& number, const QString& name);

// An entry as the list load builds it: ticked, offline, caches empty.
TerminalEntry EntryFromRegistry(const QString& number, const QString& name, std::int64_t terminalId, int linkMode,
                                const QString& ipAddress);

// Fills the current-terminal record from an entry; model, firmware and wide names are left.
void LoadCurrentTerminal(const TerminalEntry& entry, TMachineInfo& current);
