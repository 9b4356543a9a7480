#include "rig/CommandQueue.h"

#include "platform/Clock.h"
#include "platform/Error.h"

#include <algorithm>

namespace qf::rig {

CommandQueue::CommandQueue(Clock& clock, Line line)
    : clock_(clock), line_(std::move(line)), timer_(std::make_unique<KitTimer>(clock)) {
    timer_->Tick = [this] { pump(); };
}

CommandQueue::~CommandQueue() = default;

void CommandQueue::push(LineCommand c) {
    queue_.push_back({std::move(c), Queued::Stage::Waiting, clock_.tickMs(), 0});
    // A runaway producer never grows the queue without bound: the oldest not yet begun goes.
    while (queue_.size() > kLimit) {
        const auto first = std::find_if(queue_.begin(), queue_.end(), [](const Queued& q) {
            return q.stage == Queued::Stage::Waiting;
        });
        if (first == queue_.end()) break;
        queue_.erase(first);
    }
    if (!timer_->Enabled()) schedule(1);
}

void CommandQueue::clear() {
    queue_.clear();
    timer_->setEnabled(false);
}

void CommandQueue::schedule(qint64 inMs) {
    timer_->setInterval(static_cast<int>(std::max<qint64>(1, inMs)));
    timer_->setEnabled(true);
}

void CommandQueue::pump() {
    using Stage = Queued::Stage;
    if (queue_.empty()) {
        timer_->setEnabled(false);
        return;
    }
    bool wasOpen = line_.open();
    try {
        const qint64 now = clock_.tickMs();
        // The exchange in flight ends first, its answers taken as its own.
        if (!line_.free()) {
            schedule(kStepMs);
            return;
        }
        // The line may have dropped everything while it ended the exchange.
        if (queue_.empty()) {
            timer_->setEnabled(false);
            return;
        }
        Queued& q = queue_.front();
        if (q.stage == Stage::Waiting) {
            q.stage = Stage::Draining;
            q.since = now;
        }
        if (q.stage == Stage::Draining) {
            if (line_.outputPending() > 0 && now - q.since < kDrainBoundMs) {
                schedule(kStepMs);
                return;
            }
            if (now > q.since) freeAt_ = now;
            // The pause counts from when the line was free for this command.
            q.stage = Stage::Pausing;
            q.since = std::max(q.queuedAt, freeAt_);
        }
        if (q.stage == Stage::Pausing) {
            if (now - q.since < q.command.pauseMs) {
                schedule(q.since + q.command.pauseMs - now);
                return;
            }
            if (!q.command.bytes.isEmpty()) {
                wasOpen = line_.open();
                line_.write(q.command);
            }
            q.stage = Stage::Written;
            q.since = now;
        }
        // Drained before the next command's pause begins.
        if (line_.outputPending() > 0 && now - q.since < kDrainBoundMs) {
            schedule(kStepMs);
            return;
        }
        freeAt_ = now;
        queue_.pop_front();
        if (queue_.empty())
            timer_->setEnabled(false);
        else
            schedule(1);
    } catch (const Error& e) {
        // A device gone takes every command with it; any other failure costs this one only.
        const bool gone = wasOpen && !line_.open();
        const LineCommand failed = queue_.front().command;
        queue_.pop_front();
        if (gone) queue_.clear();
        if (queue_.empty())
            timer_->setEnabled(false);
        else
            schedule(1);
        // Last: the window may reset the line, or show a box that lets events run.
        if (onFailed) onFailed(failed, e, gone);
    }
}

}  // namespace qf::rig
