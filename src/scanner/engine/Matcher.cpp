#include "Matcher.h"

#include "FingerImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fpengine {

namespace {

constexpr float kCentreX = kImageWidth / 2.0f;
constexpr float kCentreY = kImageHeight / 2.0f;
constexpr int kShiftBin = 8;
constexpr int kMaxShift = 152;
constexpr int kShiftBins = 2 * kMaxShift / kShiftBin; // 38
constexpr int kRotationGroups = (Matcher::kRotations + 1) / 2; // 9
constexpr int kAngleTolerance = 3;   // 64ths of a turn, 17 degrees: dry and wet skin bends ridge ends
constexpr float kTolA = 12.f;        // pixels, pairing after the coarse vote
constexpr float kTolB = 6.f;         // pixels, pairing after the fit
constexpr int kMinPeak = 3;          // small partial presses share only a few minutiae
constexpr float kKeyDistanceSlack = 2.5f;
constexpr float kKeyAngleSlack = 2.2f; // 64ths of a turn
constexpr int kClusterRotStep = 3;  // 64ths of a turn per rotation cell
constexpr int kClusterShiftBin = 12; // pixels per shift cell
constexpr int kClusterAgree = 3;
constexpr int kIndexedMinutiae = 30;
constexpr int kManyChanceHits = 90000; // index entries x candidate keys
constexpr int kCandidates = 3;
constexpr int kAreaMargin = 10;
constexpr int kAreaFloor = 12;

struct Tables
{
    float cosR[Matcher::kRotations];
    float sinR[Matcher::kRotations];
    Tables()
    {
        for (int r = 0; r < Matcher::kRotations; ++r) {
            const double a = (r - Matcher::kMaxRotationSteps) * 2.0 * M_PI / FeatureCodec::kAngleSteps;
            cosR[r] = float(std::cos(a));
            sinR[r] = float(std::sin(a));
        }
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

inline int angleDiff(int a, int b) // b - a in -32..31
{
    return ((b - a + 96) & 63) - 32;
}

struct Pairing
{
    int paired = 0;
    float weight = 0; // closer pairs of the same kind count more
    std::int8_t probeOf[PackedMinutiae::kMax]; // gallery j -> probe i or -1
};

// One-to-one pairing of the probe, moved by (theta, tx, ty) about the image centre, with the
// candidate. Greedy by distance over all pairs within tolerance.
void pair(const PackedMinutiae& p, const PackedMinutiae& g, float theta, float tx, float ty, float tol, Pairing& out)
{
    const float c = std::cos(theta), s = std::sin(theta);
    const int rotSteps = int(std::lround(theta / (2 * M_PI) * FeatureCodec::kAngleSteps));
    struct Cand { float d2; std::int8_t i, j, da; };
    Cand cand[PackedMinutiae::kMax * 8];
    int nc = 0;
    const float tol2 = tol * tol;
    float gxf[PackedMinutiae::kMax], gyf[PackedMinutiae::kMax];
    for (int j = 0; j < g.count; ++j) {
        gxf[j] = g.x[j];
        gyf[j] = g.y[j];
    }
    for (int i = 0; i < p.count; ++i) {
        const float px = p.x[i] - kCentreX, py = p.y[i] - kCentreY;
        const float qx = c * px - s * py + tx + kCentreX;
        const float qy = s * px + c * py + ty + kCentreY;
        const int pa = (p.angle[i] + rotSteps) & 63;
        for (int j = 0; j < g.count; ++j) {
            const float dx = gxf[j] - qx, dy = gyf[j] - qy;
            const float d2 = dx * dx + dy * dy;
            if (d2 > tol2)
                continue;
            const int da = std::abs(angleDiff(pa, g.angle[j]));
            if (d2 > tol2 || da > kAngleTolerance)
                continue;
            if (nc < int(sizeof(cand) / sizeof(cand[0])))
                cand[nc++] = {d2, std::int8_t(i), std::int8_t(j), std::int8_t(da)};
        }
    }
    std::sort(cand, cand + nc, [](const Cand& a, const Cand& b) {
        return a.d2 != b.d2 ? a.d2 < b.d2 : (a.i != b.i ? a.i < b.i : a.j < b.j);
    });
    bool usedP[PackedMinutiae::kMax] = {};
    std::memset(out.probeOf, -1, sizeof(out.probeOf));
    out.paired = 0;
    out.weight = 0;
    for (int k = 0; k < nc; ++k) {
        if (usedP[cand[k].i] || out.probeOf[cand[k].j] >= 0)
            continue;
        usedP[cand[k].i] = true;
        out.probeOf[cand[k].j] = cand[k].i;
        ++out.paired;
        const float w = (1.f - 0.6f * cand[k].d2 / tol2) * (1.f - 0.5f * cand[k].da / (kAngleTolerance + 1))
                        * (p.type[cand[k].i] == g.type[cand[k].j] ? 1.f : 0.7f);
        out.weight += w;
    }
}

// Least-squares rotation and shift (about the image centre) from the pairs found.
void refit(const PackedMinutiae& p, const PackedMinutiae& g, const Pairing& pr, float& theta, float& tx, float& ty)
{
    double spx = 0, spy = 0, sgx = 0, sgy = 0;
    int n = 0;
    for (int j = 0; j < g.count; ++j) {
        const int i = pr.probeOf[j];
        if (i < 0)
            continue;
        spx += p.x[i]; spy += p.y[i]; sgx += g.x[j]; sgy += g.y[j];
        ++n;
    }
    if (n < 2)
        return;
    spx /= n; spy /= n; sgx /= n; sgy /= n;
    double sxx = 0, sxy = 0;
    for (int j = 0; j < g.count; ++j) {
        const int i = pr.probeOf[j];
        if (i < 0)
            continue;
        const double ax = p.x[i] - spx, ay = p.y[i] - spy, bx = g.x[j] - sgx, by = g.y[j] - sgy;
        sxx += ax * bx + ay * by;
        sxy += ax * by - ay * bx;
    }
    theta = float(std::atan2(sxy, sxx));
    const float c = std::cos(theta), s = std::sin(theta);
    const float cx = float(spx) - kCentreX, cy = float(spy) - kCentreY;
    tx = float(sgx) - kCentreX - (c * cx - s * cy);
    ty = float(sgy) - kCentreY - (s * cx + c * cy);
}

// Minutiae of each side that fall where the other side has ridges, judged by the hull of the
// other's minutiae.
void overlap(const Matcher::Probe& pr, const PackedMinutiae& g, const MinutiaeHull& gh, float theta, float tx, float ty,
             int& nProbe, int& nGallery)
{
    const float c = std::cos(theta), s = std::sin(theta);
    nProbe = 0;
    for (int i = 0; i < pr.m.count; ++i) {
        const float px = pr.m.x[i] - kCentreX, py = pr.m.y[i] - kCentreY;
        const float qx = c * px - s * py + tx + kCentreX, qy = s * px + c * py + ty + kCentreY;
        nProbe += gh.near(qx, qy, kAreaMargin);
    }
    nGallery = 0;
    for (int j = 0; j < g.count; ++j) {
        // Inverse transform into the probe's frame.
        const float gx = g.x[j] - kCentreX - tx, gy = g.y[j] - kCentreY - ty;
        const float qx = c * gx + s * gy + kCentreX, qy = -s * gx + c * gy + kCentreY;
        nGallery += pr.hull.near(qx, qy, kAreaMargin);
    }
}

} // namespace

bool Matcher::prepare(const ScannerFeature& feature, Probe& out)
{
    out.usable = FeatureCodec::decode(feature, out.m) && out.m.count >= 2;
    if (!out.usable)
        return false;
    const Tables& t = tables();
    out.hull.build(out.m.x, out.m.y, out.m.count);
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
    PackedMinutiae g;
    if (!FeatureCodec::decode(candidate, g) || g.count < 2)
        return 0;
    const PackedMinutiae& p = pr.m;

    // Hough vote: each angle-compatible pair proposes a rotation and a shift; soft votes into
    // the four nearest shift cells keep a cluster from splitting over a cell border.
    std::uint8_t acc[kRotationGroups][kShiftBins][kShiftBins];
    std::memset(acc, 0, sizeof(acc));
    struct Peak { int votes, g, bx, by; };
    Peak peaks[kCandidates] = {};
    for (int j = 0; j < g.count; ++j) {
        const float gx = g.x[j] - kCentreX, gy = g.y[j] - kCentreY;
        for (int i = 0; i < p.count; ++i) {
            const int d = angleDiff(p.angle[i], g.angle[j]);
            if (d < -kMaxRotationSteps || d > kMaxRotationSteps)
                continue;
            const int r = d + kMaxRotationSteps;
            const float tx = (gx - pr.rx[r][i] + kMaxShift) / kShiftBin - 0.5f;
            const float ty = (gy - pr.ry[r][i] + kMaxShift) / kShiftBin - 0.5f;
            const int bx = int(std::floor(tx)), by = int(std::floor(ty));
            if (bx < 0 || by < 0 || bx + 1 >= kShiftBins || by + 1 >= kShiftBins)
                continue;
            const int grp = r / 2;
            for (int k = 0; k < 4; ++k) {
                const int cx = bx + (k & 1), cy = by + (k >> 1);
                std::uint8_t& cell = acc[grp][cy][cx];
                if (cell < 255)
                    ++cell;
                const int v = cell;
                if (v <= peaks[kCandidates - 1].votes)
                    continue;
                // Keep the strongest distinct cells, strongest first.
                int pos = -1;
                for (int q = 0; q < kCandidates; ++q)
                    if (peaks[q].g == grp && peaks[q].bx == cx && peaks[q].by == cy && peaks[q].votes > 0) {
                        pos = q;
                        break;
                    }
                if (pos < 0)
                    pos = kCandidates - 1;
                peaks[pos] = {v, grp, cx, cy};
                while (pos > 0 && peaks[pos].votes > peaks[pos - 1].votes) {
                    std::swap(peaks[pos], peaks[pos - 1]);
                    --pos;
                }
            }
        }
    }
    if (peaks[0].votes < kMinPeak)
        return 0;

    int best = 0;
    // The candidate's hull, made once and only when an alignment gets that far.
    MinutiaeHull hull;
    bool hullMade = false;
    const auto galleryHull = [&]() -> const MinutiaeHull& {
        if (!hullMade) {
            hull.build(g.x, g.y, g.count);
            hullMade = true;
        }
        return hull;
    };
    for (int q = 0; q < kCandidates; ++q) {
        // Weaker cells are worth a look only when they come close to the strongest.
        if (peaks[q].votes < kMinPeak || 2 * peaks[q].votes < peaks[0].votes)
            break;
        float theta = float(((peaks[q].g * 2 + 0.5f) - kMaxRotationSteps) * 2 * M_PI / FeatureCodec::kAngleSteps);
        float tx = float(peaks[q].bx * kShiftBin - kMaxShift);
        float ty = float(peaks[q].by * kShiftBin - kMaxShift);
        Pairing pairing;
        pair(p, g, theta, tx, ty, kTolA, pairing);
        if (pairing.paired < 3)
            continue;
        if (minScore > 0) {
            // Even counting every loose pair in full this alignment cannot reach the score asked for.
            int nP = 0, nG = 0;
            overlap(pr, g, galleryHull(), theta, tx, ty, nP, nG);
            const double m = pairing.paired * 1.3 * 1.15;
            if (100.0 * m * m / (double(std::max(nP, kAreaFloor)) * std::max(nG, kAreaFloor)) < minScore)
                continue;
        }
        refit(p, g, pairing, theta, tx, ty);
        pair(p, g, theta, tx, ty, kTolB, pairing);
        refit(p, g, pairing, theta, tx, ty);
        pair(p, g, theta, tx, ty, kTolB, pairing);
        int nP = 0, nG = 0;
        overlap(pr, g, galleryHull(), theta, tx, ty, nP, nG);
        const double m = pairing.weight * 1.3;
        const int score = int(100.0 * m * m / (double(std::max(nP, kAreaFloor)) * std::max(nG, kAreaFloor)));
        best = std::max(best, std::min(score, 100));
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
        // The candidate's nearest neighbour may be our first, second or third.
        int nb[3] = {-1, -1, -1};
        int nd[3] = {1 << 30, 1 << 30, 1 << 30};
        for (int j = 0; j < m.count; ++j) {
            const int dx = m.x[j] - m.x[i], dy = m.y[j] - m.y[i];
            const int d2 = dx * dx + dy * dy;
            if (j == i || d2 < 9)
                continue;
            for (int k = 0; k < 3; ++k)
                if (d2 < nd[k]) {
                    for (int q = 2; q > k; --q) {
                        nd[q] = nd[q - 1];
                        nb[q] = nb[q - 1];
                    }
                    nd[k] = d2;
                    nb[k] = j;
                    break;
                }
        }
        for (int k = 0; k < 3; ++k) {
            const int j = nb[k];
            if (j < 0)
                continue;
            const float d = std::sqrt(float(nd[k]));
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
    int n = std::min<int>(b[4], FeatureCodec::kMaxKeyed);
    if (!stored) {
        // Features made elsewhere: work the keys out here (slower, same result).
        PackedMinutiae g;
        if (!FeatureCodec::decode(candidate, g))
            return false;
        n = std::min(g.count, FeatureCodec::kMaxKeyed);
        FeatureCodec::computeKeys(g, computed, n);
    }
    // Every hit votes for its rotation and shift; enough hits in one cell make a cluster. Soft
    // votes into the four nearest shift cells keep a cluster from splitting over a cell border.
    constexpr int kRotGroups = (2 * kMaxRotationSteps) / kClusterRotStep + 1;
    constexpr int kCells = kMaxShift * 2 / kClusterShiftBin;
    // One accumulator per thread, kept all zero between calls: only the cells touched are
    // cleared again, which is far cheaper than clearing it for every library entry.
    thread_local std::uint8_t acc[kRotGroups][kCells][kCells] = {};
    constexpr int kMaxTouched = 1024;
    std::uint8_t* touched[kMaxTouched];
    int nTouched = 0;
    bool overflow = false;
    bool found = false;
    const PackedMinutiae& p = pr.m;
    // Chance hits grow with the probe's index and the candidate's keys: past a point, ask for one
    // more agreeing hit.
    const int need = kClusterAgree + 1 + (index.count * n > kManyChanceHits ? 1 : 0);
    for (int j = 0; j < n && !found; ++j) {
        const std::uint16_t key = stored ? FeatureCodec::searchKey(candidate, j) : computed[j];
        if (key == FeatureCodec::kNoKey)
            continue;
        const std::uint8_t* mj = b + 7 + 3 * j;
        const int gx = mj[0], gy = mj[1] | ((mj[2] & 1) << 8), ga = mj[2] >> 2;
        int lastI = -1;
        const int slot = key & (FeatureCodec::kKeySpace - 1);
        for (int e = index.start[slot], end = index.start[slot + 1]; e < end; ++e) {
            const int i = index.minutia[e];
            // Entries of one probe minutia lie together: one vote per pair of minutiae.
            if (i == lastI)
                continue;
            lastI = i;
            const int d = angleDiff(p.angle[i], ga);
            if (d < -kMaxRotationSteps || d > kMaxRotationSteps)
                continue;
            const int r = d + kMaxRotationSteps;
            const float fx = (gx - kCentreX - pr.rx[r][i] + kMaxShift) / kClusterShiftBin - 0.5f;
            const float fy = (gy - kCentreY - pr.ry[r][i] + kMaxShift) / kClusterShiftBin - 0.5f;
            const int bx = int(std::floor(fx)), by = int(std::floor(fy));
            if (bx < 0 || by < 0 || bx + 1 >= kCells || by + 1 >= kCells)
                continue;
            // A rotation on the edge of its cell votes in the neighbouring cell too.
            const int grp = r / kClusterRotStep, within = r % kClusterRotStep;
            const int other = within == 0 ? grp - 1 : within == kClusterRotStep - 1 ? grp + 1 : -1;
            for (int g2 : {grp, other}) {
                if (g2 < 0 || g2 >= kRotGroups)
                    continue;
                for (int k = 0; k < 4 && !found; ++k) {
                    std::uint8_t& cell = acc[g2][by + (k >> 1)][bx + (k & 1)];
                    if (cell == 0) {
                        if (nTouched < kMaxTouched)
                            touched[nTouched++] = &cell;
                        else
                            overflow = true;
                    }
                    found = ++cell >= need;
                }
            }
        }
    }
    if (overflow)
        std::memset(acc, 0, sizeof(acc));
    else
        for (int t = 0; t < nTouched; ++t)
            *touched[t] = 0;
    return found;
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
