#pragma once

#include <QSqlDatabase>

// Brings an older database to the current schema at start-up: creates every missing table and,
// when the rules table lacks the two newer overtime columns, adds them and remaps the
// administrator flags (3 -> 1, old 1 -> 0) in the same transaction. Reports nothing; returns
// false when a step failed (the program goes on, as before).
bool UpgradeDatabase(QSqlDatabase& db);
