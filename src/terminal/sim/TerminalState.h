#pragma once

#include "SimUserFaults.h"

#include <QByteArray>
#include <QDateTime>
#include <QVector>

#include <array>
#include <cstdint>

// What an emulated terminal holds. Commands read and change it; tests set it up and look at it.
// Later commands add their own members here.
struct TerminalState {
    std::uint32_t terminalId = 1;
    QByteArray model = "TS-100";
    QByteArray serial = "TS100-000000001";
    // The device information: the firmware text first, the rest uninterpreted.
    QByteArray deviceInfo = QByteArray("V1.20.0418", 10) + QByteArray(6, '\0');
    // The network settings as the terminal sends them (27 bytes, wire order).
    QByteArray netConfigWire = QByteArray::fromHex("C0A800DA" "FFFFFF00" "00155D010203" "C0A80001"
                                                   "C0A80002" "00" "1392" "00" "00");
    QDateTime clock;                       // last time set by the PC (invalid until then)
    // Employees, fingerprints, passwords, cards, records, new records.
    std::array<std::uint32_t, 6> counts {0, 0, 0, 0, 0, 0};
    QVector<QByteArray> users;             // terminal user records as sent
    QVector<QByteArray> templates;         // fingerprint templates as sent
    QVector<QByteArray> records;           // clock records (14 bytes each)
    SimUserFaults userFaults;              // refusals and reply faults of the user commands

    QVector<QByteArray> requests;          // every request frame that arrived, in order
};
