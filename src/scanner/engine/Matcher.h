#pragma once

#include "FeatureCodec.h"
#include "MinutiaeHull.h"
#include "Neighbourhood.h"
#include "ScannerFeature.h"

#include <cstdint>
#include <memory>

namespace fpengine {

// Minutiae matching tolerant to rotation (up to 45 degrees), shift, partial overlap and skin
// distortion: a Hough vote over minutia pairs finds candidate alignments, each is consolidated
// by one-to-one pairing, refined by a least-squares fit and paired again. The score (0..100)
// is evidence^2.2 / (minutiae of each side inside the common area)^0.77, where each pair adds what it
// says for one finger (PairEvidence.h): how close it lies, how alike its directions and kinds
// are, how many of its neighbours agree and how crowded the minutiae around it lie.
// All work happens on the stack: no allocation, no shared state, deterministic.
class Matcher
{
public:
    static constexpr int kMaxRotationSteps = 8; // in 64ths of a turn
    static constexpr int kRotations = 2 * kMaxRotationSteps + 1;
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 9;

    struct Search;

    // A probe prepared once for many comparisons: minutiae rotated for every allowed rotation.
    struct Probe
    {
        PackedMinutiae m;
        bool usable = false;
        float rx[kRotations][PackedMinutiae::kMax];
        float ry[kRotations][PackedMinutiae::kMax];
        MinutiaeHull hull;
        Neighbourhood near;
        NeighbourIndex nearIndex;
    };

    // The probe's search keys with their tolerances spread out, for the quick 1:N pre-check:
    // a candidate goes on to the full comparison only when several of its minutiae find
    // partners by key that agree on one rotation and shift, or, when a few less agree, when the
    // alignment they give pairs enough of its minutiae (AlignedPairs). The check lets through nearly every
    // candidate a full comparison would accept and few others (the benchmark prints both shares).
    struct SearchIndex
    {
        static constexpr int kMaxEntries = PackedMinutiae::kMax * 6 * 64; // every cell the slack can reach
        std::uint16_t start[FeatureCodec::kKeySpace + 1]; // entries of key k: start[k] .. start[k + 1]
        std::int8_t minutia[kMaxEntries];                  // the probe minutia of each entry
        int count = 0;
        // The probe minutiae's positions as every hit takes them.
        float x[PackedMinutiae::kMax], y[PackedMinutiae::kMax];
        // Where the probe has skin, in cells of kCoverageCell pixels: bit x of row y.
        static constexpr int kCoverageCell = 8;
        static constexpr int kCoverageRows = 33, kCoverageColumns = 25;
        std::uint32_t coverage[kCoverageRows];
        // Scratch of the build.
        std::uint16_t keyOf[kMaxEntries];
        std::int8_t entryMinutia[kMaxEntries];
    };

    static bool prepare(const ScannerFeature& feature, Probe& out);
    static void buildIndex(const Probe& probe, SearchIndex& out);
    static bool mayMatch(const Probe& probe, const SearchIndex& index, const ScannerFeature& candidate);
    // minScore lets a comparison give up (returning less) as soon as it cannot reach it.
    static int compare(const Probe& probe, const ScannerFeature& candidate, int minScore = 0);
    static int compare(const ScannerFeature& a, const ScannerFeature& b, int minScore = 0);

    // Score a comparison must reach to count as the same finger at a security level (1..9).
    static int threshold(int level);
    static bool matches(const ScannerFeature& a, const ScannerFeature& b, int level);

    // 1:N over a contiguous array: index of the best entry reaching the level, or -1.
    static int bestMatch(const ScannerFeature& probe, const ScannerFeature* entries, int count, int level,
                         int* bestScore = nullptr);
    // Calls found(index, score) for every entry reaching the level, in array order; returns how many.
    template<typename Found>
    static int matchAll(const ScannerFeature& probe, const ScannerFeature* entries, int count, int level, Found&& found);
};

// A probe with its index, made once per 1:N search.
struct Matcher::Search
{
    Probe probe;
    std::unique_ptr<SearchIndex> index;
    bool prepare(const ScannerFeature& feature);
};

template<typename Found>
int Matcher::matchAll(const ScannerFeature& probe, const ScannerFeature* entries, int count, int level, Found&& found)
{
    Search search;
    if (!search.prepare(probe) || !entries)
        return 0;
    const int need = threshold(level);
    int hits = 0;
    for (int i = 0; i < count; ++i) {
        if (!mayMatch(search.probe, *search.index, entries[i]))
            continue;
        const int s = compare(search.probe, entries[i], need);
        if (s >= need) {
            ++hits;
            found(i, s);
        }
    }
    return hits;
}

} // namespace fpengine
