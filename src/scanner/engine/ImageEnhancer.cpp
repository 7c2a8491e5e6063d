/*
 * Turns a grey picture with dark ridges into a binary ridge map, together with the block fields
 * and edge distances that describe the finger area. The work is one chain in which each step reads
 * what earlier ones left in the shared EnhancedImage: gradients of the normalised picture give
 * orientation and coherence, contrast and coherence give the block mask, the mask picks the blocks
 * whose ridge period is measured, and these together steer the filter whose sign makes the ridges.
 * The order of the calls therefore matters. The filter kernels alone outlive a call; they are
 * built on first use and read-only afterwards.
 */
#include "ImageEnhancer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fpengine {

namespace {

constexpr int B = EnhancedImage::kBlock;
constexpr int kGaborRadius = 6;
constexpr int kGaborSide = 2 * kGaborRadius + 1;
constexpr int kOrientations = 32;
constexpr int kMinPeriod = 4;
constexpr int kMaxPeriod = 16;
// Both ends count, so this is 13 periods, and index p stands for period kMinPeriod + p. Whoever
// picks a kernel must subtract kMinPeriod first.
constexpr int kPeriods = kMaxPeriod - kMinPeriod + 1;

// Even-symmetric Gabor kernels for every quantised orientation and ridge period, made once.
struct GaborBank
{
    std::vector<float> kernels; // [orientation][period][side*side]

    GaborBank() : kernels(std::size_t(kOrientations) * kPeriods * kGaborSide * kGaborSide)
    {
        for (int o = 0; o < kOrientations; ++o) {
            // The steps cover half a turn, 5.625 degrees each, because a ridge direction and its
            // opposite are the same and the kernels are even.
            const double theta = o * M_PI / kOrientations;
            const double c = std::cos(theta), s = std::sin(theta);
            for (int p = 0; p < kPeriods; ++p) {
                const double period = kMinPeriod + p;
                const double sigmaAlong = 4.0;
                // The envelope widens with the period so that a kernel sees neighbouring ridges
                // too: 3.78 pixels for period 9, 6.72 for period 16. The floor of 2 takes effect
                // for period 4 alone, where 0.42 * 4 would give 1.68.
                const double sigmaAcross = std::max(2.0, 0.42 * period);
                float* k = kernel(o, p);
                double sum = 0, envSum = 0;
                std::array<double, kGaborSide * kGaborSide> env{};
                for (int dy = -kGaborRadius; dy <= kGaborRadius; ++dy)
                    for (int dx = -kGaborRadius; dx <= kGaborRadius; ++dx) {
                        const double along = dx * c + dy * s;
                        // The wave runs along this axis, at right angles to theta, so theta is the
                        // direction of the ridges themselves, as in the orientation field.
                        const double across = -dx * s + dy * c;
                        const double e = std::exp(-0.5 * (along * along / (sigmaAlong * sigmaAlong)
                                                          + across * across / (sigmaAcross * sigmaAcross)));
                        const int i = (dy + kGaborRadius) * kGaborSide + dx + kGaborRadius;
                        env[i] = e;
                        k[i] = float(e * std::cos(2 * M_PI * across / period));
                        sum += k[i];
                        envSum += e;
                    }
                // No response to flat grey: remove the DC part along the envelope.
                for (int i = 0; i < kGaborSide * kGaborSide; ++i)
                    k[i] = float(k[i] - env[i] * sum / envSum);
            }
        }
    }
    // Kernels lie one after another, periods within an orientation: o = 1, p = 2 starts at float
    // (13 + 2) * 169 = 2535. The indices are not checked.
    float* kernel(int o, int p) { return kernels.data() + (std::size_t(o) * kPeriods + p) * kGaborSide * kGaborSide; }
    const float* kernel(int o, int p) const
    {
        return kernels.data() + (std::size_t(o) * kPeriods + p) * kGaborSide * kGaborSide;
    }
};

const GaborBank& gaborBank()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // as it is const they can share it without a lock.
    static const GaborBank bank;
    return bank;
}

