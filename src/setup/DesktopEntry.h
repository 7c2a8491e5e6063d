#pragma once

#include <QString>
#include <QStringList>

// Text of a freedesktop desktop entry (the shortcut files of the installer).

// A value of type string: backslashes, line breaks and tabs escaped, leading and trailing
// blanks written as \s, other control characters replaced by a blank, so a value can never
// end its line or add a key.
QString EscapeDesktopString(const QString& value);

// The value of an Exec key that runs the program with the arguments as they stand: each one
// quoted, with ", `, $ and \ escaped inside the quotes and % doubled (then escaped as a string).
QString DesktopExecValue(const QString& program, const QStringList& arguments);

// A complete entry of type Application.
QString DesktopEntryText(const QString& name, const QString& comment, const QString& program,
                         const QStringList& arguments, const QString& workingFolder);
