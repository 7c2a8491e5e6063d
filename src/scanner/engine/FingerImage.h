#pragma once

#include <cstdint>

namespace fpengine {

// The desk scanner's picture: 200 x 260 pixels, one grey byte each, row by row, dark ridges.
constexpr int kImageWidth = 200;
constexpr int kImageHeight = 260;
constexpr int kImageSize = kImageWidth * kImageHeight;

} // namespace fpengine
