#include "Matcher.h"

#include "FingerImage.h"
#include "Neighbourhood.h"
#include "PairEvidence.h"
#include "RotationTable.h"
#include "Tunable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fpengine {

namespace {

constexpr int kMax = PackedMinutiae::kMax;
constexpr float kCentreX = kImageWidth / 2.0f;
constexpr float kCentreY = kImageHeight / 2.0f;
constexpr float kStepRadians = float(2 * M_PI / FeatureCodec::kAngleSteps);

// Anchors: the minutia pairs whose neighbourhoods agree best.
constexpr int kMaxAnchors = 16;
TUNABLE(int, kAnchors, 6)
TUNABLE(int, kVotingNeighbours, 5)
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
TUNABLE(int, kRecheck, 1)
TUNABLE(int, kSkipSeen, 0)
TUNABLE(int, kRefine, 1)
TUNABLE(float, kRecheckBase, 6.f)
TUNABLE(float, kRecheckGrowth, 0.08f)
TUNABLE(float, kRecheckMax, 11.f)
TUNABLE(float, kAreaMargin, 8.f)
TUNABLE(float, kAreaFloor, 7.5f)
// The minutiae of the common area count less than in proportion: a large overlap holds more of
// the minutiae one extraction missed or made up, a small one holds fewer chances to pair by
// chance. So a large overlap with half its minutiae paired scores as well as a small one with
// more of them.
TUNABLE(double, kAreaPower, 0.77)
TUNABLE(double, kScoreScale, 0.34)
// The evidence counts a little more than squared: chance seldom gives many agreeing pairs at
// once, so pairings rich in evidence stand out from the impostors' best even where the overlap
// is small.
TUNABLE(double, kEvidencePower, 2.2)
// Two prints of one finger overlap over most of at least one of them; an alignment that leaves
// both mostly outside each other is what chance gives between different fingers. Mildly so: two
// partial presses of one finger often share only a strip.
TUNABLE(double, kCoverageFull, 0.75)
TUNABLE(double, kCoveragePower, 0.33)

inline float wrapRadians(float a)
{
    while (a > float(M_PI))
        a -= float(2 * M_PI);
    while (a < -float(M_PI))
        a += float(2 * M_PI);
    return a;
}

using Floats4 = float __attribute__((vector_size(16)));

struct Anchor
{
    float similarity;
    std::int8_t i, j;
};

// Everything one comparison knows about the candidate.
// The candidate's minutiae by where they lie, so that looking for one near a place reads a few
// cells instead of every minutia.
struct MinutiaGrid
{
    static constexpr int kCell = 16;
    static constexpr int kCellsX = (kImageWidth + kCell - 1) / kCell;
    static constexpr int kCellsY = (kImageHeight + kCell - 1) / kCell;
    std::uint8_t start[kCellsX * kCellsY + 1];
    std::int8_t minutia[kMax];

