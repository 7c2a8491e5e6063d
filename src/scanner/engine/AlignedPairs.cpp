#include "AlignedPairs.h"

#include "FingerImage.h"
#include "RotationTable.h"
#include "Tunable.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace fpengine {

namespace {

TUNABLE(float, kPairTolerance, 6.f)
TUNABLE(float, kPairShare, 0.08f)
TUNABLE(float, kPairMax, 13.f)
TUNABLE(int, kPairAngle, 3) // 64ths of a turn
TUNABLE(float, kPairMargin, 10.f) // of the common area

// The probe's rotated coordinates are taken about the picture's centre.
constexpr float kCentreX = kImageWidth / 2.0f;
constexpr float kCentreY = kImageHeight / 2.0f;

} // namespace

void markCoverage(const Matcher::Probe& pr, Matcher::SearchIndex& index)
{
    using Index = Matcher::SearchIndex;
    constexpr float half = Index::kCoverageCell / 2.f;
    for (int y = 0; y < Index::kCoverageRows; ++y) {
        index.coverage[y] = 0;
        for (int x = 0; x < Index::kCoverageColumns; ++x)
            if (pr.hull.near(float(x * Index::kCoverageCell) + half, float(y * Index::kCoverageCell) + half, kPairMargin + half))
                index.coverage[y] |= std::uint32_t(1) << x;
    }
}

AlignedPairs countAlignedPairs(const Matcher::Probe& pr, const Matcher::SearchIndex& index, const Alignment& a,
                               const std::uint8_t* b, float minShare, int floor)
{
    using Index = Matcher::SearchIndex;
    constexpr int kMax = PackedMinutiae::kMax;
    const PackedMinutiae& p = pr.m;
    const int count = std::min<int>(b[4], kMax);
    const int turn = a.rotation - Matcher::kMaxRotationSteps;
    const float* rx = pr.rx[a.rotation];
    const float* ry = pr.ry[a.rotation];
    // The probe laid over the candidate, in a grid of cells wider than any tolerance, so that
    // a candidate minutia looks at the probe minutiae of the 3 x 3 cells around it only.
    constexpr int kCell = 16, kOrigin = -kCell, kColumns = (kImageWidth + 2 * kCell) / kCell + 1,
                  kRows = (kImageHeight + 2 * kCell) / kCell + 1;
    static_assert(kCell > 13, "a cell is wider than the largest tolerance");
    std::int8_t head[kRows * kColumns], next[kMax];
    std::fill(std::begin(head), std::end(head), std::int8_t(-1));
    float px[kMax], py[kMax];
    int pa[kMax];
    AlignedPairs out;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int j = 0; j < count; ++j) {
        const std::uint8_t* mj = b + 7 + 3 * j;
        const float gx = mj[0], gy = float(mj[1] | ((mj[2] & 1) << 8));
        minX = std::min(minX, gx);
        maxX = std::max(maxX, gx);
        minY = std::min(minY, gy);
        maxY = std::max(maxY, gy);
    }
    for (int i = p.count - 1; i >= 0; --i) {
        px[i] = rx[i] + a.tx;
        py[i] = ry[i] + a.ty;
        pa[i] = (p.angle[i] + turn) & 63;
        out.probeInside += px[i] >= minX - kPairMargin && px[i] <= maxX + kPairMargin && py[i] >= minY - kPairMargin
                        && py[i] <= maxY + kPairMargin;
        if (px[i] < kOrigin || py[i] < kOrigin)
            continue;
        const int cx = int((px[i] - kOrigin) / kCell), cy = int((py[i] - kOrigin) / kCell);
        if (cx >= kColumns || cy >= kRows)
            continue;
        next[i] = head[cy * kColumns + cx];
        head[cy * kColumns + cx] = std::int8_t(i);
    }
    // Each candidate minutia takes the nearest free probe minutia of a like direction within
    // its tolerance, which widens away from the agreeing hits as the skin stretches.
    const RotationTable& t = rotations();
    const float cosR = t.cosR[a.rotation], sinR = t.sinR[a.rotation];
    std::uint64_t used = 0;
    for (int j = 0; j < count; ++j) {
        const std::uint8_t* mj = b + 7 + 3 * j;
        const float gx = mj[0], gy = float(mj[1] | ((mj[2] & 1) << 8));
        const int ga = mj[2] >> 2;
        // Back onto the probe, to see whether the probe has skin there.
        const float ux = gx - a.tx, uy = gy - a.ty;
        const float bx = cosR * ux + sinR * uy + kCentreX, by = -sinR * ux + cosR * uy + kCentreY;
        const int qx = int(bx / Index::kCoverageCell), qy = int(by / Index::kCoverageCell);
        out.candidateInside += bx >= 0 && by >= 0 && qx < Index::kCoverageColumns && qy < Index::kCoverageRows
                            && (index.coverage[qy] >> qx & 1);
        const float dx = gx - a.cx, dy = gy - a.cy;
        const float tol = std::min(kPairMax, kPairTolerance + kPairShare * std::sqrt(dx * dx + dy * dy));
        float best = tol * tol;
        int at = -1;
        const int cx = (int(gx) - kOrigin) / kCell, cy = (int(gy) - kOrigin) / kCell;
        // The grid's bounds hold whatever coordinates a feature carries.
        for (int y = std::max(0, cy - 1); y <= std::min(kRows - 1, cy + 1); ++y)
            for (int x = std::max(0, cx - 1); x <= std::min(kColumns - 1, cx + 1); ++x)
                for (int i = head[y * kColumns + x]; i >= 0; i = next[i]) {
                    const float ex = gx - px[i], ey = gy - py[i];
                    const float e2 = ex * ex + ey * ey;
                    if (e2 > best || (used >> i & 1))
                        continue;
                    const int d = angleDiff(pa[i], ga);
                    if (d < -kPairAngle || d > kPairAngle)
                        continue;
                    best = e2;
                    at = i;
                }
        if (at >= 0) {
            used |= std::uint64_t(1) << at;
            ++out.paired;
        }
        // Even if every candidate minutia left were paired and the common area grew no more.
        const int most = out.paired + count - 1 - j;
        if (float(most * most) < minShare * float(std::max(floor, out.probeInside) * std::max(floor, out.candidateInside))) {
            out.paired = -1;
            return out;
        }
    }
    return out;
}

} // namespace fpengine
