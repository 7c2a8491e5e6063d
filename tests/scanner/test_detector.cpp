#include "ImageEnhancer.h"
#include "MinutiaeDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace fpengine;

namespace {

constexpr int kSide = 64;

struct Point
{
    int x, y;
};

// The eight ways to turn and mirror a square picture about its centre.
Point turned(Point p, int symmetry)
{
    int x = p.x, y = p.y;
    if (symmetry & 4)
        std::swap(x, y);
    if (symmetry & 1)
        x = kSide - 1 - x;
    if (symmetry & 2)
        y = kSide - 1 - y;
    return {x, y};
}

// A picture whose ridges are the drawn one-pixel lines: finger up to the picture's border (lines
// run out there, cut short where the glass ends), one ridge flow.
struct DrawnRidges
{
    EnhancedImage image;
    int side;

    explicit DrawnRidges(float flow, int side_ = kSide) : side(side_)
    {
        EnhancedImage& e = image;
        e.width = e.height = side;
        e.blocksX = e.blocksY = side / EnhancedImage::kBlock;
        e.ridges.assign(side * side, 0);
        e.response.assign(side * side, -1.f);
        e.edgeDistance.resize(side * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                e.edgeDistance[y * side + x] = std::uint8_t(std::min({x, y, side - 1 - x, side - 1 - y}) + 1);
        e.orientation.assign(e.blocksX * e.blocksY, flow);
        e.coherence.assign(e.blocksX * e.blocksY, 1.f);
        e.blockMask.assign(e.blocksX * e.blocksY, 1);
        e.ridgePeriod = 9.f;
    }
    // A ridge pixel, as strong in the filter's output as a clear ridge unless told.
    void set(Point p, float response = 1.f)
    {
        image.ridges[p.y * side + p.x] = 1;
        image.response[p.y * side + p.x] = response;
    }
    // A straight run of pixels from a point by a step, up to the picture's border.
    void run(Point from, int dx, int dy, int symmetry, int length = kSide, float response = 1.f)
    {
        for (Point p = from; p.x >= 0 && p.y >= 0 && p.x < side && p.y < side && length-- > 0; p.x += dx, p.y += dy)
            set(turned(p, symmetry), response);
    }
    void set(Point p, int symmetry) { set(turned(p, symmetry)); }
};

} // namespace

TEST(MinutiaeDetector, ForkWhoseFirstPixelsTouchIsOneBifurcation)
{
    // A ridge from the left forks at (32, 32) into arms that run up and down to the right. The
    // arms' first pixels, right of and below the fork, touch each other: thinning leaves such
    // triangles where a ridge splits. Each line of the fork must be followed along its own pixels,
    // not into its neighbour's, or the fork looks like a knot of skeleton and is thrown away.
    const Point fork{32, 32};
    for (int symmetry = 0; symmetry < 8; ++symmetry) {
        SCOPED_TRACE("symmetry " + std::to_string(symmetry));
        DrawnRidges drawn((symmetry & 4) ? float(M_PI / 2) : 0.f);
        drawn.run({32, 32}, -1, 0, symmetry); // the stem
        drawn.set({33, 32}, symmetry);        // upper arm: one step right, then diagonally up
        drawn.run({34, 31}, 1, -1, symmetry);
        drawn.set({32, 33}, symmetry);        // lower arm: one step down, then diagonally down
        drawn.run({33, 34}, 1, 1, symmetry);

        const std::vector<Minutia> found = MinutiaeDetector::detect(drawn.image);
        EXPECT_EQ(found.size(), 1u);
        if (found.size() != 1)
            continue;
        const Point at = turned(fork, symmetry);
        EXPECT_EQ(found[0].type, MinutiaType::Bifurcation);
        EXPECT_LE(std::hypot(found[0].x - at.x, found[0].y - at.y), 2.0);
        // Along the stem, which runs to the left of the unturned picture.
        const Point stem = turned({0, 32}, symmetry);
        const double toStem = std::atan2(stem.y - at.y, stem.x - at.x);
        EXPECT_LT(std::abs(std::remainder(found[0].angle - toStem, 2 * M_PI)), 0.2);
    }
}

TEST(MinutiaeDetector, FaintShortStemOfAForkEndsNoRidge)
{
    // A fork at (32, 32) whose arms run off to the right and whose stem ends a ridge period to
    // the left. A stem as strong in the filter's output as the arms is a short ridge: its end
    // is an ending beside the fork. A faint one is the stub thinning leaves on the outside of a
    // sharply bent ridge or where a valley is pinched shut: only the fork is a minutia.
    const struct
    {
        float stemResponse;
        bool endingKept;
    } cases[] = {{1.f, true}, {0.95f, true}, {0.5f, false}, {0.1f, false}};
    const Point fork{32, 32}, stemEnd{24, 32};
    for (const auto& c : cases)
        for (int symmetry = 0; symmetry < 8; ++symmetry) {
            SCOPED_TRACE("stem response " + std::to_string(c.stemResponse) + ", symmetry " + std::to_string(symmetry));
            DrawnRidges drawn((symmetry & 4) ? float(M_PI / 2) : 0.f);
            drawn.run({31, 32}, -1, 0, symmetry, fork.x - stemEnd.x, c.stemResponse);
            drawn.set(fork, symmetry);
            drawn.run({33, 31}, 1, -1, symmetry);
            drawn.run({33, 33}, 1, 1, symmetry);

            const std::vector<Minutia> found = MinutiaeDetector::detect(drawn.image);
            const Point f = turned(fork, symmetry), e = turned(stemEnd, symmetry);
            int forks = 0, endings = 0;
            for (const Minutia& m : found) {
                forks += m.type == MinutiaType::Bifurcation && std::hypot(m.x - f.x, m.y - f.y) <= 2.0;
                endings += m.type == MinutiaType::Ending && std::hypot(m.x - e.x, m.y - e.y) <= 2.0;
            }
            EXPECT_EQ(forks, 1);
            EXPECT_EQ(endings, c.endingKept ? 1 : 0);
            EXPECT_EQ(found.size(), c.endingKept ? 2u : 1u);
        }
}

TEST(MinutiaeDetector, MinutiaWhereRidgesAndValleysHardlyDifferIsDropped)
{
    // Rows of ridges run in from the left and end at x = 99; one of them ends in a patch where the
    // filter answers only faintly, as where the finger barely touches or smears. There the
    // skeleton breaks and merges at random: its ending is dropped below a share of the print's
    // typical response, a higher one near the rim. A print with few minutiae keeps it.
    const struct
    {
        int rows;
        bool nearRim;
        float contrast;
        bool kept;
    } cases[] = {{24, false, 1.f, true}, {24, false, 0.45f, true}, {24, false, 0.3f, false},
                 {24, true, 0.45f, false}, {24, true, 1.f, true}, {5, false, 0.3f, true}};
    constexpr int side = 240;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, contrast " + std::to_string(c.contrast) + (c.nearRim ? ", near the rim" : ""));
        DrawnRidges drawn(0.f, side);
        for (int row = 0; row < c.rows; ++row)
            drawn.run({0, 24 + 9 * row}, 1, 0, 0, 100);
        // Near the top of the print, pointing along it rather than out of it.
        const Point end{99, c.nearRim ? 11 : 24 + 9 * (c.rows / 2)};
        if (c.nearRim)
            drawn.run({0, end.y}, 1, 0, 0, 100);
        const int r = 7; // the detector's window at this ridge period
        for (int y = end.y - r; y <= end.y + r; ++y)
            for (int x = end.x - r; x <= end.x + r; ++x)
                drawn.image.response[y * side + x] *= c.contrast;

        const std::vector<Minutia> found = MinutiaeDetector::detect(drawn.image);
        const bool kept = std::any_of(found.begin(), found.end(), [&](const Minutia& m) {
            return m.type == MinutiaType::Ending && std::hypot(m.x - end.x, m.y - end.y) <= 2.0;
        });
        EXPECT_EQ(kept, c.kept);
        EXPECT_GE(found.size(), std::size_t(c.rows - 1));
    }
}

