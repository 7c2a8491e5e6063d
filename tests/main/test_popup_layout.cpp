// Placement, cascade, slide and background of the clock-in popup, without windows.
#include "PopupLayout.h"
#include "PopupMotion.h"
#include "PopupStack.h"

#include <gtest/gtest.h>

using namespace Popup;

namespace {

// A panel shows up as the difference between this and the work area.
const QRect kScreen(0, 0, 1024, 768);

struct EdgeCase {
    const char* name;
    QRect screen;
    QRect workArea;
    Edge edge;
};

TEST(PopupEdge, FromScreenMinusWorkArea)
{
    // The widest gap decides: a left dock of 70 beats a top bar of 28. Equal gaps, 30 and 30, or
    // none at all give Bottom. Gaps are measured from the screen's own origin, as the second
    // screen shows.
    const EdgeCase cases[] = {
        {"panel at the bottom", kScreen, QRect(0, 0, 1024, 728), Edge::Bottom},
        {"panel at the top", kScreen, QRect(0, 40, 1024, 728), Edge::Top},
        {"panel on the left", kScreen, QRect(60, 0, 964, 768), Edge::Left},
        {"panel on the right", kScreen, QRect(0, 0, 964, 768), Edge::Right},
        {"no panel (offscreen)", kScreen, kScreen, Edge::Bottom},
        {"second screen with a bottom panel", QRect(1024, 0, 1280, 1024), QRect(1024, 0, 1280, 984), Edge::Bottom},
        {"top bar and a wider left dock", kScreen, QRect(70, 28, 954, 740), Edge::Left},
        {"equal top and bottom panels", kScreen, QRect(0, 30, 1024, 708), Edge::Bottom},
    };
    for (const EdgeCase& c : cases)
        EXPECT_EQ(edgeFromScreen(c.screen, c.workArea), c.edge) << c.name;
}

TEST(PopupPlacement, EachEdgeWithStartDistanceAndOffset)
{
    // These are x + width and y + height; QRect::right() and bottom() would give one less, 1009
    // and 719.
    const QRect wa(10, 20, 1000, 700); // right 1010, bottom 720
    const QSize size(300, 210);
    struct Case {
        Edge edge;
        int offset;
        QRect expected;
    };
    // The start distances 5 and 7 are kept from the sides: x = 1010 - 300 - 5 = 705 and y = 720 -
    // 7 - 210 = 503. The offset moves a window down under a top panel and up for the other three
    // edges, left and right included.
    const Case cases[] = {
        {Edge::Left, 0, QRect(15, 720 - 7 - 210, 300, 210)},
        {Edge::Left, 212, QRect(15, 720 - 7 - 210 - 212, 300, 210)},
        {Edge::Top, 0, QRect(1010 - 300 - 5, 27, 300, 210)},
        {Edge::Top, 212, QRect(1010 - 300 - 5, 27 + 212, 300, 210)},
        {Edge::Right, 0, QRect(705, 503, 300, 210)},
        {Edge::Right, 212, QRect(705, 503 - 212, 300, 210)},
        {Edge::Bottom, 0, QRect(705, 503, 300, 210)},
        {Edge::Bottom, 212, QRect(705, 503 - 212, 300, 210)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placement(c.edge, wa, 5, 7, c.offset, size), c.expected) << int(c.edge) << " offset " << c.offset;
}

class PopupStackTest : public ::testing::TestWithParam<Edge>
{
protected:
    const QRect wa{0, 0, 1024, 728};
    // Size, two start distances, the gap between windows, and whether windows are piled up.
    Request request{QSize(300, 210), 0, 0, 2, true};
    Stack stack;
};

TEST_P(PopupStackTest, PilesUpInsideTheWorkAreaAndRefusesWhatWouldLeaveIt)
{
    const Edge edge = GetParam();
    std::vector<Slot> placed;
    // A refused reservation gives an empty result, which ends the loop.
    while (auto slot = stack.reserve(edge, wa, request)) {
        placed.push_back(*slot);
        // Stops the loop if the stack were never to refuse.
        ASSERT_LE(placed.size(), 10u);
    }
    // 3 x (210 + 2) = 636 fits in 728 pixels; a fourth window would leave the work area.
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(stack.openCount(), 3);
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(wa.contains(placed[i].rect)) << i;
        EXPECT_EQ(placed[i].offset, int(i) * 212);
        EXPECT_EQ(placed[i].edge, edge);
    }
    const int step = placed[1].rect.top() - placed[0].rect.top();
    EXPECT_EQ(step, edge == Edge::Top ? 212 : -212) << "downwards under a top panel, upwards otherwise";

    // While any window is open the pile keeps growing; when all have closed it starts again.
    stack.release();
    // Two windows are still open, so the next offset remains 636, and 636 + 210 = 846 exceeds 728.
    // The place of a closed window is not used again before the count is zero, and the refused
    // request does not raise the count.
    EXPECT_FALSE(stack.reserve(edge, wa, request));
    stack.release();
    stack.release();
    stack.release(); // never below zero
    EXPECT_EQ(stack.openCount(), 0);
    const auto again = stack.reserve(edge, wa, request);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rect, placed[0].rect);
}

