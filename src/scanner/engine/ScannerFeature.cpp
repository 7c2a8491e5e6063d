/*
 * Calls a feature usable only when quality and format both pass.
 */
#include "ScannerFeature.h"

#include "FeatureCodec.h"

namespace fpengine {

bool ScannerFeature::isUsable() const
{
    return bytes[0] >= kUsableQuality && FeatureCodec::isOwnFormat(bytes.data());
}

} // namespace fpengine
