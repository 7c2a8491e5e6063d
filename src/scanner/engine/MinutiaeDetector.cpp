#include "MinutiaeDetector.h"

#include "Tunable.h"

#include <algorithm>
#include <cmath>

namespace fpengine {

// Why a point of the skeleton is or is not a minutia (for tracing the detector's choices).
enum class Why { Kept, Edge, Malformed, Spur, ShortRidge, Bridge, ClosePair, Broken, Cluster, FaintStub, Faint };
#ifdef FP_DETECT_TRACE
void detectTrace(int x, int y, int why);
#define FP_DETECT_WHY(x, y, why) detectTrace(x, y, int(why))
#else
#define FP_DETECT_WHY(x, y, why) (void)0
#endif

namespace {

// In ridge periods: lines shorter than these between two minutiae are taken for noise.
TUNABLE(float, kSpurLength, 0.6f)
TUNABLE(float, kShortRidgeLength, 0.7f)
TUNABLE(float, kBridgeLength, 1.2f)
TUNABLE(float, kClosePair, 0.6f)
TUNABLE(float, kFaintStem, 0.9f) // of the weaker arm's filter response
TUNABLE(float, kBrokenAside, 0.4f) // periods one ending may lie off the other's line
TUNABLE(float, kClusterReach, 1.6f)
TUNABLE(int, kClusterCount, 4)
TUNABLE(float, kEdgeMargin, 1.0f)
TUNABLE(int, kEdgeMarginMin, 8)
TUNABLE(int, kWindowMargin, 3)         // pixels from the picture's border a fork needs
TUNABLE(float, kEdgeFacing, 1.5f)   // periods from the edge within which an ending may face it
TUNABLE(float, kEdgeFacingAngle, 0.9f) // radians
TUNABLE(float, kRimReach, 1.5f)      // periods from the edge where faint minutiae are dropped
TUNABLE(float, kRimContrast, 0.5f)   // of the print's median filter response
TUNABLE(float, kFaintContrast, 0.4f) // the same anywhere in the print
TUNABLE(float, kContrastWindow, 0.75f) // periods each side of the minutia
TUNABLE(int, kFaintKeepBelow, 20)    // a print left with fewer minutiae keeps its faint ones
TUNABLE(float, kTipReach, 0.4f)      // periods an ending may move out to its ridge's tip
TUNABLE(float, kTipInside, 0.5f)     // pixels inside the ridge's last one

// Neighbours in ring order, starting east, going round.
constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Read-only view of the thinned image. It holds a reference, so the vector must outlive it and
// keep its size. Pixels outside the image read as empty, so ring lookups need no bounds check.
struct Skeleton
{
    int w, h;
    const std::vector<std::uint8_t>& px;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && px[std::size_t(y) * w + x]; }
    int crossing(int x, int y) const
    {
        // Each branch makes two changes around the ring, one into it and one out. Neighbours only
        // to the east and west give 4 changes, so 2: a plain line. An ending gives 1, a fork 3.
        int t = 0;
        for (int i = 0; i < 8; ++i)
            t += at(x + kDx[i], y + kDy[i]) != at(x + kDx[(i + 1) % 8], y + kDy[(i + 1) % 8]);
        return t / 2;
    }
};

struct TraceResult
{
    int x = 0, y = 0; // where the trace stopped
    int steps = 0;
    bool hitMinutia = false; // stopped on another ending or junction before the full length
    float strength = 0;      // mean filter response along the line
};

struct Candidate
{
    Minutia m;
    int ix, iy;
    int lineCount = 0;
    TraceResult lines[3]; // where each line from the point leads
    float dirs[3];
    int stem = -1; // of a fork: the line leading away from the other two
    bool removed = false;
    bool clustered = false;
};

// Follows a skeleton line from (sx, sy) through its first pixel (fx, fy) for at most maxSteps.
TraceResult trace(const Skeleton& sk, const std::vector<float>& response, std::vector<int>& stamp, int mark, int sx, int sy,
                  int fx, int fy, int maxSteps)
{
    stamp[std::size_t(sy) * sk.w + sx] = mark;
    int x = fx, y = fy, steps = 1;
    float sum = 0;
    const auto done = [&](bool hit) { return TraceResult{x, y, steps, hit, sum / float(steps)}; };
    while (true) {
        stamp[std::size_t(y) * sk.w + x] = mark;
        sum += response[std::size_t(y) * sk.w + x];
        int neighbours = 0;
        for (int i = 0; i < 8; ++i)
            neighbours += sk.at(x + kDx[i], y + kDy[i]);
        const int cn = sk.crossing(x, y);
        // Near the start the junction's own pixels crowd the neighbourhood.
        if (steps > 2 && (cn != 2 || neighbours > 3))
            return done(true);
        if (steps >= maxSteps)
            return done(false);
        int nx = -1, ny = -1;
        // Prefer the straight neighbours so diagonal corners are not skipped twice.
        for (int pass = 0; pass < 2 && nx < 0; ++pass)
            for (int i = pass; i < 8; i += 2) {
                const int xx = x + kDx[i], yy = y + kDy[i];
                if (sk.at(xx, yy) && stamp[std::size_t(yy) * sk.w + xx] != mark) {
                    nx = xx;
                    ny = yy;
                    break;
                }
            }
        if (nx < 0)
            return done(true);
        x = nx;
        y = ny;
        ++steps;
    }
}

// Smallest turn between two directions, 0..pi. The fmod is needed because a caller adds pi to one
// side, which can take the difference past a full turn. For 0.1 and 6.2 the difference 6.1 folds
// to about 0.18.
float angleBetween(float a, float b)
{
    float d = std::fmod(std::fabs(a - b), float(2 * M_PI));
    return d > M_PI ? float(2 * M_PI) - d : d;
}

// The field's orientation (0..pi) turned to the side the traced direction points to.
float snapToField(float traced, float field)
{
    // Traced -3.0 and field 0.2 lie about 3.08 apart, more than a quarter turn, so the result is
    // 0.2 + pi, about 3.34.
    return angleBetween(traced, field) <= M_PI / 2 ? field : field + float(M_PI);
}

// Thinning stops a line short of its ridge's tip by about half the ridge's width, the more the
// wider the ridge (wet skin) and so by more in one press than in another: how far an ending goes
// out along its direction over ridge pixels to where its ridge really stops.
float tipShift(const EnhancedImage& en, const Minutia& m, float reach)
{
    const float ux = std::cos(m.angle), uy = std::sin(m.angle);
    float shift = 0;
    for (float s = 0.5f; s <= reach; s += 0.5f) {
        const int x = int(std::lround(m.x + s * ux)), y = int(std::lround(m.y + s * uy));
        if (x < 0 || y < 0 || x >= en.width || y >= en.height || !en.ridges[std::size_t(y) * en.width + x])
            break;
        shift = s;
    }
    return std::max(0.f, shift - kTipInside);
}

} // namespace

