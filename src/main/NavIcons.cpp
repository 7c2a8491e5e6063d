/*
 * Paints one navigation picture per call: the index is folded onto seven tint and glyph pairs, and
 * its upper half selects the highlighted look.
 */
#include "NavIcons.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace NavIcons {

QIcon image(int index)
{
    // Drawn rather than shipped: a glyph per page on a plain or highlighted tile.
    static const std::array<QColor, 7> tint = {QColor(0x2f, 0x6f, 0xb5), QColor(0x3a, 0x8f, 0x4a), QColor(0x9a, 0x5b, 0x16),
                                               QColor(0xb0, 0x36, 0x36), QColor(0x6a, 0x4a, 0xa5), QColor(0x55, 0x55, 0x55),
                                               QColor(0x80, 0x80, 0x80)};
    static const std::array<const char*, 7> glyph = {"⌂", "☺", "◷", "!", "▤", "⚙", "⇄"};
    // Indexes 7 to 13 fold onto 0 to 6, so 9 is the highlighted form of 2. A negative index, or
    // one from 14 up, ends in an empty icon.
    const bool highlighted = index >= 7;
    const int base = highlighted ? index - 7 : index;
    if (base < 0 || base > 6)
        return {};
    QPixmap pm(32, 27);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = tint[size_t(base)];
    // Index 13 shares its glyph with 6, whose tint is grey, so the connected state takes its green
    // here.
    if (index == 13)
        c = QColor(0x1f, 0xa0, 0x3f);
    p.setBrush(highlighted ? c : c.lighter(170));
    p.setPen(c.darker(120));
    p.drawRoundedRect(QRectF(1, 1, 30, 25), 5, 5);
    p.setPen(highlighted ? Qt::white : c.darker(140));
    QFont f = p.font();
    f.setPixelSize(17);
    p.setFont(f);
    p.drawText(QRect(0, 0, 32, 27), Qt::AlignCenter, QString::fromUtf8(glyph[size_t(base)]));
    return QIcon(pm);
}

} // namespace NavIcons
