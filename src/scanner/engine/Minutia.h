#pragma once

#include <cstdint>

namespace fpengine {

enum class MinutiaType : std::uint8_t { Ending = 0, Bifurcation = 1 };

// A ridge ending or bifurcation in image pixels. The angle (radians, 0..2pi) points away from
// the ridge body for an ending and along the stem for a bifurcation, so that the two kinds swap
// with pressure without turning round.
struct Minutia
{
    float x = 0;
    float y = 0;
    float angle = 0;
    MinutiaType type = MinutiaType::Ending;
    float quality = 0;
};

} // namespace fpengine
