#pragma once

#include <cstdint>
#include <vector>

namespace fpengine {

// What enhancement yields for minutiae detection: the binarised ridges inside the finger area,
// the finger area with each pixel's distance to its edge, and the block orientation field.
struct EnhancedImage
{
    static constexpr int kBlock = 8;
    int width = 0;
    int height = 0;
    int blocksX = 0;
    int blocksY = 0;
    std::vector<std::uint8_t> ridges;      // 1 = ridge pixel
    std::vector<float> response;           // the oriented filter's output the ridges come from
    std::vector<std::uint8_t> edgeDistance; // pixels to the finger area's edge, 0 outside
    std::vector<float> orientation;        // ridge direction per block, radians 0..pi
    std::vector<float> coherence;          // 0..1 per block
    std::vector<std::uint8_t> blockMask;   // 1 = finger
    float ridgePeriod = 9.0f;              // median over the finger, pixels

    float orientationAt(int x, int y) const;
    float coherenceAt(int x, int y) const;
    int foregroundBlocks() const;
};

// Normalisation, segmentation, orientation field, ridge period and oriented Gabor filtering,
// then binarisation of a grey image with dark ridges.
class ImageEnhancer
{
public:
    static EnhancedImage enhance(const std::uint8_t* image, int width, int height);
};

} // namespace fpengine
