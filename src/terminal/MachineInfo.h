#pragma once

#include <QString>

#include <cstdint>

enum LinkMode : std::int32_t {
    lmUsb = 0,
    lmLanServer = 1, // the terminal listens, the PC connects
    lmLanClient = 2, // the terminal connects to the PC's server
};

// The terminal an operation is serving.
struct TMachineInfo {
    std::int32_t Number = 0;
    std::int64_t TerminalId = 0;
    QString Name;
    QString Caption;
    std::int32_t LinkMode = lmUsb;
    QString IpAddress = QStringLiteral("0");
    QString Model;
    QString Firmware;
    bool WideNames = false;
    bool Connected = false;
};
