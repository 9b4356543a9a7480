#include "rig/RigTiming.h"

#include <algorithm>

namespace qf::rig {

namespace {
// Room to spare over a latency seen.
qint64 withRoom(qint64 latency) {
    return latency + latency / 4 + 100;
}
}  // namespace

void RigTiming::record(qint64 latency, qint64 seenBy, qint64 began, qint64 seenBegun) {
    const auto at = static_cast<size_t>(recorded_ % static_cast<int>(recent_.size()));
    recent_[at] = latency;
    began_[at] = std::min(latency, began);
    seen_[at] = std::max(latency, seenBy);
    seenBegun_[at] = std::min(seen_[at], seenBegun);
    ++recorded_;
}

std::optional<qint64> RigTiming::promptWithin() const {
    if (recorded_ < kKnownAfter) return std::nullopt;
    const int n = known();
    if (*std::max_element(began_.begin(), began_.begin() + n) > kPromptMs) return std::nullopt;
    return *std::max_element(recent_.begin(), recent_.begin() + n);
}

std::optional<qint64> RigTiming::promptSeenWithin() const {
    const auto prompt = promptWithin();
    if (!prompt) return std::nullopt;
    const int n = known();
    // Only the first bytes of the answer owed behind need show, so each answer counts to the
    // look that first found it begun: one that paused inside itself was whole only after the
    // pause, and counted to then, a lost answer after it held the poll for the pause as well.
    return std::min(*std::max_element(seenBegun_.begin(), seenBegun_.begin() + n),
                    *prompt + kTickMs);
}

std::optional<qint64> RigTiming::slowestSeen() const {
    if (recorded_ == 0) return std::nullopt;
    const int n = known();
    return *std::max_element(seen_.begin(), seen_.begin() + n);
}

std::optional<qint64> RigTiming::quickest() const {
    if (recorded_ == 0) return std::nullopt;
    const int n = known();
    return *std::min_element(recent_.begin(), recent_.begin() + n);
}

std::optional<qint64> RigTiming::soonestBegun() const {
    if (recorded_ == 0) return std::nullopt;
    const int n = known();
    return *std::min_element(began_.begin(), began_.begin() + n);
}

std::optional<qint64> RigTiming::slowest() const {
    if (recorded_ == 0) return std::nullopt;
    const int n = known();
    return *std::max_element(recent_.begin(), recent_.begin() + n);
}

void RigTiming::answered(qint64 latency, std::optional<qint64> seenBy,
                         std::optional<qint64> began, std::optional<qint64> seenBegun) {
    const qint64 seen = seenBy.value_or(latency);
    record(latency, seen, began.value_or(latency), seenBegun.value_or(seen));
    // A rig that answers promptly again brings its wait back down, a quarter of the way at a
    // time, so one prompt answer among late ones does not cost the next late one.
    const qint64 target = std::clamp(withRoom(latency), kBaseWaitMs, kLongestWaitMs);
    if (target < waitMs_) waitMs_ -= (waitMs_ - target + 3) / 4;
    // Once every answer that tells its pace began promptly again, the late one is no longer
    // among them: the wait is what the slowest of them needs, no more. Left to close a quarter
    // at a time, it stayed a little over that, and at the slow poll an answer lost cost a whole
    // tick more to give up.
    if (const auto prompt = promptWithin())
        waitMs_ = std::min(waitMs_, std::clamp(withRoom(*prompt), kBaseWaitMs, kLongestWaitMs));
}

void RigTiming::mayTake(qint64 latency) {
    waitMs_ = std::clamp(withRoom(latency), waitMs_, kLongestWaitMs);
}

void RigTiming::answeredLate(qint64 latency) {
    record(latency, latency, latency, latency);
    mayTake(latency);
}

}  // namespace qf::rig
