/*
 * Turns the enter and leave events into signals, after QLabel's own handling.
 */
#include "MouseLabel.h"

void MouseLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    Q_EMIT mouseEntered();
}

void MouseLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    Q_EMIT mouseLeft();
}