// Box sums through an integral image.
struct Integral
{
    int w, h;
    // One row and one column larger than the picture, with zeros at the top and left, so that box
    // needs no special case at the border. Doubles are needed because squares of grey values over
    // 200 x 260 pixels can add up to 3.4e9, far past where a float still holds every integer.
    std::vector<double> s;
    Integral(const std::vector<float>& v, int w_, int h_, bool squared) : w(w_), h(h_), s(std::size_t(w_ + 1) * (h_ + 1), 0)
    {
        for (int y = 0; y < h; ++y) {
            double row = 0;
            for (int x = 0; x < w; ++x) {
                const double a = v[std::size_t(y) * w + x];
                row += squared ? a * a : a;
                s[std::size_t(y + 1) * (w + 1) + x + 1] = s[std::size_t(y) * (w + 1) + x + 1] + row;
            }
        }
    }
    // Clipping means a window over the border sums fewer pixels, so a caller that wants a mean
    // must divide by the clipped area and not by the nominal one.
    double box(int x0, int y0, int x1, int y1) const // inclusive-exclusive, clipped
    {
        x0 = std::clamp(x0, 0, w); x1 = std::clamp(x1, 0, w);
        y0 = std::clamp(y0, 0, h); y1 = std::clamp(y1, 0, h);
        return s[std::size_t(y1) * (w + 1) + x1] - s[std::size_t(y0) * (w + 1) + x1]
               - s[std::size_t(y1) * (w + 1) + x0] + s[std::size_t(y0) * (w + 1) + x0];
    }
};

// Rounds half up; the library call is far slower in the inner loops and the tie rule is moot here.
inline int roundToInt(double v)
{
    // Floor also rounds negative values properly: -0.7 gives -1, where a plain cast after adding
    // 0.5 would give 0 and pull a point outside the picture onto its first column.
    return int(std::floor(v + 0.5));
}

// Takes a copy because nth_element reorders it. With an even count it returns the upper of the two
// middle values: 8, 9, 10, 11 gives 10.
float median(std::vector<float> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

} // namespace

float EnhancedImage::orientationAt(int x, int y) const
{
    // The value of the block that holds the pixel, without interpolation. Coordinates past the
    // border take the nearest block.
    const int bx = std::clamp(x / B, 0, blocksX - 1), by = std::clamp(y / B, 0, blocksY - 1);
    return orientation[std::size_t(by) * blocksX + bx];
}

float EnhancedImage::coherenceAt(int x, int y) const
{
    const int bx = std::clamp(x / B, 0, blocksX - 1), by = std::clamp(y / B, 0, blocksY - 1);
    return coherence[std::size_t(by) * blocksX + bx];
}

int EnhancedImage::foregroundBlocks() const
{
    return int(std::count(blockMask.begin(), blockMask.end(), 1));
}

namespace {

// The normalised image: ridges positive, unit contrast over a 17 x 17 window, and each
// pixel's local standard deviation of grey.
struct Normalised
{
    std::vector<float> norm;
    std::vector<float> localStd;
};

Normalised normalise(const std::vector<float>& grey, int w, int h)
{
    const std::size_t n = std::size_t(w) * h;
    const Integral sum(grey, w, h, false), sum2(grey, w, h, true);
    Normalised out{std::vector<float>(n), std::vector<float>(n)};
    constexpr int r = 8;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The part of the window inside the picture: 289 pixels in the middle, 9 x 9 = 81 in a
            // corner.
            const double cnt = double((std::min(x + r + 1, w) - std::max(x - r, 0)) * (std::min(y + r + 1, h) - std::max(y - r, 0)));
            const double m = sum.box(x - r, y - r, x + r + 1, y + r + 1) / cnt;
            // Mean of squares minus square of the mean. Rounding can push it slightly below zero
            // on flat areas, and the square root would then give NaN.
            const double v = std::max(0.0, sum2.box(x - r, y - r, x + r + 1, y + r + 1) / cnt - m * m);
            const double sd = std::sqrt(v);
            out.localStd[std::size_t(y) * w + x] = float(sd);
            // Mean minus grey, so a dark ridge comes out positive. The added 8 keeps faint noise
            // on flat background from being blown up to full contrast: 60 below the mean at
            // deviation 40 gives 60 / 48 = 1.25, but 1 below at deviation 1 gives just 0.11.
            out.norm[std::size_t(y) * w + x] = float(std::clamp((m - grey[std::size_t(y) * w + x]) / (sd + 8.0), -2.5, 2.5));
        }
    return out;
}

