/*
 * Turns the minutiae of a print into small rotation-free descriptions and compares two such
 * descriptions. Neighbourhood::build comes first: it finds the nearest few neighbours of a minutia
 * and stores distance, direction and turn relative to it, nearest first. NeighbourIndex::build
 * spreads these over quantised cells, numbered as key() numbers a single neighbour, while
 * neighbourhoodSimilarity pairs the neighbours of two minutiae directly. Index and similarity
 * share the slack constants, so widening one tolerance widens both.
 */
#include "Neighbourhood.h"

#include "NearestFew.h"

#include <algorithm>
#include <cmath>

namespace fpengine {

namespace {

constexpr float kTurnSteps = float(FeatureCodec::kAngleSteps);
// Agreement between two neighbours: distance within 2 px plus 10 % (the skin stretches), and
// both directions within 3.5 64ths of a turn (minutia directions are known to a few degrees).
constexpr float kDistanceSlack = 2.f;
constexpr float kDistanceShare = 0.10f;
constexpr float kDirectionSlack = 3.5f;
constexpr int kMinDistance2 = 16; // closer neighbours are mostly one broken ridge

inline float wrapSteps(float d) // to -32..32
{
    // Directions meet at zero: 62 against 2 differs by 60, which becomes -4 here, a near match.
    while (d >= kTurnSteps / 2)
        d -= kTurnSteps;
    while (d < -kTurnSteps / 2)
        d += kTurnSteps;
    return d;
}

// atan2 in 64ths of a turn (0..64), to about a thousandth of a step: the library call is far
// slower and neighbourhoods are built for every comparison.
inline float directionSteps(float y, float x)
{
    // The polynomial holds for ratios 0..1, so the vector is folded into the first eighth of a
    // turn and unfolded after: complement when y dominates, mirror for x < 0, then for y < 0. For
    // x = -3, y = 3 the ratio 1 gives about 45 degrees, mirrored to 135, which is step 24; y = -3
    // gives 40.
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float hi = std::max(ax, ay), lo = std::min(ax, ay);
    if (hi == 0)
        return 0;
    const float a = lo / hi, q = a * a;
    float r = ((-0.0464964749f * q + 0.15931422f) * q - 0.327622764f) * q * a + a;
    if (ay > ax)
        r = float(M_PI / 2) - r;
    if (x < 0)
        r = float(M_PI) - r;
    r *= kTurnSteps / float(2 * M_PI);
    return y < 0 ? kTurnSteps - r : r;
}

} // namespace

void Neighbourhood::build(const PackedMinutiae& m)
{
    constexpr int kReach2 = int(kReach * kReach);
    constexpr int kFar = 1 << 30;
    int xs[PackedMinutiae::kMax], ys[PackedMinutiae::kMax];
    for (int j = 0; j < m.count; ++j) {
        xs[j] = m.x[j];
        ys[j] = m.y[j];
    }
    for (int i = 0; i < m.count; ++i) {
        // All distances first, without branches, then the nearest few.
        int d2s[PackedMinutiae::kMax];
        for (int j = 0; j < m.count; ++j) {
            const int dx = xs[j] - xs[i], dy = ys[j] - ys[i];
            const int d2 = dx * dx + dy * dy;
            // The lower bound also drops the minutia itself, at distance 0.
            d2s[j] = (d2 < kMinDistance2 || d2 > kReach2) ? kFar : d2;
        }
        NearestFew<kNeighbours> near;
        for (int j = 0; j < m.count; ++j)
            if (d2s[j] != kFar)
                near.offer(j, d2s[j]);
        const int n = near.count;
        const int* nearest = near.index;
        const int* nearestD2 = near.d2;
        count[i] = n;
        for (int k = 0; k < n; ++k) {
            const int j = nearest[k];
            Neighbour& nb = of[i][k];
            nb.distance = std::sqrt(float(nearestD2[k]));
            const float dir = directionSteps(float(m.y[j] - m.y[i]), float(m.x[j] - m.x[i]));
            float t = dir - float(m.angle[i]);
            while (t < 0)
                t += kTurnSteps;
            // Must follow the loop above: a difference just below 0 can round to exactly 64 when a
            // turn is added, and is folded to 0 here.
            while (t >= kTurnSteps)
                t -= kTurnSteps;
            nb.toward = t;
            // Adding a turn keeps the left side of % from going negative: 5 - 60 + 64 gives 9.
            nb.turn = std::int8_t((m.angle[j] - m.angle[i] + FeatureCodec::kAngleSteps) % FeatureCodec::kAngleSteps);
            nb.index = std::int8_t(j);
        }
    }
}

// Distance 20, toward 54, turn 9 fall into cells 6, 13 and 2, so the key is (6 * 16 + 13) * 16 + 2
// = 1746. From 96 px on there is no cell and the result is -1, which must not be used as an index.
// toward must not be negative; turn may be, as it is masked.
int NeighbourIndex::key(float distance, float toward, int turn)
{
    const int d = int(distance / kDistanceStep);
    if (d >= kDistanceCells)
        return -1;
    const int t = int(toward) / kDirectionStep % kDirectionCells;
    const int b = (turn & (FeatureCodec::kAngleSteps - 1)) / kDirectionStep;
    return (d * kDirectionCells + t) * kDirectionCells + b;
}

void NeighbourIndex::build(const Neighbourhood& near, int minutiae)
{
    static thread_local std::uint16_t keyOf[kMaxEntries];
    static thread_local std::int8_t minutiaOf[kMaxEntries];
    count = 0;
    for (int i = 0; i < minutiae; ++i)
        for (int u = 0; u < near.count[i]; ++u) {
            const Neighbourhood::Neighbour& nb = near.of[i][u];
            // Distance 20 has slack 4, so 16..24 px covers cells 5 to 8; with toward 54 (cells 12
            // to 14) and turn 9 (cells 1 to 3) that makes 36 entries.
            const float slack = kDistanceSlack + kDistanceShare * nb.distance;
            const int d0 = std::max(0, int((nb.distance - slack) / kDistanceStep));
            const int d1 = std::min(kDistanceCells - 1, int((nb.distance + slack) / kDistanceStep));
            // Truncation would lose a cell below zero: toward 1 reaches down to -2.5, which floor
            // puts in cell -1, wrapped to 15 below.
            const int t0 = int(std::floor((nb.toward - kDirectionSlack) / kDirectionStep));
            const int t1 = int(std::floor((nb.toward + kDirectionSlack) / kDirectionStep));
            const int b0 = int(std::floor((nb.turn - kDirectionSlack) / kDirectionStep));
            const int b1 = int(std::floor((nb.turn + kDirectionSlack) / kDirectionStep));
            for (int d = d0; d <= d1; ++d)
                for (int t = t0; t <= t1; ++t)
                    for (int b = b0; b <= b1; ++b) {
                        // Once the table is full, further cells are left out, at the cost of votes
                        // for the later minutiae.
                        if (count == kMaxEntries)
                            continue;
                        keyOf[count] = std::uint16_t((d * kDirectionCells + ((t + kDirectionCells) % kDirectionCells)) * kDirectionCells
                                                     + ((b + kDirectionCells) % kDirectionCells));
                        minutiaOf[count] = std::int8_t(i);
                        ++count;
                    }
        }
    // Entries of one key side by side (a counting sort), so a lookup reads one short run.
    std::fill(std::begin(start), std::end(start), std::uint16_t(0));
    // Counting one slot up lets the running sum leave the beginning of key k in start[k] and its
    // end in start[k + 1]; they are equal for an empty key.
    for (int e = 0; e < count; ++e)
        ++start[keyOf[e] + 1];
    for (int k = 0; k < kKeys; ++k)
        start[k + 1] = std::uint16_t(start[k + 1] + start[k]);
    // The scatter advances its cursors, so it works on a copy and start stays intact.
    static thread_local std::uint16_t fill[kKeys];
    std::copy_n(start, kKeys, fill);
    for (int e = 0; e < count; ++e)
        minutia[fill[keyOf[e]]++] = minutiaOf[e];
}

float neighbourhoodSimilarity(const Neighbourhood& a, int i, const Neighbourhood& b, int j, std::int8_t* partnerOf)
{
    const int na = a.count[i], nb = b.count[j];
    const Neighbourhood::Neighbour* A = a.of[i];
    const Neighbourhood::Neighbour* B = b.of[j];
    bool used[Neighbourhood::kNeighbours] = {};
    float sum = 0;
    // Greedy: nearer neighbours of i choose first and a taken partner is not given up again, so
    // swapping the two sides can change the sum.
    for (int u = 0; u < na; ++u) {
        const float slack = kDistanceSlack + kDistanceShare * A[u].distance;
        int best = -1;
        // Three terms of at most 1 each; a pair at the limit of all three is not accepted.
        float bestError = 3.f;
        for (int v = 0; v < nb; ++v) {
            if (used[v])
                continue;
            const float dd = (B[v].distance - A[u].distance) / slack;
            if (dd > 1.f)
                break; // nearest first: the rest lie farther still
            if (dd < -1.f)
                continue;
            const float dt = wrapSteps(B[v].toward - A[u].toward) / kDirectionSlack;
            if (dt > 1.f || dt < -1.f)
                continue;
            const float db = wrapSteps(float(B[v].turn - A[u].turn)) / kDirectionSlack;
            if (db > 1.f || db < -1.f)
                continue;
            const float e = dd * dd + dt * dt + db * db;
            if (e < bestError) {
                bestError = e;
                best = v;
            }
        }
        if (partnerOf)
            partnerOf[u] = std::int8_t(best);
        if (best >= 0) {
            used[best] = true;
            // A perfect partner adds 1, one near all limits little over 0.5.
            sum += 1.f - bestError / 6.f;
        }
    }
    return sum;
}

} // namespace fpengine
