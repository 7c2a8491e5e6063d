#pragma once

#include "Minutia.h"
#include "ScannerFeature.h"

#include <cstdint>
#include <vector>

namespace fpengine {

struct Extraction
{
    std::vector<Minutia> minutiae; // best first
    int quality = 0;               // the feature's byte 0
};

// Scanner image to minutiae and feature. Deterministic and free of shared state.
class FeatureExtractor
{
public:
    static constexpr int kMinMinutiae = 6;

    static Extraction extract(const std::uint8_t* image, int width, int height);
    // Fills the feature; false when the image gives no usable feature (byte 0 then below 10).
    static bool makeFeature(const std::uint8_t* image, int width, int height, ScannerFeature& out);
};

} // namespace fpengine
