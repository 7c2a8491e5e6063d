/*
 * Finds the template files of one employee by name and deletes them; deletion works on exactly the
 * list the search returns. The folder name is appended directly to appDir, which must therefore
 * end with a separator.
 */
#include "TemplateFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace TemplateFiles {

QStringList ofEmployee(const QString& appDir, qint64 userid)
{
    const QDir dir(appDir + QStringLiteral("Template"));
    // The whole name must match: employee 1 owns "1_0.vtp", never "12_0.vtp".
    const QRegularExpression own(QStringLiteral("^%1_[0-9]+\\.vtp$").arg(userid), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    // The wildcard only narrows the listing; "1_old.vtp" passes it and is dropped by the
    // expression.
    const QStringList names = dir.entryList({QStringLiteral("%1_*").arg(userid)}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names)
        if (own.match(name).hasMatch())
            out << dir.filePath(name);
    return out;
}

bool removeAll(const QString& appDir, qint64 userid, QString* error)
{
    // Goes on after a failure, so error names the last file that stayed; no files at all counts as
    // success.
    bool ok = true;
    for (const QString& file : ofEmployee(appDir, userid)) {
        if (!QFile::remove(file)) {
            ok = false;
            if (error)
                *error = file;
        }
    }
    return ok;
}

} // namespace TemplateFiles
