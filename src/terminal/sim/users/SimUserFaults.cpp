#include "SimUserFaults.h"

#include "TerminalEmulator.h"

SimFault SimUserFaults::take(std::uint8_t command)
{
    SimFault hit = SimFault::None;
    for (auto it = replyFaults.begin(); it != replyFaults.end();) {
        if (it->command != command) {
            ++it;
            continue;
        }
        if (--it->nth == 0) {
            hit = it->fault;
            it = replyFaults.erase(it);
        } else {
            ++it;
        }
    }
    return hit;
}
