/*
 * Draws a push button as the style does, but with a caption font reduced at each paint to suit the
 * current width and text.
 */
#include "FitTextButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr double kSmallestPoints = 6;
constexpr int kSidePadding = 12; // the frame and a little air on both sides

} // namespace

FitTextButton::FitTextButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

QFont FitTextButton::captionFont() const
{
    QFont f = font();
    const int room = width() - kSidePadding;
    // Half point steps: 9, 8.5, 8 and so on, never below 6. A font sized in pixels reports -1
    // points and stays unchanged.
    while (QFontMetrics(f).horizontalAdvance(text()) > room && f.pointSizeF() > kSmallestPoints)
        f.setPointSizeF(qMax(kSmallestPoints, f.pointSizeF() - 0.5));
    return f;
}

void FitTextButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFont f = captionFont();
    painter.setFont(f);
    option.fontMetrics = QFontMetrics(f);
    painter.drawControl(QStyle::CE_PushButton, option);
}
