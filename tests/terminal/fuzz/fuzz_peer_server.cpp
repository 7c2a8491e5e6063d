/*
 * Hands each libFuzzer input to the loopback server check, which aborts on failure.
 */
#include "FrameFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzPeerServer(data, size);
    return 0;
}
