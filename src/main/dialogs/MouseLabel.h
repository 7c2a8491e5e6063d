#pragma once

#include <QLabel>

// A label that tells when the mouse enters or leaves it (the popup's hyperlink look).
class MouseLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void mouseEntered();
    void mouseLeft();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
