#pragma once

#include "MasterFinger.h"

#include <cstdint>
#include <vector>

namespace fpsynth {

enum class Pressure { Normal, Dry, Wet };

// How far one press may differ from another.
struct ImpressionOptions
{
    float maxRotationDegrees = 20.f;
    float maxShift = 20.f;            // pixels, each axis
    float distortion = 3.5f;          // largest elastic displacement, pixels
    float partialChance = 0.25f;      // share of presses that touch only part of the window
    float dryChance = 0.2f;
    float wetChance = 0.2f;
    float noise = 8.f;                // grey-level noise, standard deviation (upper bound)
    // Elastic skin: the centre of the contact sticks to the glass while the skin around it is
    // twisted, sheared and dragged, the more the farther from there. This is the largest
    // displacement left after the best rigid fit over the contact area (each press draws a
    // share of it between a quarter and all); 0 leaves the skin rigid.
    float elasticResidual = 0.f;

    // Presses as hard as a careless user gives them: strong elastic distortion besides the
    // partial, dry and wet presses.
    static ImpressionOptions elastic()
    {
        ImpressionOptions o;
        o.elasticResidual = 15.f;
        return o;
    }
};

// One press of a master finger as the scanner sees it: 200 x 260 grey bytes, dark ridges on a
// light background, with the known minutiae moved into the picture.
struct Impression
{
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 260;

    std::vector<std::uint8_t> pixels;
    std::vector<TrueMinutia> minutiae; // inside the touched area
    float rotation = 0;                // radians
    float shiftX = 0, shiftY = 0;
    Pressure pressure = Pressure::Normal;
    bool partial = false;
    float elasticResidual = 0;         // pixels, after the best rigid fit over the contact area

    // The same finger and seed always give the same picture.
    static Impression generate(const MasterFinger& finger, std::uint64_t seed, const ImpressionOptions& options = {});
    // A blank glass: background and noise only.
    static std::vector<std::uint8_t> blank(std::uint64_t seed);
};

} // namespace fpsynth
