/*
 * Paints the two terminal images in code, so no image files are needed, and hands them out as
 * shared icons.
 */
#include "TerminalIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap terminalPixmap(const QColor& screen, const QColor& body)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(body.darker(140), 1.5));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(8, 3, 32, 42), 5, 5);
    p.setBrush(screen);
    p.drawRoundedRect(QRectF(12, 8, 24, 14), 2, 2);
    // The fingerprint window.
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawEllipse(QRectF(18, 28, 12, 12));
    return pm;
}

} // namespace

QIcon TerminalListIcon(int image)
{
    // Both icons are painted at the first call and then kept. That call must come after the
    // application object exists, since QPixmap needs it.
    static const QIcon online(terminalPixmap(QColor(0x3C, 0xC8, 0x50), QColor(0x5A, 0x8C, 0xC8)));
    static const QIcon offline(terminalPixmap(QColor(0x9A, 0x9A, 0x9A), QColor(0xB4, 0xB4, 0xB4)));
    // Any value other than 0 gives the offline image.
    return image == 0 ? online : offline;
}