// The block orientation field from the gradients (doubled angles, smoothed over blocks), and
// each block's flow coherence.
void orientationField(const std::vector<float>& norm, EnhancedImage& out)
{
    const int w = out.width, h = out.height, bw = out.blocksX, bh = out.blocksY, nb = bw * bh;
    std::vector<double> gxx(nb, 0), gxy(nb, 0), gmag(nb, 0);
    // The outermost pixels are left out because the 3 x 3 gradient reads one pixel to each side.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const float* p = &norm[std::size_t(y) * w + x];
            const double gx = (p[-w + 1] + 2 * p[1] + p[w + 1]) - (p[-w - 1] + 2 * p[-1] + p[w - 1]);
            const double gy = (p[w - 1] + 2 * p[w] + p[w + 1]) - (p[-w - 1] + 2 * p[-w] + p[-w + 1]);
            const int b = (y / B) * bw + x / B;
            // Squaring the gradient as a complex number doubles its angle, so the two flanks of a
            // ridge, whose gradients point opposite ways, add up instead of cancelling: (3, 0) and
            // (-3, 0) both give (9, 0).
            gxx[b] += gx * gx - gy * gy;
            gxy[b] += 2 * gx * gy;
            gmag[b] += gx * gx + gy * gy;
        }
    out.orientation.assign(nb, 0);
    out.coherence.assign(nb, 0);
    static constexpr double kSmooth[3] = {1, 2, 1};
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            double sx = 0, sy = 0, sm = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int xx = bx + dx, yy = by + dy;
                    if (xx < 0 || yy < 0 || xx >= bw || yy >= bh)
                        continue;
                    // Weights are 4 in the centre, 2 beside it, 1 at the corners and 0.5 on the
                    // outer ring. The test also keeps the kSmooth indices within 0..2.
                    const double wgt = (std::abs(dx) <= 1 && std::abs(dy) <= 1) ? kSmooth[dx + 1] * kSmooth[dy + 1] : 0.5;
                    sx += wgt * gxx[yy * bw + xx];
                    sy += wgt * gxy[yy * bw + xx];
                    sm += wgt * gmag[yy * bw + xx];
                }
            // Halving undoes the doubled angle and gives the gradient's direction; the quarter
            // turn makes it the ridge's. Vertical ridges have sy = 0 and sx > 0, hence pi / 2. The
            // result lies in 0..pi, and pi itself is folded back to 0.
            double theta = 0.5 * std::atan2(sy, sx) + M_PI / 2;
            if (theta >= M_PI)
                theta -= M_PI;
            out.orientation[by * bw + bx] = float(theta);
            // Length of the summed vector over the sum of the lengths: 1 when all gradients share
            // one axis, near 0 when they point everywhere. A flat neighbourhood has no gradient
            // and gets 0 instead of a division by zero.
            out.coherence[by * bw + bx] = sm > 0 ? float(std::sqrt(sx * sx + sy * sy) / sm) : 0.f;
        }
}

// The mean local standard deviation of each block.
std::vector<double> blockContrast(const std::vector<float>& localStd, const EnhancedImage& out)
{
    const int w = out.width, h = out.height, bw = out.blocksX, bh = out.blocksY;
    std::vector<double> bstd(std::size_t(bw) * bh, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bstd[(y / B) * bw + x / B] += localStd[std::size_t(y) * w + x];
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            // Blocks at the right and bottom may be cut off: 260 rows make 33 block rows, the last
            // just 4 pixels high, so its blocks hold 32 pixels and not 64.
            const int cnt = (std::min((bx + 1) * B, w) - bx * B) * (std::min((by + 1) * B, h) - by * B);
            bstd[by * bw + bx] /= cnt;
        }
    return bstd;
}

