#pragma once

#include <QString>

// Names taken from the installer media that become part of a path (edition folder, program,
// settings file, shortcut and group names) must name exactly one entry of a folder.

// True when the name is one path component: not empty, not "." or "..", and without "/", "\"
// or control characters.
bool IsOnePathComponent(const QString& name);

// The name with "/", "\" and control characters replaced by "_"; "." and ".." have their dots
// replaced too; an empty result gives the fallback.
QString SafeFileName(const QString& name, const QString& fallback);
