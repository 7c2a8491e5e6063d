/*
 * Grows a synthetic fingerprint from a seed and reads its true minutiae back from the finished
 * ridges. The generator draws a class and a ridge period, lays out an orientation field, filters
 * noise along it, and marks the oval the fingertip can touch. Minutiae come last because that step
 * reads the ridges, the field, the area and the period together. One random stream runs through
 * these steps, so adding, removing or moving a draw changes whatever is drawn after it.
 */
#include "MasterFinger.h"

#include "SynthRandom.h"

#include <algorithm>
#include <cmath>

namespace fpsynth {

namespace {

constexpr int W = MasterFinger::kWidth;
constexpr int H = MasterFinger::kHeight;
constexpr int kOrientations = 36;
constexpr int kGrowthPasses = 12;

// Brings an angle into (-pi, pi]; exactly -pi comes out as pi. It steps by whole turns, which
// suits differences of angles that are at most a turn or so out.
double wrapPi(double a)
{
    while (a > M_PI) a -= 2 * M_PI;
    while (a <= -M_PI) a += 2 * M_PI;
    return a;
}

// Orientation from the cores and deltas (the zero-pole model), plus a gentle random bend.
void buildOrientation(MasterFinger& f, SynthRandom& rnd)
{
    // Rows grow downwards, so a negative offset in y moves the pattern centre up.
    const double cx = W / 2.0 + rnd.uniform(-15, 15), cy = H / 2.0 + rnd.uniform(-25, 5);
    auto& sp = f.singularPoints;
    switch (f.pattern) {
    case PatternClass::LeftLoop:
    case PatternClass::RightLoop: {
        // The delta lies on the +x side for LeftLoop and on the other side for RightLoop. With the
        // core 10 pixels above cy, it ends up 90 to 120 rows below the core.
        const double side = f.pattern == PatternClass::LeftLoop ? 1 : -1;
        sp.push_back({float(cx), float(cy - 10), true});
        sp.push_back({float(cx + side * rnd.uniform(50, 80)), float(cy + rnd.uniform(80, 110)), false});
        break;
    }
    case PatternClass::Whorl: {
        // The two cores sit d to either side of the centre, 16 to 44 pixels apart, on a line at
        // most 0.5 rad off the vertical.
        const double d = rnd.uniform(8, 22), tilt = rnd.uniform(-0.5, 0.5);
        sp.push_back({float(cx - d * std::sin(tilt)), float(cy - d * std::cos(tilt)), true});
        sp.push_back({float(cx + d * std::sin(tilt)), float(cy + d * std::cos(tilt)), true});
        sp.push_back({float(cx - rnd.uniform(70, 95)), float(cy + rnd.uniform(80, 110)), false});
        sp.push_back({float(cx + rnd.uniform(70, 95)), float(cy + rnd.uniform(80, 110)), false});
        break;
    }
    case PatternClass::TentedArch:
        sp.push_back({float(cx), float(cy), true});
        sp.push_back({float(cx + rnd.uniform(-6, 6)), float(cy + rnd.uniform(35, 50)), false});
        break;
    // An arch adds no singular points; its field comes from a formula further down.
    case PatternClass::Arch:
        break;
    }
    const double bendA = rnd.uniform(0.05, 0.16), bendB = rnd.uniform(0.03, 0.1);
    const double fx1 = rnd.uniform(30, 60), fy1 = rnd.uniform(40, 80), ph1 = rnd.uniform(0, 6.28);
    const double fx2 = rnd.uniform(20, 40), fy2 = rnd.uniform(25, 50), ph2 = rnd.uniform(0, 6.28);
    // Drawn for the other classes too, though just the arch uses it. Moving it into the arch
    // branch would shift their later draws.
    const double archHeight = rnd.uniform(0.5, 1.1);
    f.orientation.assign(std::size_t(W) * H, 0.f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double theta;
            if (f.pattern == PatternClass::Arch) {
                const double u = (x - cx) / 90.0, v = (y - cy - 20) / 100.0;
                theta = std::atan(-archHeight * u * std::exp(-v * v) * 1.6);
            } else {
                double s = 0;
                for (const SingularPoint& p : sp) {
                    const double a = std::atan2(y - p.y, x - p.x);
                    s += p.core ? -a : a;
                }
                // Halving makes the 2 pi jump of atan2 a jump of pi, which means nothing for a
                // ridge direction, so no seam shows in the field.
                theta = 0.5 * s;
            }
            // The bend stays below 0.16 + 0.1 = 0.26 rad, about 15 degrees.
            theta += bendA * std::sin(x / fx1 + ph1) * std::cos(y / fy1) + bendB * std::sin(y / fy2 + ph2 + x / fx2);
            // fmod keeps the sign, so negative results need another pi: -0.3 becomes about 2.84.
            theta = std::fmod(theta, M_PI);
            if (theta < 0)
                theta += M_PI;
            f.orientation[std::size_t(y) * W + x] = float(theta);
        }
}

// Grows ridges: noise filtered again and again with Gabor kernels that follow the field. The
// longer the kernels reach along the ridges, the fewer breaks and forks survive.
void growRidges(MasterFinger& f, SynthRandom& rnd, const std::vector<float>& periodMap, double ridgeLength)
{
    // A ridgeLength of 1 gives a sigma of 3 and a 13 x 13 kernel; 2 gives 6 and 25 x 25, nearly
    // four times the work per pixel.
    const double sigmaAlong = 3.0 * ridgeLength;
    const int radius = std::max(6, int(std::ceil(2 * sigmaAlong)));
    const int side = 2 * radius + 1;
    constexpr double kMinP = 5.0, kStepP = 0.5;
    constexpr int kPeriods = 19; // 5 .. 14 px
    // Kernels lie one after another, by orientation first and then by period; kernelIndex below
    // must use the same order.
    std::vector<float> bank(std::size_t(kOrientations) * kPeriods * side * side);
    for (int o = 0; o < kOrientations; ++o)
        for (int p = 0; p < kPeriods; ++p) {
            const double theta = o * M_PI / kOrientations, period = kMinP + p * kStepP;
            const double c = std::cos(theta), s = std::sin(theta);
            float* k = &bank[(std::size_t(o) * kPeriods + p) * side * side];
            double sum = 0, env = 0;
            std::vector<double> e(side * side);
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const double along = dx * c + dy * s, across = -dx * s + dy * c;
                    const int i = (dy + radius) * side + dx + radius;
                    // The envelope is long along the ridge and narrow across it: the sigma across
                    // is about 0.42 of the period, or 3.8 pixels for a period of 9.
                    e[i] = std::exp(-(along * along) / (2 * sigmaAlong * sigmaAlong) - (across * across) / (2 * 0.18 * period * period));
                    k[i] = float(e[i] * std::cos(2 * M_PI * across / period));
                    sum += k[i];
                    env += e[i];
                }
            // Takes out the kernel's mean, weighted by the envelope, so its sum is zero. Otherwise
            // a flat patch would give a response, and repeated passes could drift towards solid
            // ridge or solid valley.
            for (int i = 0; i < side * side; ++i)
                k[i] = float(k[i] - e[i] * sum / env);
        }
    std::vector<int> kernelIndex(std::size_t(W) * H);
    for (std::size_t i = 0; i < kernelIndex.size(); ++i) {
        // Directions just below pi round up to 36 and wrap to 0, the same direction: 3.12 gives
        // 35.75, then 36, then 0.
        const int o = int(std::lround(f.orientation[i] / M_PI * kOrientations)) % kOrientations;
        // A period of 9 picks entry 8; values outside the bank take its nearest end.
        const int p = std::clamp(int(std::lround((periodMap[i] - kMinP) / kStepP)), 0, kPeriods - 1);
        kernelIndex[i] = o * kPeriods + p;
    }
    // The working picture has a zero border one radius wide, so the filter needs no bounds checks.
    // The passes write just the inner part, and the border stays zero.
    const int pw = W + 2 * radius;
    std::vector<float> cur(std::size_t(pw) * (H + 2 * radius), 0.f), next(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            cur[std::size_t(y + radius) * pw + x + radius] = float(rnd.uniform(-1, 1));
    for (int pass = 0; pass < kGrowthPasses; ++pass) {
        double sq = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float* k = &bank[std::size_t(kernelIndex[std::size_t(y) * W + x]) * side * side];
                // In padded coordinates (x, y) is already the top left corner of the window
                // centred on image pixel (x, y).
                const float* src = &cur[std::size_t(y) * pw + x];
                float acc = 0;
                for (int dy = 0; dy < side; ++dy)
                    for (int dx = 0; dx < side; ++dx)
                        acc += k[dy * side + dx] * src[std::size_t(dy) * pw + dx];
                next[std::size_t(y) * W + x] = acc;
                sq += double(acc) * acc;
            }
        // Brings the RMS to 2 before clipping at 1, so anything above half the RMS saturates and
        // contrast sharpens with each pass. With an RMS of 0.5 the gain is 4, and a response of
        // 0.25 reaches full ridge. The small term avoids dividing by zero on an empty picture.
        const double gain = 2.0 / std::sqrt(sq / (double(W) * H) + 1e-12);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                cur[std::size_t(y + radius) * pw + x + radius]
                    = float(std::clamp(next[std::size_t(y) * W + x] * gain, -1.0, 1.0));
    }
    f.ridges.assign(std::size_t(W) * H, 0.f);
    for (int y = 0; y < H; ++y)
        std::copy_n(&cur[std::size_t(y + radius) * pw + radius], W, &f.ridges[std::size_t(y) * W]);
}

// Zhang-Suen thinning, kept here so the ground truth does not lean on the engine under test.
void thin(std::vector<std::uint8_t>& img)
{
    bool changed = true;
    std::vector<std::size_t> del;
    while (changed) {
        changed = false;
        for (int step = 0; step < 2; ++step) {
            // Deletions wait until the scan ends, so each decision in a step sees the same
            // picture. Clearing at once would let the scan eat through a ridge from one side.
            del.clear();
            for (int y = 1; y < H - 1; ++y)
                for (int x = 1; x < W - 1; ++x) {
                    const std::size_t i = std::size_t(y) * W + x;
                    if (!img[i])
                        continue;
                    // Clockwise from north, so p[0], p[2], p[4] and p[6] are north, east, south
                    // and west.
                    const int p[8] = {img[i - W], img[i - W + 1], img[i + 1], img[i + W + 1],
                                      img[i + W], img[i + W - 1], img[i - 1], img[i - W - 1]};
                    int b = 0, a = 0;
                    for (int k = 0; k < 8; ++k) {
                        b += p[k];
                        a += !p[k] && p[(k + 1) % 8];
                    }
                    // Fewer than two neighbours marks a line end, more than six an inner pixel.
                    // More than one change from clear to set means that removal could split a
                    // line.
                    if (b < 2 || b > 6 || a != 1)
                        continue;
                    // Step 0 peels pixels with a clear east or south side, step 1 those with a
                    // clear north or west side, so the line stays near the middle of the ridge.
                    const bool ok = step == 0 ? (!(p[0] && p[2] && p[4]) && !(p[2] && p[4] && p[6]))
                                              : (!(p[0] && p[2] && p[6]) && !(p[0] && p[4] && p[6]));
                    if (ok)
                        del.push_back(i);
                }
            for (std::size_t i : del)
                img[i] = 0;
            changed = changed || !del.empty();
        }
    }
}

void findMinutiae(MasterFinger& f)
{
    // Both pictures are needed: the skeleton shows where lines end or fork, the full-width ridges
    // show on which side the ridge lies.
    std::vector<std::uint8_t> bin(std::size_t(W) * H, 0);
    for (std::size_t i = 0; i < bin.size(); ++i)
        bin[i] = f.ridges[i] > 0;
    std::vector<std::uint8_t> skel = bin;
    thin(skel);
    static constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    const float margin = 12;
    for (int y = 2; y < H - 2; ++y)
        for (int x = 2; x < W - 2; ++x) {
            if (!skel[std::size_t(y) * W + x])
                continue;
            int t = 0;
            // Walking once round the ring, each separate branch causes two changes. One branch is
            // an ending, three are a fork, and two are a line passing through.
            for (int k = 0; k < 8; ++k)
                t += skel[std::size_t(y + dy[k]) * W + x + dx[k]] != skel[std::size_t(y + dy[(k + 1) % 8]) * W + x + dx[(k + 1) % 8]];
            const int cn = t / 2;
            if (cn != 1 && cn != 3)
                continue;
            // Probing 12 pixels each way drops the false endings where ridges are cut by the rim
            // of the area or the picture.
            if (!f.inArea(x - margin, y) || !f.inArea(x + margin, y) || !f.inArea(x, y - margin) || !f.inArea(x, y + margin))
                continue;
            // Direction: along the field, pointing away from the ridge mass around the point.
            double mx = 0, my = 0;
            for (int v = -5; v <= 5; ++v)
                for (int u = -5; u <= 5; ++u)
                    if (u * u + v * v <= 25 && bin[std::size_t(y + std::clamp(v, -y, H - 1 - y)) * W + x + std::clamp(u, -x, W - 1 - x)]) {
                        mx += u;
                        my += v;
                    }
            const double field = f.orientation[std::size_t(y) * W + x];
            const double away = std::atan2(-my, -mx);
            // The field gives a line without a heading; of its two headings the one within a
            // quarter turn of away is taken. For a field of 3.0 and away of -3.0 the difference of
            // -6.0 wraps to 0.28, so 3.0 stays.
            double angle = std::fabs(wrapPi(away - field)) <= M_PI / 2 ? field : field + M_PI;
            f.minutiae.push_back({float(x), float(y), float(angle), cn == 1 ? 0 : 1});
        }
    // Skeleton noise gives pairs of points a few pixels apart: keep neither.
    std::vector<bool> drop(f.minutiae.size(), false);
    // Closer than 0.6 of the period counts as a pair, 5.4 pixels for a period of 9. Points already
    // dropped are still compared, so a chain of close neighbours goes as a whole.
    for (std::size_t i = 0; i < f.minutiae.size(); ++i)
        for (std::size_t j = i + 1; j < f.minutiae.size(); ++j) {
            const float ddx = f.minutiae[i].x - f.minutiae[j].x, ddy = f.minutiae[i].y - f.minutiae[j].y;
            if (ddx * ddx + ddy * ddy < 0.36f * f.period * f.period)
                drop[i] = drop[j] = true;
        }
    std::vector<TrueMinutia> kept;
    for (std::size_t i = 0; i < f.minutiae.size(); ++i)
        if (!drop[i]) {
            kept.push_back(f.minutiae[i]);
            // Ids are given after the filtering, so they run from 0 without gaps and match the
            // index in the list.
            kept.back().id = int(kept.size()) - 1;
        }
    f.minutiae.swap(kept);
}

} // namespace