void MinutiaeDetector::thin(std::vector<std::uint8_t>& img, int w, int h)
{
    // Pixels are collected first and cleared after the sweep, so that each test in a sweep sees
    // the same image.
    std::vector<std::size_t> removeList;
    bool changed = true;
    while (changed) {
        changed = false;
        for (int step = 0; step < 2; ++step) {
            removeList.clear();
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x) {
                    const std::size_t i = std::size_t(y) * w + x;
                    if (!img[i])
                        continue;
                    // p2..p9 clockwise from north.
                    const int p2 = img[i - w], p3 = img[i - w + 1], p4 = img[i + 1], p5 = img[i + w + 1];
                    const int p6 = img[i + w], p7 = img[i + w - 1], p8 = img[i - 1], p9 = img[i - w - 1];
                    const int b = p2 + p3 + p4 + p5 + p6 + p7 + p8 + p9;
                    // Fewer than 2 neighbours is a line end, which must not shrink; more than 6 is
                    // the inside of a thick ridge.
                    if (b < 2 || b > 6)
                        continue;
                    const int a = (!p2 && p3) + (!p3 && p4) + (!p4 && p5) + (!p5 && p6) + (!p6 && p7) + (!p7 && p8)
                                  + (!p8 && p9) + (!p9 && p2);
                    // One empty-to-set change means the neighbours form a single run, so removing
                    // the pixel cannot split the line.
                    if (a != 1)
                        continue;
                    // Step 0 takes pixels open to the east or south and north-west corners; step 1
                    // does the opposite sides. Taking both sides at once could erase a two-pixel
                    // line.
                    if (step == 0 ? (p2 * p4 * p6 == 0 && p4 * p6 * p8 == 0) : (p2 * p4 * p8 == 0 && p2 * p6 * p8 == 0))
                        removeList.push_back(i);
                }
            for (std::size_t i : removeList)
                img[i] = 0;
            changed = changed || !removeList.empty();
        }
    }
    // Remove corner pixels that keep lines two pixels thick where they turn diagonally.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            if (!img[i])
                continue;
            // With north and east set, those two already touch diagonally, so the corner pixel can
            // go without breaking the line. The other three cases are the same, turned.
            const bool n = img[i - w], s = img[i + w], e = img[i + 1], wv = img[i - 1];
            if ((n && e && !img[i + w - 1] && !s && !wv) || (e && s && !img[i - w - 1] && !n && !wv)
                || (s && wv && !img[i - w + 1] && !n && !e) || (wv && n && !img[i + w + 1] && !s && !e))
                img[i] = 0;
        }
}

