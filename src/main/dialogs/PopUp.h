#pragma once

#include "PopupLayout.h"
#include "PopupStack.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class FrmPopUp;

// The clock-in notifier: holds the settings of the notifications and shows one small window per
// notification beside the taskbar (FrmPopUp). Callers set the settings, then call ShowPopUp();
// each window copies them when it is shown, so the next notification may change them at once.
class PopUp : public QObject
{
    Q_OBJECT
public:
    enum Option {
        AutoOpenURL = 0x01,     // kept for the settings; addresses are never opened here
        SystemFont = 0x02,      // kept for the settings; the windows use the fonts below
        CascadePopups = 0x04,   // pile windows up instead of showing them at one place
        AllowScroll = 0x08,     // slide in and out of the taskbar edge
        AllowHyperlink = 0x10,  // the text looks and acts like a link
    };
    Q_DECLARE_FLAGS(OptionSet, Option)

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

    // Settings of the next notification.
    QString Text = QStringLiteral("text");
    QString URL = QStringLiteral("https://www.chronex.example/");
    QImage IconBitmap;             // the photo; none when null
    int IconLeft = 8;              // kept for the settings
    int IconTop = 8;               // kept for the settings
    int TimeOut = 10;              // kept for the settings: a window always stays 2000 ms
    int Width = 148;
    int Height = 121;
    QColor GradientColor1{0x99, 0xCC, 0xFF};
    QColor GradientColor2{0xFF, 0xFF, 0xFF};
    Qt::Orientation GradientOrientation = Qt::Vertical;
    int ScrollSpeed = 20;          // pixels per 25 ms step, 1 to 50
    QFont Font;
    QColor FontColor{Qt::black};
    QFont HoverFont;               // underlined
    QColor HoverFontColor{Qt::blue};
    QString Title = QStringLiteral("title");
    QFont TitleFont;               // bold
    QColor TitleFontColor{Qt::black};
    OptionSet Options = OptionSet(AutoOpenURL | CascadePopups | AllowScroll | AllowHyperlink);
    Qt::Alignment TextAlignment = Qt::AlignHCenter;
    Popup::DrawMethod BackgroundDrawMethod = Popup::DrawMethod::ActualSize;
    Qt::CursorShape TextCursor = Qt::ArrowCursor;
    int PopupMarge = 2;
    int PopupStartX = 0;
    int PopupStartY = 0;
    int DefaultMonitor = -1;       // index of the screen; -1 the primary screen
    QImage BackgroundImage;        // replaces the gradient when set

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
    friend class FrmPopUp;
    void windowClosed(FrmPopUp* window);
    ScreenArea currentScreen() const;

    Popup::Stack m_stack;
    QList<QPointer<FrmPopUp>> m_windows;
    std::function<ScreenArea()> m_screenArea;
    bool m_autoTick = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PopUp::OptionSet)