// Runs the pile test once for each edge.
INSTANTIATE_TEST_SUITE_P(Edges, PopupStackTest, ::testing::Values(Edge::Left, Edge::Top, Edge::Right, Edge::Bottom));

TEST(PopupStack, MovedTaskbarStartsANewPile)
{
    const QRect wa(0, 0, 1024, 728);
    const Request request{QSize(300, 210), 0, 0, 2, true};
    Stack stack;
    ASSERT_TRUE(stack.reserve(Edge::Bottom, wa, request));
    ASSERT_TRUE(stack.reserve(Edge::Bottom, wa, request));
    const auto top = stack.reserve(Edge::Top, wa, request);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->offset, 0);
    EXPECT_EQ(top->rect, QRect(724, 0, 300, 210));
    // The two windows at the bottom no longer count once a pile at another edge has begun.
    EXPECT_EQ(stack.openCount(), 1);
}

TEST(PopupStack, WithoutCascadeEveryWindowGoesToTheEdge)
{
    // Piled up, six windows would need 6 x 212 = 1272 pixels and be refused; without piling each
    // one gets y = 728 - 210 = 518.
    const QRect wa(0, 0, 1024, 728);
    const Request request{QSize(300, 210), 0, 0, 2, false};
    Stack stack;
    for (int i = 0; i < 6; ++i) {
        const auto slot = stack.reserve(Edge::Bottom, wa, request);
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->rect, QRect(724, 518, 300, 210));
    }
}

TEST(PopupStack, AWindowThatCannotFitIsRefusedEvenAlone)
{
    const Stack fresh;
    struct Case {
        const char* name;
        Request request;
    };
    // The start distance of 800 leaves too little room in either direction, 1024 or 728. A width
    // of 0 is refused too, although it would fit.
    const Case cases[] = {
        {"taller than the work area", Request{QSize(300, 800), 0, 0, 2, true}},
        {"wider than the work area", Request{QSize(1100, 210), 0, 0, 2, true}},
        {"pushed out by its start distance", Request{QSize(300, 210), 800, 0, 2, true}},
        {"empty", Request{QSize(0, 210), 0, 0, 2, true}},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so no count carries over.
        Stack stack = fresh;
        EXPECT_FALSE(stack.reserve(Edge::Bottom, QRect(0, 0, 1024, 728), c.request)) << c.name;
        EXPECT_EQ(stack.openCount(), 0) << c.name;
    }
}

