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

bool writeFile(const QString& name, const StatRunResult& result, const QStringList& titles, int file,
               const Progress& progress, QString* error)
{
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = out.errorString();
        return false;
    }
    const auto rowProgress = [&](int row, int rows) { progress(file, row, rows); };
    if (!ResultCsv::write(out, file, result, titles, progress ? ResultCsv::RowProgress(rowProgress) : ResultCsv::RowProgress())
        || !out.flush()) {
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
        const bool ok = ReplaceFileWith(
            name,
            [&](const QString& temp, QString* e) {
                return writeFile(temp, result, titles.value(file - 1), file, progress, e);
            },
            error);
        if (!ok) {
            if (failedFile)
                *failedFile = name;
            return false;
        }
    }
    return true;
}

} // namespace ResultCsvFiles
