#include "rig/RigLedger.h"

#include <algorithm>

namespace qf::rig {

namespace {
// Room for a rig's jitter beyond the time its next answer would take.
constexpr qint64 kDoubtMarginMs = 200;
}  // namespace

bool LedgerEntry::fixedLayout() const {
    return asked.size() == 1 && (asked[0].pattern.shape.kind == ReplyKind::Block ||
                                 asked[0].pattern.shape.kind == ReplyKind::Any);
}

bool LedgerEntry::silent() const {
    if (!line.isEmpty() || begun >= 0) return false;
    return std::none_of(asked.begin(), asked.end(),
                        [](const Expected& e) { return e.answer.has_value(); });
}

void RigLedger::asked(LedgerEntry e) {
    e.epoch = epoch_;
    current_ = std::move(e);
}

void RigLedger::giveUp() {
    if (!current_) return;
    owed_.push_back(std::move(*current_));
    current_.reset();
    while (owed_.size() > kOwedKept) owed_.pop_front();
}

void RigLedger::expire(qint64 now) {
    std::erase_if(owed_, [&](const LedgerEntry& e) {
        return e.epoch == epoch_ && now - e.askedAt > RigTiming::kLongestWaitMs;
    });
    if (doubt_ && now >= doubt_->until) doubt_.reset();
}

Claim RigLedger::claim(const LedgerEntry& owed, const LedgerEntry* current, bool begunCompletes,
                       const RigTiming& timing, qint64 arrivedAfter) {
    // Come before any later query was asked: nothing else can it be.
    if (!current) return Claim::Owed;
    // Asked before a command: however late, never the answer to a query asked after it.
    if (owed.epoch < current->epoch) return Claim::Owed;
    // A rig seen answering late answers in the order asked.
    if (timing.seenLate()) return Claim::Owed;
    // As prompt as this rig answers: the later query's, and the owed one was lost.
    if (timing.asPromptAs(std::max<qint64>(0, arrivedAfter - current->askedAt)))
        return Claim::Current;
    // The rest of an answer begun before the later query was asked.
    if (begunCompletes) return Claim::Owed;
    return Claim::Current;
}

void RigLedger::passedInDoubt(const std::vector<qint64>& passedAskedAt, const LedgerEntry& credited,
                              qint64 now) {
    if (passedAskedAt.empty()) return;
    // Were the rig late and answering in turn, its next answer would follow this one by the
    // time between the first passed query and the one after it.
    const qint64 next = passedAskedAt.size() > 1 ? passedAskedAt[1] : credited.askedAt;
    const qint64 gap = std::clamp<qint64>(next - passedAskedAt[0], 0, RigTiming::kLongestWaitMs);
    Doubt d;
    d.until = now + gap + kDoubtMarginMs;
    d.latency = now - passedAskedAt[0];
    d.answeredAt = now;
    d.creditedOwes = passedAskedAt.size() > 1;
    d.credited = credited;
    for (Expected& e : d.credited.asked) e.answer.reset();
    d.credited.line.clear();
    d.credited.begun = -1;
    doubt_ = std::move(d);
}

void RigLedger::surplus(RigTiming& timing) {
    if (!doubt_) return;
    Doubt d = std::move(*doubt_);
    doubt_.reset();
    // The answer read came from the first query passed, that long after it.
    timing.answeredLate(d.latency);
    if (d.creditedOwes) {
        owed_.push_back(std::move(d.credited));
        while (owed_.size() > kOwedKept) owed_.pop_front();
    }
}

bool RigLedger::surplusIfAnswer(qint64 arrivedAfter) const {
    return doubt_ && arrivedAfter - doubt_->answeredAt >= kDoubtMarginMs;
}

bool RigLedger::holdsPoll(qint64 now, const RigTiming& timing) const {
    if (doubting(now)) return true;
    if (!timing.seenLate()) return false;
    return std::any_of(owed_.begin(), owed_.end(), [&](const LedgerEntry& e) {
        return e.epoch == epoch_ && now - e.askedAt <= RigTiming::kLongestWaitMs;
    });
}

void RigLedger::clear() {
    current_.reset();
    owed_.clear();
    doubt_.reset();
}

}  // namespace qf::rig
