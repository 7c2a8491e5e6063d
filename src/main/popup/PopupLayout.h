#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// Geometry and pictures of the clock-in popup, as functions of the work area and the taskbar
// edge. Rectangles use QRect; "right" and "bottom" below mean the first pixel beyond the area
// (x() + width(), y() + height()).
namespace Popup {

// The screen edge the taskbar sits on; windows slide out of it.
enum class Edge { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// The taskbar edge from a screen's full rectangle and its work area (the screen without panels).
// The side that lost the most to a panel wins; when nothing is taken away (no panel, offscreen),
// the bottom edge, so a popup still slides in and closes by itself.
Edge edgeFromScreen(const QRect& screen, const QRect& workArea);

// The full-size rectangle of a window of `size`, `startX`/`startY` away from the work area's
// edge, `offset` pixels along the cascade.
QRect placement(Edge edge, const QRect& workArea, int startX, int startY, int offset, const QSize& size);

// The dimension of a window that faces the taskbar (width for a side taskbar, else height).
int extentOf(Edge edge, const QSize& size);

// The rectangle of a window sliding out of the edge with only `extent` pixels of its facing
// dimension shown (1 ... full); it stays on the taskbar side of the full rectangle.
QRect slideRect(Edge edge, const QRect& full, int extent);

// Where the full-size content sits inside the partly shown window so that it moves with the
// window's free side (the content slides, it is not uncovered in place).
QPoint contentOffset(Edge edge, const QSize& full, int extent);

// Colour `step` of `steps` between two colours (step 1 is c1, step `steps` is c2), each channel
// with 64-bit products and division rounded half away from zero. One step or fewer gives c1.
QColor gradientColorAt(const QColor& c1, const QColor& c2, int step, int steps);

// A background of `size` shading from c1 to c2 along rows (Qt::Vertical) or columns
// (Qt::Horizontal). An empty size gives a null image.
QImage gradientImage(const QSize& size, const QColor& c1, const QColor& c2, Qt::Orientation orientation);

enum class DrawMethod { ActualSize, Tile, Fit };

// A background picture drawn over `size`: once at the top left, tiled, or stretched.
QImage pictureBackground(const QSize& size, const QImage& picture, DrawMethod method);

} // namespace Popup
