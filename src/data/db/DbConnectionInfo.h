#pragma once

#include <QString>

// Where the database is, parsed from the "DBConnection" setting.
//  - empty: the SQLite file "Chronex.db" in the program folder;
//  - a key=value list with "Driver=QPSQL" (Host, Port, Database, User, Password): a PostgreSQL server;
//  - any other key=value list naming a "Data Source" (as older settings files do): that file, opened
//    as SQLite; a relative path is taken from the program folder.
struct DbConnectionInfo {
    enum class Kind { Sqlite, Postgres, Invalid };
    Kind kind = Kind::Invalid;
    QString file;      // SQLite
    QString host;      // PostgreSQL
    int port = 5432;
    QString database;
    QString user;
    QString password;

    // A description that never holds the password (for messages and logs).
    QString describe() const;
};

inline constexpr const char* kDatabaseFileName = "Chronex.db";

DbConnectionInfo ParseConnectionString(const QString& text, const QString& appDir);
