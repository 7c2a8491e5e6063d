#pragma once

#include "FileReplacer.h"

#include <QByteArray>
#include <QString>

class Desktop;

// What the updater window works with, injectable so tests use a temporary program folder, their
// own signing key and instance names, and short pauses.
struct UpdateServices {
    QString appDir;              // the program folder, ending in "/"
    Desktop* desktop = nullptr;  // starts the main program again
    QByteArray publicKey;        // Ed25519 key of the publisher; empty refuses every update
    QString mainInstanceName = QStringLiteral("Dactyra_2011-08"); // the main program's single-instance name
    int closeTimeoutMs = 5000;   // the main program is ended when it has not closed by then
    int pauseMs = 500;           // before asking it to close, and after it has gone
    int pollMs = 100;
    RenameFile rename = RenameInPlace;
};
