#include "PhasePress.h"

#include "PhaseRandom.h"

#include <algorithm>
#include <cmath>

namespace fpsynth2 {

namespace {

constexpr int W = PhasePress::kWidth;
constexpr int H = PhasePress::kHeight;

// Value noise on a coarse grid, 0..1, for skin and pressure patches.
class PatchNoise
{
public:
    // The two extra columns and rows supply the neighbours that at() reads. With W = 200 and cell
    // 40 there are 7 columns, and x = 199 reads columns 4 and 5.
    PatchNoise(PhaseRandom& rnd, int cell) : m_cell(cell), m_w(W / cell + 2), m_grid(std::size_t(m_w) * (H / cell + 2))
    {
        for (float& g : m_grid)
            g = float(rnd.uniform());
    }
    float at(int x, int y) const
    {
        const float fx = float(x) / m_cell, fy = float(y) / m_cell;
        const int x0 = int(fx), y0 = int(fy);
        float tx = fx - x0, ty = fy - y0;
        // The smooth step has zero slope at the grid points, so the patches join without visible
        // creases.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        const float* g = &m_grid[std::size_t(y0) * m_w + x0];
        return (g[0] * (1 - tx) + g[1] * tx) * (1 - ty) + (g[m_w] * (1 - tx) + g[m_w + 1] * tx) * ty;
    }

private:
    // The grid's size is computed from m_w, so m_w must stay declared before m_grid.
    int m_cell, m_w;
    std::vector<float> m_grid;
};

// Where a picture point comes from on the finger: a rigid placement, and outside the firmly
// pressed centre an extra pull and twist of the skin that fades in with distance.
struct Placement
{
    double c, s, mcx, mcy;          // rigid part
    double px, py, r0, fade;        // contact centre in the picture, firm radius, fade length
    double dc, ds, tx, ty;          // skin drag: small rotation and shift
    double sh1 = 0, sh2 = 0;        // and shear

    // The skin's own displacement at a picture point, before the rigid placement.
    void pull(double x, double y, double& dx, double& dy) const
    {
        const double du = x - px, dv = y - py, r = std::hypot(du, dv);
        double k = r > r0 ? 1 - std::exp(-((r - r0) / fade) * ((r - r0) / fade)) : 0;
        dx = k * (dc * du - ds * dv - du + tx + (sh1 * du + sh2 * dv));
        dy = k * (ds * du + dc * dv - dv + ty + (sh2 * du - sh1 * dv));
    }
    void toFinger(double x, double y, double& mx, double& my) const
    {
        double dx, dy;
        pull(x, y, dx, dy);
        const double x2 = x + dx, y2 = y + dy;
        const double u = x2 - W / 2.0, v = y2 - H / 2.0;
        mx = c * u - s * v + mcx;
        my = s * u + c * v + mcy;
    }
};

// The largest distance between pulled points of the contact area and the best rigid motion of
// the same points unpulled (least squares over a grid).
double residualAfterRigidFit(const Placement& pl, const std::vector<std::pair<double, double>>& area)
{
    const std::size_t n = area.size();
    if (n < 3)
        return 0;
    std::vector<double> qx(n), qy(n);
    double mpx = 0, mpy = 0, mqx = 0, mqy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double dx, dy;
        pl.pull(area[i].first, area[i].second, dx, dy);
        qx[i] = area[i].first + dx;
        qy[i] = area[i].second + dy;
        mpx += area[i].first; mpy += area[i].second; mqx += qx[i]; mqy += qy[i];
    }
    mpx /= double(n); mpy /= double(n); mqx /= double(n); mqy /= double(n);
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double ax = area[i].first - mpx, ay = area[i].second - mpy, bx = qx[i] - mqx, by = qy[i] - mqy;
        sxx += ax * bx + ay * by;
        sxy += ax * by - ay * bx;
    }
    const double t = std::atan2(sxy, sxx), c = std::cos(t), s = std::sin(t);
    double worst = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double ax = area[i].first - mpx, ay = area[i].second - mpy;
        worst = std::max(worst, std::hypot(mqx + c * ax - s * ay - qx[i], mqy + s * ax + c * ay - qy[i]));
    }
    return worst;
}

} // namespace

