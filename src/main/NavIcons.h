#pragma once

#include <QIcon>

// The images of the navigation bar (32 x 27): 0-5 the six pages, 7-12 the same highlighted,
// 6 and 13 the connection button without and with a connected terminal.
namespace NavIcons {
QIcon image(int index);
}
