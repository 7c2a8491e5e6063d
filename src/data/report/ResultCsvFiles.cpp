/*
 * Writes the four result tables to disk as CSV, one after another. writeAll has ResultCsv make all
 * lines of a file, then lets ReplaceFileWith supply a temporary name, which writeLines fills while
 * reporting progress. The first failure ends the run.
 */
#include "ResultCsvFiles.h"

#include "ReplaceFile.h"
#include "ResultCsv.h"

#include <QFile>

namespace ResultCsvFiles {

QStringList fileNames(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    QStringList names;
    for (int file = 1; file <= 4; ++file)
        names << folder + QStringLiteral("Data%1.csv").arg(file);
    return names;
}

namespace {

bool writeLines(const QString& name, const QStringList& lines, int file, const Progress& progress, QString* error)
{
    QFile out(name);
    // Opened without QIODevice::Text because the line ends are added below; on Windows, text mode
    // would turn the "\n" of each "\r\n" into another "\r\n".
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = out.errorString();
        return false;
    }
    // The first line holds the column titles, so 11 lines count as 10 rows.
    const int rows = int(lines.size()) - 1;
    if (progress)
        progress(file, 0, rows);
    QByteArray bytes;
    for (int i = 0; i < lines.size(); ++i) {
        bytes += lines.at(i).toUtf8();
        bytes += "\r\n";
        // Lines are gathered into blocks of just over 64 KiB, which saves a write per line and
        // keeps the buffer small.
        if (bytes.size() > (1 << 16)) {
            if (out.write(bytes) != bytes.size()) {
                *error = out.errorString();
                return false;
            }
            bytes.clear();
        }
        if (i > 0 && progress)
            progress(file, i, rows);
    }
    // Writes what is left in the buffer. The flush here and the error check after close bring out
    // late failures such as a full disk, which must be known before the temporary file replaces
    // the old one.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        *error = out.errorString();
        return false;
    }
    out.close();
    if (out.error() != QFileDevice::NoError) {
        *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

bool writeAll(const QString& folder, const StatRunResult& result, const QList<QStringList>& titles, const Progress& progress,
              QString* error, QString* failedFile)
{
    const QStringList names = fileNames(folder);
    for (int file = 1; file <= 4; ++file) {
        const QString& name = names.at(file - 1);
        const QStringList lines = ResultCsv::lines(file, result, titles.value(file - 1));
        const bool ok = ReplaceFileWith(
            name, [&](const QString& temp, QString* e) { return writeLines(temp, lines, file, progress, e); }, error);
        if (!ok) {
            if (failedFile)
                *failedFile = name;
            return false;
        }
    }
    return true;
}

} // namespace ResultCsvFiles