    void build(const PackedMinutiae& m)
    {
        std::uint8_t cellOf[kMax];
        std::memset(start, 0, sizeof(start));
        for (int j = 0; j < m.count; ++j) {
            cellOf[j] = std::uint8_t(std::min(m.y[j] / kCell, kCellsY - 1) * kCellsX + std::min(m.x[j] / kCell, kCellsX - 1));
            ++start[cellOf[j] + 1];
        }
        for (int c = 0; c < kCellsX * kCellsY; ++c)
            start[c + 1] = std::uint8_t(start[c + 1] + start[c]);
        std::uint8_t fill[kCellsX * kCellsY];
        std::memcpy(fill, start, sizeof(fill));
        for (int j = 0; j < m.count; ++j)
            minutia[fill[cellOf[j]]++] = std::int8_t(j);
    }
    // Calls f(j) for every minutia in the cells that the square of half side r around (x, y) touches.
    template<typename F>
    void visit(float x, float y, float r, F&& f) const
    {
        // Cells from a shifted truncation: the library floor is a call on plain x86-64.
        constexpr float kShift = 64.f * kCell;
        const int x0 = std::max(0, int((x - r + kShift) / kCell) - 64), x1 = std::min(kCellsX - 1, int((x + r + kShift) / kCell) - 64);
        const int y0 = std::max(0, int((y - r + kShift) / kCell) - 64), y1 = std::min(kCellsY - 1, int((y + r + kShift) / kCell) - 64);
        if (x0 > x1 || y0 > y1)
            return;
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                for (int e = start[cy * kCellsX + cx], end = start[cy * kCellsX + cx + 1]; e < end; ++e)
                    f(minutia[e]);
    }
};

struct Gallery
{
    PackedMinutiae m;
    Neighbourhood near;
    MinutiaeHull hull;
    MinutiaGrid grid;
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
    float dist[kMax];
    float bestSimilarity = 0;
    int bestVotes = 0;
};
thread_local MatchTrace* g_trace = nullptr;
namespace {
#endif

// How far apart the minutiae around minutia i lie.
inline float spacing(const Neighbourhood& near, int i)
{
    const int rank = evidence::kSpacingRank;
    return near.count[i] > rank ? std::max(4.f, near.of[i][rank].distance) : Neighbourhood::kReach;
}

// Pairs the probe with the candidate from one anchor and scores the pairing.
int consolidate(const Matcher::Probe& pr, const Gallery& gal, int i0, int j0, std::int8_t* pairedWith)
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
    float c = std::cos(theta), s = std::sin(theta);
    float ax = p.x[i0], ay = p.y[i0], bx = g.x[j0], by = g.y[j0];
    const auto rigidX = [&](int i) { return c * (p.x[i] - ax) - s * (p.y[i] - ay) + bx; };
    const auto rigidY = [&](int i) { return s * (p.x[i] - ax) + c * (p.y[i] - ay) + by; };

    std::int8_t galleryOf[kMax];
    bool galleryUsed[kMax] = {};
    std::memset(galleryOf, -1, sizeof(galleryOf));
    int found[kMax];
    // How far each found pair lies from the rigid motion, and where its probe minutia lies; room
    // for whole blocks of eight, the unused entries far away.
    constexpr int kPadded = (kMax + 7) / 8 * 8;
    float offX[kPadded] = {}, offY[kPadded] = {};
    float foundX[kPadded], foundY[kPadded];
    std::fill(foundX, foundX + kPadded, 1e9f);
    std::fill(foundY, foundY + kPadded, 1e9f);
    float pairDist[kMax];
    int n = 0;
    const auto accept = [&](int i, int j, float dist2) {
        galleryOf[i] = std::int8_t(j);
        galleryUsed[j] = true;
        found[n] = i;
        foundX[n] = float(p.x[i]);
        foundY[n] = float(p.y[i]);
        offX[n] = g.x[j] - rigidX(i);
        offY[n] = g.y[j] - rigidY(i);
        pairDist[n] = std::sqrt(dist2);
        ++n;
    };
    // Where the pairs found so far expect minutia i, and how far the nearest of them is.
    // Where the pairs found so far expect a point of the probe, and how far the nearest of them is.
    const auto expectedAt = [&](float px, float py, float& ex, float& ey, float& nearest, int skip) {
        // Close to a bell curve of width kSupportReach, and nothing beyond three widths. Four
        // pairs at a time on vectors; the entries past n lie far away and weigh nothing.
        const float c8 = 1.f / (8 * kSupportReach * kSupportReach);
        Floats4 sx = {}, sy = {}, sw = {}, near2 = {1e18f, 1e18f, 1e18f, 1e18f};
        const Floats4 zero = {}, one = {1.f, 1.f, 1.f, 1.f};
        for (int k = 0; k < n; k += 4) {
            Floats4 fx, fy, ox, oy;
            std::memcpy(&fx, foundX + k, sizeof(fx));
            std::memcpy(&fy, foundY + k, sizeof(fy));
            std::memcpy(&ox, offX + k, sizeof(ox));
            std::memcpy(&oy, offY + k, sizeof(oy));
            const Floats4 dx = px - fx, dy = py - fy;
            const Floats4 d2 = dx * dx + dy * dy;
            Floats4 q = one - d2 * c8;
            q = q > zero ? q : zero;
            const Floats4 w = (q * q) * (q * q);
            sx += w * ox;
            sy += w * oy;
            sw += w;
            near2 = d2 < near2 ? d2 : near2;
        }
        float wsum = kSupportPrior, xsum = 0, ysum = 0, best = 1e18f;
        for (int t = 0; t < 4; ++t) {
            wsum += sw[t];
            xsum += sx[t];
            ysum += sy[t];
            best = std::min(best, near2[t]);
        }
        if (skip >= 0) {
            // Leave one pair out: take its share back off, and find the nearest of the others.
            const float dx = px - foundX[skip], dy = py - foundY[skip];
            const float q = std::max(0.f, 1.f - (dx * dx + dy * dy) * c8);
            const float w = (q * q) * (q * q);
            wsum -= w;
            xsum -= w * offX[skip];
            ysum -= w * offY[skip];
            best = 1e18f;
            for (int k = 0; k < n; ++k) {
                const float ux = px - foundX[k], uy = py - foundY[k];
                if (k != skip)
                    best = std::min(best, ux * ux + uy * uy);
            }
        }
        nearest = std::sqrt(best);
        ex = c * (px - ax) - s * (py - ay) + bx + xsum / wsum;
        ey = s * (px - ax) + c * (py - ay) + by + ysum / wsum;
    };
    const auto expected = [&](int i, float& ex, float& ey, float& nearest, int skip = -1) {
        expectedAt(float(p.x[i]), float(p.y[i]), ex, ey, nearest, skip);
    };
    float movedX[kMax], movedY[kMax]; // every probe minutia where the last field puts it
    bool moved = false;

