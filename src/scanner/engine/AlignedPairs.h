#pragma once

#include "Matcher.h"

#include <algorithm>
#include <cstdint>

namespace fpengine {

// The second, more discriminating stage of the 1:N pre-check: a candidate whose key hits
// agree on one rotation and shift, but too few of them to pass on their own, is laid over the
// probe by that alignment, and its minutiae that land near a probe minutia of a like direction
// are counted, each probe minutia serving once. Costs about one pass over both minutia lists.
struct Alignment
{
    int rotation = 0;          // index into the probe's rotated coordinates (0..kRotations)
    float tx = 0, ty = 0;      // candidate = rotated probe + (tx, ty)
    float cx = 0, cy = 0;      // where the agreeing hits lie on the candidate: the skin stretches away from it
};

struct AlignedPairs
{
    int paired = 0;
    int probeInside = 0;     // probe minutiae that land within the candidate's extent
    int candidateInside = 0; // candidate minutiae that land within the probe's hull
    // The share the full comparison scores: paired^2 over the minutiae of the common area, of
    // which it counts at least a floor (a small common area pairs much by chance).
    float share(int floor) const
    {
        return float(paired * paired) / float(std::max(floor, probeInside) * std::max(floor, candidateInside));
    }
};

// Gives up, with paired -1, as soon as share(floor) cannot reach minShare any more.
AlignedPairs countAlignedPairs(const Matcher::Probe& probe, const Matcher::SearchIndex& index, const Alignment& alignment,
                               const std::uint8_t* candidate, float minShare = 0, int floor = 0);
// Marks the cells of the index's coverage that lie within the margin of the probe's hull.
void markCoverage(const Matcher::Probe& probe, Matcher::SearchIndex& index);

} // namespace fpengine