// The finger area: blocks of enough contrast and a clear ridge flow; then holes filled and
// specks dropped.
void segment(const std::vector<double>& bstd, EnhancedImage& out)
{
    const int bw = out.blocksX, bh = out.blocksY, nb = bw * bh;
    std::vector<float> stds(bstd.begin(), bstd.end());
    std::sort(stds.begin(), stds.end());
    // The 90th percentile stands for good ridge contrast, so a few extreme blocks do not set the
    // scale. Reading it needs at least one block.
    const double strong = stds[std::size_t(stds.size() * 0.9)];
    // The limit follows the print but has a lower bound: strong = 50 gives 15, strong = 20 gives
    // 10 and not 6.
    const double stdFloor = std::max(10.0, 0.3 * strong);
    out.blockMask.assign(nb, 0);
    for (int b = 0; b < nb; ++b)
        out.blockMask[b] = (bstd[b] > stdFloor && out.coherence[b] > 0.2) ? 1 : 0;
    for (int pass = 0; pass < 2; ++pass) {
        // Votes are read from the old mask and written to a copy, so the outcome does not depend
        // on the scan order.
        std::vector<std::uint8_t> next = out.blockMask;
        for (int by = 0; by < bh; ++by)
            for (int bx = 0; bx < bw; ++bx) {
                int fg = 0, all = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = bx + dx, yy = by + dy;
                        if (xx < 0 || yy < 0 || xx >= bw || yy >= bh)
                            continue;
                        ++all;
                        fg += out.blockMask[yy * bw + xx];
                    }
                // The block itself is counted; with 4 or 5 it stays as it is. The counts are not
                // scaled at the border: a corner block sees 4 blocks, so it can't be filled and
                // survives only if all 4 are set.
                if (fg >= 6)
                    next[by * bw + bx] = 1;
                else if (fg <= 3)
                    next[by * bw + bx] = 0;
            }
        out.blockMask.swap(next);
    }
}

// The ridge period of one finger block from the grey profile across its ridges; 0 when the
// profile gives none in range.
float blockPeriod(const std::vector<float>& norm, const EnhancedImage& out, int bx, int by)
{
    const int w = out.width, h = out.height;
    const double theta = out.orientation[by * out.blocksX + bx];
    const double ux = std::cos(theta), uy = std::sin(theta);
    // The profile is sampled along this normal, one pixel per step from -16 to 15, and each sample
    // averages up to 13 pixels along the ridge to even out pores and noise.
    const double nx = -uy, ny = ux;
    const double cx = bx * B + B / 2.0, cy = by * B + B / 2.0;
    float sig[32];
    for (int k = 0; k < 32; ++k) {
        double acc = 0;
        int cnt = 0;
        for (int l = -6; l <= 6; ++l) {
            const int px = roundToInt(cx + (k - 16) * nx + l * ux);
            const int py = roundToInt(cy + (k - 16) * ny + l * uy);
            if (px < 0 || py < 0 || px >= w || py >= h)
                continue;
            acc += norm[std::size_t(py) * w + px];
            ++cnt;
        }
        sig[k] = cnt ? float(acc / cnt) : 0.f;
    }
    int first = -1, last = -1, peaks = 0;
    for (int k = 1; k < 31; ++k) {
        const float s = (sig[k - 1] + 2 * sig[k] + sig[k + 1]);
        // The ends have no outer neighbour to smooth with, so a very low value stands in and keeps
        // the reads inside sig.
        const float sl = k > 1 ? (sig[k - 2] + 2 * sig[k - 1] + sig[k]) : -1e9f;
        const float sr = k < 30 ? (sig[k] + 2 * sig[k + 1] + sig[k + 2]) : -1e9f;
        // Strict on the left and not on the right, so a flat top of equal values counts as one
        // peak. Peaks must also lie above the local mean, which is 0 here.
        if (s > sl && s >= sr && s > 0) {
            if (first < 0)
                first = k;
            last = k;
            ++peaks;
        }
    }
    if (peaks < 2)
        return 0;
    // Mean spacing between the outermost peaks: peaks at 3, 12, 21 and 30 give 27 / 3 = 9.
    const float p = float(last - first) / float(peaks - 1);
    return p >= kMinPeriod && p <= kMaxPeriod ? p : 0;
}

