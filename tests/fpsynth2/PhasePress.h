#pragma once

#include "PhaseFinger.h"

#include <cstdint>
#include <vector>

namespace fpsynth2 {

enum class Skin { Normal, Dry, Wet };

struct PressOptions
{
    float maxRotationDegrees = 20.f;
    float maxShift = 25.f;        // pixels, each axis
    float maxDrag = 6.f;          // elastic pull outside the contact centre, pixels (twist: 2/3 as many degrees)
    float partialChance = 0.25f;
    float dryChance = 0.2f;
    float wetChance = 0.2f;
    float noise = 10.f;           // grey-level noise, standard deviation (upper bound)
    // When above 0, the pull, twist and an added shear of the skin are scaled so that the
    // displacement left after the best rigid fit over the contact area reaches between a
    // quarter of this and all of it (pixels); maxDrag then only sets their mix.
    float maxResidual = 0.f;

    // Strongly distorted presses besides the partial, dry and wet ones.
    static PressOptions elastic()
    {
        PressOptions o;
        o.maxResidual = 15.f;
        return o;
    }
};

// One press as a scanner shows it: 200 x 260 grey bytes, white glass, dark ridges.
struct PhasePress
{
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 260;

    std::vector<std::uint8_t> pixels;
    std::vector<PhaseMinutia> minutiae; // carried into the picture, inside the contact area
    Skin skin = Skin::Normal;
    bool partial = false;
    float residual = 0; // largest displacement after the best rigid fit over the contact area, pixels

    static PhasePress generate(const PhaseFinger& finger, std::uint64_t seed, const PressOptions& options = {});
};

} // namespace fpsynth2
