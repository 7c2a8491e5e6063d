// Writes a blank Chronex database.  mkblankdb [--if-missing] <file>
#include "Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

// Exit codes: 0 when the file was written, or was there already with --if-missing; 1 when it
// exists without that option or creation fails; 2 for wrong arguments.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool ifMissing = args.removeAll(QStringLiteral("--if-missing")) > 0;
    if (args.size() != 1) {
        QTextStream(stderr) << "usage: mkblankdb [--if-missing] <file>\n";
        return 2;
    }
    const QString file = args.first();
    if (QFileInfo::exists(file)) {
        if (ifMissing)
            return 0;
        QTextStream(stderr) << "mkblankdb: " << file << " exists\n";
        return 1;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString error;
    if (!Database::createBlankSqlite(file, &error)) {
        // Removes a half-written file, which a later --if-missing run would take for a finished
        // database. The check above ensures that no earlier file is lost.
        QFile::remove(file);
        QTextStream(stderr) << "mkblankdb: " << error << "\n";
        return 1;
    }
    return 0;
}