// A whole life of a window, step by step: every rectangle stays inside the full one, on the
// taskbar side, and the content moves with the window.
TEST(PopupMotion, SlidesInStaysTwoSecondsSlidesOutAndCloses)
{
    const QRect full(724, 518, 300, 210);
    for (Edge edge : {Edge::Left, Edge::Top, Edge::Right, Edge::Bottom}) {
        // Moves 20 pixels per step, with sliding switched on. The extent starts at 1 because a
        // window needs at least one pixel.
        Motion m(edge, full, 20, true);
        EXPECT_EQ(m.extent(), 1);
        int steps = 0;
        int slideIn = 0;
        int shown = 0;
        int previous = m.extent();
        while (!m.isClosed()) {
            const QRect r = m.rect();
            ASSERT_TRUE(full.contains(r)) << int(edge) << " step " << steps;
            switch (edge) {
            case Edge::Left:
                EXPECT_EQ(r.left(), full.left());
                // The content is shifted by the part not yet visible: at extent 1 of 300 by -299,
                // so its far edge appears first.
                EXPECT_EQ(m.contentOffset(), QPoint(r.width() - full.width(), 0));
                break;
            case Edge::Top:
                EXPECT_EQ(r.top(), full.top());
                EXPECT_EQ(m.contentOffset(), QPoint(0, r.height() - full.height()));
                break;
            case Edge::Right:
                EXPECT_EQ(r.right(), full.right());
                // Here the window's own top left corner moves, and the content moves along without
                // a shift.
                EXPECT_EQ(m.contentOffset(), QPoint(0, 0));
                break;
            case Edge::Bottom:
                EXPECT_EQ(r.bottom(), full.bottom());
                EXPECT_EQ(m.contentOffset(), QPoint(0, 0));
                break;
            }
            // Read before the step, so that a step counts for the phase in which it began.
            const Motion::Phase before = m.phase();
            m.step();
            ++steps;
            if (before == Motion::Phase::SlideIn)
                ++slideIn;
            if (before == Motion::Phase::Shown) {
                ++shown;
                // The step that ends this phase does not shrink the window yet.
                EXPECT_EQ(m.rect(), full);
            }
            // The closing step is left out, as the window need not shrink any further then.
            if (before == Motion::Phase::SlideOut && !m.isClosed()) {
                EXPECT_LT(m.extent(), previous);
            }
            previous = m.extent();
            ASSERT_LT(steps, 1000);
        }
        const int fullExtent = extentOf(edge, full.size());
        // Division rounded up: from 1 to 210 there are 209 pixels, giving 228 / 20 = 11 steps, and
        // from 1 to 300 there are 299, giving 318 / 20 = 15.
        EXPECT_EQ(slideIn, (fullExtent - 1 + 19) / 20) << int(edge);
        EXPECT_EQ(shown * Motion::kStepMs, 2000) << int(edge);
    }
}

TEST(PopupMotion, TheProgramsWindowLivesAboutTwoAndAHalfSeconds)
{
    Motion m(Edge::Bottom, QRect(0, 0, 300, 210), 20, true);
    int steps = 0;
    while (!m.isClosed()) {
        m.step();
        ++steps;
    }
    // 11 steps in, 80 shown, 11 out.
    EXPECT_EQ(steps, 102);
}

TEST(PopupMotion, WithoutScrollingItStartsAtFullSizeAndSpeedIsKeptInRange)
{
    Motion still(Edge::Bottom, QRect(0, 0, 300, 210), 20, false);
    EXPECT_EQ(still.phase(), Motion::Phase::Shown);
    EXPECT_EQ(still.rect(), QRect(0, 0, 300, 210));
    // At speed 0 the window would never grow, so the value is raised to 1; the upper limit is 50.
    EXPECT_EQ(Motion(Edge::Bottom, QRect(0, 0, 300, 210), 0, true).speed(), 1);
    EXPECT_EQ(Motion(Edge::Bottom, QRect(0, 0, 300, 210), 500, true).speed(), 50);
}

