// The engine on fingers of the second generator, whose ridges come from a phase model rather
// than from filtered noise: full, normal presses of one finger must match, other fingers not.

#include "FeatureExtractor.h"
#include "Matcher.h"
#include "PhaseFinger.h"
#include "PhasePress.h"

#include <gtest/gtest.h>

using namespace fpengine;
using namespace fpsynth2;

// Equality is exact, down to single floats and bytes, because a seed has to reproduce its finger
// and press completely. Finger 8 shows that the seed has an effect at all.
TEST(PhaseFingers, SameSeedSamePictureAndMinutiaeInside)
{
    const PhaseFinger a = PhaseFinger::generate(7), b = PhaseFinger::generate(7), c = PhaseFinger::generate(8);
    EXPECT_EQ(a.ridge, b.ridge);
    EXPECT_NE(a.ridge, c.ridge);
    const PhasePress p = PhasePress::generate(a, 3), q = PhasePress::generate(b, 3);
    EXPECT_EQ(p.pixels, q.pixels);
    ASSERT_EQ(p.pixels.size(), std::size_t(PhasePress::kWidth) * PhasePress::kHeight);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(p.minutiae.empty());
    for (const PhaseMinutia& m : p.minutiae) {
        EXPECT_GE(m.x, 0.f);
        EXPECT_LT(m.x, float(PhasePress::kWidth));
        EXPECT_GE(m.y, 0.f);
        EXPECT_LT(m.y, float(PhasePress::kHeight));
    }
}

TEST(PhaseFingers, ElasticPressesStayWithinTheirResidual)
{
    const PhaseFinger finger = PhaseFinger::generate(9);
    const PressOptions elastic = PressOptions::elastic();
    float largest = 0;
    for (int k = 0; k < 12; ++k) {
        const PhasePress press = PhasePress::generate(finger, k, elastic);
        EXPECT_GE(press.residual, elastic.maxResidual / 4 - 0.5f);
        EXPECT_LE(press.residual, elastic.maxResidual + 0.5f);
        largest = std::max(largest, press.residual);
        // Without the option the same press keeps the milder drag of before.
        EXPECT_LT(PhasePress::generate(finger, k).residual, 8.f);
    }
    EXPECT_GT(largest, elastic.maxResidual * 0.7f);

    PhaseOptions fewArches;
    fewArches.archMaxMinutiae = 24;
    int arches = 0;
    for (std::uint64_t seed = 0; seed < 12; ++seed) {
        const PhaseFinger f = PhaseFinger::generate(seed, fewArches);
        const bool arch = f.kind == FingerClass::PlainArch || f.kind == FingerClass::TentedArch;
        arches += arch;
        if (arch)
            EXPECT_LE(f.minutiae.size(), 24u);
        else
            EXPECT_GE(f.minutiae.size(), std::size_t(fewArches.minMinutiae / 2));
    }
    EXPECT_GT(arches, 0);
}

TEST(PhaseFingers, FullPressesMatchTheirOwnFingerOnly)
{
    // Six presses give 15 pairs for a finger, 120 for all eight. The 28 pairs of different fingers
    // give 28 * 36 = 1008 comparisons that must fail.
    constexpr int kFingers = 8, kPresses = 6;
    PressOptions full;
    // uniform() is never below 0, so a chance of 0 rules out partial, dry and wet presses
    // entirely.
    full.partialChance = 0;
    full.dryChance = full.wetChance = 0;
    std::vector<std::vector<ScannerFeature>> features(kFingers);
    for (int f = 0; f < kFingers; ++f) {
        const PhaseFinger finger = PhaseFinger::generate(100 + f);
        for (int k = 0; k < kPresses; ++k) {
            const PhasePress press = PhasePress::generate(finger, k, full);
            ScannerFeature feature;
            // A failed extraction ends the test here, so the loops below can rely on six features
            // for every finger.
            ASSERT_TRUE(FeatureExtractor::makeFeature(press.pixels.data(), PhasePress::kWidth, PhasePress::kHeight, feature))
                << "finger " << f << " press " << k;
            features[f].push_back(feature);
        }
    }
    // The final check works in whole percent: of 120 genuine pairs at least 114 must match.
    int genuine = 0, accepted = 0;
    for (int f = 0; f < kFingers; ++f)
        for (int a = 0; a < kPresses; ++a) {
            for (int b = a + 1; b < kPresses; ++b) {
                ++genuine;
                accepted += Matcher::matches(features[f][a], features[f][b], Matcher::kMaxLevel);
            }
            // Starting at f + 1 compares each pair of fingers in one order only and leaves out a
            // finger against itself.
            for (int g = f + 1; g < kFingers; ++g)
                for (int b = 0; b < kPresses; ++b)
                    EXPECT_FALSE(Matcher::matches(features[f][a], features[g][b], Matcher::kMaxLevel))
                        << "finger " << f << " press " << a << " against finger " << g << " press " << b;
        }
    // A few pairs may overlap too little; nearly all must be found.
    EXPECT_GE(accepted * 100, genuine * 95) << accepted << " of " << genuine;
}
