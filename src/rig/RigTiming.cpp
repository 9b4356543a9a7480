#include "rig/RigTiming.h"

#include <algorithm>

namespace qf::rig {

namespace {
// Room to spare over a latency seen.
qint64 withRoom(qint64 latency) {
    return latency + latency / 4 + 100;
}
}  // namespace

void RigTiming::answered(qint64 latency) {
    last_ = latency;
    // A rig that answers promptly again brings its wait back down, a quarter of the way at a
    // time, so one prompt answer among late ones does not cost the next late one.
    const qint64 target = std::clamp(withRoom(latency), kBaseWaitMs, kLongestWaitMs);
    if (target < waitMs_) waitMs_ -= (waitMs_ - target + 3) / 4;
}

void RigTiming::answeredLate(qint64 latency) {
    last_ = latency;
    waitMs_ = std::clamp(withRoom(latency), waitMs_, kLongestWaitMs);
}

}  // namespace qf::rig
