#pragma once

#include "MemTables.h"

#include <QtGlobal>

// Places one punch (seconds after midnight of its day) into the four punch slots of its day.
// Punches of one employee come in ascending time order. Rest days, and every day when no duty
// period is set, pair punches freely; working days follow the one- or two-period windows.
// With two periods and no first off-duty time the windows cannot be told apart: the punch is
// only listed (no slot changes).
void PlaceClockRecord(MemTab& day, quint16 shiftCount, int secondsOfDay);

// "HH:mm:ss" of seconds after midnight (into 8 characters, or as a text).
void WriteTimeOfDay(char16_t* out, int secondsOfDay);
QString TimeOfDayText(int secondsOfDay);
