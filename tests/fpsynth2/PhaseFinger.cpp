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
    const double m = std::min(a, b);
    return m - scale * std::log(std::exp((m - a) / scale) + std::exp((m - b) / scale));
}

double distanceToRay(double u, double v, double dx, double dy)
{
    const double t = std::max(0.0, u * dx + v * dy);
    return std::hypot(u - t * dx, v - t * dy);
}

double distanceToSegment(double u, double v, double ax, double ay, double bx, double by)
{
    const double ex = bx - ax, ey = by - ay, len2 = ex * ex + ey * ey;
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
        const double u = (x - cx) * mirror, v = y - cy;
        switch (kind) {
        case FingerClass::PlainArch:
            return v + amp * std::exp(-(u * u) / (width * width)) * std::exp(-(v * v) / (140.0 * 140.0));
        case FingerClass::TentedArch:
            return v + amp * std::exp(-std::sqrt(u * u + 9.0) / width);
        case FingerClass::Loop:
            return -softMin(distanceToRay(u, v, dirX, dirY), deltaOffset + deltaV - v, 4.0);
        case FingerClass::Whorl:
            return -softMin(distanceToSegment(u, v, -seg * dirY, -seg * dirX, seg * dirY, seg * dirX),
                            deltaOffset + deltaV - v, 4.0);
        }
        return v;
    }
};

} // namespace

PhaseFinger PhaseFinger::generate(std::uint64_t seed, const PhaseOptions& o)
{
    PhaseRandom rnd(seed * 7919 + 3);
    PhaseFinger f;
    f.seed = seed;
    const double pick = rnd.uniform();
    f.kind = pick < 0.15 ? FingerClass::PlainArch : pick < 0.25 ? FingerClass::TentedArch
           : pick < 0.65 ? FingerClass::Loop : FingerClass::Whorl;
    f.outlineRx = float(rnd.uniform(130, 150));
    f.outlineRy = float(rnd.uniform(160, 185));

    Surface s{};
    s.kind = f.kind;
    s.cx = W / 2.0 + rnd.uniform(-20, 20);
    s.cy = H / 2.0 + rnd.uniform(-35, 10);
    s.mirror = rnd.uniform() < 0.5 ? 1 : -1;
    s.amp = f.kind == FingerClass::TentedArch ? rnd.uniform(40, 75) : rnd.uniform(15, 55);
    s.width = f.kind == FingerClass::TentedArch ? rnd.uniform(35, 60) : rnd.uniform(55, 95);
    const double tilt = f.kind == FingerClass::Loop ? rnd.uniform(0.35, 0.9) : rnd.uniform(-0.4, 0.4);
    s.dirX = std::sin(tilt);
    s.dirY = std::cos(tilt);
    s.seg = rnd.uniform(0, 18);
    s.deltaV = rnd.uniform(60, 100);
    s.deltaOffset = rnd.uniform(40, 80);

    const Waves warpX(rnd, rnd.uniform(6, 16), 140, 320), warpY(rnd, rnd.uniform(6, 16), 140, 320);
    const double period = rnd.uniform(o.minPeriod, o.maxPeriod);
    const Waves periodWave(rnd, 0.2, 120, 300);
    const int spiralWinding = f.kind == FingerClass::Whorl ? int(rnd.uniform(-2, 3)) : 0;

    // Minutiae: spirals at random places inside the outline, kept apart from each other.
    struct Spiral { double x, y; int sign; };
    std::vector<Spiral> spirals;
    const bool arch = f.kind == FingerClass::PlainArch || f.kind == FingerClass::TentedArch;
    const int lo = arch && o.archMaxMinutiae > 0 ? o.archMaxMinutiae / 2 : o.minMinutiae;
    const int hi = arch && o.archMaxMinutiae > 0 ? o.archMaxMinutiae : o.maxMinutiae;
    const int wanted = lo + int(rnd.uniform() * (hi - lo + 1));
    for (int tries = 0; tries < wanted * 40 && int(spirals.size()) < wanted; ++tries) {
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
        return 2 * M_PI * s.at(wx, wy) * freq + spiralWinding * std::atan2(y - s.cy, x - s.cx);
    };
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

    // A spiral on a ridge forks it; one in a valley ends a ridge there.
    for (int i = 0; i < int(spirals.size()); ++i) {
        const Spiral& p = spirals[i];
        const double rest = basePhase(p.x, p.y) + spiralPhase(p.x, p.y, i);
        const double gx = basePhase(p.x + 1, p.y) - basePhase(p.x - 1, p.y);
        const double gy = basePhase(p.x, p.y + 1) - basePhase(p.x, p.y - 1);
        double along = std::atan2(gx, -gy);
        if (along < 0)
            along += M_PI;
        f.minutiae.push_back({float(p.x), float(p.y), float(along), std::cos(rest) > 0 ? 1 : 0, i});
    }
    return f;
}

float PhaseFinger::ridgeAt(float x, float y) const
{
    if (x < 0 || y < 0 || x > W - 1.001f || y > H - 1.001f)
        return -1;
    const int x0 = int(x), y0 = int(y);
    const float tx = x - x0, ty = y - y0;
    const float* r = &ridge[std::size_t(y0) * W + x0];
    return (r[0] * (1 - tx) + r[1] * tx) * (1 - ty) + (r[W] * (1 - tx) + r[W + 1] * tx) * ty;
}

bool PhaseFinger::inside(float x, float y) const
{
    const float u = (x - W / 2.f) / outlineRx, v = (y - H / 2.f) / outlineRy;
    return u * u + v * v < 1.f;
}

} // namespace fpsynth2
