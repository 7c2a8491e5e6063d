#pragma once

#include <QString>

#include <functional>

// Writes a file under a temporary name in the same folder and renames it over the target only
// when writing succeeded, so a failed export leaves the file it would have replaced intact.
// write receives the temporary name and returns false (with *error) on failure.
bool ReplaceFileWith(const QString& target, const std::function<bool(const QString& tempName, QString* error)>& write,
                     QString* error = nullptr);
