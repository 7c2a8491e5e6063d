#include "Matcher.h"

#include "FingerImage.h"
#include "Neighbourhood.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef FP_TUNE
#include <cstdlib>
#define TUNABLE(type, name, value) \
    static const type name = [] { const char* e = std::getenv(#name); return e ? type(std::atof(e)) : type(value); }();
#else
#define TUNABLE(type, name, value) constexpr type name = value;
#endif

namespace fpengine {

namespace {

constexpr int kMax = PackedMinutiae::kMax;
constexpr float kCentreX = kImageWidth / 2.0f;
constexpr float kCentreY = kImageHeight / 2.0f;
constexpr float kStepRadians = float(2 * M_PI / FeatureCodec::kAngleSteps);

// Anchors: the minutia pairs whose neighbourhoods agree best.
constexpr int kMaxAnchors = 16;
TUNABLE(int, kAnchors, 6)
TUNABLE(float, kMinAnchorSimilarity, 1.5f)
// Growing the pairing out from an anchor: a minutia is looked for where the anchor's rigid
// motion puts it, corrected by how far the pairs already found around it were off, within a
// tolerance that widens with the distance to those pairs. So the pairing follows the skin's
// stretch across the print while staying tight where it knows the way.
TUNABLE(int, kAngleTolerance, 3)     // 64ths of a turn
TUNABLE(float, kToleranceBase, 6.f)  // pixels
TUNABLE(float, kToleranceGrowth, 0.08f)
TUNABLE(float, kToleranceMax, 13.f)
TUNABLE(float, kSupportReach, 30.f)  // pixels: how far a found pair corrects its neighbours
TUNABLE(float, kSupportPrior, 0.5f)  // weight of "no correction"
// The common area: minutiae of each side within this margin of the other side's hull, and at
// least this many.
TUNABLE(float, kAreaMargin, 8.f)
TUNABLE(int, kAreaFloor, 10)
TUNABLE(double, kScoreScale, 1.25)
// Two prints of one finger overlap over most of at least one of them; an alignment that leaves
// both mostly outside each other is what chance gives between different fingers.
TUNABLE(double, kCoverageFull, 0.6)
TUNABLE(double, kCoveragePower, 1.0)

inline int angleDiff(int a, int b) // b - a in -32..31
{
    return ((b - a + 96) & 63) - 32;
}

struct Rotations
{
    float cosR[Matcher::kRotations];
    float sinR[Matcher::kRotations];
    Rotations()
    {
        for (int r = 0; r < Matcher::kRotations; ++r) {
            const double a = (r - Matcher::kMaxRotationSteps) * 2.0 * M_PI / FeatureCodec::kAngleSteps;
            cosR[r] = float(std::cos(a));
            sinR[r] = float(std::sin(a));
        }
    }
};

const Rotations& rotations()
{
    static const Rotations t;
    return t;
}

inline float wrapRadians(float a)
{
    while (a > float(M_PI))
        a -= float(2 * M_PI);
    while (a < -float(M_PI))
        a += float(2 * M_PI);
    return a;
}

struct Anchor
{
    float similarity;
    std::int8_t i, j;
};

// Everything one comparison knows about the candidate.
struct Gallery
{
    PackedMinutiae m;
    Neighbourhood near;
    MinutiaeHull hull;
    std::uint8_t votes[kMax][kMax]; // probe i, gallery j: neighbours that agree
};

#ifdef FP_MATCH_TRACE
} // namespace
struct MatchTrace
{
    int score = -1, anchorI = -1, anchorJ = -1, paired = 0, nProbe = 0, nGallery = 0, anchors = 0;
    float weight = 0;
    std::int8_t galleryOf[kMax];
    std::uint8_t votes[kMax];
};
thread_local MatchTrace* g_trace = nullptr;
namespace {
#endif

// Pairs the probe with the candidate from one anchor and scores the pairing.
int consolidate(const Matcher::Probe& pr, const Gallery& gal, int i0, int j0)
{
    const PackedMinutiae& p = pr.m;
    const PackedMinutiae& g = gal.m;

    // Rotation: the anchor's direction difference, refined by the directions towards the
    // neighbours that agree (longer ones tell the angle more exactly).
    std::int8_t partner[Neighbourhood::kNeighbours];
    neighbourhoodSimilarity(pr.near, i0, gal.near, j0, partner);
    const int baseSteps = angleDiff(p.angle[i0], g.angle[j0]);
    float theta = float(baseSteps) * kStepRadians;
    {
        float sum = 0, weight = 1;
        for (int u = 0; u < pr.near.count[i0]; ++u) {
            if (partner[u] < 0)
                continue;
            const Neighbourhood::Neighbour& a = pr.near.of[i0][u];
            const Neighbourhood::Neighbour& b = gal.near.of[j0][partner[u]];
            const float dp = std::atan2(float(p.y[a.index] - p.y[i0]), float(p.x[a.index] - p.x[i0]));
            const float dg = std::atan2(float(g.y[b.index] - g.y[j0]), float(g.x[b.index] - g.x[j0]));
            const float w = a.distance / 20.f;
            sum += w * wrapRadians(dg - dp - theta);
            weight += w;
        }
        theta += sum / weight;
    }
    const int rotSteps = int(std::lround(theta / kStepRadians));
    const float c = std::cos(theta), s = std::sin(theta);
    const float ax = p.x[i0], ay = p.y[i0], bx = g.x[j0], by = g.y[j0];
    const auto rigidX = [&](int i) { return c * (p.x[i] - ax) - s * (p.y[i] - ay) + bx; };
    const auto rigidY = [&](int i) { return s * (p.x[i] - ax) + c * (p.y[i] - ay) + by; };

    std::int8_t galleryOf[kMax];
    bool galleryUsed[kMax] = {};
    std::memset(galleryOf, -1, sizeof(galleryOf));
    int found[kMax];
    float offX[kMax], offY[kMax]; // how far each found pair lies from the rigid motion
    float pairWeight[kMax];
    int n = 0;
    const auto accept = [&](int i, int j, float dist2, float tol) {
        galleryOf[i] = std::int8_t(j);
        galleryUsed[j] = true;
        found[n] = i;
        offX[n] = g.x[j] - rigidX(i);
        offY[n] = g.y[j] - rigidY(i);
        const float strength = 0.55f + 0.15f * float(std::min<int>(3, gal.votes[i][j]));
        const float closeness = 1.f - 0.4f * dist2 / (tol * tol);
        pairWeight[n] = strength * closeness * (p.type[i] == g.type[j] ? 1.f : 0.8f);
        ++n;
    };
    // Where the pairs found so far expect minutia i, and how far the nearest of them is.
    const auto expected = [&](int i, float& ex, float& ey, float& nearest) {
        float sx = 0, sy = 0, sw = kSupportPrior;
        nearest = 1e9f;
        for (int k = 0; k < n; ++k) {
            const float dx = float(p.x[i] - p.x[found[k]]), dy = float(p.y[i] - p.y[found[k]]);
            const float d2 = dx * dx + dy * dy;
            nearest = std::min(nearest, d2);
            const float w = std::exp(-d2 / (2 * kSupportReach * kSupportReach));
            sx += w * offX[k];
            sy += w * offY[k];
            sw += w;
        }
        nearest = std::sqrt(nearest);
        ex = rigidX(i) + sx / sw;
        ey = rigidY(i) + sy / sw;
    };

    accept(i0, j0, 0.f, kToleranceBase);
    // Outwards from the anchor, nearest first.
    int order[kMax];
    int m = 0;
    for (int i = 0; i < p.count; ++i) {
        if (i == i0)
            continue;
        const int dx = p.x[i] - p.x[i0], dy = p.y[i] - p.y[i0];
        order[m++] = ((dx * dx + dy * dy) << 6) | i;
    }
    std::sort(order, order + m);
    for (int k = 0; k < m; ++k)
        order[k] &= 63;
    for (int k = 0; k < m; ++k) {
        const int i = order[k];
        float ex, ey, nearest;
        expected(i, ex, ey, nearest);
        const float tol = std::min(kToleranceMax, kToleranceBase + kToleranceGrowth * nearest);
        const int pa = (p.angle[i] + rotSteps) & 63;
        int best = -1;
        float bestD2 = tol * tol;
        for (int j = 0; j < g.count; ++j) {
            if (galleryUsed[j])
                continue;
            const float dx = g.x[j] - ex, dy = g.y[j] - ey;
            const float d2 = dx * dx + dy * dy;
            if (d2 > bestD2 || std::abs(angleDiff(pa, g.angle[j])) > kAngleTolerance)
                continue;
            bestD2 = d2;
            best = j;
        }
        if (best >= 0)
            accept(i, best, bestD2, tol);
    }

    // The common area: every probe minutia where the pairing puts it, against the candidate's
    // hull, and the candidate's minutiae against the hull of those places.
    PackedMinutiae moved;
    moved.count = p.count;
    int nProbe = 0;
    for (int i = 0; i < p.count; ++i) {
        float ex, ey, nearest;
        expected(i, ex, ey, nearest);
        moved.x[i] = std::int16_t(std::lround(ex));
        moved.y[i] = std::int16_t(std::lround(ey));
        nProbe += galleryOf[i] >= 0 || gal.hull.near(ex, ey, kAreaMargin);
    }
    MinutiaeHull movedHull;
    movedHull.build(moved.x, moved.y, moved.count);
    int nGallery = 0;
    for (int j = 0; j < g.count; ++j)
        nGallery += galleryUsed[j] || movedHull.near(g.x[j], g.y[j], kAreaMargin);
    double weight = 0;
    for (int k = 0; k < n; ++k)
        weight += pairWeight[k];
    const double w = weight * kScoreScale;
    double score = 100.0 * w * w / (double(std::max(nProbe, kAreaFloor)) * std::max(nGallery, kAreaFloor));
    const double coverage = std::max(double(nProbe) / p.count, double(nGallery) / g.count);
    if (coverage < kCoverageFull)
        score *= std::pow(coverage / kCoverageFull, kCoveragePower);
#ifdef FP_MATCH_TRACE
    if (g_trace && int(std::min(100.0, score)) > g_trace->score) {
        g_trace->score = int(std::min(100.0, score));
        g_trace->anchorI = i0;
        g_trace->anchorJ = j0;
        g_trace->paired = n;
        g_trace->nProbe = nProbe;
        g_trace->nGallery = nGallery;
        g_trace->weight = float(weight);
        std::memcpy(g_trace->galleryOf, galleryOf, sizeof(galleryOf));
        for (int i = 0; i < p.count; ++i)
            g_trace->votes[i] = galleryOf[i] >= 0 ? gal.votes[i][galleryOf[i]] : 0;
    }
#endif
    return int(std::min(100.0, score));
}

} // namespace

bool Matcher::prepare(const ScannerFeature& feature, Probe& out)
{
    out.usable = FeatureCodec::decode(feature, out.m) && out.m.count >= 2;
    if (!out.usable)
        return false;
    out.hull.build(out.m.x, out.m.y, out.m.count);
    out.near.build(out.m);
    out.nearIndex.build(out.near, out.m.count);
    const Rotations& t = rotations();
    for (int i = 0; i < out.m.count; ++i) {
        const float px = out.m.x[i] - kCentreX, py = out.m.y[i] - kCentreY;
        for (int r = 0; r < kRotations; ++r) {
            out.rx[r][i] = t.cosR[r] * px - t.sinR[r] * py;
            out.ry[r][i] = t.sinR[r] * px + t.cosR[r] * py;
        }
    }
    return true;
}

int Matcher::compare(const Probe& pr, const ScannerFeature& candidate, int minScore)
{
    if (!pr.usable)
        return 0;
    Gallery gal;
    if (!FeatureCodec::decode(candidate, gal.m) || gal.m.count < 2)
        return 0;
    const PackedMinutiae& p = pr.m;
    const PackedMinutiae& g = gal.m;
    gal.near.build(g);

    // Every neighbour of a candidate minutia votes for the probe minutiae that have a neighbour
    // like it; the pairs with most votes are judged exactly and the best few become anchors.
    std::memset(gal.votes, 0, sizeof(gal.votes));
    const NeighbourIndex& index = pr.nearIndex;
    const int kReach = kMaxRotationSteps + kAngleTolerance;
    struct Candidate
    {
        int votes;
        std::int8_t i, j;
    };
    const int kCandidates = 2 * kAnchors;
    Candidate cands[2 * kMaxAnchors];
    int nCands = 0;
    for (int j = 0; j < g.count; ++j) {
        for (int v = 0; v < gal.near.count[j]; ++v) {
            const Neighbourhood::Neighbour& nb = gal.near.of[j][v];
            const int key = NeighbourIndex::key(nb.distance, nb.toward, nb.turn);
            if (key < 0)
                continue;
            for (int e = index.start[key], end = index.start[key + 1]; e < end; ++e) {
                const int i = index.minutia[e];
                const int d = angleDiff(p.angle[i], g.angle[j]);
                if (d >= -kReach && d <= kReach && gal.votes[i][j] < 255)
                    ++gal.votes[i][j];
            }
        }
        // This candidate minutia's strongest pairs.
        for (int i = 0; i < p.count; ++i) {
            const int vts = gal.votes[i][j];
            if (vts < 2 || (nCands == kCandidates && vts <= cands[kCandidates - 1].votes))
                continue;
            int k = nCands < kCandidates ? nCands++ : kCandidates - 1;
            while (k > 0 && cands[k - 1].votes < vts) {
                cands[k] = cands[k - 1];
                --k;
            }
            cands[k] = {vts, std::int8_t(i), std::int8_t(j)};
        }
    }
    Anchor anchors[kMaxAnchors];
    int nAnchors = 0;
    for (int c = 0; c < nCands; ++c) {
        const float sim = neighbourhoodSimilarity(pr.near, cands[c].i, gal.near, cands[c].j);
        if (sim < kMinAnchorSimilarity || (nAnchors == kAnchors && sim <= anchors[kAnchors - 1].similarity))
            continue;
        int k = nAnchors < kAnchors ? nAnchors++ : kAnchors - 1;
        while (k > 0 && anchors[k - 1].similarity < sim) {
            anchors[k] = anchors[k - 1];
            --k;
        }
        anchors[k] = {sim, cands[c].i, cands[c].j};
    }
#ifdef FP_MATCH_TRACE
    if (g_trace)
        g_trace->anchors = nAnchors;
#endif
    if (nAnchors == 0)
        return 0;
    gal.hull.build(g.x, g.y, g.count);
    int best = 0;
    for (int a = 0; a < nAnchors; ++a) {
        best = std::max(best, consolidate(pr, gal, anchors[a].i, anchors[a].j));
        if (minScore > 0 && best >= minScore)
            break;
    }
    return best;
}

int Matcher::compare(const ScannerFeature& a, const ScannerFeature& b, int minScore)
{
    // The same path as a 1:N search, so both agree on every pair.
    Probe p;
    if (!prepare(a, p))
        return 0;
    return compare(p, b, minScore);
}

int Matcher::threshold(int level)
{
    static constexpr int kThresholds[kMaxLevel] = {7, 9, 11, 13, 15, 17, 19, 21, 23};
    return kThresholds[std::clamp(level, kMinLevel, kMaxLevel) - 1];
}

bool Matcher::matches(const ScannerFeature& a, const ScannerFeature& b, int level)
{
    const int need = threshold(level);
    return compare(a, b, need) >= need;
}

int Matcher::bestMatch(const ScannerFeature& probe, const ScannerFeature* entries, int count, int level, int* bestScore)
{
    Search search;
    int bestIndex = -1, best = 0;
    if (entries && search.prepare(probe)) {
        const Probe& p = search.probe;
        const int need = threshold(level);
        for (int i = 0; i < count; ++i) {
            if (!mayMatch(p, *search.index, entries[i]))
                continue;
            const int s = compare(p, entries[i], std::max(need, best + 1));
            if (s >= need && s > best) {
                best = s;
                bestIndex = i;
            }
        }
    }
    if (bestScore)
        *bestScore = best;
    return bestIndex;
}

} // namespace fpengine
