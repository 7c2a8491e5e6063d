#include "Matcher.h"

#include "FingerImage.h"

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

constexpr float kCentreX = kImageWidth / 2.0f;
constexpr float kCentreY = kImageHeight / 2.0f;
constexpr int kMaxShift = 152;
TUNABLE(float, kKeyDistanceSlack, 2.5f)
TUNABLE(float, kKeyAngleSlack, 2.2f) // 64ths of a turn
TUNABLE(int, kClusterRotStep, 3)  // 64ths of a turn per rotation cell
TUNABLE(int, kClusterShiftBin, 12) // pixels per shift cell
TUNABLE(int, kClusterAgree, 3)
TUNABLE(int, kIndexedMinutiae, 30)
TUNABLE(int, kManyChanceHits, 90000) // index entries x candidate keys

inline int angleDiff(int a, int b) // b - a in -32..31
{
    return ((b - a + 96) & 63) - 32;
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

#ifdef FP_MATCH_TRACE
thread_local int g_precheckHits = 0, g_precheckBest = 0, g_precheckNoStop = 0;
#endif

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
    const int kRotGroups = (2 * kMaxRotationSteps) / kClusterRotStep + 1;
    const int kCells = kMaxShift * 2 / kClusterShiftBin;
    constexpr int kMaxRotGroups = 2 * kMaxRotationSteps + 1, kMaxCells = kMaxShift * 2 / 6;
    // One accumulator per thread, kept all zero between calls: only the cells touched are
    // cleared again, which is far cheaper than clearing it for every library entry.
    thread_local std::uint8_t acc[kMaxRotGroups][kMaxCells][kMaxCells] = {};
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
#ifdef FP_MATCH_TRACE
            ++g_precheckHits;
#endif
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
#ifdef FP_MATCH_TRACE
                    g_precheckBest = std::max<int>(g_precheckBest, cell);
                    if (g_precheckNoStop)
                        found = false;
#endif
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

} // namespace fpengine
