#pragma once

#include <QIcon>

// The terminal list's two 48 x 48 images: 0 online, 1 offline.
QIcon TerminalListIcon(int image);
