/*
 * Calculates where a popup stands, how much of it shows while it slides, and how its background
 * looks. Placement starts from the taskbar edge: edgeFromScreen() finds it, placement() gives the
 * full rectangle, and slideRect() with contentOffset() cut that down to the visible part for one
 * extent. The functions keep no state, so equal arguments give equal results.
 */
#include "PopupLayout.h"

#include <QPainter>

#include <algorithm>

namespace Popup {

Edge edgeFromScreen(const QRect& screen, const QRect& workArea)
{
    const int left = workArea.left() - screen.left();
    const int top = workArea.top() - screen.top();
    // The far sides are built from x() + width() because QRect::right() is one pixel less. With a
    // 1920x1080 screen and a 1920x1040 work area at the same origin, right is 0 and bottom is 40.
    const int right = (screen.x() + screen.width()) - (workArea.x() + workArea.width());
    const int bottom = (screen.y() + screen.height()) - (workArea.y() + workArea.height());
    // Ties go to the bottom first: that is where the popup goes when nothing can be told.
    Edge edge = Edge::Bottom;
    int best = bottom;
    const std::pair<Edge, int> others[] = {{Edge::Top, top}, {Edge::Right, right}, {Edge::Left, left}};
    // Only a strictly larger inset replaces the best one, so ties resolve in the order bottom,
    // top, right, left.
    for (const auto& [e, inset] : others) {
        if (inset > best) {
            best = inset;
            edge = e;
        }
    }
    return edge;
}

// The offset moves a window up, except at a top taskbar, where it moves down. At the bottom of a
// 1920x1040 area at 0,0, a 148x121 window with zero starts and offset 123 gets x = 1920 - 148 =
// 1772 and y = 1040 - 121 - 123 = 796.
QRect placement(Edge edge, const QRect& wa, int startX, int startY, int offset, const QSize& size)
{
    const int wl = wa.x();
    const int wt = wa.y();
    const int wr = wa.x() + wa.width();
    const int wb = wa.y() + wa.height();
    const int w = size.width();
    const int h = size.height();
    switch (edge) {
    case Edge::Left:
        return QRect(wl + startX, wb - startY - h - offset, w, h);
    case Edge::Top:
        return QRect(wr - w - startX, wt + startY + offset, w, h);
    case Edge::Right:
    case Edge::Bottom:
        break;
    }
    return QRect(wr - w - startX, wb - startY - h - offset, w, h);
}

int extentOf(Edge edge, const QSize& size)
{
    return (edge == Edge::Left || edge == Edge::Right) ? size.width() : size.height();
}

QRect slideRect(Edge edge, const QRect& full, int extent)
{
    // The inner max keeps the upper bound at 1 or more for an empty rectangle; std::clamp is
    // undefined when its bounds cross.
    const int e = std::clamp(extent, 1, std::max(1, extentOf(edge, full.size())));
    switch (edge) {
    case Edge::Left:
        return QRect(full.x(), full.y(), e, full.height());
    case Edge::Top:
        return QRect(full.x(), full.y(), full.width(), e);
    case Edge::Right:
        // The origin moves with the extent so that the side at the taskbar stays still while the
        // free side travels.
        return QRect(full.x() + full.width() - e, full.y(), e, full.height());
    case Edge::Bottom:
        break;
    }
    return QRect(full.x(), full.y() + full.height() - e, full.width(), e);
}

QPoint contentOffset(Edge edge, const QSize& full, int extent)
{
    // Uses the same clamp as slideRect(), so window and content agree. At height 121 and extent
    // 21, 100 pixels are hidden and a top popup's content starts at y = -100.
    const int hidden = std::max(0, extentOf(edge, full) - std::clamp(extent, 1, std::max(1, extentOf(edge, full))));
    switch (edge) {
    case Edge::Left:
        return QPoint(-hidden, 0);
    case Edge::Top:
        return QPoint(0, -hidden);
    case Edge::Right:
    case Edge::Bottom:
        break;
    }
    return QPoint(0, 0); // the window grows away from the taskbar, its content's start leads
}

namespace {

// a * b / c rounded to the nearest integer, halves away from zero (c > 0).
qint64 mulDivRounded(qint64 a, qint64 b, qint64 c)
{
    const qint64 p = a * b;
    // Integer division truncates toward zero, so a negative product is negated, rounded and
    // negated back. 5 / 2 gives (10 + 2) / 4 = 3, and -5 / 2 gives -3.
    return p >= 0 ? (2 * p + c) / (2 * c) : -((-2 * p + c) / (2 * c));
}

int channel(int a, int b, int step, int steps)
{
    // steps must be at least 2 here or the divisor is zero; gradientColorAt() returns early for
    // less.
    return std::clamp(int(a + mulDivRounded(step - 1, b - a, steps - 1)), 0, 255);
}

} // namespace

QColor gradientColorAt(const QColor& c1, const QColor& c2, int step, int steps)
{
    if (steps <= 1)
        return QColor(c1.red(), c1.green(), c1.blue());
    step = std::clamp(step, 1, steps);
    return QColor(channel(c1.red(), c2.red(), step, steps), channel(c1.green(), c2.green(), step, steps),
                  channel(c1.blue(), c2.blue(), step, steps));
}

QImage gradientImage(const QSize& size, const QColor& c1, const QColor& c2, Qt::Orientation orientation)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    const bool vertical = orientation == Qt::Vertical;
    const int lines = vertical ? size.height() : size.width();
    for (int i = 0; i < lines; ++i) {
        // Counting lines + 1 steps makes the first line exactly c1 and stops the last one step
        // short of c2. It also gives a single line two steps, so it becomes c1.
        const QRgb rgb = gradientColorAt(c1, c2, i + 1, lines + 1).rgb();
        if (vertical) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(i));
            std::fill(row, row + size.width(), rgb);
        } else {
            // Pixels are stored row by row, so a column is set by writing one pixel in each scan
            // line.
            for (int y = 0; y < size.height(); ++y)
                reinterpret_cast<QRgb*>(image.scanLine(y))[i] = rgb;
        }
    }
    return image;
}

QImage pictureBackground(const QSize& size, const QImage& picture, DrawMethod method)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; the fill leaves parts the picture does not cover
    // transparent.
    image.fill(Qt::transparent);
    if (picture.isNull())
        return image;
    QPainter p(&image);
    switch (method) {
    case DrawMethod::ActualSize:
        p.drawImage(0, 0, picture);
        break;
    case DrawMethod::Tile:
        // The null check above guarantees a picture size above zero, without which these loops
        // would not advance.
        for (int y = 0; y < size.height(); y += picture.height())
            for (int x = 0; x < size.width(); x += picture.width())
                p.drawImage(x, y, picture);
        break;
    case DrawMethod::Fit:
        p.drawImage(QRect(QPoint(0, 0), size), picture);
        break;
    }
    return image;
}

} // namespace Popup
