/*
 * Draws a synthetic fingerprint as the cosine of a phase and lists the minutiae seen in it. A
 * surface chosen by class, warped and divided by a local ridge period, gives the smooth ridge
 * flow, and spiral phase terms at random spots break it with extra ridges. The result is then
 * thresholded and thinned, and line ends and forks of the skeleton become the minutiae, so the
 * list follows the picture rather than the planted spirals. The draws share one random stream,
 * which makes their order part of the result.
 */
#include "PhaseFinger.h"

#include "PhaseRandom.h"

#include <algorithm>
#include <cmath>

namespace fpsynth2 {

namespace {

constexpr int W = PhaseFinger::kWidth;
constexpr int H = PhaseFinger::kHeight;

// A smooth random field: a handful of plane waves of long wavelength.
struct Waves
{
    // Each amplitude is at most half the requested one, so the sum of four waves stays within
    // twice that request.
    double a[4], kx[4], ky[4], ph[4];
    Waves(PhaseRandom& rnd, double amplitude, double minWave, double maxWave)
    {
        for (int i = 0; i < 4; ++i) {
            const double dir = rnd.uniform(0, 2 * M_PI), wave = rnd.uniform(minWave, maxWave);
            a[i] = amplitude * rnd.uniform(0.3, 1.0) / 2;
            kx[i] = 2 * M_PI * std::cos(dir) / wave;
            ky[i] = 2 * M_PI * std::sin(dir) / wave;
            ph[i] = rnd.uniform(0, 2 * M_PI);
        }
    }
    double at(double x, double y) const
    {
        double s = 0;
        for (int i = 0; i < 4; ++i)
            s += a[i] * std::sin(kx[i] * x + ky[i] * y + ph[i]);
        return s;
    }
};

// Soft minimum: keeps the phase slope from vanishing where two ridge systems meet.
double softMin(double a, double b, double scale)
{
    // Taking the minimum out first makes one exponent zero, so the logarithm never sees zero
    // however large the distances are. For a = b = 20 and a scale of 4 the result is 20 - 4 ln 2,
    // about 17.2; far apart, it is close to the smaller one.
    const double m = std::min(a, b);
    return m - scale * std::log(std::exp((m - a) / scale) + std::exp((m - b) / scale));
}

// The direction must have unit length. Behind the start t stays 0 and the distance is to the start
// itself, which rounds the level lines into the head of a loop.
double distanceToRay(double u, double v, double dx, double dy)
{
    const double t = std::max(0.0, u * dx + v * dy);
    return std::hypot(u - t * dx, v - t * dy);
}

double distanceToSegment(double u, double v, double ax, double ay, double bx, double by)
{
    const double ex = bx - ax, ey = by - ay, len2 = ex * ex + ey * ey;
    // A segment of no length counts as a point, which avoids dividing by zero.
    const double t = len2 > 0 ? std::clamp(((u - ax) * ex + (v - ay) * ey) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(u - ax - t * ex, v - ay - t * ey);
}

// The class-shaped surface whose level lines are the ridges, in pixels of ridge count times period.
struct Surface
{
    FingerClass kind;
    double cx, cy, mirror, amp, width, dirX, dirY, deltaV, deltaOffset, seg;
    double at(double x, double y) const
    {
        // Mirroring u flips the whole pattern left to right, so one formula covers both leans.
        const double u = (x - cx) * mirror, v = y - cy;
        switch (kind) {
        case FingerClass::PlainArch:
            // Rows grow downwards, so adding the bump lifts the level lines by up to amp in the
            // middle. With amp at most 55 the bump changes by less than 0.34 per row, so the
            // surface keeps rising downwards and forms no closed rings.
            return v + amp * std::exp(-(u * u) / (width * width)) * std::exp(-(v * v) / (140.0 * 140.0));
        case FingerClass::TentedArch:
            // The 9 under the root rounds the peak over about 3 pixels; a bare |u| would leave a
            // crease.
            return v + amp * std::exp(-std::sqrt(u * u + 9.0) / width);
        case FingerClass::Loop:
            // Level lines of the distance to the ray are nested U shapes; those of the second term
            // are flat lines below. Whichever distance is smaller rules, and the delta forms where
            // the two systems meet.
            return -softMin(distanceToRay(u, v, dirX, dirY), deltaOffset + deltaV - v, 4.0);
        case FingerClass::Whorl:
            // Distance to a short segment gives closed ovals, or circles when seg is 0; the flat
            // system below joins in as for the loop.
            return -softMin(distanceToSegment(u, v, -seg * dirY, -seg * dirX, seg * dirY, seg * dirX),
                            deltaOffset + deltaV - v, 4.0);
        }
        return v;
    }
};

// Zhang and Suen's thinning of a 0/1 picture to lines one pixel wide (the border stays clear).
void thinLines(std::vector<std::uint8_t>& img)
{
    // The scan skips the outermost pixels because it reads all eight neighbours, so set ones would
    // never be thinned.
    for (int x = 0; x < W; ++x)
        img[x] = img[std::size_t(H - 1) * W + x] = 0;
    for (int y = 0; y < H; ++y)
        img[std::size_t(y) * W] = img[std::size_t(y) * W + W - 1] = 0;
    std::vector<std::size_t> clear;
    for (bool changed = true; changed;) {
        changed = false;
        for (int pass = 0; pass < 2; ++pass) {
            clear.clear();
            for (int y = 1; y < H - 1; ++y)
                for (int x = 1; x < W - 1; ++x) {
                    const std::size_t i = std::size_t(y) * W + x;
                    if (!img[i])
                        continue;
                    // Clockwise from north.
                    const int n[8] = {img[i - W], img[i - W + 1], img[i + 1], img[i + W + 1],
                                      img[i + W], img[i + W - 1], img[i - 1], img[i - W - 1]};
                    int set = 0, rises = 0;
                    for (int k = 0; k < 8; ++k) {
                        set += n[k];
                        rises += !n[k] && n[(k + 1) % 8];
                    }
                    // A pixel goes only if it is neither a line end nor inside a ridge, and its
                    // set neighbours form one unbroken run, so the line stays connected.
                    if (set < 2 || set > 6 || rises != 1)
                        continue;
                    const bool removable = pass == 0 ? !(n[0] && n[2] && n[4]) && !(n[2] && n[4] && n[6])
                                                     : !(n[0] && n[2] && n[6]) && !(n[0] && n[4] && n[6]);
                    if (removable)
                        clear.push_back(i);
                }
            for (std::size_t i : clear)
                img[i] = 0;
            changed = changed || !clear.empty();
        }
    }
}

// Counts the branches leaving a pixel as half the changes round its ring: a lone neighbour makes
// two changes and gives 1, three separate ones give 3. The pixel must not lie on the border of the
// picture.
int crossingNumber(const std::vector<std::uint8_t>& img, int x, int y)
{
    static constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    int t = 0;
    for (int k = 0; k < 8; ++k)
        t += img[std::size_t(y + dy[k]) * W + x + dx[k]] != img[std::size_t(y + dy[(k + 1) % 8]) * W + x + dx[(k + 1) % 8]];
    return t / 2;
}

} // namespace

PhaseFinger PhaseFinger::generate(std::uint64_t seed, const PhaseOptions& o)
{
    // The product wraps at 64 bits, but the multiplier is odd, so different seeds still start
    // differently.
    PhaseRandom rnd(seed * 7919 + 3);
    PhaseFinger f;
    f.seed = seed;
    const double pick = rnd.uniform();
    // Gives 15% plain arches, 10% tented arches, 40% loops and 35% whorls.
    f.kind = pick < 0.15 ? FingerClass::PlainArch : pick < 0.25 ? FingerClass::TentedArch
           : pick < 0.65 ? FingerClass::Loop : FingerClass::Whorl;
    f.outlineRx = float(rnd.uniform(130, 150));
    f.outlineRy = float(rnd.uniform(160, 185));

    Surface s{};
    s.kind = f.kind;
    s.cx = W / 2.0 + rnd.uniform(-20, 20);
    s.cy = H / 2.0 + rnd.uniform(-35, 10);
    s.mirror = rnd.uniform() < 0.5 ? 1 : -1;
    // Either side of the choice takes one draw, so the class does not shift the numbers that
    // follow here.
    s.amp = f.kind == FingerClass::TentedArch ? rnd.uniform(40, 75) : rnd.uniform(15, 55);
    s.width = f.kind == FingerClass::TentedArch ? rnd.uniform(35, 60) : rnd.uniform(55, 95);
    const double tilt = f.kind == FingerClass::Loop ? rnd.uniform(0.35, 0.9) : rnd.uniform(-0.4, 0.4);
    s.dirX = std::sin(tilt);
    s.dirY = std::cos(tilt);
    s.seg = rnd.uniform(0, 18);
    s.deltaV = rnd.uniform(60, 100);
    s.deltaOffset = rnd.uniform(40, 80);

    // These move the point at which the surface is read, by at most 32 pixels on each axis, so
    // ridges bend without breaking.
    const Waves warpX(rnd, rnd.uniform(6, 16), 140, 320), warpY(rnd, rnd.uniform(6, 16), 140, 320);
    const double period = rnd.uniform(o.minPeriod, o.maxPeriod);
    // The sum stays within 0.4, so the local period is 0.6 to 1.4 times the mean and dividing by
    // it is never a division by zero.
    const Waves periodWave(rnd, 0.2, 120, 300);
    // The winding must be a whole number: the jump of atan2 is then a multiple of 2 pi, which the
    // cosine does not show.
    const int spiralWinding = f.kind == FingerClass::Whorl ? int(rnd.uniform(-2, 3)) : 0;

    // Minutiae: spirals at random places inside the outline, kept apart from each other.
    struct Spiral { double x, y; int sign; };
    std::vector<Spiral> spirals;
    const bool arch = f.kind == FingerClass::PlainArch || f.kind == FingerClass::TentedArch;
    // A cap of 7 for arches gives 3 to 7 spirals; a cap of 0 leaves arches with the ordinary
    // range. This counts spirals planted, not minutiae found later.
    const int lo = arch && o.archMaxMinutiae > 0 ? o.archMaxMinutiae / 2 : o.minMinutiae;
    const int hi = arch && o.archMaxMinutiae > 0 ? o.archMaxMinutiae : o.maxMinutiae;
    const int wanted = lo + int(rnd.uniform() * (hi - lo + 1));
    // The limit on tries ends the search when the spacing rules leave no room, so there may be
    // fewer spirals than wanted.
    for (int tries = 0; tries < wanted * 40 && int(spirals.size()) < wanted; ++tries) {
        // The square root spreads points evenly over the area; a plain draw would crowd them in
        // the middle. The factor 0.92 keeps them off the rim.
        const double a = rnd.uniform(0, 2 * M_PI), r = std::sqrt(rnd.uniform()) * 0.92;
        const double x = W / 2.0 + r * f.outlineRx * std::cos(a), y = H / 2.0 + r * f.outlineRy * std::sin(a);
        if (std::hypot(x - s.cx, y - s.cy) < 14)
            continue;
        bool clear = true;
        for (const Spiral& p : spirals)
            clear = clear && std::hypot(p.x - x, p.y - y) >= 13;
        if (clear)
            spirals.push_back({x, y, rnd.uniform() < 0.5 ? 1 : -1});
    }

    auto basePhase = [&](double x, double y) {
        const double wx = x + warpX.at(x, y), wy = y + warpY.at(x, y);
        const double freq = 1.0 / (period * (1.0 + periodWave.at(x, y)));
        // One period of surface height is one turn of phase, hence one ridge: with a period of 9,
        // a rise of 9 adds 2 pi.
        return 2 * M_PI * s.at(wx, wy) * freq + spiralWinding * std::atan2(y - s.cy, x - s.cx);
    };
    // Going once round a spiral adds or removes one turn of phase, so one ridge more leaves on one
    // side than arrives on the other. A skip of -1 matches no index and counts them all.
    auto spiralPhase = [&](double x, double y, int skip) {
        double p = 0;
        for (int i = 0; i < int(spirals.size()); ++i)
            if (i != skip)
                p += spirals[i].sign * std::atan2(y - spirals[i].y, x - spirals[i].x);
        return p;
    };

    f.ridge.resize(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            f.ridge[std::size_t(y) * W + x] = float(std::cos(basePhase(x, y) + spiralPhase(x, y, -1)));

    // The minutiae are where the ridge lines of the clean pattern end or fork, found on its
    // skeleton: a spiral puts one there, but two spirals close together shift and sometimes
    // cancel what is seen, and the loops and whorls add their own.
    const auto totalPhase = [&](double x, double y) { return basePhase(x, y) + spiralPhase(x, y, -1); };
    std::vector<std::uint8_t> skeleton(std::size_t(W) * H);
    for (std::size_t i = 0; i < skeleton.size(); ++i)
        skeleton[i] = f.ridge[i] > 0;
    // Copied before thinning, which works in place; the headings below need the ridges at full
    // width.
    const std::vector<std::uint8_t> binary = skeleton;
    thinLines(skeleton);
    const double margin = 10;
    for (int y = 2; y < H - 2; ++y)
        for (int x = 2; x < W - 2; ++x) {
            if (!skeleton[std::size_t(y) * W + x])
                continue;
            const int cn = crossingNumber(skeleton, x, y);
            if (cn != 1 && cn != 3)
                continue;
            // Tests against the outline shrunk by the margin, so a half-width of 140 counts as 130
            // and line ends near the rim are left out.
            const float u = float(x - W / 2.0) / (f.outlineRx - float(margin)), v = float(y - H / 2.0) / (f.outlineRy - float(margin));
            if (u * u + v * v >= 1.f)
                continue;
            // Along the ridges, pointing away from the ridge mass around the point.
            const double gx = totalPhase(x + 1, y) - totalPhase(x - 1, y), gy = totalPhase(x, y + 1) - totalPhase(x, y - 1);
            // Turns the phase gradient by a quarter turn, since ridges run where the phase does
            // not change.
            const double along = std::atan2(gx, -gy);
            double mx = 0, my = 0;
            // This window is not clamped, so it relies on the shrunken outline lying at least 5
            // pixels inside the picture.
            for (int dy = -5; dy <= 5; ++dy)
                for (int dx = -5; dx <= 5; ++dx)
                    if (dx * dx + dy * dy <= 25 && binary[std::size_t(y + dy) * W + x + dx]) {
                        mx += dx;
                        my += dy;
                    }
            const double away = std::atan2(-my, -mx);
            // The cosine tells whether the two headings lie within a quarter turn, with no need to
            // wrap the difference first.
            double angle = std::cos(away - along) >= 0 ? along : along + M_PI;
            // Adding two turns makes the value positive before fmod, so -pi/2 comes out as 3 pi/2.
            angle = std::fmod(angle + 4 * M_PI, 2 * M_PI);
            f.minutiae.push_back({float(x), float(y), float(angle), cn == 1 ? 0 : 1});
        }
    // Little bumps of the outline thin into spurs: a fork with an ending right beside it. Keep neither.
    std::vector<bool> drop(f.minutiae.size(), false);
    for (std::size_t i = 0; i < f.minutiae.size(); ++i)
        for (std::size_t j = i + 1; j < f.minutiae.size(); ++j)
            if (std::hypot(f.minutiae[i].x - f.minutiae[j].x, f.minutiae[i].y - f.minutiae[j].y) < 0.6 * period)
                drop[i] = drop[j] = true;
    std::vector<PhaseMinutia> kept;
    for (std::size_t i = 0; i < f.minutiae.size(); ++i)
        if (!drop[i]) {
            kept.push_back(f.minutiae[i]);
            // Numbered after the close pairs are gone, so id and list index agree.
            kept.back().id = int(kept.size()) - 1;
        }
    f.minutiae.swap(kept);
    return f;
}

float PhaseFinger::ridgeAt(float x, float y) const
{
    // Stopping just short of the last row and column keeps the right and lower neighbours of the
    // blend in range; beyond that the answer is plain valley.
    if (x < 0 || y < 0 || x > W - 1.001f || y > H - 1.001f)
        return -1;
    const int x0 = int(x), y0 = int(y);
    const float tx = x - x0, ty = y - y0;
    const float* r = &ridge[std::size_t(y0) * W + x0];
    return (r[0] * (1 - tx) + r[1] * tx) * (1 - ty) + (r[W] * (1 - tx) + r[W + 1] * tx) * ty;
}

bool PhaseFinger::inside(float x, float y) const
{
    // Uses the full outline, so points near the rim can be inside although no minutiae are listed
    // there.
    const float u = (x - W / 2.f) / outlineRx, v = (y - H / 2.f) / outlineRy;
    return u * u + v * v < 1.f;
}

} // namespace fpsynth2
