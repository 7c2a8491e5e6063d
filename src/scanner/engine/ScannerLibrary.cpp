/*
 * Puts the engine behind plain functions that answer with 16-bit codes. Extraction, matching and
 * template parsing are handed to the engine's classes, while drawing is done here pixel by pixel.
 * Output features are cleared before anything can fail, so an error never leaves a caller's old
 * feature in place.
 */
#include "ScannerLibrary.h"

#include "FeatureCodec.h"
#include "FeatureExtractor.h"
#include "FingerImage.h"
#include "Matcher.h"
#include "TemplateFrames.h"

#include <algorithm>
#include <cstring>

namespace fpengine {

namespace {

// Data in another format leaves the feature all zero: its quality of 0 is below the usable
// minimum, so it is never usable. The search keys are added last, once the stored bytes are in
// place.
void unpackData(const TemplateFrames::Data& data, ScannerFeature& out)
{
    out.clear();
    if (FeatureCodec::isOwnFormat(data.data())) {
        std::copy(data.begin(), data.end(), out.bytes.begin());
        FeatureCodec::addSearchKeys(out);
    }
}

} // namespace

std::int16_t VmrProcess(const std::uint8_t* image, ScannerFeature& feature, std::uint8_t* workArea, int mode1,
                        int mode2, std::int16_t quality)
{
    feature.clear();
    if (!image)
        return ScannerBadArgument;
    return FeatureExtractor::makeFeature(image, kImageWidth, kImageHeight, feature) ? ScannerOk : ScannerNoFeature;
}

std::int16_t VmrMatch(const ScannerFeature& a, const ScannerFeature& b, int level)
{
    return Matcher::matches(a, b, level) ? ScannerOk : ScannerNoMatch;
}

std::int16_t VmrMatchN(const ScannerFeature& feature, const ScannerFeature* entries, std::int16_t count, int level)
{
    if (!entries || count <= 0)
        return ScannerNoMatch;
    const int index = Matcher::bestMatch(feature, entries, count, level);
    // count is 16-bit, so the index fits, and the negative code cannot be mistaken for one.
    return index >= 0 ? std::int16_t(index) : std::int16_t(ScannerNoMatch);
}

std::int16_t VmrUnpackFeature(const std::uint8_t* fileBytes, std::size_t size, ScannerFeature& outA,
                              ScannerFeature& outB)
{
    outA.clear();
    outB.clear();
    TemplateFrames::Data first{}, second{};
    if (!TemplateFrames::parse(fileBytes, size, first, second))
        return ScannerMalformed;
    unpackData(first, outA);
    unpackData(second, outB);
    return ScannerOk;
}

std::int16_t VmrShowImage(std::uint8_t* bitmap, int bitmapWidth, int bitmapHeight, int bitmapStride,
                          const std::uint8_t* image, int srcX, int srcY, int width, int height, int dstX, int dstY,
                          int dstWidth, int dstHeight)
{
    if (!bitmap || !image || bitmapWidth <= 0 || bitmapHeight <= 0 || bitmapStride < bitmapWidth)
        return ScannerBadArgument;
    // Only the visible width is whitened; padding bytes up to the stride stay as they were.
    for (int y = 0; y < bitmapHeight; ++y)
        std::memset(bitmap + std::size_t(y) * bitmapStride, 0xFF, std::size_t(bitmapWidth));
    // A zero or negative size draws nothing, leaving a white bitmap and ScannerOk.
    const int w = std::min(width, dstWidth), h = std::min(height, dstHeight);
    for (int y = 0; y < h; ++y) {
        const int sy = srcY + y, dy = dstY + y;
        if (sy < 0 || sy >= kImageHeight || dy < 0 || dy >= bitmapHeight)
            continue;
        for (int x = 0; x < w; ++x) {
            // Clipping keeps the offset: with srcX -5 and dstX 0, bitmap columns 0..4 stay white
            // and image column 0 lands in column 5.
            const int sx = srcX + x, dx = dstX + x;
            if (sx < 0 || sx >= kImageWidth || dx < 0 || dx >= bitmapWidth)
                continue;
            bitmap[std::size_t(dy) * bitmapStride + dx] = image[std::size_t(sy) * kImageWidth + sx];
        }
    }
    return ScannerOk;
}

} // namespace fpengine