    accept(i0, j0, 0.f);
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
    // Pairs probe minutia i with the nearest free gallery minutia of a like direction where the
    // pairs so far expect it, within a tolerance that grows with the distance to them.
    const auto pairNearest = [&](int i, float base, float growth, float most) {
        float ex, ey, nearest;
        expected(i, ex, ey, nearest);
        const float tol = std::min(most, base + growth * nearest);
        const int pa = (p.angle[i] + rotSteps) & 63;
        int best = -1;
        float bestD2 = tol * tol;
        gal.grid.visit(ex, ey, tol, [&](int j) {
            if (galleryUsed[j])
                return;
            const float dx = g.x[j] - ex, dy = g.y[j] - ey;
            const float d2 = dx * dx + dy * dy;
            if (d2 > bestD2 || (d2 == bestD2 && j > best) || std::abs(angleDiff(pa, g.angle[j])) > kAngleTolerance)
                return;
            bestD2 = d2;
            best = j;
        });
        if (best >= 0)
            accept(i, best, bestD2);
    };
    for (int k = 0; k < m; ++k)
        pairNearest(order[k], kToleranceBase, kToleranceGrowth, kToleranceMax);
    if (kRecheck) {
        // Each pair again, against what the others around it expect: pairs of one finger agree
        // with their neighbours, chance pairs only with the loose tolerance they were found in.
        for (int round = 0; round < 2; ++round) {
            bool keep[kMax];
            int kept = 0;
            for (int k = 0; k < n; ++k) {
                keep[k] = true;
                if (k == 0 || n < 3)
                    continue;
                float ex, ey, nearest;
                expected(found[k], ex, ey, nearest, k);
                const int j = galleryOf[found[k]];
                const float dx = g.x[j] - ex, dy = g.y[j] - ey;
                const float tol = std::min(kRecheckMax, kRecheckBase + kRecheckGrowth * nearest);
                keep[k] = dx * dx + dy * dy <= tol * tol;
            }
            for (int k = 0; k < n; ++k) {
                if (!keep[k]) {
                    galleryUsed[galleryOf[found[k]]] = false;
                    galleryOf[found[k]] = -1;
                    continue;
                }
                found[kept] = found[k];
                foundX[kept] = foundX[k];
                foundY[kept] = foundY[k];
                offX[kept] = offX[k];
                offY[kept] = offY[k];
                pairDist[kept] = pairDist[k];
                ++kept;
            }
            const bool changed = kept != n;
            for (int k = kept; k < n; ++k) {
                foundX[k] = foundY[k] = 1e9f;
                offX[k] = offY[k] = 0;
            }
            n = kept;
            if (!changed)
                break;
        }
        // And the minutiae still unpaired, against the whole field.
        for (int k = 0; k < m; ++k)
            if (galleryOf[order[k]] < 0)
                pairNearest(order[k], kRecheckBase, kRecheckGrowth, kRecheckMax);
    }
    for (int pass = 0; pass < kRefine && n >= 3; ++pass) {
        if (pass > 0) {
            // The rigid part from all pairs (least squares) instead of from the anchor alone.
            double spx = 0, spy = 0, sgx = 0, sgy = 0;
            for (int k = 0; k < n; ++k) {
                const int i = found[k], j = galleryOf[i];
                spx += p.x[i]; spy += p.y[i]; sgx += g.x[j]; sgy += g.y[j];
            }
            spx /= n; spy /= n; sgx /= n; sgy /= n;
            double sxx = 0, sxy = 0;
            for (int k = 0; k < n; ++k) {
                const int i = found[k], j = galleryOf[i];
                const double qx = p.x[i] - spx, qy = p.y[i] - spy, rx = g.x[j] - sgx, ry = g.y[j] - sgy;
                sxx += qx * rx + qy * ry;
                sxy += qx * ry - qy * rx;
            }
            const double t = std::atan2(sxy, sxx);
            c = float(std::cos(t));
            s = float(std::sin(t));
            ax = float(spx); ay = float(spy); bx = float(sgx); by = float(sgy);
            for (int k = 0; k < n; ++k) {
                const int i = found[k], j = galleryOf[i];
                offX[k] = g.x[j] - rigidX(i);
                offY[k] = g.y[j] - rigidY(i);
            }
        }
        // Every minutia once more against the field of all pairs found, the closest pairs first,
        // so that no early choice blocks a better one.
        float* ex = movedX;
        float* ey = movedY;
        float tol[kMax];
        for (int i = 0; i < p.count; ++i) {
            float nearest;
            expected(i, ex[i], ey[i], nearest);
            tol[i] = std::min(kRecheckMax, kRecheckBase + kRecheckGrowth * nearest);
        }
        moved = true;
        struct Option
        {
            float d2;
            std::int8_t i, j;
        };
        Option options[kMax * 6];
        int nOptions = 0;
        for (int i = 0; i < p.count; ++i) {
            const int pa = (p.angle[i] + rotSteps) & 63;
            gal.grid.visit(ex[i], ey[i], tol[i], [&](int j) {
                const float dx = g.x[j] - ex[i], dy = g.y[j] - ey[i];
                const float d2 = dx * dx + dy * dy;
                if (nOptions < kMax * 6 && d2 <= tol[i] * tol[i] && std::abs(angleDiff(pa, g.angle[j])) <= kAngleTolerance)
                    options[nOptions++] = {d2, std::int8_t(i), std::int8_t(j)};
            });
        }
        std::sort(options, options + nOptions, [](const Option& a, const Option& b) {
            return a.d2 != b.d2 ? a.d2 < b.d2 : (a.i != b.i ? a.i < b.i : a.j < b.j);
        });
        std::memset(galleryOf, -1, sizeof(galleryOf));
        std::memset(galleryUsed, 0, sizeof(galleryUsed));
        std::fill(foundX, foundX + kPadded, 1e9f);
        std::fill(foundY, foundY + kPadded, 1e9f);
        std::fill(offX, offX + kPadded, 0.f);
        std::fill(offY, offY + kPadded, 0.f);
        n = 0;
        for (int o = 0; o < nOptions; ++o) {
            const Option& op = options[o];
            if (galleryOf[op.i] >= 0 || galleryUsed[op.j])
                continue;
            accept(op.i, op.j, op.d2);
        }
    }

