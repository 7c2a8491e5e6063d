#pragma once

#include <QPushButton>

// A push button whose caption is drawn smaller when it would not fit the button's width, so a
// long caption (or a translated one) in the page's narrow button column is never cut off.
class FitTextButton : public QPushButton
{
public:
    explicit FitTextButton(const QString& text, QWidget* parent = nullptr);

    // The font the caption is drawn with at the button's present size and text.
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
