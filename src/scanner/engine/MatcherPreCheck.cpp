#include "Matcher.h"

#include "AlignedPairs.h"
#include "FingerImage.h"
#include "NearestFew.h"
#include "RotationTable.h"
#include "Tunable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fpengine {

namespace {

TUNABLE(float, kKeyDistanceSlack, 2.5f)
TUNABLE(float, kKeyAngleSlack, 2.2f) // 64ths of a turn
TUNABLE(int, kIndexedMinutiae, 36)
TUNABLE(int, kIndexNeighbours, 3)
// Hits that must agree: a few, and one more at each of these sizes of probe index times
// candidate keys, where chance agreement grows.
TUNABLE(int, kVerifyNeed, 4)
TUNABLE(int, kManyVerify, 100000)
TUNABLE(int, kManyVerify2, 140000)
TUNABLE(int, kManyVerify3, 170000)
TUNABLE(int, kVerifyRotation, 2)
TUNABLE(float, kVerifyTolerance, 6.f)
TUNABLE(float, kVerifyShare, 0.12f)
TUNABLE(float, kVerifyMax, 16.f)
TUNABLE(float, kVerifyTurn, 0.1f) // radians of rotation the minutia directions leave open
// A few hits fewer than that (but not under a floor) that agree on the rotation and the shift
// still send a candidate to the count of its minutiae the alignment pairs, where it needs a
// share of the common area (the floor of which keeps small ones from passing by chance) that
// grows with the minutiae on both sides, as chance pairs do.
TUNABLE(int, kLooseNeed, 3)
TUNABLE(int, kLooseBelow, 2)
TUNABLE(int, kAgreeShort, 2)
TUNABLE(int, kAlignedNeed, 3) // minutiae paired at the least
TUNABLE(float, kAlignedShare, 0.15f)
TUNABLE(float, kAlignedGrowth, 1e-4f)
TUNABLE(int, kAlignedFloor, 10)
// How much the hits' mean direction weighs in the rotation their positions give, as the
// squared lever (pixels) of one hit: a few hits close together say little by their positions.
TUNABLE(float, kFitPrior, 1600.f)

// A probe minutia and a candidate minutia whose neighbourhoods share a key.
struct Hit
{
    float px, py; // the probe minutia
    float gx, gy; // the candidate minutia
    std::int8_t i, j, r;
};
constexpr int kMaxHits = 128;
constexpr int kMaxRotationSteps = Matcher::kMaxRotationSteps, kRotations = Matcher::kRotations;

// Whether hit y agrees with hit x on where the candidate lies from the probe, within a
// tolerance that grows with their distance (the skin stretches between them) but stays inside a
// bound (chance agreement grows with it). cosR, sinR: x's rotation.
inline bool agreesWith(const Hit& hx, const Hit& hy, float cosR, float sinR)
{
    const float farOff = 2.01f * kVerifyTolerance * kVerifyTolerance + 1.f;
    const float farGrowth = 2.01f * (kVerifyShare + kVerifyTurn) * (kVerifyShare + kVerifyTurn);
    // Where y's candidate minutia should lie from x's, by x's rotation: along that line the
    // skin's stretch decides; across it, also how exactly the rotation is known.
    const float vx = hy.px - hx.px, vy = hy.py - hx.py;
    const float len2 = vx * vx + vy * vy;
    const float qx = cosR * vx - sinR * vy, qy = sinR * vx + cosR * vy;
    const float ex = hy.gx - hx.gx - qx, ey = hy.gy - hx.gy - qy;
    // Far outside even (a + b)^2 <= 2 a^2 + 2 b^2 of the widest tolerance below: no root needed
    // (the spare share covers rounding).
    const float e2 = ex * ex + ey * ey;
    if (e2 > farOff + farGrowth * len2)
        return false;
    const float len = std::sqrt(len2);
    const float tolAlong = std::min(kVerifyMax, kVerifyTolerance + kVerifyShare * len);
    const float tolAcross = std::min(kVerifyMax + kVerifyTurn * len, kVerifyTolerance + (kVerifyShare + kVerifyTurn) * len);
    // The ellipse lies within the circle of its larger half-axis: most pairs end here.
    const float a2 = tolAlong * tolAlong, c2 = tolAcross * tolAcross;
    if (e2 > c2)
        return false;
    // (along / tolAlong)^2 + (across / tolAcross)^2 <= 1, times len^2 a2 c2 to spare divisions.
    const float along = ex * qx + ey * qy, across = ey * qx - ex * qy;
    return len2 > 0 ? along * along * c2 + across * across * a2 <= a2 * c2 * len2 : e2 <= a2;
}

// Hits of one finger agree on the rotation (perRotation counts them by it) and on where the
// candidate lies from the probe: enough hits agreeing with one of them, each a pair of minutiae
// that no other agreeing hit uses on either side, make the candidate worth a full comparison.
// When too few agree, most is the most found to agree with one of them (of those looked at: the
// search gives up on one as soon as it cannot reach the need), and group gets all the hits that
// agree with that one, itself first.
bool agreesStrictly(const Hit* hits, int nHits, int need, int* perRotation, int& most, Hit* group, int& nGroup)
{
    most = 0;
    nGroup = 0;
    for (int r = 0; r < kRotations; ++r)
        perRotation[r + 1] += perRotation[r];
    Hit sorted[kMaxHits];
    {
        int fill[kRotations];
        std::copy_n(perRotation, kRotations, fill);
        for (int h = 0; h < nHits; ++h)
            sorted[fill[hits[h].r + kMaxRotationSteps]++] = hits[h];
    }
    const RotationTable& t = rotations();
    const auto window = [&](int r, int& y0, int& y1) {
        y0 = perRotation[std::max(0, r - kVerifyRotation)];
        y1 = perRotation[std::min(kRotations, r + kVerifyRotation + 1)];
    };
    int bestX = -1;
    for (int x = 0; x < nHits; ++x) {
        const Hit& hx = sorted[x];
        const int r = hx.r + kMaxRotationSteps;
        const float cosR = t.cosR[r], sinR = t.sinR[r];
        int agree = 1;
        std::uint64_t usedI = std::uint64_t(1) << hx.i, usedJ = std::uint64_t(1) << hx.j;
        int y0, y1;
        window(r, y0, y1);
        if (y1 - y0 < need)
            continue;
        for (int y = y0; y < y1 && agree < need && agree + (y1 - y) >= need; ++y) {
            const Hit& hy = sorted[y];
            if ((usedI >> hy.i & 1) || (usedJ >> hy.j & 1) || !agreesWith(hx, hy, cosR, sinR))
                continue;
            ++agree;
            usedI |= std::uint64_t(1) << hy.i;
            usedJ |= std::uint64_t(1) << hy.j;
        }
        if (agree >= need)
            return true;
        if (agree > most) {
            most = agree;
            bestX = x;
        }
    }
    if (bestX < 0)
        return false;
    // The best one's agreeing hits, gathered in full.
    const Hit& hx = sorted[bestX];
    const int r = hx.r + kMaxRotationSteps;
    std::uint64_t usedI = std::uint64_t(1) << hx.i, usedJ = std::uint64_t(1) << hx.j;
    group[nGroup++] = hx;
    int y0, y1;
    window(r, y0, y1);
    for (int y = y0; y < y1; ++y) {
        const Hit& hy = sorted[y];
        if ((usedI >> hy.i & 1) || (usedJ >> hy.j & 1) || !agreesWith(hx, hy, t.cosR[r], t.sinR[r]))
            continue;
        group[nGroup++] = hy;
        usedI |= std::uint64_t(1) << hy.i;
        usedJ |= std::uint64_t(1) << hy.j;
    }
    return false;
}

// The alignment of the chosen hits: the rotation that best lays their probe minutiae onto their
// candidate minutiae (the minutiae's directions are noisier than where they lie, once the hits
// spread), then the shift between their centres at that rotation.
Alignment fitAlignment(const Matcher::Probe& pr, const Hit* hits, const int* chosen, int n)
{
    float mpx = 0, mpy = 0, mgx = 0, mgy = 0;
    int turn = 0;
    for (int k = 0; k < n; ++k) {
        const Hit& h = hits[chosen[k]];
        mpx += h.px;
        mpy += h.py;
        mgx += h.gx;
        mgy += h.gy;
        turn += h.r;
    }
    mpx /= float(n);
    mpy /= float(n);
    mgx /= float(n);
    mgy /= float(n);
    const float mean = float(turn) / float(n) * float(2 * M_PI / FeatureCodec::kAngleSteps);
    float sinSum = kFitPrior * float(n) * std::sin(mean), cosSum = kFitPrior * float(n) * std::cos(mean);
    for (int k = 0; k < n; ++k) {
        const Hit& h = hits[chosen[k]];
        const float ax = h.px - mpx, ay = h.py - mpy, bx = h.gx - mgx, by = h.gy - mgy;
        sinSum += ax * by - ay * bx;
        cosSum += ax * bx + ay * by;
    }
    const float steps = std::atan2(sinSum, cosSum) * float(FeatureCodec::kAngleSteps / (2 * M_PI));
    Alignment a;
    a.rotation = std::clamp(int(std::lround(steps)), -kMaxRotationSteps, kMaxRotationSteps) + kMaxRotationSteps;
    for (int k = 0; k < n; ++k) {
        const Hit& h = hits[chosen[k]];
        a.tx += h.gx - pr.rx[a.rotation][h.i];
        a.ty += h.gy - pr.ry[a.rotation][h.i];
    }
    a.tx /= float(n);
    a.ty /= float(n);
    a.cx = mgx;
    a.cy = mgy;
    return a;
}

} // namespace

