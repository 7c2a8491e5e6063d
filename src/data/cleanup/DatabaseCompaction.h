#pragma once

#include <QString>

class Database;

// Compaction of the program's database after a large clean-up, so that the file shrinks.
//
// SQLite: the database is written compacted into the scratch file "new.db" beside it (a stale
// one is removed first), then, while this connection holds the only lock on the database, the
// scratch file is renamed over it and the connection is opened again. The database file is
// never removed before its replacement is in place: the rename replaces it in one step. On any
// failure the scratch file goes and the database stays as it was. The compaction refuses to
// replace the file while another connection (another program, another copy of this one) has it
// open, since that connection would go on writing into the replaced file.
//
// PostgreSQL: the server's own VACUUM of the clock-record and leave tables.
struct CompactionResult {
    bool compacted = false; // the database file was replaced by its compacted copy (or vacuumed)
    bool reopened = false;  // the connection is open again
    QString error;          // why not, when !compacted or !reopened
};

inline constexpr const char* kCompactionScratchFile = "new.db";

// Every query on the connection must be finished before the call: the connection is closed and
// opened again (the caller then reopens its lists).
CompactionResult CompactDatabaseInPlace(Database& database);
