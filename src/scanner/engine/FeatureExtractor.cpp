/*
 * Turns a grey image into ranked minutiae and a quality figure by enhancing it, detecting minutiae
 * on the result and scoring area, ridge clarity and count; makeFeature then encodes both, even
 * when it returns false.
 */
#include "FeatureExtractor.h"

#include "FeatureCodec.h"
#include "ImageEnhancer.h"
#include "MinutiaeDetector.h"

#include <algorithm>
#include <cmath>

namespace fpengine {

Extraction FeatureExtractor::extract(const std::uint8_t* image, int width, int height)
{
    Extraction out;
    if (!image || width < 32 || height < 32)
        return out;
    const EnhancedImage en = ImageEnhancer::enhance(image, width, height);
    out.minutiae = MinutiaeDetector::detect(en);
    // The list is ordered best first, so cutting its tail loses the weakest.
    if (int(out.minutiae.size()) > FeatureCodec::kMaxMinutiae)
        out.minutiae.resize(FeatureCodec::kMaxMinutiae);

    const int blocks = en.foregroundBlocks();
    double coherence = 0;
    for (std::size_t b = 0; b < en.blockMask.size(); ++b)
        if (en.blockMask[b])
            coherence += en.coherence[b];
    coherence = blocks ? coherence / blocks : 0;
    const double area = double(blocks) / double(en.blockMask.size());
    const int count = int(out.minutiae.size());
    if (count < kMinMinutiae || area < 0.12) {
        // Capped just below the usable limit, so makeFeature returns false however many minutiae a
        // small area gave.
        out.quality = std::min(count, kUsableQuality - 1);
        return out;
    }
    // Larger, clearer areas with more minutiae make better features.
    const double score = std::sqrt(area) * std::min(1.0, coherence * 1.6) * std::min(1.0, count / 25.0);
    // Area 0.64, coherence 0.5 and 20 minutiae give 0.8 * 0.8 * 0.8 = 0.512, hence quality 56.
    out.quality = std::clamp(int(std::lround(10 + 90 * score)), kUsableQuality, 100);
    return out;
}

bool FeatureExtractor::makeFeature(const std::uint8_t* image, int width, int height, ScannerFeature& out)
{
    const Extraction e = extract(image, width, height);
    FeatureCodec::encode(e.minutiae, e.quality, out);
    return e.quality >= kUsableQuality;
}

} // namespace fpengine
