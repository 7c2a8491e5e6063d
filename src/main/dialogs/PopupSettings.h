#pragma once

#include "PopupLayout.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QImage>
#include <QString>

// The settings of the clock-in notifier's notifications. A notification window takes a copy
// when it is shown, so the next notification may change them at once.
struct PopupSettings {
    enum Option {
        AutoOpenURL = 0x01,     // kept for the settings; addresses are never opened here
        SystemFont = 0x02,      // kept for the settings; the windows use the fonts below
        CascadePopups = 0x04,   // pile windows up instead of showing them at one place
        AllowScroll = 0x08,     // slide in and out of the taskbar edge
        AllowHyperlink = 0x10,  // the text looks and acts like a link
    };
    Q_DECLARE_FLAGS(OptionSet, Option)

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
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PopupSettings::OptionSet)
