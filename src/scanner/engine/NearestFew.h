#pragma once

namespace fpengine {

// The K nearest of the points offered one by one, nearest first; of two at the same distance
// the one offered first stays ahead.
template <int K>
struct NearestFew
{
    int index[K];
    int d2[K]; // squared distances
    int count = 0;

    void offer(int j, int d)
    {
        if (count == K && d >= d2[K - 1])
            return;
        int k = count < K ? count++ : K - 1;
        while (k > 0 && d2[k - 1] > d) {
            index[k] = index[k - 1];
            d2[k] = d2[k - 1];
            --k;
        }
        index[k] = j;
        d2[k] = d;
    }
};

} // namespace fpengine