    // The common area: every probe minutia where the pairing puts it, against the candidate's
    // hull, and the candidate's minutiae against the probe's hull carried over the same way.
    int nProbe = 0;
    for (int i = 0; i < p.count; ++i) {
        if (!moved) {
            float nearest;
            expected(i, movedX[i], movedY[i], nearest);
        }
        nProbe += galleryOf[i] >= 0 || gal.hull.near(movedX[i], movedY[i], kAreaMargin);
    }
    std::int16_t hullX[kMax], hullY[kMax];
    for (int v = 0; v < pr.hull.n; ++v) {
        float ex, ey, nearest;
        expectedAt(pr.hull.x[v], pr.hull.y[v], ex, ey, nearest, -1);
        hullX[v] = std::int16_t(std::lround(ex));
        hullY[v] = std::int16_t(std::lround(ey));
    }
    MinutiaeHull movedHull;
    movedHull.build(hullX, hullY, pr.hull.n);
    int nGallery = 0;
    for (int j = 0; j < g.count; ++j)
        nGallery += galleryUsed[j] || movedHull.near(g.x[j], g.y[j], kAreaMargin);
    double weight = 0;
    for (int k = 0; k < n; ++k) {
        const int i = found[k], j = galleryOf[i];
        weight += pairEvidence(pairDist[k], angleDiff((p.angle[i] + rotSteps) & 63, g.angle[j]), p.type[i] == g.type[j], gal.votes[i][j]);
        if (evidence::kSparse != 0)
            weight += spacingEvidence(spacing(pr.near, i), spacing(gal.near, j));
    }
    std::memcpy(pairedWith, galleryOf, sizeof(galleryOf));
    const double w = std::max(0.0, weight) * kScoreScale;
    double score = 100.0 * std::pow(w, kEvidencePower) / std::pow(std::max<double>(nProbe, kAreaFloor) * std::max<double>(nGallery, kAreaFloor), kAreaPower);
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
        for (int k = 0; k < n; ++k)
            g_trace->dist[found[k]] = pairDist[k];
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
    const RotationTable& t = rotations();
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
        for (int v = 0, votingNeighbours = std::min<int>(gal.near.count[j], kVotingNeighbours); v < votingNeighbours; ++v) {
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
    if (g_trace) {
        g_trace->anchors = nAnchors;
        g_trace->bestSimilarity = nAnchors ? anchors[0].similarity : 0;
        g_trace->bestVotes = nCands ? cands[0].votes : 0;
    }
#endif
    if (nAnchors == 0)
        return 0;
    gal.hull.build(g.x, g.y, g.count);
    gal.grid.build(g);
    int best = 0;
    // An anchor that an earlier one has already paired the same way gives the same pairing again.
    std::int8_t seen[kMax];
    std::memset(seen, -1, sizeof(seen));
    for (int a = 0; a < nAnchors; ++a) {
        if (kSkipSeen && seen[anchors[a].i] == anchors[a].j)
            continue;
        std::int8_t pairing[kMax];
        best = std::max(best, consolidate(pr, gal, anchors[a].i, anchors[a].j, pairing));
        for (int i = 0; i < p.count; ++i)
            if (pairing[i] >= 0)
                seen[i] = pairing[i];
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
    // From the impostor scores of four sets of generated fingers (two generators, each with
    // standard and strongly distorted presses, 633,600 pairs a set): each level's score is the
    // lowest at which the worst of the four sets stays at or under the level's false match rate,
    // level 1 to 9: 1e-2, 3e-3, 1e-3, 3e-4, 1e-4, 5e-5, 3e-5, 2e-5, and 1e-5 with a margin of
    // about 1.6 (over all the pairs together, nearly 3).
    static constexpr int kThresholds[kMaxLevel] = {10, 12, 15, 17, 20, 21, 23, 24, 26};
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
