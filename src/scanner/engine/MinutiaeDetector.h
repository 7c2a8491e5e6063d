#pragma once

#include "ImageEnhancer.h"
#include "Minutia.h"

#include <vector>

namespace fpengine {

// Thins the binarised ridges to one-pixel lines, finds endings and bifurcations by their
// crossing number and drops the false ones (edges, spurs, bridges, broken ridges, clusters).
class MinutiaeDetector
{
public:
    static std::vector<Minutia> detect(const EnhancedImage& enhanced);
    // Zhang-Suen thinning in place; image of 0/1 bytes, at least one pixel of zero border.
    static void thin(std::vector<std::uint8_t>& image, int width, int height);
};

} // namespace fpengine