TEST(PopupGradient, ColoursBetweenTheEndsRoundHalfAwayFromZero)
{
    const QColor black(0, 0, 0), white(255, 255, 255);
    struct Case {
        QColor c1, c2;
        int step, steps;
        QColor expected;
    };
    // The share of the way to the second colour is (step - 1) / (steps - 1). For 2 of 4, 0xCC goes
    // a third of 51 further, to 0xDD. The difference is rounded, not the result, so -127.5 becomes
    // -128 and leaves 127.
    const Case cases[] = {
        {black, white, 1, 10, black},
        {black, white, 10, 10, white},
        {black, white, 2, 3, QColor(128, 128, 128)},         // 127.5 up
        {white, black, 2, 3, QColor(127, 127, 127)},         // 255 - 127.5 down
        {QColor(0xFF, 0xCC, 0x99), white, 2, 4, QColor(0xFF, 0xDD, 0xBB)},
        {QColor(10, 20, 30), white, 1, 1, QColor(10, 20, 30)}, // a single step: no division
        {QColor(10, 20, 30), white, 5, 0, QColor(10, 20, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gradientColorAt(c.c1, c.c2, c.step, c.steps), c.expected) << c.step << "/" << c.steps;
}

TEST(PopupGradient, ImagesShadeAlongTheirOrientationAndEmptySizesGiveNothing)
{
    const QColor c1(0x99, 0xCC, 0xFF), c2(255, 255, 255);
    const QImage v = gradientImage(QSize(148, 121), c1, c2, Qt::Vertical);
    ASSERT_EQ(v.size(), QSize(148, 121));
    EXPECT_EQ(QColor(v.pixel(0, 0)), c1);
    EXPECT_EQ(v.pixel(147, 60), v.pixel(0, 60));
    // Row y uses step y + 1 out of height + 1, so the last row is one step short of the second
    // colour.
    EXPECT_EQ(QColor(v.pixel(0, 120)), gradientColorAt(c1, c2, 121, 122));
    const QImage h = gradientImage(QSize(148, 121), c1, c2, Qt::Horizontal);
    EXPECT_EQ(QColor(h.pixel(0, 0)), c1);
    EXPECT_EQ(h.pixel(70, 0), h.pixel(70, 120));
    EXPECT_NE(h.pixel(0, 0), h.pixel(147, 0));

    EXPECT_TRUE(gradientImage(QSize(148, 0), c1, c2, Qt::Vertical).isNull());
    EXPECT_TRUE(gradientImage(QSize(0, 121), c1, c2, Qt::Horizontal).isNull());
    // One row is step 1 of 2, which is exactly the first colour.
    const QImage oneRow = gradientImage(QSize(148, 1), c1, c2, Qt::Vertical);
    EXPECT_EQ(QColor(oneRow.pixel(10, 0)), c1);
}

TEST(PopupBackground, PictureDrawnOnceTiledOrStretched)
{
    QImage red(2, 2, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QImage once = pictureBackground(QSize(5, 5), red, DrawMethod::ActualSize);
    EXPECT_EQ(QColor(once.pixel(1, 1)), QColor(Qt::red));
    // The 2 x 2 picture is drawn once at the top left, and the area beyond it stays transparent.
    EXPECT_EQ(qAlpha(once.pixel(4, 4)), 0);
    // Five is not a multiple of two, so the last tiles are cut off; the loop checks that they
    // still reach the border.
    const QImage tiled = pictureBackground(QSize(5, 5), red, DrawMethod::Tile);
    const QImage fit = pictureBackground(QSize(5, 5), red, DrawMethod::Fit);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(QColor(tiled.pixel(x, y)), QColor(Qt::red)) << x << "," << y;
            EXPECT_EQ(QColor(fit.pixel(x, y)), QColor(Qt::red)) << x << "," << y;
        }
    EXPECT_TRUE(pictureBackground(QSize(5, 0), red, DrawMethod::Tile).isNull());
}

} // namespace
