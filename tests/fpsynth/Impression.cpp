/*
 * Turns a master finger into one scanner picture, or makes the picture of an empty glass. The
 * press is drawn first: turn, shift, pressure, distortion and contact ellipse. Each picture pixel
 * is then mapped back into the master, its ridge height becomes ink, and the ink becomes grey with
 * noise. Last, the known minutiae are carried the other way, from master to picture. All random
 * values come from one stream, so adding, removing or moving a draw changes everything drawn after
 * it.
 */
#include "Impression.h"

#include "SynthRandom.h"

#include <algorithm>
#include <cmath>

namespace fpsynth {

namespace {

constexpr int W = Impression::kWidth;
constexpr int H = Impression::kHeight;

// A smooth random displacement: a few low-frequency waves.
struct Distortion
{
    // For each wave, ax and ay are amplitudes in pixels, fx and fy frequencies in cycles per
    // pixel, px and py phases in radians.
    double ax[3], ay[3], fx[3], fy[3], px[3], py[3];
    Distortion(SynthRandom& rnd, double amplitude)
    {
        for (int k = 0; k < 3; ++k) {
            // A third of the amplitude per wave keeps the sum of the three within the amplitude on
            // each axis.
            ax[k] = amplitude / 3 * rnd.uniform(-1, 1);
            ay[k] = amplitude / 3 * rnd.uniform(-1, 1);
            fx[k] = rnd.uniform(1.0 / 200, 1.0 / 70);
            fy[k] = rnd.uniform(1.0 / 260, 1.0 / 80);
            px[k] = rnd.uniform(0, 6.28);
            py[k] = rnd.uniform(0, 6.28);
        }
    }
    void at(double x, double y, double& dx, double& dy) const
    {
        dx = dy = 0;
        for (int k = 0; k < 3; ++k) {
            dx += ax[k] * std::sin(2 * M_PI * (x * fx[k] + y * fy[k]) + px[k]);
            // Swapping the frequencies and negating one makes these waves run at right angles to
            // those of dx.
            dy += ay[k] * std::sin(2 * M_PI * (x * fy[k] - y * fx[k]) + py[k]);
        }
    }
};

// Smooth noise in 0..1 on a coarse grid, for blotches of a dry finger.
struct Blotches
{
    static constexpr int G = 12;
    // The two spare cells cover the rounded-down division and the right or lower neighbour. For x
    // = 199 the cell is 16 and its neighbour 17, which needs 18 columns, or 200 / 12 + 2.
    float grid[(W / G + 2) * (H / G + 2)];
    explicit Blotches(SynthRandom& rnd)
    {
        for (float& g : grid)
            g = float(rnd.uniform());
    }
    float at(int x, int y) const
    {
        const int gw = W / G + 2;
        const float fx = float(x) / G, fy = float(y) / G;
        const int x0 = int(fx), y0 = int(fy);
        const float tx = fx - x0, ty = fy - y0;
        const float* g = &grid[y0 * gw + x0];
        return (g[0] * (1 - tx) + g[1] * tx) * (1 - ty) + (g[gw] * (1 - tx) + g[gw + 1] * tx) * ty;
    }
};

} // namespace

Impression Impression::generate(const MasterFinger& f, std::uint64_t seed, const ImpressionOptions& o)
{
    // The finger's seed is mixed before the press seed is folded in, so equal press seeds on
    // different fingers give different streams.
    SynthRandom rnd(SynthRandom::mix(f.seed) ^ (seed * 0x9E3779B97F4A7C15ull + 17));
    Impression imp;
    imp.rotation = float(rnd.uniform(-1, 1) * o.maxRotationDegrees * M_PI / 180);
    imp.shiftX = float(rnd.uniform(-o.maxShift, o.maxShift));
    imp.shiftY = float(rnd.uniform(-o.maxShift, o.maxShift));
    const double pick = rnd.uniform();
    // One draw decides among all three: with both chances at 0.2, below 0.2 is dry, from there to
    // 0.4 wet, and the rest normal.
    imp.pressure = pick < o.dryChance ? Pressure::Dry : pick < o.dryChance + o.wetChance ? Pressure::Wet : Pressure::Normal;
    imp.partial = rnd.uniform() < o.partialChance;
    const Distortion distortion(rnd, o.distortion * rnd.uniform(0.3, 1.0));
    const Blotches blotches(rnd);

    // Where the finger touches, in picture coordinates: an ellipse, smaller and off-centre for a
    // partial press.
    double ex = W / 2.0 + rnd.uniform(-10, 10), ey = H / 2.0 + rnd.uniform(-10, 10);
    double rx = rnd.uniform(105, 130), ry = rnd.uniform(140, 170);
    if (imp.partial) {
        const double side = rnd.uniform(0, 2 * M_PI);
        ex += std::cos(side) * rnd.uniform(40, 70);
        ey += std::sin(side) * rnd.uniform(50, 90);
        rx *= 0.85;
        ry *= 0.85;
    }

    // The threshold is the ridge height that gives half ink, and softness is the span from none to
    // full. With 0 and 0.3, ink starts at -0.15 and is full at 0.15. A higher threshold thins the
    // ridges, a lower one widens them.
    double threshold = rnd.uniform(-0.1, 0.1), softness = 0.3;
    if (imp.pressure == Pressure::Dry)
        threshold = rnd.uniform(0.25, 0.45);
    else if (imp.pressure == Pressure::Wet)
        threshold = rnd.uniform(-0.45, -0.25), softness = 0.5;
    const double background = rnd.uniform(200, 240), contrast = rnd.uniform(110, 190);
    const double noise = rnd.uniform(0.3, 1.0) * o.noise;
    const double dryLoss = imp.pressure == Pressure::Dry ? rnd.uniform(0.25, 0.4) : 0.0;

    const double c = std::cos(imp.rotation), s = std::sin(imp.rotation);
    const double mcx = MasterFinger::kWidth / 2.0 + imp.shiftX, mcy = MasterFinger::kHeight / 2.0 + imp.shiftY;
    imp.pixels.resize(std::size_t(W) * H);
    std::vector<float> ink(std::size_t(W) * H, 0.f);
    std::vector<std::uint8_t> touched(std::size_t(W) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double u = x - W / 2.0, v = y - H / 2.0;
            double ddx, ddy;
            distortion.at(x, y, ddx, ddy);
            // Going from picture to master gives every pixel a value and leaves no holes. The
            // offset from the picture centre is turned back by the rotation, moved to the master
            // centre plus shift, then displaced.
            const double mx = c * u + s * v + mcx + ddx, my = -s * u + c * v + mcy + ddy;
            const double eu = (x - ex) / rx, ev = (y - ey) / ry;
            // 1 at the centre of the ellipse, 0 on its rim and negative outside. Pixels skipped
            // below keep zero ink and so show background.
            const double edge = 1.0 - (eu * eu + ev * ev);
            if (edge <= 0 || !f.inArea(float(mx), float(my)))
                continue;
            touched[std::size_t(y) * W + x] = edge > 0.05;
            const double r = f.ridgeAt(float(mx), float(my));
            double k = std::clamp((r - threshold) / softness + 0.5, 0.0, 1.0);
            k = k * k * (3 - 2 * k);
            if (dryLoss > 0 && blotches.at(x, y) < dryLoss)
                k *= 0.25;
            // Ink fades towards the rim and reaches full strength where edge is 0.125.
            ink[std::size_t(y) * W + x] = float(k * std::min(1.0, edge * 8));
        }
    if (imp.pressure == Pressure::Wet) {
        // Wet skin smears: a light blur joins close ridges.
        std::vector<float> blurred = ink;
        for (int y = 1; y < H - 1; ++y)
            for (int x = 1; x < W - 1; ++x) {
                float a = 0;
                for (int v = -1; v <= 1; ++v)
                    for (int u = -1; u <= 1; ++u)
                        a += ink[std::size_t(y + v) * W + x + u];
                // Written to a copy so that neighbours are still read unblurred. The outermost
                // pixels keep their old value.
                blurred[std::size_t(y) * W + x] = std::min(1.f, a / 9 * 1.25f);
            }
        ink.swap(blurred);
    }
    for (std::size_t i = 0; i < ink.size(); ++i) {
        const double g = background - contrast * ink[i] + noise * rnd.gaussian();
        // Clamped before the cast, because a value such as 260 would wrap to 4 in a byte.
        imp.pixels[i] = std::uint8_t(std::clamp(int(std::lround(g)), 0, 255));
    }

    // Known minutiae carried into the picture (the inverse of the mapping above).
    for (const TrueMinutia& m : f.minutiae) {
        const double du = m.x - mcx, dv = m.y - mcy;
        double x = c * du - s * dv + W / 2.0, y = s * du + c * dv + H / 2.0;
        // The displacement depends on the picture position being sought, so it cannot be undone
        // directly. The first guess ignores it, and each round takes the displacement at the last
        // guess and solves again.
        for (int it = 0; it < 3; ++it) {
            double ddx, ddy;
            distortion.at(x, y, ddx, ddy);
            const double u2 = m.x - ddx - mcx, v2 = m.y - ddy - mcy;
            x = c * u2 - s * v2 + W / 2.0;
            y = s * u2 + c * v2 + H / 2.0;
        }
        // Points off the picture or too near the rim of the contact are left out. The range tests
        // must come before the lookup in touched.
        const int xi = int(std::lround(x)), yi = int(std::lround(y));
        if (xi < 0 || yi < 0 || xi >= W || yi >= H || !touched[std::size_t(yi) * W + xi])
            continue;
        // Adding two full turns keeps the sum positive for a small negative rotation, as fmod
        // keeps the sign.
        float a = float(std::fmod(m.angle + imp.rotation + 4 * M_PI, 2 * M_PI));
        imp.minutiae.push_back({float(x), float(y), a, m.type});
    }
    return imp;
}

std::vector<std::uint8_t> Impression::blank(std::uint64_t seed)
{
    SynthRandom rnd(seed);
    std::vector<std::uint8_t> px(std::size_t(W) * H);
    const double background = rnd.uniform(215, 245);
    for (std::uint8_t& p : px)
        p = std::uint8_t(std::clamp(int(std::lround(background + 4 * rnd.gaussian())), 0, 255));
    return px;
}

} // namespace fpsynth
