// Draws the clock's digit images as seven-segment figures: mkdigits <folder>.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cstdio>

namespace {

// Segments a to g, lit per digit (bit 0 = a ... bit 6 = g).
constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// One segment as a hexagon between two points, `t` thick.
QPolygonF segment(QPointF from, QPointF to, double t)
{
    // Exact comparison is enough, since both ends of a horizontal segment are given the same y.
    // Anything else is built as a vertical one.
    const bool horizontal = from.y() == to.y();
    // The tips lie at from and to, the long sides h away from the axis. As h is added at from and
    // subtracted at to, from must be the left or upper end.
    const double h = t / 2;
    if (horizontal)
        return QPolygonF({QPointF(from.x(), from.y()), QPointF(from.x() + h, from.y() - h), QPointF(to.x() - h, to.y() - h),
                          QPointF(to.x(), to.y()), QPointF(to.x() - h, to.y() + h), QPointF(from.x() + h, from.y() + h)});
    return QPolygonF({QPointF(from.x(), from.y()), QPointF(from.x() + h, from.y() + h), QPointF(to.x() + h, to.y() - h),
                      QPointF(to.x(), to.y()), QPointF(to.x() - h, to.y() - h), QPointF(from.x() - h, from.y() + h)});
}

QImage digitImage(int digit, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = width * 0.18;
    const double gap = t * 0.15;
    // The axes are inset by 0.8 t, more than half a stroke, so no stroke is cut off at the border.
    // At width 52, t is 9.36 and l is 7.49, which puts the left edge of a stroke at about 2.8.
    const double l = t * 0.8, r = width - t * 0.8;
    const double top = t * 0.8, mid = height / 2.0, bottom = height - t * 0.8;
    const QPolygonF segs[7] = {
        segment({l + gap, top}, {r - gap, top}, t),          // a
        segment({r, top + gap}, {r, mid - gap}, t),          // b
        segment({r, mid + gap}, {r, bottom - gap}, t),       // c
        segment({l + gap, bottom}, {r - gap, bottom}, t),    // d
        segment({l, mid + gap}, {l, bottom - gap}, t),       // e
        segment({l, top + gap}, {l, mid - gap}, t),          // f
        segment({l + gap, mid}, {r - gap, mid}, t),          // g
    };
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Bit s lights segs[s], so the array must keep the order a to g. The mask of 1 is 0x06, bits 1
    // and 2, which draws b and c.
    for (int s = 0; s < 7; ++s)
        if (kSegments[digit] & (1 << s))
            p.drawPolygon(segs[s]);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdigits <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "mkdigits: cannot create %s\n", argv[1]);
        return 1;
    }
    // Digit 3 becomes 3.png at 52 x 82 and 3-1.png at 15 x 23. The first failed save ends the run
    // with 1 and leaves the images already written.
    for (int d = 0; d <= 9; ++d) {
        if (!digitImage(d, 52, 82).save(QStringLiteral("%1/%2.png").arg(folder).arg(d))
            || !digitImage(d, 15, 23).save(QStringLiteral("%1/%2-1.png").arg(folder).arg(d))) {
            std::fprintf(stderr, "mkdigits: cannot write the digit %d\n", d);
            return 1;
        }
    }
    return 0;
}
