#pragma once

#include "FeatureCodec.h"
#include "Matcher.h"

#include <cmath>

namespace fpengine {

// b - a in -32..31 steps of a minutia direction (64 steps a turn).
inline int angleDiff(int a, int b)
{
    return ((b - a + 96) & 63) - 32;
}

// Cosine and sine of every rotation the matcher tries, made once.
struct RotationTable
{
    float cosR[Matcher::kRotations];
    float sinR[Matcher::kRotations];
    RotationTable()
    {
        for (int r = 0; r < Matcher::kRotations; ++r) {
            const double a = (r - Matcher::kMaxRotationSteps) * 2.0 * M_PI / FeatureCodec::kAngleSteps;
            cosR[r] = float(std::cos(a));
            sinR[r] = float(std::sin(a));
        }
    }
};

inline const RotationTable& rotations()
{
    static const RotationTable t;
    return t;
}

} // namespace fpengine