TEST(MinutiaeDetector, EndingSitsWhereItsRidgeStops)
{
    // A ridge from the left ends with its last pixels at x = 40. Thinning eats into a wide ridge's
    // tip, by more the wider it is; the ending is placed at the tip all the same.
    const Point tip{40, 32};
    for (const int width : {1, 3, 5})
        for (int symmetry = 0; symmetry < 8; ++symmetry) {
            SCOPED_TRACE("ridge width " + std::to_string(width) + ", symmetry " + std::to_string(symmetry));
            DrawnRidges drawn((symmetry & 4) ? float(M_PI / 2) : 0.f);
            for (int row = -width / 2; row <= width / 2; ++row)
                drawn.run({tip.x, tip.y + row}, -1, 0, symmetry);

            const std::vector<Minutia> found = MinutiaeDetector::detect(drawn.image);
            ASSERT_EQ(found.size(), 1u);
            const Point at = turned(tip, symmetry);
            EXPECT_EQ(found[0].type, MinutiaType::Ending);
            EXPECT_LE(std::hypot(found[0].x - at.x, found[0].y - at.y), 1.0);
        }
}

TEST(MinutiaeDetector, EndingsFacingEachOtherAreABrokenRidgeOnlyOnOneLine)
{
    // A ridge from the left ends at (28, 32); another, from the right, starts at x = 36, a little
    // under a ridge period further on. On the same line the two are one ridge broken by a crease
    // or dry skin: neither ending is a minutia. A ridge period aside, they are two neighbouring
    // ridges, one stopping where the other begins: both endings are.
    const struct
    {
        int aside;
        bool kept;
    } cases[] = {{0, false}, {2, false}, {9, true}};
    const Point left{28, 32};
    for (const auto& c : cases)
        for (int symmetry = 0; symmetry < 8; ++symmetry) {
            SCOPED_TRACE(std::to_string(c.aside) + " px aside, symmetry " + std::to_string(symmetry));
            const Point right{36, left.y + c.aside};
            DrawnRidges drawn((symmetry & 4) ? float(M_PI / 2) : 0.f);
            drawn.run(left, -1, 0, symmetry);
            drawn.run(right, 1, 0, symmetry);

            const std::vector<Minutia> found = MinutiaeDetector::detect(drawn.image);
            int endings = 0;
            for (const Point end : {left, right}) {
                const Point at = turned(end, symmetry);
                endings += std::any_of(found.begin(), found.end(), [&](const Minutia& m) {
                    return m.type == MinutiaType::Ending && std::hypot(m.x - at.x, m.y - at.y) <= 2.0;
                });
            }
            EXPECT_EQ(endings, c.kept ? 2 : 0);
            EXPECT_EQ(found.size(), c.kept ? 2u : 0u);
        }
}

