#pragma once

#include <QSqlDatabase>
#include <QString>

// True when path names the SQLite database file of db, or one of the files SQLite keeps beside
// it. Only SQLite opens those: a file the program opens and closes there drops every lock the
// process holds on the database. Nothing is opened to find out.
bool IsDatabaseFile(const QSqlDatabase& db, const QString& path);