// The ridge period of every block, smoothed towards the finger's median (which goes to
// out.ridgePeriod).
std::vector<float> ridgePeriods(const std::vector<float>& norm, EnhancedImage& out)
{
    const int bw = out.blocksX, bh = out.blocksY, nb = bw * bh;
    std::vector<float> period(nb, 0);
    std::vector<float> valid;
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            const int b = by * bw + bx;
            // The period changes slowly: every other block in each direction is enough, the
            // smoothing below fills the rest.
            if (!out.blockMask[b] || (bx | by) & 1)
                continue;
            if (const float p = blockPeriod(norm, out, bx, by); p > 0) {
                period[b] = p;
                valid.push_back(p);
            }
        }
    out.ridgePeriod = valid.empty() ? 9.0f : median(valid);
    std::vector<float> smoothPeriod(nb, out.ridgePeriod);
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            // Blocks without an estimate hold 0 and are skipped. The median joins with the weight
            // of three estimates: three of 8 around a median of 10 give (24 + 30) / 6 = 9, and
            // with none at all the median remains.
            double acc = 0;
            int cnt = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int xx = bx + dx, yy = by + dy;
                    if (xx < 0 || yy < 0 || xx >= bw || yy >= bh || period[yy * bw + xx] <= 0)
                        continue;
                    acc += period[yy * bw + xx];
                    ++cnt;
                }
            // Few local estimates: lean on the finger's median.
            smoothPeriod[by * bw + bx] = float((acc + 3 * out.ridgePeriod) / (cnt + 3));
        }
    return smoothPeriod;
}

// Oriented filtering of the normalised image, per pixel with the interpolated field, then
// binarisation into out.ridges.
void filterRidges(const std::vector<float>& norm, const std::vector<float>& smoothPeriod, EnhancedImage& out)
{
    const int w = out.width, h = out.height, bw = out.blocksX, bh = out.blocksY, nb = bw * bh;
    const GaborBank& bank = gaborBank();
    // A border of zeros as wide as the kernel radius lets the inner loops run without bounds
    // tests; zero is the local mean of the normalised image.
    const int pw = w + 2 * kGaborRadius;
    std::vector<float> padded(std::size_t(pw) * (h + 2 * kGaborRadius), 0.f);
    for (int y = 0; y < h; ++y)
        std::copy_n(&norm[std::size_t(y) * w], w, &padded[std::size_t(y + kGaborRadius) * pw + kGaborRadius]);
    // Directions wrap at pi, so they are interpolated as vectors of the doubled angle: 2 and 178
    // degrees then meet at 0, not at 90.
    std::vector<float> c2(nb), s2(nb);
    for (int b = 0; b < nb; ++b) {
        c2[b] = std::cos(2 * out.orientation[b]);
        s2[b] = std::sin(2 * out.orientation[b]);
    }
    out.ridges.assign(std::size_t(w) * h, 0);
    out.response.assign(std::size_t(w) * h, 0.f);
    for (int y = 0; y < h; ++y) {
        // Field values belong to block centres: y = 4 is exactly on block row 0, y = 8 halfway to
        // row 1. The clamp holds the outer half blocks at the border value.
        const float fy = std::clamp((y - B / 2.0f) / B, 0.f, float(bh - 1));
        const int y0 = std::min(int(fy), bh - 1), y1 = std::min(y0 + 1, bh - 1);
        const float ty = fy - y0;
        for (int x = 0; x < w; ++x) {
            if (!out.blockMask[(y / B) * bw + x / B])
                continue;
            const float fx = std::clamp((x - B / 2.0f) / B, 0.f, float(bw - 1));
            const int x0 = std::min(int(fx), bw - 1), x1 = std::min(x0 + 1, bw - 1);
            const float tx = fx - x0;
            const auto lerp = [&](const std::vector<float>& v) {
                return (v[y0 * bw + x0] * (1 - tx) + v[y0 * bw + x1] * tx) * (1 - ty)
                       + (v[y1 * bw + x0] * (1 - tx) + v[y1 * bw + x1] * tx) * ty;
            };
            double theta = 0.5 * std::atan2(lerp(s2), lerp(c2));
            if (theta < 0)
                theta += M_PI;
            // An angle just below pi can round up to 32, which is the same direction as 0: 3.1
            // gives 31.58, then 32, then 0.
            const int o = roundToInt(theta / M_PI * kOrientations) % kOrientations;
            const int p = std::clamp(roundToInt(smoothPeriod[(y / B) * bw + x / B]), kMinPeriod, kMaxPeriod) - kMinPeriod;
            const float* k = bank.kernel(o, p);
            // The padding shifts the picture by the radius, so this is the kernel's top left
            // corner and the pixel lies under its centre.
            const float* src = &padded[std::size_t(y) * pw + x];
            // Four independent sums keep the multiply-adds from waiting on each other.
            float a0 = 0, a1 = 0, a2 = 0, a3 = 0;
            for (int dy = 0; dy < kGaborSide; ++dy) {
                const float* row = src + std::size_t(dy) * pw;
                const float* kr = k + dy * kGaborSide;
                int dx = 0;
                for (; dx + 4 <= kGaborSide; dx += 4) {
                    a0 += kr[dx] * row[dx];
                    a1 += kr[dx + 1] * row[dx + 1];
                    a2 += kr[dx + 2] * row[dx + 2];
                    a3 += kr[dx + 3] * row[dx + 3];
                }
                for (; dx < kGaborSide; ++dx)
                    a0 += kr[dx] * row[dx];
            }
            const float r = (a0 + a1) + (a2 + a3);
            out.response[std::size_t(y) * w + x] = r;
            out.ridges[std::size_t(y) * w + x] = r > 0 ? 1 : 0;
        }
    }
}

