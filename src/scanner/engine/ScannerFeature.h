#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fpengine {

constexpr std::size_t kFeatureSize = 256;
// Template files keep only this many leading bytes of a feature, so everything the matchers
// need lives there.
constexpr std::size_t kStoredFeatureSize = 169;
// Byte 0 holds the quality; a feature is usable exactly when it is at least this.
constexpr int kUsableQuality = 10;

// The engine's fingerprint feature: an opaque 256-byte block, stored contiguously in the
// template library.
struct ScannerFeature
{
    std::array<std::uint8_t, kFeatureSize> bytes{};

    int quality() const { return bytes[0]; }
    bool isUsable() const;
    void clear() { bytes.fill(0); }
    bool operator==(const ScannerFeature&) const = default;
};

static_assert(sizeof(ScannerFeature) == kFeatureSize, "features are stored back to back");

} // namespace fpengine
