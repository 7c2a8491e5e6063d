/*
 * Turns the connection setting into a DbConnectionInfo and puts one into words for messages. The
 * text is split into key and value pairs, the driver pair chooses between the PostgreSQL and the
 * SQLite branch, and each branch fills only its own fields. The result is Invalid when the chosen
 * branch finds no database or file name.
 */
#include "DbConnectionInfo.h"

#include <QDir>
#include <QMap>
#include <QStringList>

namespace {

// Keys are lower-cased so that lookups ignore case. A repeated key keeps its last value:
// "Port=1;port=2" gives port 2.
QMap<QString, QString> parsePairs(const QString& text)
{
    QMap<QString, QString> pairs;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        // A part without "=" or with nothing before it has no key and is dropped.
        if (eq <= 0)
            continue;
        QString value = part.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
            value = value.mid(1, value.size() - 2);
        pairs.insert(part.left(eq).trimmed().toLower(), value);
    }
    return pairs;
}

// The order of names is the priority: the first key present wins, even when its value is empty.
QString firstOf(const QMap<QString, QString>& pairs, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        const auto it = pairs.find(QString::fromLatin1(n));
        if (it != pairs.end())
            return it.value();
    }
    return {};
}

} // namespace

DbConnectionInfo ParseConnectionString(const QString& text, const QString& appDir)
{
    DbConnectionInfo where;
    const QString trimmed = text.trimmed();
    // appDir is joined without a separator, here and for relative paths below, so it has to end
    // with one.
    if (trimmed.isEmpty()) {
        where.kind = DbConnectionInfo::Kind::Sqlite;
        where.file = appDir + QLatin1String(kDatabaseFileName);
        return where;
    }
    const QMap<QString, QString> pairs = parsePairs(trimmed);
    const QString driver = firstOf(pairs, {"driver"}).toUpper();
    if (driver == QLatin1String("QPSQL") || driver == QLatin1String("POSTGRESQL")) {
        where.kind = DbConnectionInfo::Kind::Postgres;
        where.host = firstOf(pairs, {"host", "server"});
        if (where.host.isEmpty())
            where.host = QStringLiteral("127.0.0.1");
        bool ok = false;
        const int port = firstOf(pairs, {"port"}).toInt(&ok);
        // Text that is not a number from 1 to 65535 leaves the default port.
        if (ok && port > 0 && port < 65536)
            where.port = port;
        where.database = firstOf(pairs, {"database", "dbname"});
        where.user = firstOf(pairs, {"user", "user id", "uid"});
        where.password = firstOf(pairs, {"password", "pwd"});
        if (where.database.isEmpty())
            where.kind = DbConnectionInfo::Kind::Invalid;
        return where;
    }
    QString file = firstOf(pairs, {"data source", "database", "file"});
    if (file.isEmpty())
        return where; // Invalid
    file = QDir::fromNativeSeparators(file);
    if (QDir::isRelativePath(file))
        file = appDir + file;
    where.kind = DbConnectionInfo::Kind::Sqlite;
    where.file = file;
    return where;
}

QString DbConnectionInfo::describe() const
{
    switch (kind) {
    case Kind::Sqlite:
        return QStringLiteral("SQLite file %1").arg(file);
    case Kind::Postgres:
        return QStringLiteral("PostgreSQL database %1 on %2:%3 as %4").arg(database, host).arg(port).arg(user);
    case Kind::Invalid:
        break;
    }
    return QStringLiteral("unusable connection setting");
}
