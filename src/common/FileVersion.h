#pragma once

#include <QString>

// The file version text of a program: the four numbers of the version note that the build puts
// into every program (cmake/ChronexTargets.cmake, chronex_program_version) joined by ".", read
// from the file without running it. Empty when the file is missing, is not an ELF program or
// carries no such note.
QString FileVersionText(const QString& path);
