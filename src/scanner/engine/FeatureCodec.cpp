/*
 * Packs minutiae into a fixed byte layout and unpacks them again for matching. A header holds
 * quality, format marks, minutia count and CRC, followed by three bytes per minutia. Search keys
 * derived from neighbouring minutiae go behind the stored bytes, outside the CRC, so they can be
 * rebuilt without changing it. Encoding writes the minutiae, then the CRC, then the keys, because
 * keys are added only to a feature that passes the format check.
 */
#include "FeatureCodec.h"

#include "FingerImage.h"
#include "NearestFew.h"

#include <algorithm>
#include <cmath>

namespace fpengine {

namespace {

constexpr std::uint8_t kMarker1 = 'C';
constexpr std::uint8_t kMarker2 = 'X';
constexpr std::uint8_t kVersion = 1;
constexpr int kHeaderSize = 7;

// Entry v is the CRC register after shifting byte v through eight steps, so crc16 handles a byte
// per lookup. For v = 1 the set bit reaches the top after seven shifts and the eighth leaves
// 0x1021.
struct CrcTable
{
    std::uint16_t t[256];
    CrcTable()
    {
        for (int v = 0; v < 256; ++v) {
            std::uint16_t crc = std::uint16_t(v << 8);
            for (int k = 0; k < 8; ++k)
                crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
            t[v] = crc;
        }
    }
};

// CRC-16/CCITT-FALSE over the stored bytes, the CRC field itself taken as zero.
std::uint16_t crc16(const std::uint8_t* data)
{
    static const CrcTable table;
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < kStoredFeatureSize; ++i) {
        // Skipping the field's own bytes gives the same result before encode() fills them in and
        // when a finished feature is checked.
        const std::uint8_t b = (i == 5 || i == 6) ? 0 : data[i];
        crc = std::uint16_t((crc << 8) ^ table.t[((crc >> 8) ^ b) & 0xFF]);
    }
    return crc;
}

bool structureValid(const std::uint8_t* b)
{
    // The count is checked before the loop, which trusts it to say how many triples to read.
    if (b[1] != kMarker1 || b[2] != kMarker2 || b[3] != kVersion || b[4] > FeatureCodec::kMaxMinutiae)
        return false;
    for (int i = 0; i < b[4]; ++i) {
        const std::uint8_t* p = b + kHeaderSize + 3 * i;
        const int y = p[1] | ((p[2] & 1) << 8);
        if (p[0] >= kImageWidth || y >= kImageHeight)
            return false;
    }
    return true;
}

} // namespace

std::uint8_t FeatureCodec::angleToSteps(float radians)
{
    const double turn = 2.0 * M_PI;
    double a = std::fmod(double(radians), turn);
    if (a < 0)
        a += turn;
    // Rounding can reach a full turn, which the remainder brings back to step 0. With 64 steps,
    // -pi/2 becomes 3pi/2 and gives 48.
    return std::uint8_t(int(std::lround(a / turn * kAngleSteps)) % kAngleSteps);
}

float FeatureCodec::stepsToAngle(int steps)
{
    return float(steps * 2.0 * M_PI / kAngleSteps);
}

void FeatureCodec::encode(const std::vector<Minutia>& minutiae, int quality, ScannerFeature& out)
{
    out.clear();
    std::uint8_t* b = out.bytes.data();
    // Minutiae beyond the limit are dropped from the end, so the caller's order decides which ones
    // survive.
    const int n = std::min<int>(int(minutiae.size()), kMaxMinutiae);
    b[0] = std::uint8_t(std::clamp(quality, 0, 255));
    b[1] = kMarker1;
    b[2] = kMarker2;
    b[3] = kVersion;
    b[4] = std::uint8_t(n);
    for (int i = 0; i < n; ++i) {
        const Minutia& m = minutiae[i];
        const int x = std::clamp(int(std::lround(m.x)), 0, kImageWidth - 1);
        const int y = std::clamp(int(std::lround(m.y)), 0, kImageHeight - 1);
        std::uint8_t* p = b + kHeaderSize + 3 * i;
        p[0] = std::uint8_t(x);
        p[1] = std::uint8_t(y & 0xFF);
        // The third byte holds bit 8 of y in bit 0, the type in bit 1 and the angle step above
        // them. A y of 259 is stored as 3 with bit 0 set.
        p[2] = std::uint8_t(((y >> 8) & 1) | (m.type == MinutiaType::Bifurcation ? 2 : 0)
                            | (angleToSteps(m.angle) << 2));
    }
    const std::uint16_t crc = crc16(b);
    b[5] = std::uint8_t(crc >> 8);
    b[6] = std::uint8_t(crc & 0xFF);
    addSearchKeys(out);
}

