// The clock-in notifier's windows: place, slide, stack, clicks and closing by themselves.
#include "dialogs/FrmPopUp.h"
#include "dialogs/PopUp.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using Popup::Edge;

namespace {

// Stands in for the real screen, so the pixel values expected below don't depend on the machine
// that runs the tests.
const QRect kScreen(0, 0, 1024, 768);

// A screen layout with a 60 or 40 pixel taskbar on one side. The edge is what the notifier has to
// find out by comparing the work area with kScreen; it is not told directly.
struct Taskbar {
    const char* name;
    QRect workArea;
    Edge edge;
};
const Taskbar kTaskbars[] = {
    {"left", QRect(60, 0, 964, 768), Edge::Left},
    {"top", QRect(0, 40, 1024, 728), Edge::Top},
    {"right", QRect(0, 0, 964, 768), Edge::Right},
    {"bottom", QRect(0, 0, 1024, 728), Edge::Bottom},
};

class PopupWindowTest : public ::testing::Test
{
protected:
    // The windows are stepped by hand through tick() instead of by their timers, so the tests
    // count steps, not milliseconds. The size of 300 by 210 and the bottom taskbar are what the
    // fixed rectangles below are worked out from.
    void SetUp() override
    {
        popup = std::make_unique<PopUp>();
        popup->setAutoTick(false);
        setWorkArea(kTaskbars[3].workArea);
        // The program's clock-in settings.
        popup->TextAlignment = Qt::AlignLeft;
        popup->Title = QString();
        popup->Width = 300;
        popup->Height = 210;
        popup->Text = QStringLiteral("ID: 7\r\nName: Ann\r\nDept: Sales\r\nTime: 2024-03-05 09:30:00");
    }
    // No event loop runs between the tests, so objects released with deleteLater would stay alive.
    // Sending the deferred deletes here destroys them before the next test starts.
    void TearDown() override
    {
        popup.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The callback reads the workArea member when it is called, not when it is set. It holds the
    // fixture's this pointer, which is why TearDown drops the notifier while the fixture still
    // exists.
    void setWorkArea(const QRect& wa)
    {
        workArea = wa;
        popup->setScreenArea([this] { return PopUp::ScreenArea{kScreen, workArea}; });
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            popup->tick();
    }
    // Steps until every window has closed; the number of steps.
    int runOut()
    {
        int n = 0;
        // The cap of 2000 steps ends the loop if a window fails to close. A normal life is 102
        // steps, so a result of 2000 means that something is stuck.
        while (!popup->windows().isEmpty() && n < 2000) {
            popup->tick();
            ++n;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return n;
    }

    std::unique_ptr<PopUp> popup;
    QRect workArea;
};

TEST_F(PopupWindowTest, EachTaskbarEdgeGetsItsPlaceAndSlideAndTheStackLimit)
{
    for (const Taskbar& t : kTaskbars) {
        SCOPED_TRACE(t.name);
        // A new notifier for each edge starts with an empty stack. The size has to be set again
        // because the settings made in SetUp belonged to the object replaced here.
        popup = std::make_unique<PopUp>();
        popup->setAutoTick(false);
        popup->Width = 300;
        popup->Height = 210;
        setWorkArea(t.workArea);

        int shown = 0;
        // ShowPopUp returns false once there is no room, which ends the loop. The limit of 10
        // stops the test if that refusal does not come. Three windows end at 2 * 212 + 210 = 634,
        // while a fourth would end at 846, beyond both the 728 and the 768 pixels of height.
        while (popup->ShowPopUp())
            ASSERT_LT(++shown, 10);
        EXPECT_EQ(shown, 3) << "three windows of 210 + 2 pixels fit, a fourth would leave the work area";
        const QList<FrmPopUp*> windows = popup->windows();
        ASSERT_EQ(windows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            FrmPopUp* w = windows[i];
            const QRect full = w->slot().rect;
            EXPECT_EQ(full, Popup::placement(t.edge, t.workArea, 0, 0, i * 212, QSize(300, 210)));
            EXPECT_TRUE(t.workArea.contains(full));
            // It starts collapsed against the taskbar and never leaves its place.
            EXPECT_EQ(Popup::extentOf(t.edge, w->geometry().size()), 1);
            EXPECT_TRUE(full.contains(w->geometry()));
            EXPECT_TRUE(w->isVisible());
        }
        // The slide starts at 1 pixel, so 14 steps give 281 and the 15th is cut from 301 to 300.
        // Top and bottom windows are 210 high and are full after 11 steps; they stay so during the
        // other four.
        ticks(15); // 300 pixels wide at 20 a step for a side panel
        for (FrmPopUp* w : popup->windows())
            EXPECT_EQ(w->geometry(), w->slot().rect);
        runOut();
        EXPECT_EQ(popup->stack().openCount(), 0);
    }
}

TEST_F(PopupWindowTest, AWindowClosesByItselfAfterTwoSecondsAtFullSize)
{
    popup->TimeOut = 1; // changes nothing
    ASSERT_TRUE(popup->ShowPopUp());
    ASSERT_EQ(popup->windows().size(), 1);
    // A QPointer turns null when its object is destroyed, so the test can tell a deleted window
    // from one that is only hidden.
    QPointer<FrmPopUp> w = popup->windows().first();
    // Ten steps give 1 + 10 * 20 = 201 pixels and the 11th is cut to 210. The place is the lower
    // right corner of the work area: 1024 - 300 = 724 and 728 - 210 = 518.
    ticks(11);
    EXPECT_EQ(w->geometry(), QRect(724, 518, 300, 210));
    ticks(80);
    EXPECT_EQ(w->geometry(), QRect(724, 518, 300, 210)) << "2000 ms at full size";
    ticks(1);
    EXPECT_EQ(w->geometry().height(), 190);
    // The window shrinks towards the taskbar: its top moves down while its bottom row stays at
    // 727. QRect::bottom() is top + height - 1, hence 209 and not 210.
    EXPECT_EQ(w->geometry().bottom(), 518 + 209);
    // Nine of these steps bring the height from 190 to 10, and the tenth leaves nothing, so the
    // window closes.
    ticks(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(popup->stack().openCount(), 0);

    // The next one starts again at the edge.
    ASSERT_TRUE(popup->ShowPopUp());
    // Closing gave the place back; otherwise this window would sit at offset 212.
    EXPECT_EQ(popup->windows().first()->slot().offset, 0);
}

TEST_F(PopupWindowTest, WindowsRunOnTheirOwnTimerEvery25ms)
{
    popup->setAutoTick(true);
    ASSERT_TRUE(popup->ShowPopUp());
    auto* timer = popup->windows().first()->findChild<QTimer*>(QStringLiteral("tmrScroll"));
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 25);
}

TEST_F(PopupWindowTest, MovingTheTaskbarStartsANewStack)
{
    ASSERT_TRUE(popup->ShowPopUp());
    ASSERT_TRUE(popup->ShowPopUp());
    // With the taskbar still at the bottom, the third window would get offset 424. On the new edge
    // it starts at 0, directly under the taskbar at y = 40, although two windows are still open at
    // the old edge.
    setWorkArea(kTaskbars[1].workArea);
    ASSERT_TRUE(popup->ShowPopUp());
    FrmPopUp* last = popup->windows().last();
    EXPECT_EQ(last->slot().edge, Edge::Top);
    EXPECT_EQ(last->slot().rect, QRect(724, 40, 300, 210));
}

TEST_F(PopupWindowTest, WithoutAPanelTheBottomOfTheScreenIsUsed)
{
    popup->setScreenArea({}); // the real (offscreen) screen: nothing tells where a panel is
    ASSERT_TRUE(popup->ShowPopUp());
    FrmPopUp* w = popup->windows().first();
    EXPECT_EQ(w->slot().edge, Edge::Bottom);
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w->slot().rect.bottom(), avail.bottom());
    EXPECT_EQ(w->slot().rect.right(), avail.right());
    // 11 steps to open, 80 at full size and 11 to close.
    EXPECT_EQ(runOut(), 102);
}

TEST_F(PopupWindowTest, TextPhotoAndTitleAreShownInsideTheWindow)
{
    QImage photo(140, 186, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    popup->IconBitmap = photo;
    popup->Title = QStringLiteral("Clock-in");
    ASSERT_TRUE(popup->ShowPopUp());
    FrmPopUp* w = popup->windows().first();
    auto* text = w->findChild<QLabel*>(QStringLiteral("lblText"));
    auto* title = w->findChild<QLabel*>(QStringLiteral("lblTitle"));
    auto* img = w->findChild<QLabel*>(QStringLiteral("imgPhoto"));
    ASSERT_TRUE(text && title && img);
    EXPECT_EQ(text->text(), popup->Text);
    EXPECT_EQ(text->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_LE(text->geometry().right(), 299) << "the text keeps inside the window";
    // The photo begins at 8 and is 140 wide, and a gap of 8 follows: 8 + 140 + 8 = 156.
    EXPECT_EQ(text->geometry().left(), 156);
    EXPECT_EQ(title->text(), "Clock-in");
    EXPECT_EQ(title->x(), 48);
    EXPECT_FALSE(img->pixmap().isNull());
    EXPECT_EQ(img->geometry(), QRect(8, 12, 140, 186));

    // The settings may change at once for the next window; this one keeps its own.
    const QString firstText = popup->Text;
    popup->Text = QStringLiteral("other");
    popup->IconBitmap = QImage();
    ASSERT_TRUE(popup->ShowPopUp());
    EXPECT_EQ(text->text(), firstText);
    FrmPopUp* second = popup->windows().last();
    EXPECT_EQ(second->findChild<QLabel*>(QStringLiteral("lblText"))->text(), "other");
    // Without a photo the title moves from 48 to the left margin of 8.
    EXPECT_EQ(second->findChild<QLabel*>(QStringLiteral("lblTitle"))->x(), 8);
    EXPECT_TRUE(second->findChild<QLabel*>(QStringLiteral("imgPhoto"))->pixmap().isNull());
}

TEST_F(PopupWindowTest, AClickAnywhereClosesTheWindowAtOnce)
{
    struct Case {
        const char* control;
        Qt::MouseButton button;
        bool urlClick;
    };
    // Only a left click on the text counts as a click on the link. The others, a right click on
    // that same text included, raise the plain clicked signal.
    const Case cases[] = {
        {"lblText", Qt::LeftButton, true},
        {"lblText", Qt::RightButton, false},
        {"imgPhoto", Qt::LeftButton, false},
        {"imgGradient", Qt::RightButton, false},
        {"lblTitle", Qt::LeftButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        int clicks = 0;
        QString url;
        const auto a = QObject::connect(popup.get(), &PopUp::clicked, [&](FrmPopUp*) { ++clicks; });
        const auto b = QObject::connect(popup.get(), &PopUp::urlClicked, [&](FrmPopUp*, const QString& u) { url = u; });
        ASSERT_TRUE(popup->ShowPopUp());
        QPointer<FrmPopUp> w = popup->windows().last();
        ticks(11);
        auto* target = w->findChild<QWidget*>(QLatin1String(c.control));
        ASSERT_TRUE(target);
        QTest::mouseClick(target, c.button, {}, QPoint(2, 2));
        // The window may already be destroyed or may only be hidden until its deferred delete is
        // sent; both count as closed.
        EXPECT_FALSE(w && w->isVisible());
        EXPECT_EQ(url, c.urlClick ? popup->URL : QString());
        EXPECT_EQ(clicks, c.urlClick ? 0 : 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(popup->stack().openCount(), 0);
        // The lambdas refer to clicks and url of this pass, so they must be disconnected before
        // those go out of scope.
        QObject::disconnect(a);
        QObject::disconnect(b);
    }
}

TEST_F(PopupWindowTest, InHyperlinkModeTheTextTakesTheHoverFontUnderTheMouse)
{
    // The pass with the option set must come first, because the second pass clears it for good.
    // The window of the first pass is still open then, hence last() below.
    for (bool hyperlink : {true, false}) {
        SCOPED_TRACE(hyperlink);
        if (!hyperlink)
            popup->Options &= ~PopUp::OptionSet(PopUp::AllowHyperlink);
        ASSERT_TRUE(popup->ShowPopUp());
        auto* text = popup->windows().last()->findChild<QLabel*>(QStringLiteral("lblText"));
        EXPECT_FALSE(text->font().underline());
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(text, &enter);
        EXPECT_EQ(text->font().underline(), hyperlink);
        EXPECT_EQ(text->palette().color(QPalette::WindowText) == QColor(Qt::blue), hyperlink);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(text, &leave);
        EXPECT_FALSE(text->font().underline());
    }
}

TEST_F(PopupWindowTest, AClickHandlerMayCloseTheWindowItself)
{
    // The handler closes the window while its click is still being handled. The notifier must not
    // give the same place back twice, or the count of open windows would go wrong.
    QObject::connect(popup.get(), &PopUp::clicked, [](FrmPopUp* w) { w->close(); });
    ASSERT_TRUE(popup->ShowPopUp());
    QPointer<FrmPopUp> w = popup->windows().first();
    QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("imgGradient")), Qt::LeftButton, {}, QPoint(2, 2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(popup->stack().openCount(), 0) << "counted once";
}

TEST_F(PopupWindowTest, FreeingTheNotifierTakesItsSlidingWindowsWithIt)
{
    ASSERT_TRUE(popup->ShowPopUp());
    ASSERT_TRUE(popup->ShowPopUp());
    ticks(3);
    // The pointers are collected beforehand because the list of windows goes away with the
    // notifier.
    QList<QPointer<FrmPopUp>> windows;
    for (FrmPopUp* w : popup->windows())
        windows << w;
    popup.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& w : windows)
        EXPECT_TRUE(w.isNull());
    QTest::qWait(60); // no timer of a freed window fires
}

TEST_F(PopupWindowTest, WithoutScrollingTheWindowAppearsAtFullSize)
{
    popup->Options &= ~PopUp::OptionSet(PopUp::AllowScroll);
    ASSERT_TRUE(popup->ShowPopUp());
    FrmPopUp* w = popup->windows().first();
    EXPECT_EQ(w->geometry(), QRect(724, 518, 300, 210));
    // There are no opening steps, but closing still slides: 80 steps at full size and 11 to
    // shrink.
    EXPECT_EQ(runOut(), 80 + 11);
}

} // namespace