std::vector<Minutia> MinutiaeDetector::detect(const EnhancedImage& en)
{
    const int w = en.width, h = en.height;
    std::vector<std::uint8_t> skel = en.ridges;
    for (int x = 0; x < w; ++x)
        skel[x] = skel[std::size_t(h - 1) * w + x] = 0;
    for (int y = 0; y < h; ++y)
        skel[std::size_t(y) * w] = skel[std::size_t(y) * w + w - 1] = 0;
    thin(skel, w, h);
    const Skeleton sk{w, h, skel};

    const float period = std::clamp(en.ridgePeriod, 5.f, 14.f);
    const int margin = std::max(kEdgeMarginMin, int(period * kEdgeMargin));
    const int traceLen = std::max(8, int(std::lround(period * 1.4f)));
    const int spurLen = int(std::lround(period * kSpurLength));
    const int shortLen = int(std::lround(period * kShortRidgeLength));
    const int bridgeLen = int(std::lround(period * kBridgeLength));
    std::vector<int> stamp(std::size_t(w) * h, 0);
    int mark = 0;
    // Whether the finger's area ends less than reach pixels (city-block) from a point; the
    // picture's border, where the finger goes on beyond the glass, does not count.
    const auto nearAreaEdge = [&](int x, int y, int reach) {
        for (int dy = 1 - reach; dy < reach; ++dy) {
            const int rx = reach - 1 - std::abs(dy);
            for (int dx = -rx; dx <= rx; ++dx) {
                const int xx = x + dx, yy = y + dy;
                if (xx >= 0 && yy >= 0 && xx < w && yy < h && !en.edgeDistance[std::size_t(yy) * w + xx])
                    return true;
            }
        }
        return false;
    };
    // Pixels from a point to the picture's border, the border's own pixels 1 away.
    const auto borderDistance = [&](int x, int y) { return std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y)) + 1; };

    // Every ending and fork of the skeleton, with where each of its lines leads.
    std::vector<Candidate> cands;
    std::vector<int> candidateAt(std::size_t(w) * h, -1);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            if (!skel[std::size_t(y) * w + x])
                continue;
            const int cn = sk.crossing(x, y);
            if (cn != 1 && cn != 3)
                continue;
            // Near the edge of the finger's area the skeleton frays. The picture's border cuts
            // ridges short too, which makes false endings there, but a fork near it is real.
            if (en.edgeDistance[std::size_t(y) * w + x] < margin
                && (cn == 1 || borderDistance(x, y) < kWindowMargin || nearAreaEdge(x, y, margin))) {
                FP_DETECT_WHY(x, y, Why::Edge);
                continue;
            }
            // Branch starts: the first pixel of each run of set neighbours around the ring.
            int starts[8][2];
            int nStarts = 0;
            for (int i = 0; i < 8; ++i) {
                const int j = (i + 7) % 8;
                if (sk.at(x + kDx[i], y + kDy[i]) && !sk.at(x + kDx[j], y + kDy[j])) {
                    // Prefer a straight neighbour inside the run.
                    int k = i;
                    if (i % 2 == 1 && sk.at(x + kDx[(i + 1) % 8], y + kDy[(i + 1) % 8]))
                        k = (i + 1) % 8;
                    starts[nStarts][0] = x + kDx[k];
                    starts[nStarts][1] = y + kDy[k];
                    ++nStarts;
                }
            }
            if (nStarts != cn) {
                FP_DETECT_WHY(x, y, Why::Malformed);
                continue;
            }
            Candidate c;
            c.ix = x;
            c.iy = y;
            c.m.x = float(x);
            c.m.y = float(y);
            const float field = en.orientationAt(x, y);
            ++mark;
            // The lines' first pixels are taken before tracing: where two of them touch (a fork
            // whose pixels make a triangle), one line must not run off along the other.
            for (int b = 0; b < cn; ++b)
                stamp[std::size_t(starts[b][1]) * w + starts[b][0]] = mark;
            for (int b = 0; b < cn; ++b) {
                c.lines[b] = trace(sk, en.response, stamp, mark, x, y, starts[b][0], starts[b][1], traceLen);
                c.dirs[b] = std::atan2(float(c.lines[b].y - y), float(c.lines[b].x - x));
            }
            c.lineCount = cn;
            if (cn == 1) {
                c.m.type = MinutiaType::Ending;
                c.m.angle = snapToField(c.dirs[0] + float(M_PI), field);
            } else {
                // The two arms run close together; the stem is the remaining branch.
                int stem = 0;
                float best = 1e9f;
                for (int b = 0; b < 3; ++b) {
                    const float d = angleBetween(c.dirs[(b + 1) % 3], c.dirs[(b + 2) % 3]);
                    if (d < best) {
                        best = d;
                        stem = b;
                    }
                }
                c.m.type = MinutiaType::Bifurcation;
                c.stem = stem;
                c.m.angle = snapToField(c.dirs[stem], field);
            }
            if (c.m.angle >= float(2 * M_PI))
                c.m.angle -= float(2 * M_PI);
            if (c.m.angle < 0)
                c.m.angle += float(2 * M_PI);
            const float edge = std::min(1.f, en.edgeDistance[std::size_t(y) * w + x] / (3.f * period));
            c.m.quality = en.coherenceAt(x, y) * (0.5f + 0.5f * edge);
            candidateAt[std::size_t(y) * w + x] = int(cands.size());
            cands.push_back(c);
        }
    // The candidate where a traced line stopped (the junction's pixels spread a little).
    const auto candidateNear = [&](int x, int y) {
        for (int r = 0; r <= 2; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != r)
                        continue;
                    const int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && yy >= 0 && xx < w && yy < h && candidateAt[std::size_t(yy) * w + xx] >= 0)
                        return candidateAt[std::size_t(yy) * w + xx];
                }
        return -1;
    };
    const auto drop = [&](Candidate& c, Why why) {
        if (!c.removed)
            FP_DETECT_WHY(c.ix, c.iy, why);
        c.removed = true;
    };

    // Short pieces of skeleton that thinning and noise make: a spur off a ridge, a dot or short
    // stroke, a bridge across a valley. Longer lines between two minutiae are kept: real ridges
    // end and fork close together too.
    for (std::size_t a = 0; a < cands.size(); ++a) {
        Candidate& c = cands[a];
        for (int b = 0; b < c.lineCount; ++b) {
            const TraceResult& t = c.lines[b];
            if (!t.hitMinutia)
                continue;
            const int k = candidateNear(t.x, t.y);
            if (k < 0 || k == int(a)) {
                // A line that runs into a knot of skeleton without a clean minutia. One that runs
                // out at the picture's border goes on beyond it.
                if (t.steps <= spurLen && borderDistance(t.x, t.y) > 2)
                    drop(c, Why::Spur);
                continue;
            }
            Candidate& o = cands[std::size_t(k)];
            const bool endingHere = c.m.type == MinutiaType::Ending, endingThere = o.m.type == MinutiaType::Ending;
            if (endingHere && endingThere && t.steps <= shortLen) {
                drop(c, Why::ShortRidge);
                drop(o, Why::ShortRidge);
            } else if (endingHere != endingThere && t.steps <= spurLen) {
                drop(c, Why::Spur);
                drop(o, Why::Spur);
            } else if (!endingHere && endingThere && b == c.stem
                       && t.strength < kFaintStem * std::min(c.lines[(b + 1) % 3].strength, c.lines[(b + 2) % 3].strength)) {
                // A faint stem that ends at once: the stub thinning leaves on the outside of a
                // sharply bent ridge, or a valley pinched shut. Its tip moves with the pressure and
                // is no ridge ending; the fork it leaves stays put from press to press and is kept.
                drop(o, Why::FaintStub);
            } else if (!endingHere && !endingThere && t.steps <= bridgeLen) {
                // Across the ridge flow it joins two ridges; along it, it closes a tiny lake.
                const float line = std::atan2(float(o.iy - c.iy), float(o.ix - c.ix));
                const float field = en.orientationAt(c.ix, c.iy);
                const float off = std::min(angleBetween(line, field), angleBetween(line, field + float(M_PI)));
                if (off > float(M_PI) / 4 || t.steps <= spurLen) {
                    drop(c, Why::Bridge);
                    drop(o, Why::Bridge);
                }
            }
        }
    }

    // Ridges run out where the finger leaves the glass: an ending near the edge of the print that
    // points out of it is that edge, not a minutia. The picture's border is no such edge: a ridge
    // it cuts ends at the border itself, and one that stops short of it ends on the finger.
    for (Candidate& c : cands) {
        if (c.removed || c.m.type != MinutiaType::Ending)
            continue;
        const int d = en.edgeDistance[std::size_t(c.iy) * w + c.ix];
        if (d >= kEdgeFacing * period)
            continue;
        if (!nearAreaEdge(c.ix, c.iy, int(std::ceil(kEdgeFacing * period))))
            continue;
        const auto at = [&](int x, int y) {
            return float(en.edgeDistance[std::size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)]);
        };
        const int r = 4;
        const float gx = at(c.ix + r, c.iy) - at(c.ix - r, c.iy), gy = at(c.ix, c.iy + r) - at(c.ix, c.iy - r);
        if (gx == 0 && gy == 0)
            continue;
        const float outwards = std::atan2(-gy, -gx);
        if (angleBetween(c.m.angle, outwards) < kEdgeFacingAngle)
            drop(c, Why::Edge);
    }

    // Broken ridges (two endings facing each other on one line) and points too close together.
    // Endings of two neighbouring ridges, one stopping where the other starts beside it, face
    // each other too, but lie a ridge apart across the flow: both are real.
    const float close = period * kClosePair;
    const float facing = period * 1.6f;
    for (std::size_t i = 0; i < cands.size(); ++i)
        for (std::size_t j = i + 1; j < cands.size(); ++j) {
            Candidate& a = cands[i];
            Candidate& b = cands[j];
            const float dx = b.m.x - a.m.x, dy = b.m.y - a.m.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > facing)
                continue;
            if (d < close) {
                drop(a, Why::ClosePair);
                drop(b, Why::ClosePair);
                continue;
            }
            if (a.m.type == MinutiaType::Ending && b.m.type == MinutiaType::Ending
                && angleBetween(a.m.angle, b.m.angle + float(M_PI)) < M_PI / 4) {
                const float line = std::atan2(dy, dx);
                const float aside = std::fabs(dy * std::cos(a.m.angle) - dx * std::sin(a.m.angle));
                if (angleBetween(a.m.angle, line) < M_PI / 3 && aside < kBrokenAside * period) {
                    drop(a, Why::Broken);
                    drop(b, Why::Broken);
                }
            }
        }
    // Clusters: noise makes many minutiae in one spot, a finger seldom does.
    const float clusterReach = kClusterReach * period;
    for (std::size_t i = 0; i < cands.size(); ++i) {
        int near = 0;
        for (std::size_t j = 0; j < cands.size(); ++j) {
            if (i == j || cands[j].removed)
                continue;
            const float dx = cands[j].m.x - cands[i].m.x, dy = cands[j].m.y - cands[i].m.y;
            near += dx * dx + dy * dy < clusterReach * clusterReach;
        }
        if (near >= kClusterCount)
            cands[i].clustered = true;
    }
    for (Candidate& c : cands)
        if (c.clustered)
            drop(c, Why::Cluster);

    // Where the finger barely touches the glass or smears on it, ridges and valleys hardly differ:
    // there the skeleton breaks and merges at random. A minutia whose surroundings answer the
    // filter only faintly, against the print as a whole, is dropped; near the rim, where most of
    // them are, at a higher contrast. A print that would be left with few minutiae keeps them:
    // there every one counts, and chance pairs of a few weigh more.
    {
        std::vector<float> magnitudes;
        magnitudes.reserve(std::size_t(w) * h / 4);
        for (std::size_t i = 0; i < en.response.size(); i += 3)
            if (en.edgeDistance[i])
                magnitudes.push_back(std::fabs(en.response[i]));
        if (!magnitudes.empty()) {
            std::nth_element(magnitudes.begin(), magnitudes.begin() + magnitudes.size() / 2, magnitudes.end());
            const float typical = magnitudes[magnitudes.size() / 2];
            const int r = std::max(2, int(std::lround(period * kContrastWindow)));
            const float rim = kRimReach * period;
            std::vector<Candidate*> faint;
            for (Candidate& c : cands) {
                if (c.removed)
                    continue;
                const bool nearRim = en.edgeDistance[std::size_t(c.iy) * w + c.ix] < rim;
                const float need = (nearRim ? std::max(kRimContrast, kFaintContrast) : kFaintContrast) * typical;
                if (need <= 0)
                    continue;
                double sum = 0;
                int n = 0;
                for (int y = std::max(0, c.iy - r); y <= std::min(h - 1, c.iy + r); ++y)
                    for (int x = std::max(0, c.ix - r); x <= std::min(w - 1, c.ix + r); ++x) {
                        const std::size_t i = std::size_t(y) * w + x;
                        if (en.edgeDistance[i]) {
                            sum += std::fabs(en.response[i]);
                            ++n;
                        }
                    }
                if (n && sum < need * n)
                    faint.push_back(&c);
            }
            int left = 0;
            for (const Candidate& c : cands)
                left += !c.removed;
            if (left - int(faint.size()) >= kFaintKeepBelow)
                for (Candidate* c : faint)
                    drop(*c, Why::Faint);
        }
    }

    std::vector<Minutia> out;
    for (const Candidate& c : cands)
        if (!c.removed) {
            out.push_back(c.m);
            if (c.m.type == MinutiaType::Ending) {
                const float shift = tipShift(en, c.m, kTipReach * period);
                out.back().x += shift * std::cos(c.m.angle);
                out.back().y += shift * std::sin(c.m.angle);
            }
#ifdef FP_DETECT_TRACE
            int kind = 0; // what the point's lines lead to within the traced length
            for (int b = 0; b < c.lineCount; ++b) {
                if (!c.lines[b].hitMinutia)
                    continue;
                const int k = candidateNear(c.lines[b].x, c.lines[b].y);
                const int code = k < 0 ? 1 : 2 + (c.m.type == MinutiaType::Bifurcation) * 2 + (cands[std::size_t(k)].m.type == MinutiaType::Bifurcation);
                kind = std::max(kind, code);
            }
            detectTrace(c.ix, c.iy, 100 + kind);
#endif
            FP_DETECT_WHY(c.ix, c.iy, Why::Kept);
        }
    std::stable_sort(out.begin(), out.end(), [](const Minutia& a, const Minutia& b) { return a.quality > b.quality; });
    return out;
}

} // namespace fpengine
