#include "rig/RigLedger.h"

#include <algorithm>
#include <cmath>

namespace qf::rig {

namespace {

bool sameKind(const AnswerPattern& a, const AnswerPattern& b) {
    return a.shape.kind == b.shape.kind && a.marker == b.marker &&
           a.shape.command == b.shape.command && a.shape.body == b.shape.body;
}

bool asks(const LedgerEntry& e, const AnswerPattern& kind) {
    return std::any_of(e.asked.begin(), e.asked.end(),
                       [&](const Expected& x) { return !x.answer && sameKind(x.pattern, kind); });
}

// Two readings of one frequency: the 4-byte real holds some 7 digits.
bool sameFrequency(float a, float b) {
    return std::fabs(a - b) <= 0.0000015f * std::max(1.0f, std::fabs(a));
}

}  // namespace

bool LedgerEntry::fixedLayout() const {
    return asked.size() == 1 && (asked[0].pattern.shape.kind == ReplyKind::Block ||
                                 asked[0].pattern.shape.kind == ReplyKind::Any);
}

bool LedgerEntry::silent() const {
    // An echoing interface's copy of the query is no word from the rig.
    const bool echoOnly = line.isEmpty() || query.startsWith(line);
    if (!echoOnly || begun >= 0) return false;
    return std::none_of(asked.begin(), asked.end(),
                        [](const Expected& e) { return e.answer.has_value(); });
}

bool LedgerEntry::complete() const {
    return std::all_of(asked.begin(), asked.end(),
                       [](const Expected& e) { return e.answer.has_value(); });
}

void RigLedger::asked(LedgerEntry e) {
    e.epoch = epoch_;
    e.dueFrom = std::max(e.dueFrom, e.askedAt);
    current_ = std::move(e);
}

void RigLedger::giveUp() {
    if (!current_) return;
    // Nothing asked, nothing owed.
    if (current_->asked.empty()) {
        current_.reset();
        return;
    }
    owed_.push_back(std::move(*current_));
    current_.reset();
    while (owed_.size() > kOwedKept) owed_.pop_front();
}

void RigLedger::commandWritten(float tunedToMhz, bool keepsFrequency) {
    ++epoch_;
    if (tunedToMhz > 0) {
        // The tune before still tells an answer given between the two: one the rig owed from
        // before both, taken late, shows the earlier tune's frequency.
        if (tunedToMhz_ > 0 && !(lastReadMhz_ > 0 && sameFrequency(lastReadMhz_, tunedToMhz_))) {
            earlierTunes_.push_back({tunedToMhz_, tuneEpoch_});
            if (earlierTunes_.size() > kEarlierTunesKept)
                earlierTunes_.erase(earlierTunes_.begin());
        }
        tunedToMhz_ = tunedToMhz;
        tuneEpoch_ = epoch_;
    } else if (!keepsFrequency) {
        tunedToMhz_ = 0;
        earlierTunes_.clear();
    }
}

void RigLedger::read(float mhz, int epoch) {
    lastReadMhz_ = mhz;
    // An answer taken by an exchange asked after the tune is newer than the tune: where it shows
    // another frequency, answers no longer tell by the tune's whether they came before it. Kept,
    // a rig that never took the tune (off as it went) had every later reply taken as one from
    // before it, and the line ran one behind across every command after.
    if (tunedToMhz_ > 0 && epoch >= tuneEpoch_ && !sameFrequency(mhz, tunedToMhz_))
        forgetTune();
    // Likewise an earlier tune, read elsewhere by an exchange asked after it.
    std::erase_if(earlierTunes_, [&](const Tune& t) {
        return epoch >= t.epoch && !sameFrequency(mhz, t.mhz);
    });
}

qint64 RigLedger::boundOf(const LedgerEntry& e) {
    return e.dueFrom + RigTiming::kLongestWaitMs + kLostMarginMs;
}

qint64 RigLedger::lastChanceOf(const LedgerEntry& e) {
    // Each question answered the longest an answer takes after the one before it, behind an
    // exchange asked before it that did the same.
    const auto questions = static_cast<qint64>(std::max<size_t>(1, e.asked.size()));
    return e.askedAt + 2 * questions * (RigTiming::kLongestWaitMs + kLostMarginMs);
}

bool RigLedger::settled(const LedgerEntry& e, qint64 now, std::optional<qint64> promptMs) {
    // A prompt rig answers what waited behind an answer within its usual time of it: where
    // nothing came by then, the answer taken by the earlier entry was this one's. That time is
    // how long its answers took to be seen whole, bytes and the looks' spacing included, so a
    // tick of the fastest poll past it, the look that would have seen this one's has been.
    // So for one that took its first answers before it was shadowed: the rig answers its next
    // question within that time of the answer it waited behind.
    const bool nothingSince = e.silent() || (!e.asked.empty() && !e.fixedLayout() &&
                                             e.line.isEmpty() && e.begun < 0 &&
                                             e.grewAt <= e.shadowedAt);
    // Only where that answer could have been this one's: begun surely later than the rig's
    // answers are, it was the earlier one's, late, and this one's is still owed.
    if (e.shadowed && promptMs && nothingSince && !e.shadowedLate &&
        now >= e.shadowedAt + *promptMs + kLookSlackMs)
        return true;
    // Likewise for one passed by a later answer: a prompt rig sends what it owes within its
    // usual time of when it could begin on it, so where nothing of its own has begun by then,
    // it was lost.
    return e.passed && promptMs && e.begun < 0 && now >= e.dueFrom + *promptMs + kLookSlackMs;
}

namespace {
// On a rig that takes each question in its own slow time, what an exchange still owes past its
// next answer: the longest an answer takes for each further question unanswered.
qint64 slowerBy(const LedgerEntry& e) {
    const auto left = std::count_if(e.asked.begin(), e.asked.end(),
                                    [](const Expected& x) { return !x.answer.has_value(); });
    return std::max<qint64>(0, left - 1) * (RigTiming::kLongestWaitMs + RigLedger::kLostMarginMs);
}
}  // namespace

bool RigLedger::earlierWaits(const LedgerEntry& e) const {
    // A prompt rig answers what waited behind an answer within its usual time of it, whoever's
    // that answer was: the earlier entry's next answer, or the shadowed one's own. Where neither
    // has come, the answer taken may have been the rig's own report, and both are still owed.
    // Nor while the rest of an earlier one's last answer, flushed part-way, is still owed: the
    // rig sends nothing of a later exchange before that rest.
    if (!e.shadowed) return false;
    return std::any_of(owed_.begin(), owed_.end(), [&](const LedgerEntry& o) {
        if (&o != &e && o.askedAt < e.askedAt && o.cutAt >= 0 && o.restFlushed) return true;
        return &o != &e && o.askedAt < e.askedAt && !o.complete() && o.begun < 0 &&
               o.cutAt < 0 && !o.passed &&
               std::any_of(o.asked.begin(), o.asked.end(),
                           [](const Expected& x) { return x.answer.has_value(); }) &&
               o.grewAt <= e.shadowedAt;
    });
}

int RigLedger::expire(qint64 now, std::optional<qint64> promptMs, bool cameNow) {
    int ended = 0;
    bool atWork = false;
    for (auto it = owed_.begin(); it != owed_.end();) {
        LedgerEntry& e = *it;
        // The rig was at work on an earlier one that ended now (part of its answers came, and
        // the rest may have come unseen, on a closed port): this one's bound counts from here,
        // so a slow rig is never given up on while it still works through what it was asked,
        // nor asked more meanwhile. One that brought nothing shows no work.
        if (atWork) e.dueFrom = std::max(e.dueFrom, now);
        bool ends = false;
        // Whatever comes (reports that look like its answers included), never past this.
        if (now >= lastChanceOf(e) || (settled(e, now, promptMs) && !earlierWaits(e))) {
            ends = true;
        } else if (now >= boundOf(e) + (oneAtATime_ && !promptMs ? slowerBy(e) : 0)) {
            // An answer still coming is its, unless it stopped. Bytes come at this very look
            // may be its rest: at a slow poll the looks are further apart than the quiet time,
            // and ended here, its answer would go to the entry behind it.
            // A CI-V frame begun may only have paused: like one cut on a quiet line, it is
            // owed until the bound counted from its last byte.
            const bool civPaused =
                e.begun >= 0 &&
                e.asked[static_cast<size_t>(e.begun)].pattern.shape.kind == ReplyKind::Civ &&
                now < e.grewAt + RigTiming::kLongestWaitMs + kLostMarginMs;
            const bool coming =
                !e.silent() && (cameNow || now - e.grewAt < kQuietMs || civPaused);
            ends = !coming;
        }
        if (ends) {
            atWork = atWork || !e.silent();
            it = owed_.erase(it);
            ++ended;
        } else {
            ++it;
        }
    }
    // A rig known prompt that sent nothing at all for an entry lost it, or never heard it, at
    // once: it was not at work on it meanwhile, and what waited behind counts from its own time.
    if (atWork || (ended > 0 && !promptMs)) busy(now);
    return ended;
}

int RigLedger::lostWhileClosed(qint64 closedAt, qint64 openedAt, qint64 promptMs) {
    // Nothing more of these had come by the last look before the port closed. A prompt rig
    // answers each in its usual time of when it could begin on it, in order, so one it was done
    // with before the port opened again was answered while it was closed. What it may still
    // have been at when the port opened, and all behind it, stays owed; so does one it was
    // already late with as the port closed, which it may answer at any time up to its bound.
    int ended = 0;
    qint64 freeAt = 0;
    while (!owed_.empty()) {
        const LedgerEntry& e = owed_.front();
        // Late already: due in full from its question, or from the last answer it took.
        const qint64 overdueBy =
            std::max(e.silent() ? e.askedAt : e.grewAt, freeAt) + promptMs + kLookSlackMs;
        const qint64 doneBy = std::max(e.dueFrom, freeAt) + promptMs + kLookSlackMs;
        if (overdueBy <= closedAt || doneBy > openedAt) break;
        freeAt = doneBy;
        owed_.pop_front();
        ++ended;
    }
    return ended;
}

void RigLedger::busy(qint64 now) {
    for (LedgerEntry& e : owed_) e.dueFrom = std::max(e.dueFrom, now);
    if (current_) current_->dueFrom = std::max(current_->dueFrom, now);
}

void RigLedger::taken(LedgerEntry& by, const AnswerPattern& kind, qint64 now, bool fromBeforeTune,
                      bool noLaterBrought) {
    // An exchange's next answer come longer than the base wait after the line last brought the
    // exchange anything: the rig works through its questions one at a time, each in its own
    // slow time.
    const auto had = std::count_if(by.asked.begin(), by.asked.end(),
                                   [](const Expected& x) { return x.answer.has_value(); });
    if (had >= 2 && now - by.grewAt > RigTiming::kBaseWaitMs) oneAtATime_ = true;
    // The rig begins on the entry's next question once this answer is out.
    by.dueFrom = std::max(by.dueFrom, now);
    by.grewAt = now;
    auto shadow = [&](LedgerEntry& later) {
        if (later.askedAt < by.askedAt || &later == &by) return;
        later.dueFrom = std::max(later.dueFrom, now);
        // Asked after the tune, its answer would show the tune's frequency.
        if (fromBeforeTune && later.epoch >= tuneEpoch_) return;
        if (noLaterBrought) return;
        if (asks(later, kind)) {
            later.shadowed = true;
            later.shadowedAt = now;
        }
    };
    for (LedgerEntry& e : owed_) shadow(e);
    if (current_) shadow(*current_);
}

bool RigLedger::laterThan(const LedgerEntry& e) const {
    // Only a later question of a kind this one asked could have brought its answers.
    auto asksAlike = [&](const LedgerEntry& later) {
        return std::any_of(e.asked.begin(), e.asked.end(), [&](const Expected& x) {
            return std::any_of(later.asked.begin(), later.asked.end(),
                               [&](const Expected& y) { return sameKind(x.pattern, y.pattern); });
        });
    };
    if (current_ && asksAlike(*current_)) return true;
    return std::any_of(owed_.begin(), owed_.end(),
                       [&](const LedgerEntry& o) { return o.askedAt > e.askedAt && asksAlike(o); });
}

void RigLedger::answered(LedgerEntry e, qint64 now, RigTiming& timing,
                         std::optional<qint64> latency) {
    ++completed_;
    // The rig begins on what waited behind this answer now at the earliest.
    for (LedgerEntry& later : owed_)
        if (later.askedAt >= e.askedAt) later.dueFrom = std::max(later.dueFrom, now);
    if (current_) current_->dueFrom = std::max(current_->dueFrom, now);
    // An answer from before a command shows nothing of the rig's speed now, nor where it is;
    // nor does one that could not be told from another's bytes.
    if (e.spoiled) return;
    if (e.epoch != epoch_) {
        if (latency) timing.tookBeforeCommand(*latency);
        return;
    }
    if (latency) timing.answeredLate(*latency);
    answered_.push_back(std::move(e));
}

std::vector<LedgerEntry> RigLedger::takeAnswered() {
    std::vector<LedgerEntry> out;
    out.swap(answered_);
    return out;
}

bool RigLedger::showsTune(const LedgerEntry& owed, const Expected& question,
                          const QByteArray& answer) const {
    if (owed.epoch < tuneEpoch_ && carriesTune(owed, question, answer)) return true;
    if (!question.decoder) return false;
    return std::any_of(earlierTunes_.begin(), earlierTunes_.end(), [&](const Tune& t) {
        if (owed.epoch >= t.epoch) return false;
        if (lastReadMhz_ > 0 && sameFrequency(lastReadMhz_, t.mhz)) return false;
        const CatReading r = question.decoder(answer, owed.queries);
        return r.frequency && !r.impossible && sameFrequency(*r.frequency, t.mhz);
    });
}

bool RigLedger::carriesTune(const LedgerEntry& e, const Expected& question,
                            const QByteArray& answer) const {
    if (tunedToMhz_ <= 0 || !question.decoder) return false;
    if (lastReadMhz_ > 0 && sameFrequency(lastReadMhz_, tunedToMhz_)) return false;
    const CatReading r = question.decoder(answer, e.queries);
    return r.frequency && !r.impossible && sameFrequency(*r.frequency, tunedToMhz_);
}

bool RigLedger::precedesTune(const LedgerEntry& owed, const Expected& question,
                             const QByteArray& answer) const {
    if (owed.epoch >= tuneEpoch_ || tunedToMhz_ <= 0 || !question.decoder) return false;
    if (lastReadMhz_ > 0 && sameFrequency(lastReadMhz_, tunedToMhz_)) return false;
    const CatReading r = question.decoder(answer, owed.queries);
    return r.frequency && !r.impossible && !sameFrequency(*r.frequency, tunedToMhz_);
}

bool RigLedger::awayFromTune(const LedgerEntry& e, const Expected& question,
                              const QByteArray& answer) const {
    if (e.epoch < tuneEpoch_ || tunedToMhz_ <= 0 || !question.decoder) return false;
    if (lastReadMhz_ > 0 && sameFrequency(lastReadMhz_, tunedToMhz_)) return false;
    const CatReading r = question.decoder(answer, e.queries);
    return r.frequency && !r.impossible && !sameFrequency(*r.frequency, tunedToMhz_);
}

void RigLedger::dropEarlierEpochs() {
    std::erase_if(owed_, [&](const LedgerEntry& e) { return e.epoch != epoch_; });
}

bool RigLedger::holdsPoll() const {
    if (owed_.size() >= 2) return true;
    // A fixed layout's shadowed entry from before a tune to a frequency the rig was not read at
    // holds nothing: a reply to a question asked now shows the tune's frequency and is read as
    // that question's, whatever that entry still owes, so no later reply can be read one behind.
    const bool tuneTells = tunedToMhz_ > 0 &&
                           !(lastReadMhz_ > 0 && sameFrequency(lastReadMhz_, tunedToMhz_));
    return std::any_of(owed_.begin(), owed_.end(), [&](const LedgerEntry& e) {
        if (e.passed) return true;
        return e.shadowed && !(tuneTells && e.fixedLayout() && e.epoch != epoch_);
    });
}

void RigLedger::clear() {
    current_.reset();
    owed_.clear();
    answered_.clear();
    tunedToMhz_ = 0;
    earlierTunes_.clear();
    lastReadMhz_ = 0;
    oneAtATime_ = false;
}

}  // namespace qf::rig
