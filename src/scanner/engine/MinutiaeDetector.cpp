/*
 * Turns a binary ridge image into a list of minutiae, best quality first. detect() copies the
 * ridges, blanks the border, has thin() reduce them to lines and then scans for pixels with
 * crossing number 1 or 3. From each of these trace() walks along the branches, which gives the
 * direction and also exposes short spurs. Later passes compare the candidates with one another and
 * drop false pairs and clusters. Thinning must come first, because crossing numbers tell endings
 * from forks only on one-pixel lines.
 */
#include "MinutiaeDetector.h"

#include <algorithm>
#include <cmath>

namespace fpengine {

namespace {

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

// Dropped candidates are only marked: they stay in the list and still count as neighbours in the
// later passes.
struct Candidate
{
    Minutia m;
    int ix, iy;
    bool removed = false;
};

struct TraceResult
{
    int x, y;     // where the trace stopped
    int steps;
    bool hitMinutia; // stopped on another ending or junction before the full length
};

// Follows a skeleton line from (sx, sy) through its first pixel (fx, fy) for at most maxSteps.
TraceResult trace(const Skeleton& sk, std::vector<int>& stamp, int mark, int sx, int sy, int fx, int fy, int maxSteps)
{
    // Stamping the start keeps the walk from turning back through it. A new mark for each minutia
    // saves clearing the array.
    stamp[std::size_t(sy) * sk.w + sx] = mark;
    int x = fx, y = fy, steps = 1;
    while (true) {
        stamp[std::size_t(y) * sk.w + x] = mark;
        int neighbours = 0;
        for (int i = 0; i < 8; ++i)
            neighbours += sk.at(x + kDx[i], y + kDy[i]);
        // Tested before the length, so an ending or fork exactly at maxSteps still counts as a
        // hit.
        const int cn = sk.crossing(x, y);
        // Near the start the junction's own pixels crowd the neighbourhood.
        if (steps > 2 && (cn != 2 || neighbours > 3))
            return {x, y, steps, true};
        if (steps >= maxSteps)
            return {x, y, steps, false};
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
        // Nowhere left to go: the line ended, or it met pixels already stamped with this mark, as
        // in a small loop.
        if (nx < 0)
            return {x, y, steps, true};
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
    // thin() never clears border pixels, so they must be empty beforehand.
    for (int x = 0; x < w; ++x)
        skel[x] = skel[std::size_t(h - 1) * w + x] = 0;
    for (int y = 0; y < h; ++y)
        skel[std::size_t(y) * w] = skel[std::size_t(y) * w + w - 1] = 0;
    thin(skel, w, h);
    const Skeleton sk{w, h, skel};

    // A period of 9 gives a margin of 9 and traces of 13 steps (12.6 rounded).
    const float period = std::clamp(en.ridgePeriod, 5.f, 14.f);
    const int margin = std::max(8, int(period));
    const int traceLen = std::max(8, int(std::lround(period * 1.4f)));
    std::vector<int> stamp(std::size_t(w) * h, 0);
    int mark = 0;

    std::vector<Candidate> cands;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            // Ridges cut off at the edge of the print would look like endings.
            if (!skel[std::size_t(y) * w + x] || en.edgeDistance[std::size_t(y) * w + x] < margin)
                continue;
            const int cn = sk.crossing(x, y);
            if (cn != 1 && cn != 3)
                continue;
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
            if (nStarts != cn)
                continue;
            Candidate c;
            c.ix = x;
            c.iy = y;
            c.m.x = float(x);
            c.m.y = float(y);
            const float field = en.orientationAt(x, y);
            bool spurious = false;
            if (cn == 1) {
                const TraceResult t = trace(sk, stamp, ++mark, x, y, starts[0][0], starts[0][1], traceLen);
                spurious = t.hitMinutia;
                c.m.type = MinutiaType::Ending;
                // Runs from the trace's end to the ending, so away from the ridge; the fork's
                // directions below run outwards instead.
                c.m.angle = snapToField(std::atan2(float(y - t.y), float(x - t.x)), field);
            } else {
                float dirs[3];
                // One mark for all three branches, so none can walk over another's pixels.
                ++mark;
                for (int b = 0; b < 3; ++b) {
                    const TraceResult t = trace(sk, stamp, mark, x, y, starts[b][0], starts[b][1], traceLen);
                    spurious = spurious || t.hitMinutia;
                    dirs[b] = std::atan2(float(t.y - y), float(t.x - x));
                }
                // The two arms run close together; the stem is the remaining branch.
                int stem = 0;
                // Directions 0.2, -0.2 and 3.1: the first two are closest, 0.4 apart, so the stem
                // is branch 2.
                float best = 1e9f;
                for (int b = 0; b < 3; ++b) {
                    const float d = angleBetween(dirs[(b + 1) % 3], dirs[(b + 2) % 3]);
                    if (d < best) {
                        best = d;
                        stem = b;
                    }
                }
                c.m.type = MinutiaType::Bifurcation;
                c.m.angle = snapToField(dirs[stem], field);
            }
            // A field of pi turned round gives a full turn, which wraps to 0.
            if (c.m.angle >= float(2 * M_PI))
                c.m.angle -= float(2 * M_PI);
            c.removed = spurious;
            // Reaches 1 at three periods from the edge. With period 9 a distance of 9 gives 1/3,
            // so the coherence is scaled by about 0.67.
            const float edge = std::min(1.f, en.edgeDistance[std::size_t(y) * w + x] / (3.f * period));
            c.m.quality = en.coherenceAt(x, y) * (0.5f + 0.5f * edge);
            cands.push_back(c);
        }

    // Broken ridges (two endings facing each other), bridges and clusters.
    const float close = period * 0.7f;
    // With period 9, pairs under 6.3 pixels apart are dropped whatever their kind, and those up to
    // 14.4 only when they face each other. Neither test reads the removed flag, so the order of
    // pairs does not matter.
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
                a.removed = b.removed = true;
                continue;
            }
            if (a.m.type == b.m.type && angleBetween(a.m.angle, b.m.angle + float(M_PI)) < M_PI / 4) {
                const float line = std::atan2(dy, dx);
                // Opposite angles also fit two minutiae back to back; they face each other only if
                // a points towards b.
                if (angleBetween(a.m.angle, line) < M_PI / 3)
                    a.removed = b.removed = true;
            }
        }
    for (std::size_t i = 0; i < cands.size(); ++i) {
        int near = 0;
        for (std::size_t j = 0; j < cands.size(); ++j) {
            if (i == j)
                continue;
            const float dx = cands[j].m.x - cands[i].m.x, dy = cands[j].m.y - cands[i].m.y;
            near += dx * dx + dy * dy < (1.8f * period) * (1.8f * period);
        }
        // Three others within 1.8 periods make a cluster, counting those already removed.
        if (near >= 3)
            cands[i].removed = true;
    }

    std::vector<Minutia> out;
    for (const Candidate& c : cands)
        if (!c.removed)
            out.push_back(c.m);
    // Stable, so equal qualities keep their scan order.
    std::stable_sort(out.begin(), out.end(), [](const Minutia& a, const Minutia& b) { return a.quality > b.quality; });
    return out;
}

} // namespace fpengine
