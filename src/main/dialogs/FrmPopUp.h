#pragma once

#include "PopupMotion.h"
#include "PopupStack.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <functional>

class MouseLabel;
struct PopupSettings;
class QFrame;
class QLabel;
class QTimer;

// One notification of the clock-in notifier: a window without caption or taskbar button that
// slides out of the taskbar edge, stays two seconds, slides back and closes. A click closes it
// at once. It takes a copy of the notifier's settings when it is created and reports its
// clicks and its end to the notifier.
class FrmPopUp : public QWidget
{
    Q_OBJECT
public:
    // What a window tells the notifier that made it; none of it is called once `owner` is gone.
    struct Owner {
        QPointer<QObject> owner;
        std::function<bool()> movesByItself; // false: the window moves only when stepped (tests)
        std::function<void(FrmPopUp*)> closed;
        std::function<void(FrmPopUp*)> clicked;
        std::function<void(FrmPopUp*, const QString& url)> urlClicked;
    };

    FrmPopUp(Owner owner, const PopupSettings& settings, const Popup::Slot& slot);
    ~FrmPopUp() override;

    // Puts the window in its place (collapsed towards the edge when it slides) and shows it
    // without taking the focus.
    void showPopup();
    // One 25 ms step of the slide and the display time.
    void step();

    const Popup::Motion& motion() const { return m_motion; }
    Popup::Slot slot() const { return m_slot; }
    QString url() const { return m_url; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMotion();
    void layoutText(const QFont& font, const QColor& color);
    void clickedAt(QObject* watched, Qt::MouseButton button);

    Owner m_owner;
    Popup::Slot m_slot;
    Popup::Motion m_motion;
    QString m_url;
    QString m_text;
    QFont m_font;
    QColor m_fontColor;
    QFont m_hoverFont;
    QColor m_hoverColor;
    bool m_allowHyperlink;
    bool m_released = false;

    QFrame* m_border = nullptr;
    QLabel* m_gradient = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_photo = nullptr;
    QLabel* m_line = nullptr;
    MouseLabel* m_textLabel = nullptr;
    MouseLabel* m_titleLabel = nullptr;
    QTimer* m_scroll = nullptr;
};