PhasePress PhasePress::generate(const PhaseFinger& f, std::uint64_t seed, const PressOptions& o)
{
    PhaseRandom rnd(PhaseRandom::hash(f.seed * 31 + 11) ^ PhaseRandom::hash(seed + 0x51ED27ull));
    PhasePress press;
    const double pick = rnd.uniform();
    press.skin = pick < o.dryChance ? Skin::Dry : pick < o.dryChance + o.wetChance ? Skin::Wet : Skin::Normal;
    press.partial = rnd.uniform() < o.partialChance;

    Placement pl{};
    const double angle = rnd.uniform(-1, 1) * o.maxRotationDegrees * M_PI / 180;
    pl.c = std::cos(angle);
    pl.s = std::sin(angle);
    pl.mcx = PhaseFinger::kWidth / 2.0 + rnd.uniform(-o.maxShift, o.maxShift);
    pl.mcy = PhaseFinger::kHeight / 2.0 + rnd.uniform(-o.maxShift, o.maxShift);

    // The contact ellipse with a ragged rim; a partial press touches off-centre and smaller.
    double ex = W / 2.0 + rnd.uniform(-12, 12), ey = H / 2.0 + rnd.uniform(-12, 12);
    double rx = rnd.uniform(85, 118), ry = rnd.uniform(110, 145);
    const double tiltEllipse = rnd.uniform(-0.3, 0.3);
    if (press.partial) {
        const double dir = rnd.uniform(0, 2 * M_PI);
        ex += std::cos(dir) * rnd.uniform(40, 75);
        ey += std::sin(dir) * rnd.uniform(45, 85);
        rx *= rnd.uniform(0.75, 0.9);
        ry *= rnd.uniform(0.75, 0.9);
    }
    double rim[3], rimPhase[3];
    for (int i = 0; i < 3; ++i) {
        rim[i] = rnd.uniform(0, 0.05);
        rimPhase[i] = rnd.uniform(0, 2 * M_PI);
    }
    pl.px = ex + rnd.uniform(-15, 15);
    pl.py = ey + rnd.uniform(-15, 15);
    pl.r0 = rnd.uniform(25, 50);
    pl.fade = rnd.uniform(60, 110);
    const double twist = rnd.uniform(-1, 1) * o.maxDrag * (2.0 / 3.0) * M_PI / 180; // 4 degrees at 6 px
    pl.dc = std::cos(twist);
    pl.ds = std::sin(twist);
    const double drag = rnd.uniform(0.2, 1.0) * o.maxDrag, dragDir = rnd.uniform(0, 2 * M_PI);
    pl.tx = drag * std::cos(dragDir);
    pl.ty = drag * std::sin(dragDir);

    std::vector<std::pair<double, double>> area; // a grid over the contact ellipse
    {
        const double ce = std::cos(tiltEllipse), se = std::sin(tiltEllipse);
        for (int y = 0; y < H; y += 6)
            for (int x = 0; x < W; x += 6) {
                const double du = x - ex, dv = y - ey;
                const double eu = (ce * du + se * dv) / rx, ev = (-se * du + ce * dv) / ry;
                if (eu * eu + ev * ev < 1)
                    area.emplace_back(x, y);
            }
    }
    if (o.maxResidual > 0) {
        // A stream of its own, so that presses without it stay as they were.
        PhaseRandom er(PhaseRandom::hash(f.seed * 131 + 7) ^ PhaseRandom::hash(seed * 17 + 0xD15701ull));
        const double twistAngle = twist, dx = pl.tx, dy = pl.ty;
        const double sh1 = er.uniform(-0.06, 0.06), sh2 = er.uniform(-0.06, 0.06);
        const double wanted = o.maxResidual * er.uniform(0.25, 1.0);
        double scale = 1;
        for (int it = 0; it < 4; ++it) {
            pl.dc = std::cos(twistAngle * scale);
            pl.ds = std::sin(twistAngle * scale);
            pl.sh1 = sh1 * scale;
            pl.sh2 = sh2 * scale;
            pl.tx = dx * scale;
            pl.ty = dy * scale;
            const double got = residualAfterRigidFit(pl, area);
            if (got < 1e-6)
                break;
            scale *= wanted / got;
        }
    }
    press.residual = float(residualAfterRigidFit(pl, area));

    // Skin: the ridge level that touches the glass, softness, breaks (dry) or smears (wet).
    double level = rnd.uniform(-0.15, 0.15), softness = rnd.uniform(0.25, 0.45);
    if (press.skin == Skin::Dry)
        level = rnd.uniform(0.3, 0.55), softness = 0.2;
    else if (press.skin == Skin::Wet)
        level = rnd.uniform(-0.55, -0.3), softness = 0.5;
    const PatchNoise pressure(rnd, 40), pores(rnd, 3), patches(rnd, 14);
    const double white = rnd.uniform(215, 250), ink = rnd.uniform(120, 200);
    const double noise = rnd.uniform(0.3, 1.0) * o.noise;
    const double shadeX = rnd.uniform(-0.08, 0.08), shadeY = rnd.uniform(-0.08, 0.08);

    std::vector<float> dark(std::size_t(W) * H, 0.f);
    std::vector<std::uint8_t> touched(std::size_t(W) * H, 0);
    const double ce = std::cos(tiltEllipse), se = std::sin(tiltEllipse);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double du = x - ex, dv = y - ey;
            const double a = std::atan2(dv, du);
            const double eu = (ce * du + se * dv) / rx, ev = (-se * du + ce * dv) / ry;
            double border = 1;
            for (int i = 0; i < 3; ++i)
                border += rim[i] * std::sin((i + 2) * a + rimPhase[i]);
            const double edge = border - std::sqrt(eu * eu + ev * ev);
            if (edge <= 0)
                continue;
            double mx, my;
            pl.toFinger(x, y, mx, my);
            if (!f.inside(float(mx), float(my)))
                continue;
            touched[std::size_t(y) * W + x] = edge > 0.04;
            // Less pressure towards the rim lifts the ridge level: the edge of the print fades.
            const double lift = (1 - std::min(1.0, edge * 6)) * 0.5 + (pressure.at(x, y) - 0.5) * 0.3;
            double k = (f.ridgeAt(float(mx), float(my)) - level - lift) / softness + 0.5;
            k = std::clamp(k, 0.0, 1.0);
            k = k * k * (3 - 2 * k);
            if (press.skin == Skin::Dry) {
                if (pores.at(x, y) < 0.28)
                    k *= 0.15;
                if (patches.at(x, y) < 0.22)
                    k *= 0.3;
            } else if (press.skin == Skin::Normal && pores.at(x, y) < 0.1) {
                k *= 0.6; // sweat pores
            }
            dark[std::size_t(y) * W + x] = float(k);
        }

    // Optics: every scanner blurs a little, wet skin much more.
    const int radius = press.skin == Skin::Wet ? 2 : 1;
    std::vector<float> blurred(dark.size(), 0.f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float sum = 0;
            int n = 0;
            for (int v = std::max(0, y - radius); v <= std::min(H - 1, y + radius); ++v)
                for (int u = std::max(0, x - radius); u <= std::min(W - 1, x + radius); ++u) {
                    sum += dark[std::size_t(v) * W + u];
                    ++n;
                }
            const float m = sum / n;
            blurred[std::size_t(y) * W + x] = press.skin == Skin::Wet ? std::min(1.f, m * 1.3f) : 0.5f * (m + dark[std::size_t(y) * W + x]);
        }

    press.pixels.resize(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double back = white * (1 + shadeX * (x - W / 2.0) / W + shadeY * (y - H / 2.0) / H);
            double g = back - ink * (0.75 + 0.25 * pressure.at(x, y)) * blurred[std::size_t(y) * W + x] + noise * rnd.bell();
            if (rnd.uniform() < 0.002)
                g -= rnd.uniform(40, 120); // dust
            press.pixels[std::size_t(y) * W + x] = std::uint8_t(std::clamp(int(std::lround(g)), 0, 255));
        }

    // The master's minutiae in picture coordinates: invert the placement by fixed-point steps.
    for (const PhaseMinutia& m : f.minutiae) {
        const double u = m.x - pl.mcx, v = m.y - pl.mcy;
        double x = pl.c * u + pl.s * v + W / 2.0, y = -pl.s * u + pl.c * v + H / 2.0;
        for (int it = 0; it < 8; ++it) {
            double mx, my;
            pl.toFinger(x, y, mx, my);
            const double eu = mx - m.x, ev = my - m.y;
            x -= pl.c * eu + pl.s * ev;
            y -= -pl.s * eu + pl.c * ev;
        }
        const int xi = int(std::lround(x)), yi = int(std::lround(y));
        if (xi < 0 || yi < 0 || xi >= W || yi >= H || !touched[std::size_t(yi) * W + xi])
            continue;
        press.minutiae.push_back({float(x), float(y), float(std::fmod(m.angle - angle + 4 * M_PI, 2 * M_PI)), m.type, m.id});
    }
    return press;
}

} // namespace fpsynth2
