#pragma once

#include <QFileDialog>
#include <QString>

#include <functional>

class QWidget;

// Every file dialog of the program (save, open, folder) is made here.
//
// The dialogs are Qt's own widgets, never the desktop's native dialog, and their file model
// learns a file's type from its name and draws icons without looking inside files. Guessing a
// type from the contents opens and closes each listed file, and closing any descriptor of a
// file drops every POSIX lock this process holds on it: a dialog opened beside Chronex.db would
// take SQLite's locks away, and another process would then delete the write-ahead log that the
// program still writes into.
namespace FileDialogs {

// A save dialog; the chosen path, or empty when cancelled.
QString saveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                 QFileDialog::Options options = {});
// An open dialog for one existing file; the chosen path, or empty when cancelled.
QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                 QFileDialog::Options options = {});
// A folder dialog; the chosen folder, or empty when cancelled.
QString existingFolder(QWidget* parent, const QString& caption, const QString& folder);

// Runs a prepared dialog and returns its QDialog result. The default runs it modally; tests
// put their own in to drive the real dialog offscreen. An empty function restores the default.
using Runner = std::function<int(QFileDialog&)>;
void setRunner(Runner runner);

// Prepares a dialog the way every dialog of the program is prepared (no native dialog, the
// name-only icon provider). Public for tests and for the rare dialog that needs more set-up.
void prepare(QFileDialog& dialog);

} // namespace FileDialogs
