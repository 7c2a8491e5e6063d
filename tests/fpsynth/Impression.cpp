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

// The elastic pull of the skin, in picture coordinates: nothing inside the sticking centre,
// then a twist, a shear and a drag that fade in with the distance from there.
struct ElasticPull
{
    double cx = 0, cy = 0, r0 = 0, fade = 1;
    double a11 = 0, a12 = 0, a21 = 0, a22 = 0, tx = 0, ty = 0;

    void at(double x, double y, double& dx, double& dy) const
    {
        const double u = x - cx, v = y - cy, r = std::hypot(u, v);
        const double q = (r - r0) / fade;
        const double k = r > r0 ? 1 - std::exp(-q * q) : 0;
        dx = k * (a11 * u + a12 * v + tx);
        dy = k * (a21 * u + a22 * v + ty);
    }
    void scale(double f)
    {
        a11 *= f; a12 *= f; a21 *= f; a22 *= f; tx *= f; ty *= f;
    }
};

// Largest distance between the pulled points and the best rigid motion of the unpulled ones
// (least squares over a grid of the contact ellipse).
double residualAfterRigidFit(const ElasticPull& pull, double ex, double ey, double rx, double ry)
{
    std::vector<double> px, py, qx, qy;
    for (int y = 0; y < H; y += 6)
        for (int x = 0; x < W; x += 6) {
            const double eu = (x - ex) / rx, ev = (y - ey) / ry;
            if (eu * eu + ev * ev >= 1)
                continue;
            double dx, dy;
            pull.at(x, y, dx, dy);
            px.push_back(x);
            py.push_back(y);
            qx.push_back(x + dx);
            qy.push_back(y + dy);
        }
    const std::size_t n = px.size();
    if (n < 3)
        return 0;
    double mpx = 0, mpy = 0, mqx = 0, mqy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mpx += px[i]; mpy += py[i]; mqx += qx[i]; mqy += qy[i];
    }
    mpx /= n; mpy /= n; mqx /= n; mqy /= n;
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double ax = px[i] - mpx, ay = py[i] - mpy, bx = qx[i] - mqx, by = qy[i] - mqy;
        sxx += ax * bx + ay * by;
        sxy += ax * by - ay * bx;
    }
    const double t = std::atan2(sxy, sxx), c = std::cos(t), s = std::sin(t);
    double worst = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double ax = px[i] - mpx, ay = py[i] - mpy;
        worst = std::max(worst, std::hypot(mqx + c * ax - s * ay - qx[i], mqy + s * ax + c * ay - qy[i]));
    }
    return worst;
}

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
    SynthRandom rnd(SynthRandom::mix(f.seed) ^ (seed * 0x9E3779B97F4A7C15ull + 17));
    Impression imp;
    imp.rotation = float(rnd.uniform(-1, 1) * o.maxRotationDegrees * M_PI / 180);
    imp.shiftX = float(rnd.uniform(-o.maxShift, o.maxShift));
    imp.shiftY = float(rnd.uniform(-o.maxShift, o.maxShift));
    const double pick = rnd.uniform();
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

    // The elastic pull draws from a stream of its own, so presses without it stay as they were.
    ElasticPull pull;
    if (o.elasticResidual > 0) {
        SynthRandom er(SynthRandom::mix(f.seed * 0x2545F4914F6CDD1Dull + seed) ^ 0xE1A5717Cull);
        pull.cx = ex + er.uniform(-0.3, 0.3) * rx;
        pull.cy = ey + er.uniform(-0.3, 0.3) * ry;
        pull.r0 = er.uniform(15, 45);
        pull.fade = er.uniform(50, 100);
        const double twist = er.uniform(-1, 1), shear1 = er.uniform(-0.7, 0.7), shear2 = er.uniform(-0.7, 0.7);
        const double dragDir = er.uniform(0, 2 * M_PI), drag = er.uniform(0, 1) * 40;
        pull.a11 = shear1;
        pull.a12 = -twist + shear2;
        pull.a21 = twist + shear2;
        pull.a22 = -shear1;
        pull.tx = drag * std::cos(dragDir);
        pull.ty = drag * std::sin(dragDir);
        pull.scale(0.1);
        const double wanted = o.elasticResidual * er.uniform(0.25, 1.0);
        for (int it = 0; it < 3; ++it) {
            const double got = residualAfterRigidFit(pull, ex, ey, rx, ry);
            if (got > 1e-6)
                pull.scale(wanted / got);
        }
        imp.elasticResidual = float(residualAfterRigidFit(pull, ex, ey, rx, ry));
    }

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
    // Picture point to master point.
    const auto toMaster = [&](double x, double y, double& mx, double& my) {
        double ddx, ddy, px, py;
        distortion.at(x, y, ddx, ddy);
        pull.at(x, y, px, py);
        const double u = x + px - W / 2.0, v = y + py - H / 2.0;
        mx = c * u + s * v + mcx + ddx;
        my = -s * u + c * v + mcy + ddy;
    };
    // Master point to picture point, by fixed-point steps from the rigid guess.
    const auto toPicture = [&](double mx, double my, double& x, double& y) {
        const double du = mx - mcx, dv = my - mcy;
        x = c * du - s * dv + W / 2.0;
        y = s * du + c * dv + H / 2.0;
        for (int it = 0; it < 12; ++it) {
            double qx, qy;
            toMaster(x, y, qx, qy);
            const double eu = qx - mx, ev = qy - my;
            x -= c * eu - s * ev;
            y -= s * eu + c * ev;
        }
    };
    imp.pixels.resize(std::size_t(W) * H);
    std::vector<float> ink(std::size_t(W) * H, 0.f);
    std::vector<std::uint8_t> touched(std::size_t(W) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double mx, my;
            toMaster(x, y, mx, my);
            const double eu = (x - ex) / rx, ev = (y - ey) / ry;
            const double edge = 1.0 - (eu * eu + ev * ev);
            if (edge <= 0 || !f.inArea(float(mx), float(my)))
                continue;
            touched[std::size_t(y) * W + x] = edge > 0.05;
            const double r = f.ridgeAt(float(mx), float(my));
            double k = std::clamp((r - threshold) / softness + 0.5, 0.0, 1.0);
            k = k * k * (3 - 2 * k);
            if (dryLoss > 0 && blotches.at(x, y) < dryLoss)
                k *= 0.25;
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
                blurred[std::size_t(y) * W + x] = std::min(1.f, a / 9 * 1.25f);
            }
        ink.swap(blurred);
    }
    for (std::size_t i = 0; i < ink.size(); ++i) {
        const double g = background - contrast * ink[i] + noise * rnd.gaussian();
        imp.pixels[i] = std::uint8_t(std::clamp(int(std::lround(g)), 0, 255));
    }

    // Known minutiae carried into the picture (the inverse of the mapping above).
    for (const TrueMinutia& m : f.minutiae) {
        double x, y;
        if (o.elasticResidual > 0) {
            toPicture(m.x, m.y, x, y);
        } else {
            // The rigid presses keep their earlier positions to the last bit.
            const double du = m.x - mcx, dv = m.y - mcy;
            x = c * du - s * dv + W / 2.0, y = s * du + c * dv + H / 2.0;
            for (int it = 0; it < 3; ++it) {
                double ddx, ddy;
                distortion.at(x, y, ddx, ddy);
                const double u2 = m.x - ddx - mcx, v2 = m.y - ddy - mcy;
                x = c * u2 - s * v2 + W / 2.0;
                y = s * u2 + c * v2 + H / 2.0;
            }
        }
        const int xi = int(std::lround(x)), yi = int(std::lround(y));
        if (xi < 0 || yi < 0 || xi >= W || yi >= H || !touched[std::size_t(yi) * W + xi])
            continue;
        float a = float(std::fmod(m.angle + imp.rotation + 4 * M_PI, 2 * M_PI));
        if (o.elasticResidual > 0) {
            // The skin turns the minutia with it: follow a short step along its direction.
            double x2, y2;
            toPicture(m.x + 4 * std::cos(m.angle), m.y + 4 * std::sin(m.angle), x2, y2);
            a = float(std::fmod(std::atan2(y2 - y, x2 - x) + 2 * M_PI, 2 * M_PI));
        }
        imp.minutiae.push_back({float(x), float(y), a, m.type, m.id});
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
