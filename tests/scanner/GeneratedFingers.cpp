/*
 * Builds sixteen presses, four of each of four fingers, at the first call and returns the same
 * list from then on.
 */
#include "GeneratedFingers.h"

#include "MasterFinger.h"
#include "ScannerLibrary.h"

const std::vector<GeneratedPress>& GeneratedPresses()
{
    static const std::vector<GeneratedPress> presses = [] {
        std::vector<GeneratedPress> out;
        for (int f = 0; f < kGeneratedFingers; ++f) {
            // Fixed seeds 500 to 503 give each finger its own pattern.
            const fpsynth::MasterFinger finger = fpsynth::MasterFinger::generate(500 + f);
            for (int p = 0; p < kGeneratedPresses; ++p) {
                GeneratedPress press{f, fpsynth::Impression::generate(finger, p), {}, false};
                // Presses without a usable feature stay in the list, marked false.
                press.usable = fpengine::VmrProcess(press.impression.pixels.data(), press.feature) == fpengine::ScannerOk;
                out.push_back(std::move(press));
            }
        }
        return out;
    }();
    return presses;
}