// Describes each keyed minutia by distance and angles to its near neighbours, measured from its
// own direction, so turning or shifting the whole print changes a key only through rounding. Slots
// from keySlots() on are not written; the caller must preset them.
void FeatureCodec::computeKeys(const PackedMinutiae& m, std::uint16_t* keys)
{
    const float maxDistance = kKeyDistanceStep * kKeyDistanceBins;
    const int n = std::min(m.count, kMaxKeyed), slots = keySlots(m.count);
    for (int i = 0; i < n; ++i) {
        // The nearest few neighbours at least 3 px away, nearest first (ties by index).
        NearestFew<kKeyRanks> near;
        for (int j = 0; j < m.count; ++j) {
            const int dx = m.x[j] - m.x[i], dy = m.y[j] - m.y[i];
            const int d2 = dx * dx + dy * dy;
            if (j != i && d2 >= 9 && d2 < int(maxDistance * maxDistance))
                near.offer(j, d2);
        }
        const int found = near.count;
        const int* nb = near.index;
        const int* nd = near.d2;
        for (int rank = 0; rank < kKeyRanks; ++rank) {
            // Keys are stored rank by rank: all nearest-neighbour keys first, then the
            // second-nearest. With n = 30, minutia 4 uses slots 4 and 34. When slots run short,
            // the farther neighbours lose theirs.
            const int slot = rank * n + i;
            if (slot >= slots)
                break;
            if (rank >= found) {
                keys[slot] = kNoKey;
                continue;
            }
            const int j = nb[rank];
            const float d = std::sqrt(float(nd[rank]));
            const float towards = std::atan2(float(m.y[j] - m.y[i]), float(m.x[j] - m.x[i])) / float(2 * M_PI) * kAngleSteps;
            // Two turns are added so the value is positive before fmod, which keeps the sign of
            // its input. With 64 steps, towards = -16 and an angle of 60 give 52, hence key angle
            // 26.
            const float phi = std::fmod(towards - m.angle[i] + 2 * kAngleSteps, float(kAngleSteps));
            const int psi = (m.angle[j] - m.angle[i] + kAngleSteps) % kAngleSteps;
            keys[slot] = makeKey(std::min(int(d / kKeyDistanceStep), kKeyDistanceBins - 1), int(phi / 2) % 32, psi / 2);
        }
    }
}

void FeatureCodec::addSearchKeys(ScannerFeature& feature)
{
    std::uint8_t* b = feature.bytes.data();
    // Wiped before the format check, so a foreign feature leaves without stale keys.
    std::fill(b + kStoredFeatureSize, b + kFeatureSize, 0);
    PackedMinutiae m;
    if (!isOwnFormat(b))
        return;
    m.count = b[4];
    for (int i = 0; i < m.count; ++i) {
        const std::uint8_t* p = b + kHeaderSize + 3 * i;
        m.x[i] = p[0];
        m.y[i] = std::int16_t(p[1] | ((p[2] & 1) << 8));
        m.type[i] = (p[2] >> 1) & 1;
        m.angle[i] = p[2] >> 2;
    }
    std::uint16_t keys[kMaxKeyed];
    std::fill(std::begin(keys), std::end(keys), kNoKey);
    computeKeys(m, keys);
    for (int i = 0; i < kMaxKeyed; ++i) {
        b[kStoredFeatureSize + 2 * i] = std::uint8_t(keys[i] & 0xFF);
        b[kStoredFeatureSize + 2 * i + 1] = std::uint8_t(keys[i] >> 8);
    }
    b[kKeyFlag] = kKeyLayout;
}

// Structure comes first, so a foreign block is usually refused without computing the CRC.
bool FeatureCodec::isOwnFormat(const std::uint8_t* b)
{
    return structureValid(b) && ((std::uint16_t(b[5]) << 8) | b[6]) == crc16(b);
}

bool FeatureCodec::decode(const ScannerFeature& feature, PackedMinutiae& out)
{
    // A refused feature leaves an empty list behind, not the previous contents.
    out.count = 0;
    const std::uint8_t* b = feature.bytes.data();
    // Keys are only ever added to checked features, so the CRC need not be worked out again
    // for every comparison; the structure is still checked.
    if (b[0] < kUsableQuality || !(hasSearchKeys(feature) ? structureValid(b) : isOwnFormat(b)))
        return false;
    out.count = b[4];
    for (int i = 0; i < out.count; ++i) {
        const std::uint8_t* p = b + kHeaderSize + 3 * i;
        out.x[i] = p[0];
        out.y[i] = std::int16_t(p[1] | ((p[2] & 1) << 8));
        out.type[i] = (p[2] >> 1) & 1;
        out.angle[i] = p[2] >> 2;
    }
    return true;
}

} // namespace fpengine
