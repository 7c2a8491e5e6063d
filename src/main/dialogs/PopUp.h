#pragma once

#include "PopupSettings.h"
#include "PopupStack.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class FrmPopUp;

// The clock-in notifier: holds the settings of the notifications and shows one small window per
// notification beside the taskbar (FrmPopUp). Callers set the settings, then call ShowPopUp();
// each window copies them when it is shown, so the next notification may change them at once.
class PopUp : public QObject, public PopupSettings
{
    Q_OBJECT
public:
    // A screen's full rectangle and its work area.
    struct ScreenArea {
        QRect geometry;
        QRect available;
    };

    explicit PopUp(QObject* parent = nullptr);
    ~PopUp() override;

    // Shows one window with the current settings; false when it would not fit in the work area
    // (nothing is shown then).
    bool ShowPopUp();

    // The screen the windows go to (tests give their own work area).
    void setScreenArea(std::function<ScreenArea()> area) { m_screenArea = std::move(area); }
    // With automatic ticks off, the windows move only when tick() is called (tests).
    void setAutoTick(bool on) { m_autoTick = on; }
    bool autoTick() const { return m_autoTick; }
    // One 25 ms step of every open window.
    void tick();

    QList<FrmPopUp*> windows() const;
    const Popup::Stack& stack() const { return m_stack; }

Q_SIGNALS:
    // A click on a window (not on its text in hyperlink mode).
    void clicked(FrmPopUp* window);
    // A click on the text in hyperlink mode.
    void urlClicked(FrmPopUp* window, const QString& url);

private:
    void windowClosed(FrmPopUp* window);
    ScreenArea currentScreen() const;

    Popup::Stack m_stack;
    QList<QPointer<FrmPopUp>> m_windows;
    std::function<ScreenArea()> m_screenArea;
    bool m_autoTick = true;
};