TEST(MinutiaeDetector, MinutiaNearThePicturesBorderIsKeptButNotNearTheFingersEdge)
{
    // Near the top of the finger's area: a ridge from the left that forks 5 px below it into arms
    // running on to the right (or the upper one straight up and out), or a ridge from the bottom
    // that ends 11 px below it, pointing at it. Where the area ends at the picture's border the
    // finger goes on beyond the glass: the fork is as clear as any, an arm that leaves the picture
    // runs on, and the ridge really stops short of the border. Where the finger itself ends, the
    // skeleton frays there and ridges run out: none of these is a minutia.
    enum Shape { Fork, ForkWithArmOut, Ending };
    const struct
    {
        Shape shape;
        int areaTop;
        bool kept;
    } cases[] = {{Fork, 0, true}, {Fork, 16, false}, {ForkWithArmOut, 0, true}, {Ending, 0, true}, {Ending, 16, false}};
    for (const auto& c : cases)
        for (int symmetry = 0; symmetry < 8; ++symmetry) {
            const bool fork = c.shape != Ending;
            const MinutiaType type = fork ? MinutiaType::Bifurcation : MinutiaType::Ending;
            SCOPED_TRACE("shape " + std::to_string(c.shape) + ", area from y = " + std::to_string(c.areaTop) + ", symmetry "
                         + std::to_string(symmetry));
            DrawnRidges drawn(((symmetry & 4) != 0) == fork ? float(M_PI / 2) : 0.f);
            EnhancedImage& e = drawn.image;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    const Point p = turned({x, y}, symmetry);
                    std::uint8_t& d = e.edgeDistance[p.y * kSide + p.x];
                    d = y < c.areaTop ? 0 : std::min<std::uint8_t>(d, std::uint8_t(y - c.areaTop + 1));
                    if (y < c.areaTop)
                        e.blockMask[(p.y / EnhancedImage::kBlock) * e.blocksX + p.x / EnhancedImage::kBlock] = 0;
                }
            const Point at{32, c.areaTop + (fork ? 4 : 10)};
            if (fork) {
                drawn.run({0, at.y}, 1, 0, symmetry, at.x + 1); // the stem
                drawn.set({at.x + 1, at.y - 1}, symmetry);      // upper arm: diagonally up, then on
                if (c.shape == ForkWithArmOut)
                    drawn.run({at.x + 1, at.y - 2}, 0, -1, symmetry);
                else
                    drawn.run({at.x + 2, at.y - 2}, 1, 0, symmetry);
                drawn.set({at.x + 1, at.y + 1}, symmetry);      // lower arm: diagonally down, then on
                drawn.run({at.x + 2, at.y + 2}, 1, 0, symmetry);
            } else {
                drawn.run(at, 0, 1, symmetry);
            }

            const std::vector<Minutia> found = MinutiaeDetector::detect(drawn.image);
            const Point p = turned(at, symmetry);
            const bool kept = std::any_of(found.begin(), found.end(), [&](const Minutia& m) {
                return m.type == type && std::hypot(m.x - p.x, m.y - p.y) <= 2.0;
            });
            EXPECT_EQ(kept, c.kept);
            EXPECT_EQ(found.size(), c.kept ? 1u : 0u);
        }
}
