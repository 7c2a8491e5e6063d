#pragma once

#include <cstdint>
#include <vector>

namespace fpsynth2 {

enum class FingerClass { PlainArch, TentedArch, Loop, Whorl };

// A known minutia of the master: where a ridge line of its clean pattern ends or forks.
struct PhaseMinutia
{
    float x, y, angle; // angle, radians: away from the ridge for an ending, along the stem for a fork
    int type;          // 0 ending, 1 bifurcation
    int id = 0;        // index in the master, the same in every press
};

struct PhaseOptions
{
    float minPeriod = 7.f;  // ridge period, pixels
    float maxPeriod = 11.f;
    int minMinutiae = 35;    // spirals put into the master
    int maxMinutiae = 70;
    int archMaxMinutiae = 0; // when above 0, arches get between half this many and this many
};

// The whole finger as a continuous ridge function: cos of a phase made of a class-shaped
// "ridge count" surface over a warped plane, a smooth period map and spirals at the minutiae.
class PhaseFinger
{
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 380;

    static PhaseFinger generate(std::uint64_t seed, const PhaseOptions& options = {});

    float ridgeAt(float x, float y) const; // -1..1, ridge where > 0; bilinear
    bool inside(float x, float y) const;   // within the finger's outline

    std::uint64_t seed = 0;
    FingerClass kind = FingerClass::PlainArch;
    std::vector<float> ridge;              // kWidth x kHeight
    std::vector<PhaseMinutia> minutiae;
    float outlineRx = 0, outlineRy = 0;    // elliptical outline around the centre
};

} // namespace fpsynth2
