#pragma once

#include "Impression.h"
#include "ScannerFeature.h"

#include <vector>

// A few generated fingers pressed a few times each, with their features, made once per test
// binary (growing a finger takes a moment).
struct GeneratedPress
{
    int finger;
    fpsynth::Impression impression;
    fpengine::ScannerFeature feature;
    bool usable;
};

const std::vector<GeneratedPress>& GeneratedPresses();
constexpr int kGeneratedFingers = 4;
constexpr int kGeneratedPresses = 4;
