#pragma once

#include "ScannerFeature.h"

#include <cstddef>
#include <cstdint>

// The five scanner functions the program calls. Results are 16-bit: 0 (or an index) for
// success, a negative code otherwise.
namespace fpengine {

constexpr std::size_t kWorkAreaSize = 75776;
constexpr int kDefaultScannerQuality = 110;

enum ScannerResult : std::int16_t {
    ScannerOk = 0,
    ScannerBadArgument = -1,
    ScannerNoFeature = -2,
    ScannerNoMatch = -3,
    ScannerMalformed = -4,
};

// Makes a feature from a 200 x 260 scanner image. The work area, the two mode arguments and
// the scanner's quality are accepted for the callers' sake; the result depends on the image
// alone. 0 with byte 0 >= 10 when the feature is usable.
std::int16_t VmrProcess(const std::uint8_t* image, ScannerFeature& feature, std::uint8_t* workArea = nullptr,
                        int mode1 = 1, int mode2 = 1, std::int16_t quality = kDefaultScannerQuality);

// 0 when both features are usable and come from the same finger at the level (1..9, 9 strictest).
std::int16_t VmrMatch(const ScannerFeature& a, const ScannerFeature& b, int level);

// Index of the best-scoring entry that matches at the level, or ScannerNoMatch.
std::int16_t VmrMatchN(const ScannerFeature& feature, const ScannerFeature* entries, std::int16_t count, int level);

// Reads the raw bytes of a template file (framed and escaped). A well-formed file gives 0:
// features written by us unpack to the same feature; other well-formed templates (those copied
// from terminals) unpack to a feature that never matches. A malformed file gives ScannerMalformed.
// outA comes from the first frame, outB from the second.
std::int16_t VmrUnpackFeature(const std::uint8_t* fileBytes, std::size_t size, ScannerFeature& outA,
                              ScannerFeature& outB);

// Draws a grey image (200 x 260) into an 8-bit bitmap: the source rectangle (srcX, srcY, w, h)
// of the image goes to (dstX, dstY) of the bitmap, clipped on both sides, without scaling;
// bitmap pixels that the image does not cover become white.
std::int16_t VmrShowImage(std::uint8_t* bitmap, int bitmapWidth, int bitmapHeight, int bitmapStride,
                          const std::uint8_t* image, int srcX, int srcY, int width, int height, int dstX, int dstY,
                          int dstWidth, int dstHeight);

} // namespace fpengine
