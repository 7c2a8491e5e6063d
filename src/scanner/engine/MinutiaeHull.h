#pragma once

#include "FeatureCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fpengine {

// The convex hull of a set of minutiae, counter-clockwise, with each edge's unit normal: the
// area a print covers is judged by it (a bounding box would count the corners a partial press
// never touched).
struct MinutiaeHull
{
    int n = 0;
    float x[PackedMinutiae::kMax + 1], y[PackedMinutiae::kMax + 1];
    float nx[PackedMinutiae::kMax + 1], ny[PackedMinutiae::kMax + 1];

    void build(const std::int16_t* xs, const std::int16_t* ys, int count)
    {
        int order[PackedMinutiae::kMax];
        for (int i = 0; i < count; ++i)
            order[i] = i;
        std::sort(order, order + count, [&](int a, int b) { return xs[a] != xs[b] ? xs[a] < xs[b] : (ys[a] != ys[b] ? ys[a] < ys[b] : a < b); });
        int hx[2 * PackedMinutiae::kMax + 2], hy[2 * PackedMinutiae::kMax + 2];
        int k = 0;
        const auto cross = [&](int o, int a, int px, int py) {
            return (hx[a] - hx[o]) * (py - hy[o]) - (hy[a] - hy[o]) * (px - hx[o]);
        };
        for (int t = 0; t < count; ++t) {
            const int px = xs[order[t]], py = ys[order[t]];
            while (k >= 2 && cross(k - 2, k - 1, px, py) <= 0)
                --k;
            hx[k] = px; hy[k] = py; ++k;
        }
        for (int t = count - 2, lower = k + 1; t >= 0; --t) {
            const int px = xs[order[t]], py = ys[order[t]];
            while (k >= lower && cross(k - 2, k - 1, px, py) <= 0)
                --k;
            hx[k] = px; hy[k] = py; ++k;
        }
        n = std::max(0, std::min(k - 1, PackedMinutiae::kMax));
        for (int i = 0; i < n; ++i) {
            x[i] = float(hx[i]);
            y[i] = float(hy[i]);
        }
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const float ex = x[j] - x[i], ey = y[j] - y[i];
            const float len = std::sqrt(ex * ex + ey * ey);
            // Inward normal of a counter-clockwise edge.
            nx[i] = len > 0 ? -ey / len : 0.f;
            ny[i] = len > 0 ? ex / len : 0.f;
        }
    }
    // Inside, or outside by no more than the margin.
    bool near(float px, float py, float margin) const
    {
        if (n < 3)
            return true;
        for (int i = 0; i < n; ++i)
            if ((px - x[i]) * nx[i] + (py - y[i]) * ny[i] < -margin)
                return false;
        return true;
    }
};

} // namespace fpengine