bool Matcher::Search::prepare(const ScannerFeature& feature)
{
    if (!Matcher::prepare(feature, probe))
        return false;
    index = std::make_unique<SearchIndex>();
    buildIndex(probe, *index);
    return true;
}

void Matcher::buildIndex(const Probe& pr, SearchIndex& out)
{
    out.count = 0;
    bool full = false;
    const PackedMinutiae& m = pr.m;
    // Only the probe's clearest minutiae: more of them only add chance hits.
    const int indexed = std::min(m.count, kIndexedMinutiae);
    for (int i = 0; i < indexed && !full; ++i) {
        // The candidate minutia's nearest neighbours may be any of our nearest few.
        constexpr int kMaxNeighbours = 6;
        NearestFew<kMaxNeighbours> near;
        for (int j = 0; j < m.count; ++j) {
            const int dx = m.x[j] - m.x[i], dy = m.y[j] - m.y[i];
            const int d2 = dx * dx + dy * dy;
            if (j != i && d2 >= 9)
                near.offer(j, d2);
        }
        for (int k = 0; k < std::min<int>(near.count, kIndexNeighbours); ++k) {
            const int j = near.index[k];
            const float d = std::sqrt(float(near.d2[k]));
            const float towards = std::atan2(float(m.y[j] - m.y[i]), float(m.x[j] - m.x[i])) / float(2 * M_PI) * FeatureCodec::kAngleSteps;
            const float phi = std::fmod(towards - m.angle[i] + 2 * FeatureCodec::kAngleSteps, float(FeatureCodec::kAngleSteps));
            const int psi = (m.angle[j] - m.angle[i] + FeatureCodec::kAngleSteps) % FeatureCodec::kAngleSteps;
            const int d0 = std::max(0, int((d - kKeyDistanceSlack) / FeatureCodec::kKeyDistanceStep));
            const int d1 = int((d + kKeyDistanceSlack) / FeatureCodec::kKeyDistanceStep);
            if (d0 >= FeatureCodec::kKeyDistanceBins)
                continue;
            const int f0 = int(std::floor((phi - kKeyAngleSlack) / 2)), f1 = int(std::floor((phi + kKeyAngleSlack) / 2));
            const int s0 = int(std::floor((psi - kKeyAngleSlack) / 2)), s1 = int(std::floor((psi + kKeyAngleSlack) / 2));
            for (int dq = d0; dq <= std::min(d1, FeatureCodec::kKeyDistanceBins - 1); ++dq)
                for (int fq = f0; fq <= f1; ++fq)
                    for (int sq = s0; sq <= s1; ++sq) {
                        if (out.count >= SearchIndex::kMaxEntries) {
                            full = true;
                            continue;
                        }
                        out.keyOf[out.count] = FeatureCodec::makeKey(dq, (fq + 32) & 31, (sq + 32) & 31);
                        out.entryMinutia[out.count] = std::int8_t(i);
                        ++out.count;
                    }
        }
    }
    for (int i = 0; i < m.count; ++i) {
        out.x[i] = float(m.x[i]);
        out.y[i] = float(m.y[i]);
    }
    markCoverage(pr, out);
    // Entries of one key side by side (a stable counting sort), so a lookup reads one short run.
    std::fill(std::begin(out.start), std::end(out.start), std::uint16_t(0));
    for (int e = 0; e < out.count; ++e)
        ++out.start[out.keyOf[e] + 1];
    for (int k = 0; k < FeatureCodec::kKeySpace; ++k)
        out.start[k + 1] = std::uint16_t(out.start[k + 1] + out.start[k]);
    std::uint16_t fill[FeatureCodec::kKeySpace];
    std::copy_n(out.start, FeatureCodec::kKeySpace, fill);
    for (int e = 0; e < out.count; ++e)
        out.minutia[fill[out.keyOf[e]]++] = out.entryMinutia[e];
}


