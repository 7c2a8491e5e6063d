/*
 * Checks the generator of artificial fingerprints that other tests can draw on. A seed gives a
 * MasterFinger, and that finger with a second seed and some options gives an Impression, the
 * picture of one press. The tests check that equal seeds repeat exactly, that presses keep within
 * their options, and that their minutiae can be traced back to the finger.
 */
#include "Impression.h"
#include "MasterFinger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

using namespace fpsynth;

TEST(SyntheticFinger, SameSeedSameFingerOtherSeedOtherFinger)
{
    const MasterFinger a = MasterFinger::generate(3), b = MasterFinger::generate(3), c = MasterFinger::generate(4);
    EXPECT_EQ(a.ridges, b.ridges);
    EXPECT_NE(a.ridges, c.ridges);
    // The two masters were generated separately, so equal pixels also show that nothing but the
    // seeds enters the picture.
    EXPECT_EQ(Impression::generate(a, 1).pixels, Impression::generate(b, 1).pixels);
    EXPECT_NE(Impression::generate(a, 1).pixels, Impression::generate(a, 2).pixels);
}

TEST(SyntheticFinger, HasRidgesSingularPointsAndMinutiae)
{
    for (std::uint64_t seed = 10; seed < 14; ++seed) {
        const MasterFinger f = MasterFinger::generate(seed);
        SCOPED_TRACE(seed);
        EXPECT_GT(f.minutiae.size(), 20u);
        // Compares two truth values, so it works both ways: an arch must have no singular points,
        // and any other pattern must have at least one.
        EXPECT_EQ(f.singularPoints.empty(), f.pattern == PatternClass::Arch);
        const long ridge = std::count_if(f.ridges.begin(), f.ridges.end(), [](float v) { return v > 0; });
        // Values above zero count as ridge, and their share must lie between 0.35 and 0.65.
        EXPECT_NEAR(double(ridge) / f.ridges.size(), 0.5, 0.15);
        for (const TrueMinutia& m : f.minutiae)
            EXPECT_TRUE(f.inArea(m.x, m.y));
    }
}

TEST(SyntheticFinger, ImpressionsStayWithinTheirLimits)
{
    const MasterFinger f = MasterFinger::generate(21);
    ImpressionOptions o;
    o.maxRotationDegrees = 20;
    o.maxShift = 15;
    bool sawDry = false, sawWet = false, sawPartial = false;
    for (int s = 0; s < 24; ++s) {
        const Impression imp = Impression::generate(f, s, o);
        ASSERT_EQ(imp.pixels.size(), std::size_t(Impression::kWidth * Impression::kHeight));
        // The option is in degrees but the result in radians: 20 degrees are about 0.349. The
        // small margin absorbs rounding.
        EXPECT_LE(std::fabs(imp.rotation), 20 * M_PI / 180 + 1e-6);
        EXPECT_LE(std::fabs(imp.shiftX), 15.f);
        for (const TrueMinutia& m : imp.minutiae) {
            // Half a pixel below zero is allowed, since a position such as -0.4 still rounds to
            // pixel 0.
            EXPECT_GE(m.x, -0.5f);
            EXPECT_LT(m.x, Impression::kWidth);
            EXPECT_GE(m.y, -0.5f);
            EXPECT_LT(m.y, Impression::kHeight);
        }
        // Dark ridges on a light glass.
        const long dark = std::count_if(imp.pixels.begin(), imp.pixels.end(), [](std::uint8_t p) { return p < 128; });
        // Must hold for every press, including dry and partial ones, so the bound is low: under 4
        // percent of 200 by 260 pixels.
        EXPECT_GT(dark, 2000);
        sawDry = sawDry || imp.pressure == Pressure::Dry;
        sawWet = sawWet || imp.pressure == Pressure::Wet;
        sawPartial = sawPartial || imp.partial;
    }
    // One press cannot show all of these, so they are gathered over the 24 seeds.
    EXPECT_TRUE(sawDry && sawWet && sawPartial);
    const std::vector<std::uint8_t> glass = Impression::blank(5);
    // Well above the 128 that counts as dark, so bare glass is not taken for ridges.
    EXPECT_GT(*std::min_element(glass.begin(), glass.end()), 150);
}

TEST(SyntheticFinger, ElasticPressesStayWithinTheirResidual)
{
    const MasterFinger f = MasterFinger::generate(22);
    const ImpressionOptions o = ImpressionOptions::elastic();
    float largest = 0;
    for (int s = 0; s < 12; ++s) {
        const Impression imp = Impression::generate(f, s, o);
        EXPECT_GE(imp.elasticResidual, o.elasticResidual / 4 - 0.5f);
        EXPECT_LE(imp.elasticResidual, o.elasticResidual + 0.5f);
        largest = std::max(largest, imp.elasticResidual);
        for (const TrueMinutia& m : imp.minutiae) {
            // The id is an index into the master's minutiae. These two checks must stop the test,
            // because the next line uses it for access.
            ASSERT_GE(m.id, 0);
            ASSERT_LT(m.id, int(f.minutiae.size()));
            EXPECT_EQ(m.type, f.minutiae[std::size_t(m.id)].type);
        }
    }
    // Without this, presses that all stay near the lower limit would pass. For an option of 4, at
    // least one residual must exceed 2.8.
    EXPECT_GT(largest, o.elasticResidual * 0.7f);
}

TEST(SyntheticFinger, PressesWithoutElasticSkinStayAsTheyWere)
{
    // A press made before the elastic skin came in, kept as the scanner picture it gave.
    std::ifstream file(CHRONEX_TEST_DATA_DIR "/scanner/finger-a3.pgm", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::string header = "P5\n200 260\n255\n";
    // 15 header bytes and 52000 pixels. A file that cannot be opened reads as empty and stops
    // here, before the header is skipped.
    ASSERT_EQ(bytes.size(), header.size() + 200 * 260);
    const std::vector<std::uint8_t> picture(bytes.begin() + std::ptrdiff_t(header.size()), bytes.end());
    EXPECT_EQ(Impression::generate(MasterFinger::generate(500), 5).pixels, picture);
}

TEST(SyntheticFinger, LongRidgedArchesCarryFewerMinutiae)
{
    MasterOptions plain, longRidges;
    plain.archShare = longRidges.archShare = 0.99f;
    longRidges.archRidgeLength = 1.6f;
    const MasterFinger a = MasterFinger::generate(31, plain), b = MasterFinger::generate(31, longRidges);
    // A share of 0.99 does not guarantee an arch, so the pattern is confirmed before the counts
    // are compared.
    ASSERT_EQ(a.pattern, PatternClass::Arch);
    ASSERT_EQ(b.pattern, PatternClass::Arch);
    // Less than two thirds, in whole numbers: against 60 minutiae, 39 pass (117 < 120) and 40 do
    // not.
    EXPECT_LT(b.minutiae.size() * 3, a.minutiae.size() * 2) << b.minutiae.size() << " against " << a.minutiae.size();
}
