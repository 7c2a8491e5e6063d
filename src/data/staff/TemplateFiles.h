#pragma once

#include <QString>
#include <QStringList>

// The template files of one employee in the program folder: "Template/<ID>_<n>.vtp", one per
// finger (n = finger number - 1; the editor enrols two fingers, flash disks bring up to ten).
namespace TemplateFiles {

// Every template file of the employee that exists, whatever its finger number.
QStringList ofEmployee(const QString& appDir, qint64 userid);
// Deletes them all; false when one could not be deleted (its name in *error).
bool removeAll(const QString& appDir, qint64 userid, QString* error = nullptr);

} // namespace TemplateFiles
