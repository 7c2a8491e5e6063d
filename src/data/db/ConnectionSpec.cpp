/*
 * Turns the database setting into a ConnectionSpec. Blank text selects the default SQLite file, a
 * PostgreSQL driver name selects a server, and other text must name a file. The text is first
 * split into key and value pairs, from which accepted spellings of a key are tried in turn.
 */
#include "ConnectionSpec.h"

#include <QDir>
#include <QMap>
#include <QStringList>

namespace {

// Keys are trimmed and lower-cased, and one pair of enclosing quotes is removed: Data
// Source="a.db" gives "data source" and a.db. Parts without a key are skipped; a repeated key
// keeps its last value.
QMap<QString, QString> parsePairs(const QString& text)
{
    QMap<QString, QString> pairs;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0)
            continue;
        QString value = part.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
            value = value.mid(1, value.size() - 2);
        pairs.insert(part.left(eq).trimmed().toLower(), value);
    }
    return pairs;
}

// The order of names is the priority; a key that is present but empty still wins.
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

ConnectionSpec ParseConnectionString(const QString& text, const QString& appDir)
{
    ConnectionSpec spec;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        spec.kind = ConnectionSpec::Kind::Sqlite;
        spec.file = appDir + QLatin1String(kDatabaseFileName);
        return spec;
    }
    const QMap<QString, QString> pairs = parsePairs(trimmed);
    const QString driver = firstOf(pairs, {"driver"}).toUpper();
    if (driver == QLatin1String("QPSQL") || driver == QLatin1String("POSTGRESQL")) {
        spec.kind = ConnectionSpec::Kind::Postgres;
        spec.host = firstOf(pairs, {"host", "server"});
        if (spec.host.isEmpty())
            spec.host = QStringLiteral("127.0.0.1");
        bool ok = false;
        const int port = firstOf(pairs, {"port"}).toInt(&ok);
        // A missing, non-numeric or out-of-range port leaves the default of the spec.
        if (ok && port > 0 && port < 65536)
            spec.port = port;
        spec.database = firstOf(pairs, {"database", "dbname"});
        spec.user = firstOf(pairs, {"user", "user id", "uid"});
        spec.password = firstOf(pairs, {"password", "pwd"});
        if (spec.database.isEmpty())
            spec.kind = ConnectionSpec::Kind::Invalid;
        return spec;
    }
    QString file = firstOf(pairs, {"data source", "database", "file"});
    if (file.isEmpty())
        return spec; // Invalid
    file = QDir::fromNativeSeparators(file);
    // appDir is joined without a separator, so it must end with one.
    if (QDir::isRelativePath(file))
        file = appDir + file;
    spec.kind = ConnectionSpec::Kind::Sqlite;
    spec.file = file;
    return spec;
}

// Used in messages, so the password is left out.
QString ConnectionSpec::describe() const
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