bool Matcher::mayMatch(const Probe& pr, const SearchIndex& index, const ScannerFeature& candidate)
{
    if (!pr.usable)
        return false;
    const std::uint8_t* b = candidate.bytes.data();
    if (b[0] < kUsableQuality)
        return false;
    std::uint16_t computed[FeatureCodec::kMaxKeyed];
    const bool stored = FeatureCodec::hasSearchKeys(candidate);
    const int count = b[4];
    const int slots = FeatureCodec::keySlots(count);
    if (!stored) {
        // Features made elsewhere: work the keys out here (slower, same result).
        PackedMinutiae g;
        if (!FeatureCodec::decode(candidate, g))
            return false;
        FeatureCodec::computeKeys(g, computed);
    }
    const PackedMinutiae& p = pr.m;
    // Chance hits grow with the probe's index and the candidate's keys: past a point, ask for
    // more hits that agree.
    const long chance = long(index.count) * slots;
    int need = kVerifyNeed + (chance > kManyVerify ? 1 : 0) + (chance > kManyVerify2 ? 1 : 0) + (chance > kManyVerify3 ? 1 : 0);

    // Every probe minutia whose neighbourhood has a cell for a candidate minutia's key: a hit.
    // A pair of minutiae counts once, whichever of the candidate minutia's keys finds it.
    // Room for one more key's hits past the cap (each a different probe minutia), so that
    // the loop over a key's entries need not watch it; the surplus is dropped after.
    Hit hits[kMaxHits + PackedMinutiae::kMax];
    int nHits = 0;
    std::uint64_t voted[FeatureCodec::kMaxKeyed] = {};
    // The slots lie rank by rank over the keyed minutiae (computeKeys), so slot s keys minutia
    // s mod keyed, counted along rather than divided for every slot.
    const int keyed = std::min(count, FeatureCodec::kMaxKeyed);
    for (int s = 0, j = 0; s < slots && nHits < kMaxHits; ++s, j = j + 1 == keyed ? 0 : j + 1) {
        const std::uint16_t key = stored ? FeatureCodec::searchKey(candidate, s) : computed[s];
        if (key == FeatureCodec::kNoKey)
            continue;
        const int slot = key & (FeatureCodec::kKeySpace - 1);
        const int first = index.start[slot], end = index.start[slot + 1];
        if (first == end)
            continue;
        const std::uint8_t* mj = b + 7 + 3 * j;
        const int ga = mj[2] >> 2;
        const float fgx = mj[0], fgy = float(mj[1] | ((mj[2] & 1) << 8));
        for (int e = first; e < end; ++e) {
            const int i = index.minutia[e];
            if (voted[j] >> i & 1)
                continue;
            voted[j] |= std::uint64_t(1) << i;
            const int d = angleDiff(p.angle[i], ga);
            if (d < -kMaxRotationSteps || d > kMaxRotationSteps)
                continue;
            hits[nHits++] = {index.x[i], index.y[i], fgx, fgy, std::int8_t(i), std::int8_t(j), std::int8_t(d)};
        }
    }
    nHits = std::min(nHits, kMaxHits);
    const int loose = std::min(need, std::max(int(kLooseNeed), need - kLooseBelow));
    if (nHits < loose)
        return false;
    // Hits of one finger agree on the rotation: sort them by it, and give up when no window of
    // rotations holds enough of them.
    int perRotation[kRotations + 1] = {};
    for (int h = 0; h < nHits; ++h)
        ++perRotation[hits[h].r + kMaxRotationSteps + 1];
    // The window slides: one rotation comes in and one goes out at each step.
    int most = 0, mostAt = 0, window = 0;
    for (int q = 0; q < std::min(kRotations, int(kVerifyRotation)); ++q)
        window += perRotation[q + 1];
    for (int r = 0; r < kRotations; ++r) {
        if (r + kVerifyRotation < kRotations)
            window += perRotation[r + kVerifyRotation + 1];
        if (r - kVerifyRotation - 1 >= 0)
            window -= perRotation[r - kVerifyRotation];
        if (window > most) {
            most = window;
            mostAt = r - kMaxRotationSteps;
        }
    }
    if (most < loose)
        return false;
    int nGroup = 0;
    Hit group[kMaxHits];
    if (most >= need) {
        // Where many hits share the rotation but hardly any of them the shift, the vote below
        // would find little more.
        int agreeing = 0;
        if (agreesStrictly(hits, nHits, need, perRotation, agreeing, group, nGroup))
            return true;
        if (agreeing + kAgreeShort < loose)
            return false;
    }
    // Too few hits agree to decide: hits of one finger also agree on the shift their rotation
    // leaves. A vote over the shift, each hit of the fullest window of rotations into the 2 x 2
    // cells nearest to it, finds where most of them agree; the candidate laid over the probe by
    // the alignment fitted to them then pairs enough of its minutiae, as the full comparison
    // would, or is dropped.
    constexpr int kShiftCell = 16, kShiftOrigin = -256, kShiftCells = 48;
    thread_local std::uint8_t votes[kShiftCells][kShiftCells] = {};
    std::int16_t cellOf[kMaxHits];
    int kept = 0, bestVotes = 0, bestX = 0, bestY = 0;
    for (int h = 0; h < nHits; ++h) {
        const Hit& hh = hits[h];
        if (std::abs(hh.r - mostAt) > kVerifyRotation)
            continue;
        const int r = hh.r + kMaxRotationSteps;
        hits[kept] = hh;
        const float shiftX = hh.gx - pr.rx[r][hh.i], shiftY = hh.gy - pr.ry[r][hh.i];
        // The lower corner of the 2 x 2 cells around the shift (truncation rounds down here:
        // below zero the cell is clamped anyway).
        const float fx = (shiftX - kShiftOrigin) / kShiftCell - 0.5f, fy = (shiftY - kShiftOrigin) / kShiftCell - 0.5f;
        const int cx = std::clamp(int(fx), 0, kShiftCells - 2), cy = std::clamp(int(fy), 0, kShiftCells - 2);
        cellOf[kept++] = std::int16_t(cy * kShiftCells + cx);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (++votes[cy + dy][cx + dx] > bestVotes) {
                    bestVotes = votes[cy + dy][cx + dx];
                    bestX = cx + dx;
                    bestY = cy + dy;
                }
    }
    // The hits of the best cell, and the votes taken back for the next candidate.
    int chosen[kMaxHits];
    int n = 0;
    for (int h = 0; h < kept; ++h) {
        const int cy = cellOf[h] / kShiftCells, cx = cellOf[h] % kShiftCells;
        votes[cy][cx] = votes[cy][cx + 1] = votes[cy + 1][cx] = votes[cy + 1][cx + 1] = 0;
        if (bestX - cx < 0 || bestX - cx > 1 || bestY - cy < 0 || bestY - cy > 1)
            continue;
        chosen[n++] = h;
    }
    const float minShare = kAlignedShare + kAlignedGrowth * float(p.count * count);
    const auto pairsEnough = [&](const Hit* from, const int* which, int k) {
        const AlignedPairs pairs = countAlignedPairs(pr, index, fitAlignment(pr, from, which, k), b, minShare, kAlignedFloor);
        return pairs.paired >= kAlignedNeed && pairs.share(kAlignedFloor) >= minShare;
    };
    std::uint64_t tried = 0; // the probe minutiae of the alignment counted
    if (bestVotes >= loose && n > 0) {
        if (pairsEnough(hits, chosen, n))
            return true;
        for (int k = 0; k < n; ++k)
            tried |= std::uint64_t(1) << hits[chosen[k]].i;
    }
    // The vote's cells can part hits that agree strictly (the tolerance widens with their
    // distance, and each hit's shift is taken at its own rotation): when as many of those as the
    // vote needs, not all of them the vote's own, agree, their alignment gets a count too (fewer
    // would send chance hits to a count too often).
    if (nGroup < loose)
        return false;
    std::uint64_t inGroup = 0;
    for (int k = 0; k < nGroup; ++k) {
        inGroup |= std::uint64_t(1) << group[k].i;
        chosen[k] = k;
    }
    return (inGroup & ~tried) != 0 && pairsEnough(group, chosen, nGroup);
}

} // namespace fpengine