float MasterFinger::ridgeAt(float x, float y) const
{
    // The last row and column are left out because the blend reads one pixel further right and
    // down. Outside reads as full valley.
    if (x < 0 || y < 0 || x >= W - 1 || y >= H - 1)
        return -1.f;
    const int x0 = int(x), y0 = int(y);
    const float tx = x - x0, ty = y - y0;
    const float* r = &ridges[std::size_t(y0) * W + x0];
    return (r[0] * (1 - tx) + r[1] * tx) * (1 - ty) + (r[W] * (1 - tx) + r[W + 1] * tx) * ty;
}

bool MasterFinger::inArea(float x, float y) const
{
    // Rounds to the nearest pixel, so -0.4 still belongs to column 0.
    const int xi = int(std::lround(x)), yi = int(std::lround(y));
    return xi >= 0 && yi >= 0 && xi < W && yi < H && area[std::size_t(yi) * W + xi];
}

MasterFinger MasterFinger::generate(std::uint64_t seed, const MasterOptions& options)
{
    MasterFinger f;
    f.seed = seed;
    SynthRandom rnd(seed);
    // Stopping at 0.99 keeps the division by 1 - share away from zero.
    const double share = std::clamp(double(options.archShare), 0.0, 0.99);
    const double draw = rnd.uniform();
    // The other classes keep their shares among themselves.
    const double pick = draw < share ? 0.0 : 0.1 + 0.9 * (draw - share) / (1 - share);
    f.pattern = draw < share ? PatternClass::Arch
              : pick < 0.4 ? PatternClass::LeftLoop
              : pick < 0.7 ? PatternClass::RightLoop
              : pick < 0.95 ? PatternClass::Whorl
                            : PatternClass::TentedArch;
    // A maximum below the minimum is treated as equal to it.
    f.period = float(rnd.uniform(options.minPeriod, std::max(options.minPeriod, options.maxPeriod)));
    buildOrientation(f, rnd);

    std::vector<float> periodMap(std::size_t(W) * H);
    const double pa = rnd.uniform(0.03, 0.08), pf = rnd.uniform(60, 120), pp = rnd.uniform(0, 6.28);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            periodMap[std::size_t(y) * W + x] = float(f.period * (1 + pa * std::sin(y / pf + pp) * std::cos(x / (pf * 1.3))));
    growRidges(f, rnd, periodMap, f.pattern == PatternClass::Arch ? std::max(1.f, options.archRidgeLength) : 1.0);

    // The fingertip: a rounded area a little larger than the scanner window.
    const double ax = rnd.uniform(118, 140), ay = rnd.uniform(150, 175);
    // Sideways the oval fits, reaching column 156 + 140 = 296 at most; downwards it can reach 190
    // + 175 = 365 and be cut by the last row.
    const double ex = W / 2.0 + rnd.uniform(-6, 6), ey = H / 2.0 + rnd.uniform(-6, 10);
    f.area.assign(std::size_t(W) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double u = (x - ex) / ax, v = (y - ey) / ay;
            f.area[std::size_t(y) * W + x] = u * u + v * v <= 1.0;
        }
    findMinutiae(f);
    return f;
}

} // namespace fpsynth
