#pragma once

#include <QTemporaryDir>

// A per-user runtime folder of the test program's own (XDG_RUNTIME_DIR), made before the
// application object and removed with it: the single-instance locks and sockets the tests make
// never meet those of a Chronex the user runs, nor those of test programs running beside.
class PrivateRuntimeDir
{
public:
    PrivateRuntimeDir();

private:
    QTemporaryDir m_dir;
};
