#pragma once

#include "TerminalEmulator.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Users and fingerprint templates of an emulated terminal. The users live in
// TerminalState::users as the terminal keeps them (records of 30 bytes, or 40 when its
// firmware keeps wide names); the templates in TerminalState::templates as 344-byte template
// records (ID, finger, template). counts[0] and counts[1] follow them. The enrolled-fingers byte
// of a user record is filled from the templates when the users are read.

// Whether the terminal keeps wide names: its firmware text's second character is "2" or above.
bool SimWideNames(const TerminalState& state);

// A user as a test puts him on the terminal; the record is built here byte by byte.
struct SimUser {
    std::uint64_t id = 0;
    QString name;                          // narrow: Latin-1 bytes; wide: UTF-16BE
    QByteArray password = "\xFF\xFF\xFF";  // the 3-byte field as stored
    std::uint32_t card = 0xFFFFFFFFu;      // FF FF FF FF: none
    bool admin = false;
};
QByteArray SimUserRecord(const SimUser& user, bool wide);

// A template of 338 bytes, different for each user and finger, with bytes that template files
// must escape.
QByteArray SimTemplate(std::uint64_t id, int finger);

// Adds (or replaces) a user with templates for the fingers of the mask (bit 0 finger 1, ...).
void AddSimUser(TerminalState& state, const SimUser& user, int fingers = 0);
// The stored record of a user; empty when the terminal does not know him.
QByteArray SimStoredUser(const TerminalState& state, std::uint64_t id);
// The stored template of a user's finger (338 bytes); empty when there is none.
QByteArray SimStoredTemplate(const TerminalState& state, std::uint64_t id, int finger);

// The read-users command (mode 1 starts at the first user, mode 0 goes on; at most 12 users, 8
// with wide names, per request), the write-users command (1 to 12 or 8 records of the
// terminal's size; refused users clear their mask bit and the reply is acknowledgement 2 with
// the mask), the two template commands and the deletion of a user with his templates.
// The read handler keeps its own reading position, as one terminal does.
TerminalEmulator::Handler SimReadUsersHandler();
TerminalEmulator::Handler SimWriteUsersHandler();
TerminalEmulator::Handler SimDownloadTemplateHandler();
TerminalEmulator::Handler SimUploadTemplateHandler();
TerminalEmulator::Handler SimDeleteUserHandler();

// Installs all five on the emulator.
void InstallUserCommands(TerminalEmulator& emulator);
