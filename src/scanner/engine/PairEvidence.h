#pragma once

#include "Tunable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fpengine {

// How much one pair of minutiae found by an alignment says for the two prints being one finger.
// A pair of one finger lies close to where the alignment expects it, points the same way, is
// of the same kind and has neighbours that agree; a pair that chance gave lies anywhere within
// the tolerance it was looked for in, and is of either kind. Each of these adds its share, so a
// loose pair of unlike kinds counts for little while a tight, agreeing one counts for nearly
// two, and one far off or turned counts against: chance puts pairs there more often than skin
// does. The shares were fitted on the impostor and genuine pairs of both finger generators.
namespace evidence {
TUNABLE(float, kWithin1, 0.55f) // pixels off: under 1
TUNABLE(float, kWithin2, 0.60f) // 1 to 2
TUNABLE(float, kWithin3, 0.48f) // 2 to 3
TUNABLE(float, kWithin4, 0.30f) // 3 to 4
TUNABLE(float, kWithin6, 0.20f) // 4 to 6
TUNABLE(float, kFarther, -0.30f) // 6 and more
TUNABLE(float, kTurned1, 0.10f) // direction off by one 64th of a turn
TUNABLE(float, kTurned2, -0.20f) // two
TUNABLE(float, kTurned3, -0.30f) // three (the most a pairing allows)
TUNABLE(float, kSameKind, 0.55f)
TUNABLE(float, kPerVote, 0.15f) // per agreeing neighbour, up to three
TUNABLE(float, kSparse, 0.3f)   // per doubling of the spacing of the minutiae around the pair
TUNABLE(float, kSpacing, 40.f)  // pixels: the usual spacing
TUNABLE(int, kSpacingRank, 3)   // the neighbour whose distance tells the spacing
TUNABLE(float, kSparseMost, 0.15f) // the most sparse surroundings add
} // namespace evidence

// What the minutiae around a pair say: chance finds a partner within a tolerance in proportion
// to how many minutiae lie there, skin does not, so a pair where minutiae crowd counts less and
// one where they lie far apart a little more. The spacing on each side is the distance to its
// fourth neighbour; their product is taken against the usual spacing squared.
inline float spacingEvidence(float spacingProbe, float spacingGallery)
{
    using namespace evidence;
    return std::min(kSparseMost, kSparse * 0.5f * std::log2(spacingProbe * spacingGallery / (kSpacing * kSpacing)));
}

inline float pairEvidence(float distance, int angleError, bool sameKind, int votes)
{
    using namespace evidence;
    const float near = distance < 1 ? kWithin1 : distance < 2 ? kWithin2 : distance < 3 ? kWithin3 : distance < 4 ? kWithin4
                     : distance < 6 ? kWithin6 : kFarther;
    const int turned = std::abs(angleError);
    return near + (turned == 0 ? 0.f : turned == 1 ? kTurned1 : turned == 2 ? kTurned2 : kTurned3) + (sameKind ? kSameKind : 0.f)
         + kPerVote * float(std::min(3, votes));
}

} // namespace fpengine
