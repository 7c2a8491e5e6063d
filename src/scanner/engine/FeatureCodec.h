#pragma once

#include "Minutia.h"
#include "ScannerFeature.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace fpengine {

// Minutiae in the form the matcher works on: integer pixels and angles in 64ths of a turn.
struct PackedMinutiae
{
    static constexpr int kMax = 54;
    int count = 0;
    std::int16_t x[kMax];
    std::int16_t y[kMax];
    std::uint8_t angle[kMax]; // 0..63
    std::uint8_t type[kMax];
};

// The compact layout of a feature's first 169 bytes:
//   0 quality, 1-2 marker "CX", 3 layout version, 4 minutia count, 5-6 CRC-16 of bytes 0..168
//   (with 5-6 taken as zero), then 3 bytes per minutia: x, y low byte, and
//   (y bit 8) | (type << 1) | (angle in 64ths << 2). Unused bytes are zero.
// The CRC and marker tell our own features from foreign templates copied from terminals.
class FeatureCodec
{
public:
    static constexpr int kAngleSteps = 64;
    static constexpr int kMaxMinutiae = (int(kStoredFeatureSize) - 7) / 3; // 54
    static_assert(kMaxMinutiae <= PackedMinutiae::kMax);

    // Writes quality and minutiae (at most kMaxMinutiae, the first ones kept) into the feature.
    static void encode(const std::vector<Minutia>& minutiae, int quality, ScannerFeature& out);
    // True when the 169 bytes carry our marker, version, a valid CRC and coordinates in range.
    static bool isOwnFormat(const std::uint8_t* stored);
    // Decodes a feature; false (and count 0) when it is not one of ours or not usable.
    static bool decode(const ScannerFeature& feature, PackedMinutiae& out);

    // Search keys in bytes 169..254 and the flag in byte 255. A key tells one neighbour of a
    // minutia: slot s holds, for minutia s mod n (n = the first kMaxKeyed minutiae), its
    // (s div n)-th nearest neighbour, nearest first, up to kKeyRanks ranks, so that prints with
    // few minutiae give each of them more keys. They are rebuilt from the stored bytes whenever
    // a feature is made or unpacked, so template files need not carry them.
    static constexpr int kMaxKeyed = int(kFeatureSize - kStoredFeatureSize - 1) / 2; // 43
    static constexpr int kKeyRanks = 3;
    static constexpr std::uint16_t kNoKey = 0xFFFF;
    static constexpr std::size_t kKeyFlag = kFeatureSize - 1;
    static constexpr std::uint8_t kKeyLayout = 2;
    static void addSearchKeys(ScannerFeature& feature);
    static bool hasSearchKeys(const ScannerFeature& feature) { return feature.bytes[kKeyFlag] == kKeyLayout; }
    static std::uint16_t searchKey(const ScannerFeature& feature, int slot)
    {
        const std::uint8_t* k = feature.bytes.data() + kStoredFeatureSize + 2 * slot;
        return std::uint16_t(k[0] | (k[1] << 8));
    }
    static int keySlots(int minutiae)
    {
        const int n = std::min(minutiae, kMaxKeyed);
        return n == 0 ? 0 : std::min(kMaxKeyed, n * kKeyRanks);
    }
    // The key of a neighbour: distance in 2-pixel steps, the direction towards the neighbour and
    // the neighbour's direction, both relative to the minutia's own direction, in 32nds of a
    // turn. Fills keys[0..keySlots) (kNoKey where a minutia has no such neighbour near).
    static void computeKeys(const PackedMinutiae& m, std::uint16_t* keys);
    static std::uint16_t makeKey(int distanceBin, int towardsBin, int directionBin)
    {
        return std::uint16_t(distanceBin | (towardsBin << 5) | (directionBin << 10));
    }
    static constexpr int kKeySpace = 1 << 15;
    static constexpr float kKeyDistanceStep = 2.f;
    static constexpr int kKeyDistanceBins = 32;

    static std::uint8_t angleToSteps(float radians);
    static float stepsToAngle(int steps);
};

} // namespace fpengine
