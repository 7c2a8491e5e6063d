#pragma once

#include "NetAddress.h"
#include "TerminalCommands.h"

#include <QString>

// What the network dialog holds: a tick per value, the texts of the five edits and the work
// mode's item index.
struct NetConfigForm {
    enum Field { IpAddress = 0, Gateway, SubnetMask, Mac, ServerIp, WorkMode, FieldCount };
    bool ticked[FieldCount] {};
    QString text[WorkMode]; // IpAddress .. ServerIp
    int workMode = 0;

    bool anyTicked() const;
};

// The form's texts of a configuration as the terminal sent it.
NetConfigForm FormFromNetConfig(const NetConfig& config);

// Checks the ticked fields in the order IP, gateway, mask, MAC, server IP; returns the first
// invalid one, or -1 when all are valid. Only then is `config` changed: the ticked values
// replace the terminal's own, the MAC keeps the prefix in front, and the port is always 5010.
int ApplyNetConfigForm(const NetConfigForm& form, const MacPrefix& prefix, NetConfig& config);
