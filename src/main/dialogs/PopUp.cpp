/*
 * Opens popups and keeps count of them. ShowPopUp reserves a place in m_stack and gives the new
 * window callbacks into this object; when the window ends, windowClosed releases the place and
 * drops the window from m_windows.
 */
#include "PopUp.h"

#include "FrmPopUp.h"

#include <QGuiApplication>
#include <QScreen>

PopUp::PopUp(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ClockPopup"));
    HoverFont.setUnderline(true);
    TitleFont.setBold(true);
}

PopUp::~PopUp()
{
    // The windows go with the notifier: none may slide on with nobody to count it.
    const QList<QPointer<FrmPopUp>> windows = m_windows;
    // Each delete below calls back into windowClosed, which edits m_windows, so the loop walks the
    // copy.
    m_windows.clear();
    for (const QPointer<FrmPopUp>& w : windows)
        delete w.data();
}

PopUp::ScreenArea PopUp::currentScreen() const
{
    if (m_screenArea)
        return m_screenArea();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // A monitor number out of range means the primary screen: with two screens, 2 is already too
    // high.
    QScreen* screen = (DefaultMonitor >= 0 && DefaultMonitor < screens.size()) ? screens.at(DefaultMonitor)
                                                                               : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return {screen->geometry(), screen->availableGeometry()};
}

bool PopUp::ShowPopUp()
{
    const ScreenArea area = currentScreen();
    const Popup::Edge edge = Popup::edgeFromScreen(area.geometry, area.available);
    Popup::Request request;
    request.size = QSize(Width, Height);
    request.startX = PopupStartX;
    request.startY = PopupStartY;
    request.marge = PopupMarge;
    request.cascade = Options.testFlag(CascadePopups);
    const std::optional<Popup::Slot> slot = m_stack.reserve(edge, area.available, request);
    // No window exists yet and nothing was reserved, so no release is due.
    if (!slot)
        return false;
    FrmPopUp::Owner owner;
    owner.owner = this;
    owner.movesByItself = [this] { return m_autoTick; };
    owner.closed = [this](FrmPopUp* w) { windowClosed(w); };
    owner.clicked = [this](FrmPopUp* w) { Q_EMIT clicked(w); };
    owner.urlClicked = [this](FrmPopUp* w, const QString& url) { Q_EMIT urlClicked(w, url); };
    auto* window = new FrmPopUp(std::move(owner), *this, *slot);
    m_windows.append(window);
    window->showPopup();
    return true;
}

void PopUp::tick()
{
    // A step can close its window and so shorten m_windows; the copy keeps the loop valid, and the
    // null test skips windows destroyed meanwhile.
    const QList<QPointer<FrmPopUp>> windows = m_windows;
    for (const QPointer<FrmPopUp>& w : windows)
        if (w)
            w->step();
}

QList<FrmPopUp*> PopUp::windows() const
{
    QList<FrmPopUp*> open;
    for (const QPointer<FrmPopUp>& w : m_windows)
        if (w && w->isVisible())
            open << w.data();
    return open;
}

void PopUp::windowClosed(FrmPopUp* window)
{
    m_stack.release();
    m_windows.removeIf([window](const QPointer<FrmPopUp>& w) { return w.isNull() || w.data() == window; });
}