// Distance of each finger pixel to the area's edge (city-block, two passes).
void edgeDistances(EnhancedImage& out)
{
    const int w = out.width, h = out.height, bw = out.blocksX;
    const std::size_t n = std::size_t(w) * h;
    out.edgeDistance.assign(n, 0);
    std::vector<int> dist(n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool fg = out.blockMask[(y / B) * bw + x / B];
            // Larger than real distances, yet far enough from overflow to add 1.
            int d = fg ? 1 << 20 : 0;
            if (fg) {
                // The picture's border counts as an edge too. This pass carries distances from the
                // left and top, the next one from the right and bottom, and both are needed for
                // the minimum.
                d = std::min(d, std::min(x, y) + 1);
                if (x > 0) d = std::min(d, dist[std::size_t(y) * w + x - 1] + 1);
                if (y > 0) d = std::min(d, dist[std::size_t(y - 1) * w + x] + 1);
            }
            dist[std::size_t(y) * w + x] = d;
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            int d = dist[std::size_t(y) * w + x];
            if (d) {
                d = std::min(d, std::min(w - x, h - y));
                if (x < w - 1) d = std::min(d, dist[std::size_t(y) * w + x + 1] + 1);
                if (y < h - 1) d = std::min(d, dist[std::size_t(y + 1) * w + x] + 1);
            }
            dist[std::size_t(y) * w + x] = d;
            // Capped to fit the byte. Finger pixels get at least 1, so 0 means outside.
            out.edgeDistance[std::size_t(y) * w + x] = std::uint8_t(std::min(d, 255));
        }
}

} // namespace

// Reads w * h bytes, row by row without padding; both sizes must be above zero.
EnhancedImage ImageEnhancer::enhance(const std::uint8_t* image, int w, int h)
{
    EnhancedImage out;
    out.width = w;
    out.height = h;
    out.blocksX = (w + B - 1) / B;
    out.blocksY = (h + B - 1) / B;

    const std::vector<float> grey(image, image + std::size_t(w) * h);
    const Normalised normalised = normalise(grey, w, h);
    orientationField(normalised.norm, out);
    segment(blockContrast(normalised.localStd, out), out);
    const std::vector<float> periods = ridgePeriods(normalised.norm, out);
    filterRidges(normalised.norm, periods, out);
    edgeDistances(out);
    return out;
}

} // namespace fpengine
