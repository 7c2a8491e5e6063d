#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

// Where a window of the given size goes to be centred in a screen's work area; on a screen
// too small for it, its top-left corner (and so its title bar) stays on the screen.
inline QPoint CentredTopLeft(const QRect& area, const QSize& size)
{
    const QPoint centred(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    return {std::max(centred.x(), area.left()), std::max(centred.y(), area.top())};
}
