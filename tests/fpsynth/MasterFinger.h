#pragma once

#include <cstdint>
#include <vector>

namespace fpsynth {

enum class PatternClass { Arch, LeftLoop, RightLoop, Whorl, TentedArch };

struct SingularPoint
{
    float x, y;
    bool core; // false: delta
};

// How the fingers of a set may differ.
struct MasterOptions
{
    float minPeriod = 7.5f; // mean ridge period of a finger, pixels
    float maxPeriod = 10.5f;
    float archShare = 0.1f;      // share of plain arches among the fingers
    // Arches grown with ridges this many times longer between breaks: their ridges run on
    // unbroken and they carry few minutiae, as real arches often do.
    float archRidgeLength = 1.f;
};

// A known minutia: position, direction (radians; away from the ridge body for an ending, along
// the stem for a bifurcation) and kind (0 ending, 1 bifurcation).
struct TrueMinutia
{
    float x, y, angle;
    int type;
    int id = -1; // index in the master, the same in every press
};

// The whole finger, larger than the scanner window: ridges grown by repeated oriented filtering
// of noise along an orientation field made from its cores and deltas.
struct MasterFinger
{
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 360;

    std::uint64_t seed = 0;
    PatternClass pattern = PatternClass::Arch;
    float period = 9.f;                 // mean ridge period, pixels
    std::vector<float> ridges;          // kWidth x kHeight, > 0 on ridges, -1..1
    std::vector<float> orientation;     // ridge direction per pixel, radians 0..pi
    std::vector<std::uint8_t> area;     // 1 where the finger can touch the glass
    std::vector<SingularPoint> singularPoints;
    std::vector<TrueMinutia> minutiae;  // in master coordinates, inside the area

    float ridgeAt(float x, float y) const; // bilinear, -1 outside
    bool inArea(float x, float y) const;

    // The same seed always grows the same finger.
    static MasterFinger generate(std::uint64_t seed, const MasterOptions& options = {});
};

} // namespace fpsynth
