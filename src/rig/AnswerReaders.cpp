#include "rig/AnswerReaders.h"

#include "rig/CatBytes.h"

#include <algorithm>
#include <cstring>

namespace qf::rig {

namespace {

bool samePattern(const AnswerPattern& a, const AnswerPattern& b) {
    return a.shape.kind == b.shape.kind && a.marker == b.marker &&
           a.shape.command == b.shape.command && a.shape.body == b.shape.body;
}

// Whether an answer of another kind, come first, shows this one lost. A text rig may send its
// answers unasked (its own reports, on a shared line another controller's), so there the order
// of kinds proves nothing; a CI-V rig's frames to this controller come only when asked.
bool mayShowLoss(const AnswerPattern& p) {
    return p.shape.kind != ReplyKind::Marked;
}

// Whether the CI-V frame that begins at `at` (its preamble) already shows itself addressed to
// another device than this controller.
bool civHeadedElsewhere(QByteArrayView line, qsizetype at) {
    qsizetype i = at;
    while (i < line.size() && line[i] == '\xFE') ++i;
    return i < line.size() && line[i] != static_cast<char>(kCivController);
}

// Whether the CI-V frame that begins at `at` has come as far as its command.
bool civShowsCommand(QByteArrayView line, qsizetype at) {
    qsizetype i = at;
    while (i < line.size() && line[i] == '\xFE') ++i;
    return i + 3 <= line.size();
}

qint64 latency(qint64 arrivedAfter, qint64 askedAt) {
    return std::max<qint64>(0, arrivedAfter - askedAt);
}

}  // namespace

bool AnswerReader::laterCouldBring(const LedgerEntry& done, const LineLook& look) const {
    // The question asked next after it is the one whose answer would come first.
    std::optional<qint64> next;
    for (const LedgerEntry& o : ledger_.owed())
        if (o.askedAt > done.askedAt && (!next || o.askedAt < *next)) next = o.askedAt;
    if (!next && ledger_.current()) next = ledger_.current()->askedAt;
    const auto quickest = timing_.quickest();
    return !next || !quickest || latency(look.arrivedAfter, *next) >= *quickest;
}

void AnswerReader::owedAnswered(LedgerEntry done, const LineLook& look) {
    // Where a later question of its kind was out, the answer may be that one's: it tells nothing
    // of the rig's speed.
    std::optional<qint64> took;
    const qint64 l = latency(look.arrivedAfter, done.askedAt);
    if (!ledger_.laterThan(done))
        took = l;
    else if (done.fixedLayout() && done.epoch == ledger_.epoch() && !done.spoiled &&
             timing_.slowest() && !timing_.promptWithin() && !laterCouldBring(done, look))
        // A fixed layout's rig sends nothing unasked: one known to take its time, whose answer
        // came sooner after the next question than the rig ever answered, took that long rather
        // than lost an answer. Waited for no longer, every answer of a rig slower than the wait
        // would be given up and taken late, a question behind. Where the next question could
        // have brought it, nothing tells which, and the wait stays.
        timing_.mayTake(l);
    ledger_.answered(std::move(done), look.now, timing_, took);
}

std::unique_ptr<AnswerReader> MakeReader(bool fixedLayout, RigLedger& ledger, RigTiming& timing) {
    if (fixedLayout) return std::make_unique<FixedReader>(ledger, timing);
    return std::make_unique<MarkedReader>(ledger, timing);
}

// ---- marked answers

void MarkedReader::erasePending(qsizetype at, qsizetype length) {
    pending_.remove(at, length);
    for (LedgerEntry& owed : ledger_.owed()) {
        if (owed.begun < 0 || owed.begunAt < at) continue;
        if (owed.begunAt < at + length)
            owed.begun = -1;
        else
            owed.begunAt -= length;
    }
}

void MarkedReader::trim() {
    // An answer still coming is at the end: what lies further back can no longer become one,
    // nor complete one begun there.
    if (pending_.size() <= kKeptBytes) return;
    const qsizetype drop = pending_.size() - kKeptBytes;
    seenIn(QByteArrayView(pending_).first(drop));
    pending_.remove(0, drop);
    for (LedgerEntry& owed : ledger_.owed())
        if (owed.begun >= 0) owed.begunAt -= drop;
    std::erase_if(ledger_.owed(),
                  [](const LedgerEntry& e) { return e.begun >= 0 && e.begunAt < 0; });
}

void MarkedReader::keepOnlyBegun() {
    // Only an owed answer still coming keeps its bytes; the rest is no answer to anything asked,
    // and is never offered to a later query.
    qsizetype from = pending_.size();
    for (const LedgerEntry& owed : ledger_.owed()) {
        for (const Expected& e : owed.asked) {
            if (e.answer) continue;
            if (const auto at = AnswerBegun(e.pattern, pending_)) from = std::min(from, *at);
            break;
        }
        if (owed.begun >= 0) from = std::min(from, owed.begunAt);
    }
    // An answer of a kind asked begun at the line's end goes too: nothing waits for it, and
    // once whole it shows the rig sent it unasked (its rest comes at a later look).
    if (!pending_.isEmpty() && !headJoined_) unaskedHead_.clear();
    headJoined_ = false;
    if (from == pending_.size() && from > 0)
        for (const AnswerPattern& k : askedKinds_)
            if (const auto at = AnswerBegun(k, pending_)) {
                unaskedHead_ = pending_.mid(*at);
                break;
            }
    if (from > 0) {
        seenIn(QByteArrayView(pending_).first(from));
        pending_.remove(0, from);
        for (LedgerEntry& owed : ledger_.owed())
            if (owed.begun >= 0) owed.begunAt -= from;
    }
}

void MarkedReader::owedAgain(const LedgerEntry& passed, qint64 now) {
    const auto p = std::find_if(passers_.begin(), passers_.end(),
                                [&](const auto& x) { return x.first == passed.askedAt; });
    if (p == passers_.end()) return;
    LedgerEntry again = std::move(p->second);
    passers_.erase(p);
    for (const Expected& x : again.asked) noteReported(x.pattern);
    // The rig begins on it now at the earliest, behind the answer just come.
    again.dueFrom = std::max(again.dueFrom, now);
    again.grewAt = now;
    auto& owed = ledger_.owed();
    const auto at = std::find_if(owed.begin(), owed.end(), [&](const LedgerEntry& x) {
        return x.askedAt > again.askedAt;
    });
    owed.insert(at, std::move(again));
    while (owed.size() > RigLedger::kOwedKept) owed.pop_front();
}

void MarkedReader::noteReported(const AnswerPattern& kind, bool copy) {
    if (std::none_of(reportedKinds_.begin(), reportedKinds_.end(),
                     [&](const AnswerPattern& k) { return samePattern(k, kind); }))
        reportedKinds_.push_back(kind);
    if (!copy && std::none_of(reportsSent_.begin(), reportsSent_.end(),
                              [&](const AnswerPattern& k) { return samePattern(k, kind); }))
        reportsSent_.push_back(kind);
}

bool MarkedReader::askedPastDue(const LedgerEntry& e, const LedgerEntry* later) const {
    // Only on a rig that sent nothing unasked but copies: one with reports of its own may have
    // sent one between the owed answers, and the owed one's late answer comes after it.
    const auto within = timing_.promptWithin();
    return within && later && !sentUnasked_ && reportsSent_.empty() &&
           later->askedAt >= e.dueFrom + *within + RigLedger::kLookSlackMs;
}

bool MarkedReader::laterAsks(const LedgerEntry& e, const AnswerPattern& kind,
                             const LedgerEntry* current) const {
    auto asks = [&](const LedgerEntry& x) {
        return &x != &e && x.askedAt >= e.askedAt &&
               std::any_of(x.asked.begin(), x.asked.end(), [&](const Expected& q) {
                   return !q.answer && samePattern(q.pattern, kind);
               });
    };
    return (current && asks(*current)) ||
           std::any_of(ledger_.owed().begin(), ledger_.owed().end(), asks);
}

void MarkedReader::noteUnclaimed(const LedgerEntry* current, qsizetype upTo) {
    // A whole answer of a kind asked that nothing still asked or owed waits for was sent
    // unasked (a report, a copy, or the rig's own answer to an exchange that took a report in
    // its place): any exchange taken since may have taken such an answer, so the rig may owe
    // more than the ledger shows, and a slow one is asked only once nothing is owed. What it
    // tells of the rig's pace is left as it was.
    const QByteArrayView in = QByteArrayView(pending_).first(upTo < 0 ? pending_.size() : upTo);
    for (const AnswerPattern& k : askedKinds_) {
        if (!FindAnswer(k, in)) continue;
        auto waits = [&](const LedgerEntry& x) {
            return std::any_of(x.asked.begin(), x.asked.end(), [&](const Expected& q) {
                return !q.answer && samePattern(q.pattern, k);
            });
        };
        if ((current && waits(*current)) ||
            std::any_of(ledger_.owed().begin(), ledger_.owed().end(), waits))
            continue;
        const auto f = FindAnswer(k, in);
        noteUnasked(k, in.sliced(f->at, f->length));
        return;
    }
}

void MarkedReader::noteUnasked(const AnswerPattern& k, QByteArrayView answer) {
    sentUnasked_ = true;
    seen(k, answer.toByteArray());
    // Other than a copy of an answer just taken, it told a change: the rig reports them.
    if (!recentlyTaken(answer.toByteArray(), lastCameAt_) &&
        std::none_of(reportsChanges_.begin(), reportsChanges_.end(),
                     [&](const AnswerPattern& r) { return samePattern(r, k); })) {
        reportsChanges_.push_back(k);
        // An answer of that kind read just before, showing a change, may have been its first
        // report: the rig's own answer may still come, late.
        for (const MayOwe& c : changedReads_)
            if (samePattern(c.kind, k) && lastCameAt_ < c.until) {
                std::erase_if(mayOwe_, [&](const MayOwe& m) { return samePattern(m.kind, k); });
                mayOwe_.push_back(c);
            }
    }
}

void MarkedReader::joinUnaskedHead(const QByteArray& came) {
    // The head of an answer nothing waited for, dropped at the last look: where what came now
    // completes it, the rig sent that answer unasked.
    if (unaskedHead_.isEmpty()) return;
    const QByteArray joined = unaskedHead_ + came;
    unaskedHead_.clear();
    for (const AnswerPattern& k : askedKinds_) {
        const auto f = FindAnswer(k, joined);
        if (!f || f->at != 0) continue;
        noteUnasked(k, QByteArrayView(joined).first(f->length));
        return;
    }
    // Still short of its end: a report that straddles more than two looks is a report all the
    // same (missed, a rig whose first report of a tune came over three looks was never known to
    // report, and the next report read as an answer left its own late behind a third question).
    for (const AnswerPattern& k : askedKinds_)
        if (AnswerBegun(k, joined) == 0) {
            unaskedHead_ = joined;
            headJoined_ = true;
            return;
        }
}

void MarkedReader::settleMayOwe(qint64 now, const LedgerEntry* current) {
    std::erase_if(mayOwe_, [&](const MayOwe& m) {
        if (now >= m.until) return true;
        const auto f = FindAnswer(m.kind, pending_);
        if (!f) return false;
        // Another value than the one read is the rig's report of a change since, as likely as
        // its late answer: that one may still come.
        if (QByteArrayView(pending_).sliced(f->at, f->length) != m.answer) return false;
        auto waits = [&](const LedgerEntry& x) {
            return std::any_of(x.asked.begin(), x.asked.end(), [&](const Expected& q) {
                return !q.answer && samePattern(q.pattern, m.kind);
            });
        };
        return !(current && waits(*current)) &&
               std::none_of(ledger_.owed().begin(), ledger_.owed().end(), waits);
    });
}

bool MarkedReader::begunClaimed(qsizetype at) const {
    return std::any_of(ledger_.owed().begin(), ledger_.owed().end(),
                       [&](const LedgerEntry& e) { return e.begun >= 0 && e.begunAt == at; });
}

void MarkedReader::takeNewer(LedgerEntry& e, qint64 now) {
    // The rig answers an exchange's questions in turn: an answer of a kind already taken, come
    // before the answer to the exchange's next question, is its too. The first was the rig's
    // own report, or the second is one: the newer is kept, and where the two differ nothing
    // tells which was the answer that goes with the next one, so the exchange reads nothing.
    if (pending_.isEmpty()) return;
    size_t next = 0;
    while (next < e.asked.size() && e.asked[next].answer) ++next;
    if (next == 0 || next == e.asked.size()) return;
    // A later exchange asking that kind, of a rig never seen to send anything unasked and known
    // prompt: the answer is that one's, and shows this one's next answer lost. On a rig not
    // known prompt the first may as well have been the rig's report, and the second this
    // exchange's own: the newer is kept as for any rig, and where they differ the exchange
    // reads nothing rather than pair a report with an answer from before it.
    const auto& current = ledger_.current();
    for (size_t k = 0; k < next; ++k) {
        const AnswerPattern& kind = e.asked[k].pattern;
        if (kind.shape.kind != ReplyKind::Marked) continue;
        const bool later = laterAsks(e, kind, current ? &*current : nullptr);
        if (!sendsSurplus_ && later && timing_.promptWithin()) continue;
        // On a rig that may send unasked, the newer is still the later exchange's own where that
        // one was asked only once this one's next answer was overdue: a prompt rig's answers
        // to it come in its turn, and this one's next answer was lost.
        if (current && laterAsks(e, kind, &*current) && askedPastDue(e, &*current)) continue;
        for (;;) {
            const auto g = FindAnswer(kind, pending_);
            const auto n = FindAnswer(e.asked[next].pattern, pending_);
            if (!g || (n && n->at < g->at)) break;
            const QByteArray newer = pending_.mid(g->at, g->length);
            if (newer != *e.asked[k].answer) e.spoiled = true;
            // One question, two answers of its kind, and no later question to own either: the
            // rig sent one unasked. So it may again, ahead of a later exchange's answer.
            if (!later) {
                sendsSurplus_ = true;
                noteReported(kind, newer == *e.asked[k].answer && recentlyTaken(newer, now));
            }
            e.asked[k].answer = newer;
            e.asked[k].mayBeUnasked = true;
            noteTaken(newer, now);
            seen(kind, newer);
            erasePending(0, g->at + g->length);
            // Where the newer is the rig's answer, it begins on the next question only now: the
            // entry's bound counts from here, so a slow rig is not given up on meanwhile.
            ledger_.taken(e, kind, now);
        }
    }
}

void MarkedReader::noteTaken(const QByteArray& answer, qint64 now) {
    recent_.push_back({answer, now});
    if (recent_.size() > kRecentKept) recent_.erase(recent_.begin());
}

bool MarkedReader::recentlyTaken(const QByteArray& answer, qint64 now) const {
    // A copy follows its answer within the time copies take.
    return std::any_of(recent_.begin(), recent_.end(), [&](const auto& r) {
        return r.first == answer && now - r.second <= kCopyMs + kCopySlackMs;
    });
}

void MarkedReader::seen(const AnswerPattern& kind, const QByteArray& answer) {
    const auto s = std::find_if(lastSeen_.begin(), lastSeen_.end(),
                                [&](const auto& x) { return samePattern(x.first, kind); });
    if (s == lastSeen_.end())
        lastSeen_.emplace_back(kind, answer);
    else
        s->second = answer;
}

void MarkedReader::seenIn(QByteArrayView bytes) {
    for (const AnswerPattern& k : askedKinds_) {
        std::optional<QByteArray> last;
        for (qsizetype from = 0;;) {
            const auto f = FindAnswer(k, bytes.sliced(from));
            if (!f) break;
            last = bytes.sliced(from + f->at, f->length).toByteArray();
            from += f->at + f->length;
        }
        if (last) seen(k, *last);
    }
}

bool MarkedReader::showsChange(const AnswerPattern& kind, const QByteArray& answer) const {
    const auto s = std::find_if(lastSeen_.begin(), lastSeen_.end(),
                                [&](const auto& x) { return samePattern(x.first, kind); });
    return s == lastSeen_.end() || s->second != answer;
}

bool MarkedReader::mayBeUnasked(const AnswerPattern& kind, const QByteArray& answer,
                                qint64 now) const {
    auto in = [&](const std::vector<AnswerPattern>& kinds) {
        return std::any_of(kinds.begin(), kinds.end(),
                           [&](const AnswerPattern& k) { return samePattern(k, kind); });
    };
    if (sendsSurplus_ && recentlyTaken(answer, now)) return true;
    return (in(reportedKinds_) || in(reportsChanges_)) && showsChange(kind, answer);
}

void MarkedReader::keepTaken(const AnswerReader& before) {
    if (const auto* marked = dynamic_cast<const MarkedReader*>(&before)) {
        recent_ = marked->recent_;
        passers_ = marked->passers_;
        // The same rig still sends its own reports, as it still owes what it was asked.
        reportedKinds_ = marked->reportedKinds_;
        reportsSent_ = marked->reportsSent_;
        askedKinds_ = marked->askedKinds_;
        sentUnasked_ = marked->sentUnasked_;
        mayOwe_ = marked->mayOwe_;
        reportsChanges_ = marked->reportsChanges_;
        lastSeen_ = marked->lastSeen_;
    }
}

void MarkedReader::dropBegun(bool queryGoingOut) {
    // An answer begun, or come whole and not yet taken, goes with the flush: its exchange can
    // never be read. The rig still owes the exchange's later answers all the same, and works on
    // them: the exchange stays owed for them, so the gate counts them and they are taken in
    // their turn, reading nothing.
    // The rig answers in order: an answer in what is flushed is one exchange's, the oldest
    // owed's that waits for its kind, never every owed one's. A CI-V frame's head tells nothing
    // of whose it is: it is the oldest owed exchange's only where the rig could have begun that
    // one's answer by when the head came (no sooner after it could begin on it than the quickest
    // it was seen to answer, less a question's and an answer's bytes), and one that has not yet
    // shown whom it is to, while the last query is still going out, may be that query's echo.
    // Taken for every owed exchange's, or for a slow rig's while it was another station's frame,
    // the head would leave questions the rig still works on unowed, and the rig asked past two.
    std::vector<qsizetype> used;
    for (const LedgerEntry& e : ledger_.owed())
        if (e.begun >= 0) used.push_back(e.begunAt);
    const auto quickest = timing_.quickest();
    auto flushedAt = [&](const LedgerEntry& e, size_t i) -> std::optional<qsizetype> {
        const AnswerPattern& p = e.asked[i].pattern;
        // A CI-V head since shown addressed elsewhere was never its answer.
        if (e.begun == static_cast<int>(i) &&
            !(p.shape.kind == ReplyKind::Civ && civHeadedElsewhere(pending_, e.begunAt)))
            return e.begunAt;
        std::optional<qsizetype> at;
        if (const auto f = FindAnswer(p, pending_)) {
            at = f->at;
        } else {
            at = AnswerBegun(p, pending_);
            if (at && p.shape.kind == ReplyKind::Civ &&
                ((queryGoingOut && std::all_of(pending_.begin() + *at, pending_.end(),
                                               [](char c) { return c == '\xFE'; })) ||
                 (quickest && lastCameAt_ + kCivHeadSlackMs < e.dueFrom + *quickest)))
                at.reset();
        }
        if (at && std::find(used.begin(), used.end(), *at) != used.end()) at.reset();
        if (at) used.push_back(*at);
        return at;
    };
    // An exchange's last answer flushed part-way is still being sent: the rig is busy with its
    // rest, ahead of anything asked later. The exchange stays owed for that rest, as one that
    // paused does; ended at the flush, the gate asked beside the next owed exchange while the
    // rig still sent this one, and it had three to answer. A CI-V frame so flushed keeps the
    // bytes it had, which its rest completes.
    std::optional<qint64> flushedFrom;  // the oldest exchange an answer of was flushed
    std::erase_if(ledger_.owed(), [&](LedgerEntry& e) {
        bool restToCome = false;
        for (size_t i = 0; i < e.asked.size(); ++i) {
            Expected& a = e.asked[i];
            if (a.answer) continue;
            const auto at = flushedAt(e, i);
            if (!at) break;
            a.answer = QByteArray();
            e.spoiled = true;
            // The rig begins on the exchange's next question only once that answer is out: its
            // bound counts from here, as from any answer it took.
            e.dueFrom = std::max(e.dueFrom, lastCameAt_);
            if (!flushedFrom || e.askedAt < *flushedFrom) flushedFrom = e.askedAt;
            const bool last = i + 1 == e.asked.size() && AnswerBegun(a.pattern, pending_) == *at;
            const ReplyKind kind = a.pattern.shape.kind;
            if (last && kind == ReplyKind::Marked && a.pattern.shape.body) {
                e.cutAt = static_cast<int>(i);
                e.restFlushed = true;
                restToCome = true;
                e.grewAt = lastCameAt_;
            } else if (last && kind == ReplyKind::Civ) {
                e.cutAt = static_cast<int>(i);
                e.cutHead = pending_.mid(*at);
                e.grewAt = lastCameAt_;
            }
        }
        e.begun = -1;
        return e.complete() && !restToCome && e.cutHead.isEmpty();
    });
    // So does what was asked after it: the rig answers in order, and nothing of a later exchange
    // comes before that answer. Counted from its question, a slow rig still at the earlier
    // exchange's next answer had the later one ended unbegun, and the gate asked a third.
    if (flushedFrom)
        for (LedgerEntry& later : ledger_.owed())
            if (later.askedAt > *flushedFrom) later.dueFrom = std::max(later.dueFrom, lastCameAt_);
    pending_.clear();
}

bool MarkedReader::dropAfterQuiet(qint64 now, LedgerEntry* current) {
    // Quiet for longer than an answer pauses inside itself: what the line holds that no answer
    // claimed can no longer become one. An answer begun there was cut, and its exchange with it:
    // the rig answers an exchange's questions in turn, so nothing after the cut completes it.
    if (pending_.isEmpty() || now - lastCameAt_ < kQuietMs) return false;
    // The rig still owes the exchange's later answers, and works on them: it stays owed for
    // them, and reads nothing.
    // A text answer that began and ended wrongly (a byte lost) is no longer begun, but it was the
    // rig's answer all the same, where the rig is never seen to send anything unasked.
    auto damaged = [&](const AnswerPattern& p) {
        return !sendsSurplus_ && p.shape.kind == ReplyKind::Marked && !p.marker.isEmpty() &&
               pending_.contains(p.marker);
    };
    // Each answer begun or damaged there is one entry's, the oldest still waiting for one of
    // its kind: the entries asked after it still wait for theirs, which the rig sends after it.
    std::vector<std::pair<AnswerPattern, qsizetype>> left;
    auto spend = [&](const AnswerPattern& p) {
        auto k = std::find_if(left.begin(), left.end(),
                              [&](const auto& x) { return samePattern(x.first, p); });
        if (k == left.end()) {
            qsizetype n = p.marker.isEmpty() ? 1 : pending_.count(p.marker);
            // An answer begun at the line's end with its marker cut short is one more.
            const auto at = AnswerBegun(p, pending_);
            if (at && !QByteArrayView(pending_).sliced(*at).startsWith(p.marker)) ++n;
            k = left.insert(left.end(), {p, std::max<qsizetype>(n, 1)});
        }
        if (k->second <= 0) return false;
        --k->second;
        return true;
    };
    // A CI-V frame's head shows no kind until its command: one head is one answer begun, the
    // oldest owed exchange's, whichever it asked. A frame taken for one given up with it begun,
    // that then showed itself addressed elsewhere (another controller's), was never its answer.
    std::vector<qsizetype> civHeads;
    auto civHead = [&](const LedgerEntry& e, size_t i) -> std::optional<qsizetype> {
        std::optional<qsizetype> at;
        if (e.begun == static_cast<int>(i) && !civHeadedElsewhere(pending_, e.begunAt))
            at = e.begunAt;
        else
            at = AnswerBegun(e.asked[i].pattern, pending_);
        if (!at || std::find(civHeads.begin(), civHeads.end(), *at) != civHeads.end())
            return std::nullopt;
        return at;
    };
    auto cut = [&](LedgerEntry& e, bool mark) {
        for (size_t i = 0; i < e.asked.size(); ++i) {
            Expected& a = e.asked[i];
            if (a.answer) continue;
            std::optional<qsizetype> head;
            if (a.pattern.shape.kind == ReplyKind::Civ) {
                head = civHead(e, i);
                if (!head) return false;
                if (mark) civHeads.push_back(*head);
            } else if (e.begun != static_cast<int>(i) && !AnswerBegun(a.pattern, pending_) &&
                       !damaged(a.pattern)) {
                return false;
            } else if (!spend(a.pattern)) {
                return false;
            }
            if (mark) {
                a.answer = QByteArray();
                e.spoiled = true;
                e.begun = -1;
                // The rig begins on the exchange's next question once this answer is out, as
                // after any answer it took: its bound counts from here.
                e.dueFrom = std::max(e.dueFrom, lastCameAt_);
                // A CI-V frame still coming at the line's end may only have paused too: its
                // rest completes the bytes it has so far.
                const bool civPaused = head && AnswerBegun(a.pattern, pending_) == *head;
                if (i + 1 == e.asked.size() &&
                    ((a.pattern.shape.kind == ReplyKind::Marked && a.pattern.shape.body) ||
                     civPaused)) {
                    e.cutAt = static_cast<int>(i);
                    if (civPaused) e.cutHead = pending_.mid(*head);
                    e.dueFrom = std::max(e.dueFrom, lastCameAt_);
                    e.grewAt = lastCameAt_;
                }
            }
            return true;
        }
        return false;
    };
    for (LedgerEntry& e : ledger_.owed()) cut(e, true);
    // A CI-V head that was none of theirs goes with the rest: nothing is begun any more.
    for (LedgerEntry& e : ledger_.owed())
        if (e.begun >= 0 &&
            e.asked[static_cast<size_t>(e.begun)].pattern.shape.kind == ReplyKind::Civ)
            e.begun = -1;
    // One cut where the rig may only have paused stays owed for its rest.
    std::erase_if(ledger_.owed(),
                  [](const LedgerEntry& e) { return e.spoiled && e.complete() && e.cutAt < 0; });
    const bool currentCut = current && cut(*current, false);
    seenIn(pending_);
    pending_.clear();
    return currentCut;
}

void MarkedReader::claimOwed(const LineLook& look, const LedgerEntry* current) {
    // A rig answers in the order it was asked: the first answer of an owed entry's kind is that
    // entry's. Where a later query's answer of another kind has come first, the owed one was
    // lost; so was one from before a tune where the answer shows the tune's frequency.
    auto& owed = ledger_.owed();
    // A passer is kept only while the entry it passed is still owed.
    std::erase_if(passers_, [&](const auto& p) {
        return std::none_of(owed.begin(), owed.end(), [&](const LedgerEntry& e) {
            return e.passed && e.askedAt == p.first;
        });
    });
    for (auto it = owed.begin(); it != owed.end();) {
        if (it->cutAt >= 0 && it->complete()) {
            const Rest r = restOf(*it);
            if (r == Rest::Coming) {
                if (!look.came.isEmpty()) it->grewAt = look.now;
                ++it;
                continue;
            }
            LedgerEntry done = std::move(*it);
            it = owed.erase(it);
            // Its rest came: the rig is done with it, and begins on what waited behind it now.
            if (r == Rest::Came) owedAnswered(std::move(done), look);
            continue;
        }
        takeNewer(*it, look.now);
        bool all = true, lost = false;
        // Lost to an answer given after the last tune: so is everything asked before it.
        bool tuneShown = false;
        qsizetype passedTo = 0;
        for (size_t i = 0; i < it->asked.size() && !lost; ++i) {
            Expected& a = it->asked[i];
            if (a.answer) continue;
            // In the order asked: a later question's answer ahead of this one's is no answer
            // of this exchange (a report, or its own after this one was lost).
            const auto f = FindAnswer(a.pattern, pending_);
            // A rig never seen to send anything unasked answers an exchange's questions in
            // turn: an answer to a later question of the same exchange, come where this one's
            // is still missing, shows this one lost. Taken later, an answer of its kind would be
            // another exchange's, and read with this one's older answers it would pair values
            // out of the order asked.
            // Not where the line brought nothing at all in the exchange's wait: the later
            // answer, come after it was given up, is as likely the rig's first report as its
            // late answer behind a lost one, and taken for that, the exchange's own late answers
            // went to the next exchange. It waits on for its own, by its bound. Across a
            // command or a flush the line may not have seen all that came, so there it stands.
            const bool givenUpSilent = it->silent() && it->grewAt <= it->askedAt &&
                                       it->epoch == ledger_.epoch() &&
                                       look.arrivedAfter >= it->askedAt + timing_.waitMs();
            if (!sendsSurplus_ && !givenUpSilent) {
                for (size_t j = i + 1; j < it->asked.size() && !lost; ++j) {
                    const Expected& b = it->asked[j];
                    if (b.answer || samePattern(a.pattern, b.pattern)) continue;
                    const auto g = FindAnswer(b.pattern, pending_);
                    // A copy of an answer just taken passes nothing: the rig sends it again.
                    if (g && (!f || g->at < f->at) &&
                        !recentlyTaken(pending_.mid(g->at, g->length), lastCameAt_)) {
                        // That answer is this exchange's own: it goes with it.
                        lost = true;
                        passedTo = g->at + g->length;
                    }
                }
                if (lost) break;
            }
            // A CI-V rig answers only what it is asked, in turn: a later owed question's answer
            // of another kind, come first, shows this one lost, as the current one's does. Left
            // owed, it would take the next answer of its kind, the next question's, and hold
            // the poll until that one is settled.
            if (mayShowLoss(a.pattern)) {
                for (const LedgerEntry& later : owed) {
                    if (later.askedAt <= it->askedAt) continue;
                    for (const Expected& b : later.asked) {
                        if (b.answer) continue;
                        const auto g = samePattern(a.pattern, b.pattern)
                                           ? std::nullopt
                                           : FindAnswer(b.pattern, pending_);
                        // A copy of an answer just taken passes nothing.
                        if (g && (!f || g->at < f->at) &&
                            !recentlyTaken(pending_.mid(g->at, g->length), lastCameAt_))
                            lost = true;
                        break;
                    }
                }
                if (lost) break;
            }
            if (!f) {
                all = false;
                // Its text answer coming in at the line's end (its marker and more), in its
                // turn, is the rig at work on it: the entry is held past its bound while the
                // answer grows (a report ahead of it may have pushed it there), and a whole one
                // further on shows it cut. A CI-V frame's head tells nothing of whose it is
                // until it shows its command: a frame to the controller with this entry's
                // command is its answer coming, in its turn (ended at its bound while that frame
                // paused, its answer went to the question asked after it, one behind).
                const auto at = AnswerBegun(a.pattern, pending_);
                if (at && it->begun < 0 && !begunClaimed(*at) &&
                    ((a.pattern.shape.kind == ReplyKind::Marked &&
                      *at + a.pattern.marker.size() < pending_.size()) ||
                     (a.pattern.shape.kind == ReplyKind::Civ &&
                      civShowsCommand(pending_, *at)))) {
                    it->begun = static_cast<int>(i);
                    it->begunAt = *at;
                }
                if (at && it->begun == static_cast<int>(i) && it->begunAt == *at &&
                    !look.came.isEmpty()) {
                    it->grewAt = look.now;
                    // Answers end in the order asked: nothing asked after it is begun on, by
                    // the rig's count, while its frame still comes.
                    if (a.pattern.shape.kind == ReplyKind::Civ) {
                        for (LedgerEntry& later : owed)
                            if (later.askedAt > it->askedAt)
                                later.dueFrom = std::max(later.dueFrom, look.now);
                        if (auto& c = ledger_.current())
                            c->dueFrom = std::max(c->dueFrom, look.now);
                    }
                }
                break;
            }
            const bool begun = it->begun == static_cast<int>(i);
            if (begun && f->at != it->begunAt) {
                lost = true;
                break;
            }
            if (current &&
                (mayShowLoss(a.pattern) || !sendsSurplus_ || askedPastDue(*it, current))) {
                for (const Expected& b : current->asked) {
                    if (b.answer || samePattern(a.pattern, b.pattern)) continue;
                    const auto g = FindAnswer(b.pattern, pending_);
                    // A copy of an answer just taken shows nothing lost: the rig sends it again.
                    if (g && g->at < f->at &&
                        !recentlyTaken(pending_.mid(g->at, g->length), lastCameAt_))
                        lost = true;
                }
                if (lost) break;
            }
            if (it->passed && laterAsks(*it, a.pattern, current)) {
                all = false;
                break;
            }
            const QByteArray answer = pending_.mid(f->at, f->length);
            if (ledger_.showsTune(*it, a, answer)) {
                // From after the tune. A text rig seen to send answers unasked (its own reports)
                // may have sent this one so, and the owed question may still be answered; any
                // other rig answers only what it is asked, in turn, and nothing from before the
                // tune is still coming. Kept owed, the entry would take the next answer of its
                // kind, a later question's, and hold the poll for it.
                // Seen to send anything unasked counts as long as the same rig is on the port:
                // after Test its reports still come, and taken for a lost exchange's end, the
                // exchange's own late answer went to the question asked after the tune.
                const bool textMaySend =
                    sendsSurplus_ || sentUnasked_ || !reportedKinds_.empty();
                // Nothing asked since the tune waits for its kind: a text rig sent it unasked,
                // its report of the tune, and the owed question is still to be answered. Taken
                // as the end of what was asked before, a slow rig's late answer to it came with
                // a question asked beside it, and the gate asked a third.
                auto waitsSinceTune = [&](const LedgerEntry& x) {
                    return ledger_.askedSinceTune(x) &&
                           std::any_of(x.asked.begin(), x.asked.end(), [&](const Expected& q) {
                               return !q.answer && samePattern(q.pattern, a.pattern);
                           });
                };
                const bool unasked =
                    a.pattern.shape.kind == ReplyKind::Marked &&
                    !(current && waitsSinceTune(*current)) &&
                    std::none_of(owed.begin(), owed.end(), waitsSinceTune);
                if (unasked && !textMaySend) noteUnasked(a.pattern, answer);
                else if (a.pattern.shape.kind != ReplyKind::Marked || !textMaySend)
                    lost = tuneShown = true;
                all = false;
                break;
            }
            a.answer = answer;
            noteTaken(answer, look.now);
            seenIn(QByteArrayView(pending_).first(f->at));
            seen(a.pattern, answer);
            // Its own answer came after all: the one that passed it was sent unasked.
            if (it->passed) sendsSurplus_ = true;
            if (begun) it->begun = -1;
            // What came before it is older than it: no answer still owed is there. A whole
            // answer of another kind there was sent unasked all the same.
            noteUnclaimed(current, f->at);
            erasePending(0, f->at + f->length);
            ledger_.taken(*it, a.pattern, look.now);
            takeNewer(*it, look.now);
        }
        if (lost) {
            if (passedTo > 0) erasePending(0, passedTo);
            // Only an answer from after the tune shows every exchange from before it lost: any
            // other shows this one lost alone, and the rig still owes what was asked after it.
            const bool beforeCommand = tuneShown && it->epoch != ledger_.epoch();
            // Its own later answer came now and went with it: the rig was at work on it until
            // then, and begins on what was asked after it no sooner (counted from its question,
            // a one-question-at-a-time rig still owing the next exchange was given up on, and
            // asked a third).
            if (passedTo > 0) {
                const qint64 askedAt = it->askedAt;
                for (LedgerEntry& later : owed)
                    if (later.askedAt > askedAt)
                        later.dueFrom = std::max(later.dueFrom, look.now);
                if (auto& c = ledger_.current()) c->dueFrom = std::max(c->dueFrom, look.now);
            }
            it = owed.erase(it);
            if (beforeCommand) {
                ledger_.dropEarlierEpochs();
                it = owed.begin();
            }
        } else if (all) {
            LedgerEntry done = std::move(*it);
            it = owed.erase(it);
            if (done.passed) {
                owedAgain(done, look.now);
                it = owed.begin();
            }
            owedAnswered(std::move(done), look);
        } else {
            ++it;
        }
    }
}

MarkedReader::Rest MarkedReader::restOf(LedgerEntry& e) {
    const AnswerPattern& p = e.asked[static_cast<size_t>(e.cutAt)].pattern;
    if (p.shape.kind == ReplyKind::Civ) {
        // A CI-V frame's rest is what makes the bytes it had so far its whole answer; what has
        // come of it meanwhile joins them, so a rest that comes in pieces is still told.
        const QByteArray frame = e.cutHead + pending_;
        // A whole frame behind its head is no rest of it, but the rig's next answer.
        if (const auto f = FindAnswer(p, frame); f && f->at == 0) {
            erasePending(0, f->length - e.cutHead.size());
            return Rest::Came;
        }
        if (AnswerBegun(p, frame) != 0) return Rest::None;
        e.cutHead = frame;
        erasePending(0, pending_.size());
        return Rest::Coming;
    }
    // The rest of a paused answer is the bytes up to its terminator, with no marker of its kind
    // among them; a marker first is a new answer, and the rest is not coming.
    const QByteArrayView body(p.shape.body);
    const qsizetype t = pending_.indexOf(body.back());
    const qsizetype m = pending_.indexOf(p.marker);
    if (m >= 0 && (t < 0 || m < t)) return Rest::None;
    if (t < 0) return Rest::Coming;
    // The bytes up to the terminator must be the tail of the answer: of its body, and of its
    // marker where it stopped inside that.
    const qsizetype r = t + 1;
    const QByteArrayView marker(p.marker);
    if (r > body.size() + marker.size() || body.contains('+')) return Rest::None;
    const qsizetype inMarker = std::max<qsizetype>(0, r - body.size());
    for (qsizetype j = 0; j < inMarker; ++j)
        if (pending_[j] != marker[marker.size() - inMarker + j]) return Rest::None;
    for (qsizetype j = inMarker; j + 1 < r; ++j) {
        const char c = pending_[j];
        const char want = body[body.size() - r + j];
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if ((want == 'D' && !digit) || (want == 'A' && !digit && !letter) ||
            (want == '.' && c == body.back()))
            return Rest::None;
    }
    erasePending(0, r);
    return Rest::Came;
}

bool MarkedReader::mayAsk(const LineLook& look) {
    // Nothing that comes holds the poll; a late answer is still its query's.
    if (!look.came.isEmpty()) {
        pending_ += look.came;
        lastCameAt_ = look.now;
        joinUnaskedHead(look.came);
    }
    claimOwed(look, nullptr);
    dropAfterQuiet(look.now, nullptr);
    trim();
    // A whole answer of the last exchange's kind with nothing owed is a surplus: a copy, or the
    // rig's own report. Such a rig is asked again only once its copies are in, and dropped.
    if (ledger_.owed().empty() && !sendsSurplus_ && !pending_.isEmpty()) {
        for (const AnswerPattern& k : lastKinds_)
            if (const auto f = FindAnswer(k, pending_)) {
                sendsSurplus_ = true;
                noteReported(k, recentlyTaken(pending_.mid(f->at, f->length), lastCameAt_));
            }
    }
    noteUnclaimed(nullptr);
    settleMayOwe(look.now, nullptr);
    // What no owed answer claimed is no answer to anything asked, and is never offered to a
    // later query.
    keepOnlyBegun();
    if (sendsSurplus_ && look.now < lastReadAt_ + kCopyMs) return false;
    // A slow rig seen to send answers unasked (copies, its own reports): what an owed exchange
    // took may have been one, and the rig then still owes that exchange. A question beside
    // another owed one would then leave the rig three to answer, so it waits until nothing is
    // owed.
    if ((!reportedKinds_.empty() || sentUnasked_) && !timing_.promptWithin() &&
        !ledger_.owed().empty())
        return false;
    // So for a prompt one while an answer just read may have been its report of a change: its
    // own answer may be late, and a question beside the owed one would then be its third.
    if (!mayOwe_.empty() && !ledger_.owed().empty()) return false;
    return look.now >= askNotBefore_;
}

std::optional<qsizetype> MarkedReader::laterAnswerShowsLoss(const LedgerEntry& e,
                                                           qint64 now) const {
    if (sendsSurplus_) return std::nullopt;
    size_t i = 0;
    while (i < e.asked.size() && e.asked[i].answer) ++i;
    if (i >= e.asked.size()) return std::nullopt;
    const Expected& a = e.asked[i];
    if (a.pattern.shape.kind != ReplyKind::Marked || e.begun >= 0) return std::nullopt;
    // Its own answer still coming at the line's end is the rig at work on it.
    if (AnswerBegun(a.pattern, pending_)) return std::nullopt;
    for (size_t j = i + 1; j < e.asked.size(); ++j) {
        const Expected& b = e.asked[j];
        if (b.answer || samePattern(a.pattern, b.pattern)) continue;
        // A kind the rig was seen to send unasked proves nothing.
        if (std::any_of(reportedKinds_.begin(), reportedKinds_.end(),
                        [&](const AnswerPattern& k) { return samePattern(k, b.pattern); }))
            continue;
        const auto g = FindAnswer(b.pattern, pending_);
        // A copy of an answer just taken passes nothing: the rig sends it again.
        if (g && !recentlyTaken(pending_.mid(g->at, g->length), now)) return g->at + g->length;
    }
    return std::nullopt;
}

bool MarkedReader::nextAnswerLost(const LedgerEntry& e, const LineLook& look) const {
    const auto prompt = timing_.promptSeenWithin();
    if (!look.commandWaits || !prompt || e.begun >= 0 || e.passed || e.shadowed || e.spoiled)
        return false;
    size_t i = 0;
    while (i < e.asked.size() && e.asked[i].answer) ++i;
    if (i == 0 || i >= e.asked.size()) return false;
    // An answer taken that may have been sent unasked (a report) leaves the exchange's own
    // answers still to come.
    for (size_t j = 0; j < i; ++j)
        if (e.asked[j].mayBeUnasked) return false;
    const AnswerPattern& p = e.asked[i].pattern;
    if (p.shape.kind != ReplyKind::Marked || AnswerBegun(p, pending_)) return false;
    // An earlier owed exchange waiting for that kind takes it first, in its turn.
    for (const LedgerEntry& o : ledger_.owed())
        for (const Expected& x : o.asked)
            if (!x.answer && samePattern(x.pattern, p)) return false;
    return look.now >= std::max(e.dueFrom, e.grewAt) + *prompt + RigLedger::kLookSlackMs;
}

bool MarkedReader::cutByLater(const LedgerEntry& e, const Expected& a) const {
    const AnswerPattern& p = a.pattern;
    if (p.shape.kind != ReplyKind::Marked || p.marker.isEmpty()) return false;
    // An owed exchange waiting for this kind takes what begins of it first, in its turn.
    for (const LedgerEntry& o : ledger_.owed())
        for (const Expected& x : o.asked)
            if (!x.answer && samePattern(x.pattern, p)) return false;
    const auto own = std::find_if(e.asked.begin(), e.asked.end(),
                                  [&](const Expected& x) { return &x == &a; });
    for (auto b = own + 1; b != e.asked.end(); ++b) {
        if (b->answer || samePattern(b->pattern, p)) continue;
        const auto g = FindAnswer(b->pattern, pending_);
        if (!g) continue;
        // Its marker and part of its body, then the next answer: the rig never interleaves
        // two answers, so this one stopped there. So where it came damaged and ended, on a rig
        // never seen to send anything unasked (waited out, it held the poll for the whole wait),
        // or ended there malformed (a byte of its body lost): the rig sent it in its turn and
        // went on all the same.
        const QByteArrayView ahead = QByteArrayView(pending_).first(g->at);
        const auto at = AnswerBegun(p, ahead);
        if (at && *at + p.marker.size() < g->at) return true;
        return damagedEnd(p, ahead).has_value() || malformedBefore(p, g->at);
    }
    return false;
}

std::optional<qsizetype> MarkedReader::damagedEnd(const AnswerPattern& p,
                                                  QByteArrayView line) const {
    if (sendsSurplus_ || p.shape.kind != ReplyKind::Marked || !p.shape.body ||
        p.marker.size() < 3 || FindAnswer(p, line))
        return std::nullopt;
    const QByteArrayView head = QByteArrayView(p.marker).first(p.marker.size() - 1);
    const qsizetype h = line.indexOf(head);
    if (h < 0) return std::nullopt;
    const qsizetype t = line.indexOf(QByteArrayView(p.shape.body).back(), h + head.size());
    if (t < 0) return std::nullopt;
    return t + 1;
}

bool MarkedReader::malformedBefore(const AnswerPattern& p, qsizetype end) const {
    if (!p.shape.body || end < 1) return false;
    const char terminator = p.shape.body[std::strlen(p.shape.body) - 1];
    if (pending_[end - 1] != terminator) return false;
    const qsizetype m = pending_.lastIndexOf(p.marker, end - 1);
    if (m < 0 || m + p.marker.size() + 1 >= end) return false;
    const QByteArrayView v = QByteArrayView(pending_).sliced(m, end - m);
    return v.first(v.size() - 1).indexOf(terminator) < 0 && !FindAnswer(p, v);
}

LineOutcome MarkedReader::receive(const LineLook& look, std::vector<QByteArray>& answers) {
    LedgerEntry& e = *ledger_.current();
    if (!look.came.isEmpty()) {
        pending_ += look.came;
        lastCameAt_ = look.now;
        e.grewAt = look.now;
        joinUnaskedHead(look.came);
    }
    claimOwed(look, &e);
    takeNewer(e, look.now);
    // A copy passed over on a rig not known prompt, with nothing of the question's own begun by
    // the end of its wait: the rig was quicker than it had been, and it was this one's answer.
    // Only where its last answers all came within the wait: a rig slower than that may still
    // send the question's own, and the copy shows where it was before.
    const auto slowestTaken = timing_.slowestTaken();
    const bool passedCopyOwn = e.asked.size() == 1 && !e.asked.front().answer &&
                               !e.passedCopy.isEmpty() &&
                               look.now - e.askedAt >= timing_.waitMs() && slowestTaken &&
                               *slowestTaken < timing_.waitMs() &&
                               !AnswerBegun(e.asked.front().pattern, pending_);
    if (passedCopyOwn) {
        pending_.prepend(e.passedCopy);
        e.passedCopy.clear();
    }
    bool all = true;
    const auto quickest = timing_.quickest();
    // A copy of an answer just taken, come far sooner after this question than the rig has
    // ever answered. A text rig asked one question an exchange is judged as CI-V is, but with
    // both times counted to the looks (its quickest is counted to the look before the answer's):
    // sooner than half its quickest by the look before, and sooner than its quickest by the look
    // that found it whole, so an answer come in the same look as the rig's quickest is its own.
    // A rig slow at times answers behind its slow answers sooner than any it was timed at: on a
    // rig not known prompt the copy is kept, and read as the question's own where nothing else
    // comes by the end of its wait. Where an exchange asks more, its first answer comes well
    // before the exchange's quickest.
    auto tooSoonForItsOwn = [&](const Expected& a) {
        if (!quickest || passedCopyOwn) return false;
        if (a.pattern.shape.kind == ReplyKind::Civ) return look.now - e.askedAt < *quickest / 2;
        return a.pattern.shape.kind == ReplyKind::Marked && e.asked.size() == 1 &&
               look.arrivedAfter - e.askedAt < *quickest / 2 && look.now - e.askedAt < *quickest;
    };
    // A text answer to a one-question exchange, begun before the line's first look after the
    // question, from a rig none of whose last answers had begun by then (each counted to the
    // look before its first bytes, so one begun at once but whole only later counts as prompt)
    // and whole sooner than its quickest. Only where the rig was free when asked: one slow at
    // times answers what waited behind a slow answer at once, sooner than it was ever timed.
    const auto soonestBegun = timing_.soonestBegun();
    auto seenOf = [&](const AnswerPattern& k) {
        return std::any_of(lastSeen_.begin(), lastSeen_.end(),
                           [&](const auto& x) { return samePattern(x.first, k); });
    };
    auto tooSoonForAny = [&](const Expected& a) {
        return quickest && soonestBegun && a.pattern.shape.kind == ReplyKind::Marked &&
               e.asked.size() == 1 && e.dueFrom <= e.askedAt && ledger_.owed().empty() &&
               look.arrivedAfter <= e.askedAt && *soonestBegun > 0 &&
               look.now - e.askedAt < *quickest;
    };
    for (Expected& a : e.asked) {
        if (a.answer) continue;
        auto f = FindAnswer(a.pattern, pending_);
        // Such a copy is that answer sent again: this one's is still to come. Read as its own,
        // it would show what is owed before it lost, and a rig that answers one question at a
        // time would be asked past two. It shows the rig copies, so it is asked as one that
        // does: only once its copies are in.
        while (f && tooSoonForItsOwn(a) &&
               recentlyTaken(pending_.mid(f->at, f->length), look.now)) {
            sendsSurplus_ = true;
            // On a rig not known prompt it may have been the rig quicker than it was timed
            // at: it is kept, for the end of the wait.
            if (a.pattern.shape.kind == ReplyKind::Marked && !timing_.promptWithin()) {
                e.passedCopy = pending_.mid(f->at, f->length);
                passedCopyAt_ = look.now;
                passedCopyAfter_ = look.arrivedAfter;
            }
            erasePending(0, f->at + f->length);
            f = FindAnswer(a.pattern, pending_);
        }
        // Such an answer showing another value than the rig last gave is a report of a change,
        // sent before the rig could have begun on this question. Taken as its answer, the rig's
        // own would be owed past the ledger and the next question asked on top of it.
        while (f && tooSoonForAny(a) && seenOf(a.pattern) &&
               showsChange(a.pattern, pending_.mid(f->at, f->length))) {
            noteUnasked(a.pattern, QByteArrayView(pending_).sliced(f->at, f->length));
            erasePending(0, f->at + f->length);
            f = FindAnswer(a.pattern, pending_);
        }
        if (!f && cutByLater(e, a)) {
            // Cut by the rig itself moving on to the exchange's next answer: this one is over,
            // and the exchange reads nothing once that next answer is taken.
            a.answer = QByteArray();
            e.spoiled = true;
            continue;
        }
        // Its last answer come damaged, and the line quiet since: the rig has answered all it
        // was asked, and the exchange reads nothing. Waited out, the next exchange's answer went
        // to this one, and the next was held as shadowed.
        if (!f && &a == &e.asked.back() && look.now - lastCameAt_ >= kQuietMs)
            if (const auto end = damagedEnd(a.pattern, pending_)) {
                erasePending(0, *end);
                a.answer = QByteArray();
                e.spoiled = true;
                continue;
            }
        if (!f) {
            // Its first answer begun at the line's end: when the rig began it, not when a slow
            // line let it be whole, tells how prompt the rig is.
            if (&a == &e.asked.front() && e.firstAt == 0 &&
                a.pattern.shape.kind == ReplyKind::Marked) {
                const auto at = AnswerBegun(a.pattern, pending_);
                if (at && *at + a.pattern.marker.size() < pending_.size()) {
                    e.firstAt = look.now;
                    e.firstAfter = look.arrivedAfter;
                }
            }
            all = false;
            break;
        }
        // Its first answer whole in one look: it began after the look before, which tells how
        // prompt a rig is that asks one question at a time, or pauses inside a later answer.
        if (&a == &e.asked.front() && e.firstAt == 0 && e.frontWholeAt == 0) {
            e.frontWholeAt = look.now;
            e.frontWholeAfter = look.arrivedAfter;
        }
        a.answer = pending_.mid(f->at, f->length);
        seenIn(QByteArrayView(pending_).first(f->at));
        a.mayBeUnasked = mayBeUnasked(a.pattern, *a.answer, look.now);
        const bool seenBefore = std::any_of(lastSeen_.begin(), lastSeen_.end(), [&](const auto& x) {
            return samePattern(x.first, a.pattern);
        });
        if (a.pattern.shape.kind == ReplyKind::Marked && seenBefore &&
            showsChange(a.pattern, *a.answer)) {
            std::erase_if(changedReads_,
                          [&](const MayOwe& m) { return samePattern(m.kind, a.pattern); });
            changedReads_.push_back(
                {a.pattern, look.now,
                 look.now + RigTiming::kLongestWaitMs + RigLedger::kLostMarginMs, *a.answer});
        }
        noteTaken(*a.answer, look.now);
        seen(a.pattern, *a.answer);
        // The rig answers in order: an answer of another kind to a question asked since comes
        // after any it still owed before.
        std::erase_if(mayOwe_, [&](const MayOwe& m) {
            return e.askedAt >= m.since && !samePattern(m.kind, a.pattern);
        });
        // What lies ahead of it goes as older; an answer there nothing asked was sent unasked.
        noteUnclaimed(&e, f->at);
        erasePending(0, f->at + f->length);
        // The rig begins on the exchange's next question now: its bound counts from here.
        ledger_.taken(e, a.pattern, look.now);
        takeNewer(e, look.now);
    }
    // Read so, it came when the copy did: that is how soon the rig answers.
    if (passedCopyOwn && all) {
        e.grewAt = passedCopyAt_;
        e.grewAfter = passedCopyAfter_;
    }
    // So does one come whole behind an answer of this exchange that is missing: the rig
    // answered this exchange, lost answer and all, after any it still owed before.
    for (const Expected& a : e.asked) {
        if (a.answer || !FindAnswer(a.pattern, pending_)) continue;
        std::erase_if(mayOwe_, [&](const MayOwe& m) {
            return e.askedAt >= m.since && !samePattern(m.kind, a.pattern);
        });
    }
    if (!all && !e.passed && timing_.promptSeenWithin() && laterAnswerShowsLoss(e, look.now)) {
        // A rig never seen to send anything unasked answers an exchange's questions in turn:
        // it has answered past the one still missing, which was lost (cut, or a byte short),
        // or the later answer was its first report. A prompt rig's own would have begun by its
        // usual time: the exchange is settled then, as one passed by a later answer is, rather
        // than holding the poll and any command behind it for the whole wait.
        e.passed = true;
        e.passedAt = look.now;
    }
    auto ownBegun = [&] {
        for (const Expected& a : e.asked)
            if (!a.answer) return AnswerBegun(a.pattern, pending_).has_value();
        return false;
    };
    for (const Expected& a : e.asked)
        if (std::none_of(askedKinds_.begin(), askedKinds_.end(),
                         [&](const AnswerPattern& k) { return samePattern(k, a.pattern); }))
            askedKinds_.push_back(a.pattern);
    noteUnclaimed(&e);
    settleMayOwe(look.now, &e);
    // Its own answer begun at the line's end is something of its own come: not settled.
    if (!all && RigLedger::settled(e, look.now, timing_.promptSeenWithin()) && !ownBegun() &&
        !ledger_.earlierWaits(e)) {
        // Its answer went to an earlier question: it can read nothing, and owes nothing more.
        // Passed by its own later answer, that answer goes with it: no surplus.
        if (e.passed)
            if (const auto end = laterAnswerShowsLoss(e, look.now)) erasePending(0, *end);
        ledger_.current().reset();
        return LineOutcome::Dropped;
    }
    // A prompt rig answers an exchange's next question within its usual time of the answer
    // before it: nothing of it begun by then while a command waits, it was lost, or is late.
    // The exchange is given up then, owed still, so a late answer is still its own (and, from
    // before the command, dropped); waited out, it held the command for the whole wait.
    if (!all && nextAnswerLost(e, look)) {
        ledger_.giveUp();
        return LineOutcome::GivenUp;
    }
    trim();
    // An answer of another kind to this query has come: what an owed entry still lacks of
    // another kind would have come before it, and is lost. A text rig never seen to send
    // anything unasked shows it so too; but where the rig could have begun on that entry less
    // than the wait ago, the answer may be the rig's first report: the entry is passed, takes
    // nothing a later entry asks, and is settled before more is asked.
    passedOwed_ = false;
    readReported_ = false;
    std::erase_if(ledger_.owed(), [&](LedgerEntry& late) {
        for (const Expected& a : late.asked) {
            if (a.answer) continue;
            for (const Expected& b : e.asked) {
                if (!b.answer || samePattern(a.pattern, b.pattern)) continue;
                // On a text rig, an answer that may have been sent unasked proves nothing of
                // the order; one that repeats the last value seen of its kind, and is no copy,
                // is no report (a report tells a change): it is the rig's answer.
                if (!mayShowLoss(a.pattern) && b.mayBeUnasked) continue;
                // Its answer not begun within the wait of when the rig could begin on it was
                // given up on as lost already.
                if (mayShowLoss(a.pattern) || look.now >= late.dueFrom + timing_.waitMs())
                    return true;
                if (!late.passed) {
                    late.passed = true;
                    late.passedAt = look.now;
                    LedgerEntry passer = e;
                    for (Expected& x : passer.asked) x.answer.reset();
                    passer.shadowed = passer.passed = passer.spoiled = false;
                    passer.begun = -1;
                    passers_.emplace_back(late.askedAt, std::move(passer));
                }
                passedOwed_ = true;
                return false;
            }
        }
        return false;
    });
    if (!all) {
        if (look.now - e.askedAt < timing_.waitMs()) return LineOutcome::Waiting;
        // Given up: its answers may yet come, and are then its own.
        for (size_t i = 0; i < e.asked.size(); ++i) {
            if (e.asked[i].answer) continue;
            // A CI-V frame of a kind an earlier owed exchange still waits for is that one's,
            // in its turn: taken here, the earlier one went silent and ended by its bound while
            // the rig was still sending its answer.
            const AnswerPattern& p = e.asked[i].pattern;
            const bool earlierTakes =
                p.shape.kind == ReplyKind::Civ &&
                std::any_of(ledger_.owed().begin(), ledger_.owed().end(),
                            [&](const LedgerEntry& o) {
                                return std::any_of(o.asked.begin(), o.asked.end(),
                                                   [&](const Expected& x) {
                                                       return !x.answer &&
                                                              samePattern(x.pattern, p);
                                                   });
                            });
            if (const auto at = AnswerBegun(p, pending_); at && !earlierTakes) {
                e.begun = static_cast<int>(i);
                e.begunAt = *at;
            }
            break;
        }
        ledger_.giveUp();
        return LineOutcome::GivenUp;
    }
    answers.clear();
    for (const Expected& a : e.asked) answers.push_back(*a.answer);
    // How soon the rig answered is counted to the exchange's last answer: where that is of a
    // kind the rig never sent unasked, it is the rig's answer to its own question, whatever the
    // kinds before it, and tells its pace. Otherwise it may be a report.
    // A kind the rig sent unasked only as copies is its own answer where it is no copy of an
    // answer taken just before it: its time counts. So is one that repeats the last value seen
    // of its kind and is no copy.
    const QByteArray& last = *e.asked.back().answer;
    const bool lastMayBeCopy =
        std::count_if(recent_.begin(), recent_.end(), [&](const auto& r) {
            return r.first == last && look.now - r.second <= kCopyMs + kCopySlackMs;
        }) > 1;
    const auto sent = [&](const std::vector<AnswerPattern>& kinds) {
        return std::any_of(kinds.begin(), kinds.end(), [&](const AnswerPattern& k) {
            return samePattern(k, e.asked.back().pattern);
        });
    };
    if (sent(reportedKinds_) && (sent(reportsSent_) || lastMayBeCopy) &&
        e.asked.back().mayBeUnasked)
        readReported_ = true;
    // An answer showing a change, of a kind the rig reports changes of, may be that report
    // taken for this exchange's own, which may then still come, late.
    for (const Expected& a : e.asked) {
        if (a.pattern.shape.kind != ReplyKind::Marked) continue;
        // The same as the last answer of its kind seen, taken or reported, shows no change.
        if (!a.mayBeUnasked) continue;
        // An answer the same as one taken before shows no change.
        if (std::count_if(recent_.begin(), recent_.end(),
                          [&](const auto& r) { return r.first == *a.answer; }) > 1)
            continue;
        if (std::none_of(reportsChanges_.begin(), reportsChanges_.end(),
                         [&](const AnswerPattern& k) { return samePattern(k, a.pattern); }))
            continue;
        std::erase_if(mayOwe_, [&](const MayOwe& m) { return samePattern(m.kind, a.pattern); });
        mayOwe_.push_back({a.pattern, look.now,
                           look.now + RigTiming::kLongestWaitMs + RigLedger::kLostMarginMs,
                           *a.answer});
    }
    // The kinds a surplus is told by, while none has been seen.
    if (!sendsSurplus_) {
        lastKinds_.clear();
        for (const Expected& a : e.asked) lastKinds_.push_back(a.pattern);
    }
    lastReadAt_ = look.now;
    return LineOutcome::Read;
}

void MarkedReader::afterCommand(qint64 now) {
    // A report sent before the rig took the command still tells where it was.
    askNotBefore_ = now + kAfterCommandMs;
    // An owed answer still coming at the line's end is the rig's, sent in its turn before it
    // takes the command: its rest completes it. Everything else goes.
    keepOnlyBegun();
}

// ---- fixed layouts

int FixedReader::length(const LedgerEntry& e) const {
    const ReplyShape& shape = e.asked[0].pattern.shape;
    if (shape.kind != ReplyKind::Block) return 0;
    return learnt_ > 0 && learnt_ == shape.altLength ? learnt_ : shape.length;
}

FixedReader::Found FixedReader::find(const LedgerEntry& e) const {
    // More than a reply and a few copies of it cannot stand alone.
    if (e.line.size() > e.query.size() + kKeptBytes) return {FixedState::Never, {}, 0, 0};
    const FixedReply r = FindFixedReply(e.asked[0].pattern.shape, e.query, e.line, length(e));
    Found f{r.state, {}, 0, 0};
    if (r.state == FixedState::Whole || r.state == FixedState::Copying) {
        f.reply = e.line.mid(r.at, r.length);
        f.used = r.at + r.length + r.copied;
        f.copied = r.copied;
    }
    return f;
}

qsizetype FixedReader::heldBytes() const {
    qsizetype n = 0;
    if (ledger_.current()) n += ledger_.current()->line.size();
    for (const LedgerEntry& e : ledger_.owed()) n += e.line.size();
    return n;
}

void FixedReader::settle(qint64 now, qint64 waitUntil, qint64 lastByteAt) {
    if (!settling_) {
        settling_ = Settling{};
        settling_->since = now;
    }
    settling_->waitUntil = std::max(settling_->waitUntil, waitUntil);
    settling_->lastByteAt = std::max(settling_->lastByteAt, lastByteAt);
    lastReply_.clear();
    copyAt_ = 0;
}

void FixedReader::start(qint64 now, bool lost) {
    // The rig may still be sending a block asked before: the first query waits for quiet.
    // Begun afresh, the line no longer knows which reply paused where: the rest of one may come
    // as late as the longest wait after its head, and would stand glued to the next reply's
    // head, a block long. Once that is over, nothing begun before can still come.
    settle(now, lost ? now + RigTiming::kLongestWaitMs : now, now);
}

namespace {
// Values no rig sends (the wake-up's echo, noise the length of a reply): no reply at all.
bool noRigSends(const LedgerEntry& e, const QByteArray& reply) {
    const CatDecoder d = e.asked[0].decoder;
    return d && d(reply, e.queries).impossible;
}

// How much of the line holds the interface's echo of the entry's own query, ahead of its reply.
qsizetype echoOf(const LedgerEntry& e) {
    return !e.query.isEmpty() && e.line.startsWith(e.query) ? e.query.size() : 0;
}

// Bytes of its reply have come, beyond the echo of its query.
bool replyBegun(const LedgerEntry& e) {
    const qsizetype echo = echoOf(e);
    return e.line.size() > echo;
}

// An owed entry's line past its echo, split after `whole` bytes: the first as `e`'s reply, the
// rest as `next`'s, each weighed without a query's echo ahead of it.
std::pair<LedgerEntry, LedgerEntry> splitOwed(const LedgerEntry& e, const LedgerEntry& next,
                                              qsizetype echo, int whole) {
    std::pair<LedgerEntry, LedgerEntry> halves{e, next};
    halves.first.query.clear();
    halves.second.query.clear();
    halves.first.line = e.line.mid(echo, whole);
    halves.second.line = e.line.mid(echo + whole);
    return halves;
}
}  // namespace

void FixedReader::dropPassed() {
    // An owed reply begun shows the rig answered its query: the silent ones asked before it
    // were lost, and what comes completes the begun one.
    auto& owed = ledger_.owed();
    const auto begun = std::find_if(owed.begin(), owed.end(), replyBegun);
    if (begun != owed.end()) owed.erase(owed.begin(), begun);
}

std::optional<qsizetype> FixedReader::firstOfTwo(const LedgerEntry& e,
                                                  const LedgerEntry& next) const {
    // Two replies back to back (a late one and the next query's, in one look): exactly the two
    // replies' length, each whole and of values a rig sends. Anything else (a stray byte ahead,
    // a cut reply and the next) cannot be split where the replies meet, and reads nothing.
    const int whole = length(e), after = length(next);
    if (whole <= 0 || after <= 0) return std::nullopt;
    const qsizetype echo = echoOf(e);
    if (e.line.size() != echo + whole + after) return std::nullopt;
    const auto [first, second] = splitOwed(e, next, echo, whole);
    for (const LedgerEntry* half : {&first, &second}) {
        const Found f = find(*half);
        if (f.state != FixedState::Whole || noRigSends(*half, f.reply)) return std::nullopt;
    }
    return echo + whole;
}

bool FixedReader::wholeThenHead(const LedgerEntry& e, const LedgerEntry& next) const {
    const int whole = length(e), after = length(next);
    if (whole <= 0 || after <= 0) return false;
    const qsizetype echo = echoOf(e);
    const qsizetype size = e.line.size() - echo;
    if (size <= whole || size >= whole + after) return false;
    const auto [first, second] = splitOwed(e, next, echo, whole);
    // Each begins as the last reply read to its query did: echoes or noise ahead of a reply
    // may read as one, and then nothing tells where it ends.
    const auto headOf = [&](const LedgerEntry& x) -> std::optional<char> {
        const auto h = std::find_if(heads_.begin(), heads_.end(),
                                    [&](const auto& p) { return p.first == x.query; });
        if (h == heads_.end()) return std::nullopt;
        return h->second;
    };
    const auto firstHead = headOf(e), nextHead = headOf(next);
    if (!firstHead || !nextHead || first.line.front() != *firstHead ||
        second.line.front() != *nextHead)
        return false;
    const Found f = find(first);
    return f.state == FixedState::Whole && f.used == whole && !noRigSends(first, f.reply) &&
           find(second).state == FixedState::Short;
}

qsizetype FixedReader::missing(const LedgerEntry& e) const {
    const qsizetype echo = echoOf(e);
    return std::max<qsizetype>(0, length(e) - (e.line.size() - echo));
}

void FixedReader::dropBegun(bool) {
    // The rest of a reply begun as the line is flushed may still be on its way, and comes ahead
    // of the next reply: it is looked for there. Taken for the head of the next owed reply, it
    // ended that exchange as cut while the rig still owed it, and a third question went.
    auto& owed = ledger_.owed();
    // Where the model sends blocks of another length too and as many bytes came, they may be
    // the whole of such a block, and nothing follows.
    const auto begun = std::find_if(owed.begin(), owed.end(), replyBegun);
    const auto mayBeWhole = [&](const LedgerEntry& e) {
        const int alt = e.asked[0].pattern.shape.altLength;
        return alt > 0 && length(e) != alt && e.line.size() - echoOf(e) >= alt;
    };
    if (begun != owed.end() && !mayBeWhole(*begun)) {
        restMayCome(*begun);
        restFlushed_ = restToCome_ > 0;
    }
    std::erase_if(owed, replyBegun);
}

void FixedReader::flushing(const LineLook& look) {
    const size_t owedBefore = ledger_.owed().size();
    const qsizetype reply = ledger_.owed().empty() ? 0 : length(ledger_.owed().front());
    (void)mayAsk(look);
    if (reply <= 0) return;
    // The rig answers in order: where the replies in what came could not be told apart (a stray
    // byte, a cut one), as many of the oldest as the bytes hold replies were answered there, and
    // their answers go with the flush.
    // An echoing interface's copies of the queries are no replies.
    QByteArray fromRig = look.came;
    for (const LedgerEntry& e : ledger_.owed())
        if (!e.query.isEmpty())
            if (const qsizetype at = fromRig.indexOf(e.query); at >= 0)
                fromRig.remove(at, e.query.size());
    const auto answered = static_cast<qsizetype>(owedBefore - ledger_.owed().size());
    qsizetype lost = fromRig.size() / reply - answered;
    while (lost-- > 0 && !ledger_.owed().empty()) ledger_.owed().pop_front();
}

std::optional<QByteArray> FixedReader::otherLength(const LedgerEntry& e,
                                                   const QByteArray& line) const {
    const int alt = e.asked[0].pattern.shape.altLength;
    const qsizetype echo = !e.query.isEmpty() && line.startsWith(e.query) ? e.query.size() : 0;
    if (alt <= 0 || length(e) == alt || line.size() - echo != alt) return std::nullopt;
    const QByteArray block = line.mid(echo);
    if (noRigSends(e, block)) return std::nullopt;
    return block;
}

void FixedReader::dropCut(qint64 now) {
    // A reply begun that has stopped for longer than a reply pauses inside itself is taken as
    // cut: it reads nothing. Its rest may still come after the pause, ahead of the next reply,
    // and is looked for there.
    auto& owed = ledger_.owed();
    for (size_t i = 0; i < owed.size();) {
        if (!replyBegun(owed[i]) || now - owed[i].grewAt < kQuietMs) {
            ++i;
            continue;
        }
        LedgerEntry e = std::move(owed[i]);
        owed.erase(owed.begin() + static_cast<std::ptrdiff_t>(i));
        restMayCome(e);
        if (const auto block = otherLength(e, e.line)) {
            // A block of the model's other length that stopped there is this rig's block, as
            // one read when its own query's wait runs out: the owed entry's reply, in its turn.
            // Dropped as cut, every late reply of the rig would read nothing.
            restOfShort_ = restToCome_ > 0;
            learnt_ = static_cast<int>(block->size());
            const LineLook at{now, e.grewAt, {}};
            ledger_.taken(e, e.asked[0].pattern, now);
            noteTaken(*block, e, at);
            e.asked[0].answer = *block;
            owedAnswered(std::move(e), at);
        } else {
            // Where it only paused, its rest comes within a prompt rig's time of these bytes.
            restHolds_ = restToCome_ > 0;
            restHoldUntil_ = e.grewAt + RigTiming::kPromptMs;
        }
    }
}

void FixedReader::restMayCome(const LedgerEntry& cut) {
    const qsizetype bytes = missing(cut);
    if (bytes <= 0) return;
    restToCome_ = bytes;
    restFlushed_ = false;
    restOf_ = cut;
    restOfShort_ = false;
    restAskedAt_ = cut.askedAt;
    restLatency_ = cut.firstAt > 0 ? cut.firstAt - cut.askedAt : RigTiming::kLongestWaitMs;
    // A pause inside a reply past the longest wait is no pause: nothing of it comes after that.
    restUntil_ = cut.grewAt + RigTiming::kLongestWaitMs;
}

void FixedReader::restCame(qint64 at) {
    // The rig pauses inside its replies this long after their query: waited for from now on,
    // so its replies are read whole, as a late one's are.
    if ((restToCome_ > 0 || restAskedAt_ > 0) && !restFlushed_)
        timing_.answeredLate(at - restAskedAt_);
    restFlushed_ = false;
    // A block of the other length had more to it: the rig's blocks are the model's own, paused
    // where the shorter one ends, and are read whole within the wait from now on.
    if (restOfShort_) learnt_ = 0;
    restOfShort_ = false;
    restToCome_ = 0;
    restAskedAt_ = 0;
}

bool FixedReader::passRest(qint64 now, LedgerEntry& e, bool waitOver) {
    // The first queries after a cut reply: its rest may stand ahead of their own reply.
    if (e.restToCome <= 0) return false;
    if (now >= restUntil_) {
        e.restToCome = 0;
        return false;
    }
    const qsizetype echo = echoOf(e);
    const qsizetype body = e.line.size() - echo;
    const int whole = length(e);
    if (whole <= 0 || body == 0) return false;
    const auto prompt = timing_.promptWithin();
    const qint64 began = e.firstAt - e.askedAt;
    // Begun as soon after its query as the rig's replies begin: its own reply's head. Its first
    // bytes came after the look before the one that found them: at a slow poll, that look and
    // a tick of the fastest poll tell when they may have begun, not the look that found them.
    const qint64 mayHaveBegun = std::min(e.firstAt, e.firstAfter + kRestSlackMs) - e.askedAt;
    const bool soon =
        mayHaveBegun <= std::max(restLatency_, prompt.value_or(0)) + kRestSlackMs;
    // Bytes that complete the cut reply with values a rig sends, as long as this query's reply
    // and of values no rig sends to it: the rest, whenever they began, not its own reply.
    const auto completesCut = [&] {
        if (restOfShort_ || restOf_.asked.empty()) return false;
        LedgerEntry cut = restOf_;
        cut.line += e.line.mid(echo);
        const Found r = find(cut);
        return r.state == FixedState::Whole && !noRigSends(cut, r.reply) &&
               body == whole && noRigSends(e, e.line.mid(echo));
    };
    // Otherwise only a rest shorter than a reply is told by its length: at the block length
    // learnt for the rig, the rest of the longer block paused where the shorter ends is a whole
    // block long, and is told from the query's own as any line one block long is, below. Passed
    // over as a rest, the rig's own block went unread and the line fell one behind.
    if (body == e.restToCome &&
        ((body != whole && now - e.grewAt >= kQuietMs) || completesCut())) {
        // The rest alone, then quiet: passed over, and how long the rig pauses learnt. Begun
        // within a prompt rig's usual time of its query, it may as well be its own reply cut at
        // that length: it reads nothing either way, but shows no pause.
        if (prompt && began <= *prompt + kRestSlackMs) {
            restToCome_ = 0;
            restOfShort_ = false;
            restAskedAt_ = 0;
        } else {
            restCame(e.firstAt);
        }
        e.line.truncate(echo);
        e.restToCome = 0;
        return false;
    }
    if (body < whole) return false;
    if (body > whole) {
        // Longer than one reply: unless it is a reply and its copies, the rest came first.
        if (find(e).state != FixedState::Whole) {
            if (soon) {
                restToCome_ = 0;
                restOfShort_ = false;
                // Its own reply began where it should. Where it may be a block of the model's
                // own length, the shorter length learnt was a cut block's: the rig sends the
                // longer one, read as such.
                if (learnt_ > 0 && body >= e.asked[0].pattern.shape.length) {
                    learnt_ = 0;
                    e.restToCome = 0;
                    if (find(e).state == FixedState::Whole) return false;
                }
                // Otherwise the bytes beyond a reply's length cannot be told from a stray byte
                // or garbage inside it. It reads nothing, and the line no longer looks for a
                // rest.
                const qint64 grewAt = e.grewAt;
                ledger_.current().reset();
                settle(now, now, grewAt);
                return true;
            }
            e.line.remove(echo, e.restToCome);
            restCame(e.firstAt);
        }
        e.restToCome = 0;
        return false;
    }
    // Exactly one reply's length: its own reply whole, or the rest and the head of its own,
    // paused in turn. It is its own where it is the last reply again (nothing new either way),
    // where it shows the tune written since, or where it began as soon after its query as the
    // rig's replies do: a paused reply's rest comes when its pause ends, whenever the next query
    // was asked.
    const QByteArray reply = e.line.mid(echo);
    if (reply == lastWhole_ || ledger_.carriesTune(e, e.asked[0], reply) || soon) {
        e.restToCome = 0;
        return false;
    }
    if (!waitOver && now - e.grewAt < kQuietMs) return true;
    // Nothing tells which: it reads nothing, and the next query waits for the wait to be over,
    // so the rest of a reply that pauses comes with nothing asked, and the rig's pause is learnt.
    restToCome_ = e.restToCome;
    restAskedAt_ = e.askedAt;
    restFlushed_ = false;
    restUntil_ = std::max(restUntil_, e.askedAt + RigTiming::kLongestWaitMs + kQuietMs);
    const qint64 grewAt = e.grewAt, holdUntil = e.askedAt + timing_.waitMs();
    ledger_.current().reset();
    settle(now, holdUntil, grewAt);
    return true;
}

void FixedReader::feedOwed(qint64 now, const LineLook& look) {
    dropPassed();
    settle(now, now, now);
    // The short block had more to it: it was cut, not the rig's whole block.
    settling_->learn = 0;
    QByteArray came = look.came;
    while (!came.isEmpty() && !ledger_.owed().empty()) {
        LedgerEntry& late = ledger_.owed().front();
        // What has come of the owed reply since the cut, with this look's: a long rest on a slow
        // line comes over several looks, and only once it is all in can it be told.
        const qsizetype lateEcho = echoOf(late);
        const QByteArray sofar = late.line.mid(lateEcho) + came;
        if (restToCome_ > 0 && !restOfShort_ && now < restUntil_ &&
            late.line.size() - lateEcho < restToCome_ &&
            (sofar.size() == restToCome_ || sofar.size() == restToCome_ + length(late))) {
            // The rest of a reply taken as cut, alone or with a whole reply behind it, come ahead
            // of the owed reply with nothing asked since, where it completes that reply with
            // values a rig sends: the rig only paused. It is passed over, and the rig begins on
            // the owed one now; taken for that one's head, it ended it as cut while the rig still
            // owed it. So too where the rest came over several looks: kept as the owed reply's
            // head until it was all in, it ended that exchange as cut once the line fell quiet.
            LedgerEntry whole = restOf_;
            whole.line += sofar.left(restToCome_);
            const Found r = find(whole);
            if (r.state == FixedState::Whole && !noRigSends(whole, r.reply)) {
                came = sofar.mid(restToCome_);
                late.line.truncate(lateEcho);
                restCame(now);
                ledger_.busy(now);
                continue;
            }
        }
        if (late.line.isEmpty() && !takenReply_.isEmpty() &&
            takenReply_.size() != length(late) && now - takenAt_ <= kCopyMs &&
            came.startsWith(takenReply_)) {
            // The reply just taken again, within a copy's time, ahead of an owed reply of another
            // length: its copy, passed over as on the line of a query in flight. Taken for the
            // owed reply's head, it ended that exchange as cut while the rig still owed it.
            copyLagMs_ = std::max(copyLagMs_, now - takenAt_);
            came.remove(0, takenReply_.size());
            continue;
        }
        if (late.line.isEmpty() && takenReply_.size() == length(late)) {
            // On a rig seen to send copies, the reply just taken again within the lag its copies
            // take is its copy, whether it comes in one look or over several: the gate waits
            // that lag after a reading for the same reason. Taken as this owed one's, a slow
            // rig still owed it, and the next question was a third unanswered.
            const QByteArray sofar = copyHead_ + came;
            if (!copyHead_.isEmpty() || copyLagFits(now)) {
                if (sofar.startsWith(takenReply_)) {
                    copyHead_.clear();
                    came = sofar.mid(takenReply_.size());
                    continue;
                }
                if (takenReply_.startsWith(sofar)) {
                    copyHead_ = sofar;
                    return;
                }
            }
            copyHead_.clear();
            came = sofar;
        }
        if (late.line.isEmpty() && !takenReply_.isEmpty() &&
            takenReply_.size() == length(late) && now - takenAt_ <= kCopyMs &&
            came.startsWith(takenReply_)) {
            // The reply just taken again, within a copy's time, where the rig has never answered
            // in twice the time since this owed one's question: its copy, as on the line of a
            // query in flight. Taken as this one's, the rig still owed it, and the next question
            // was a third unanswered. Where nothing taken since the last command tells the rig's
            // pace (the reply just taken was from before it), its quickest clean answer does.
            // Where nothing tells it, a rig seen to copy its replies, sending the same again no
            // later after the reply than its copies come, sent a copy: every answer of a rig
            // slower than the wait comes behind a later question, so its pace is never learnt,
            // and the copy taken for the next owed reply set the line one behind for good.
            auto soonest = soonestAnswer();
            if (!soonest) soonest = timing_.quickest();
            // Where nothing has told the rig's pace yet, the reply just taken does: its copy
            // comes a copy's time after it, while this one's own comes about as long after its
            // question.
            if (!soonest && takenAfter_ > 0) soonest = takenAfter_;
            if ((soonest && 2 * (now - late.askedAt) < *soonest) ||
                (!soonest && copyLagMs_ > 0 && now - takenAt_ <= copyLagMs_)) {
                copyLagMs_ = std::max(copyLagMs_, now - takenAt_);
                came.remove(0, takenReply_.size());
                continue;
            }
        }
        const bool fresh = late.line.isEmpty();
        late.line += came;
        came.clear();
        late.grewAt = now;
        Found f = find(late);
        if (fresh && ledger_.owed().size() > 1 && ledger_.owed()[1].query != late.query &&
            (f.state == FixedState::Never ||
             (f.state == FixedState::Whole && noRigSends(late, f.reply)))) {
            // A clean reply of another kind, come where nothing of this one had: the rig answered
            // the query asked after it, and this one was lost, as on the line of a query in
            // flight. Passed over as no reply, it left the later one owed beside it, and the
            // poll held until both ended by their bounds.
            LedgerEntry next = ledger_.owed()[1];
            next.line = late.line;
            const Found n = find(next);
            if (n.state == FixedState::Whole && !noRigSends(next, n.reply)) {
                came = late.line;
                ledger_.owed().pop_front();
                ledger_.busy(now);
                continue;
            }
        }
        if (f.state == FixedState::Short || f.state == FixedState::Copying) {
            // The rig is at work on it: what waits behind it begins no sooner than now.
            ledger_.busy(now);
            return;
        }
        if (f.state == FixedState::Never && ledger_.owed().size() > 1) {
            if (const auto used = firstOfTwo(late, ledger_.owed()[1])) {
                came = late.line.mid(*used);
                late.line.truncate(*used);
                f = find(late);
            } else if (wholeThenHead(late, ledger_.owed()[1])) {
                // A whole reply and the head of the next owed one, the look falling between
                // them: kept until the line is the two replies back to back, which are then
                // split. Dropped at once, both went, and each exchange ran out its bound.
                ledger_.busy(now);
                return;
            }
        }
        if (f.state == FixedState::Never ||
            (f.state == FixedState::Whole && noRigSends(late, f.reply))) {
            // Bytes that are no reply of it (an echo, noise, a garbled reply): they show nothing
            // lost, and its reply may yet come; the rig is at work. It ends by its bound.
            late.line.clear();
            ledger_.busy(now);
            return;
        }
        LedgerEntry done = std::move(late);
        ledger_.owed().pop_front();
        // All of it has come: the line is clear once it has been quiet.
        settling_->waitUntil = std::min(settling_->waitUntil, now);
        if (ledger_.showsTune(done, done.asked[0], f.reply)) {
            // Asked after the tune: what was asked before it is lost, and the reply is the
            // first owed question's asked since.
            ledger_.dropEarlierEpochs();
            came = f.reply + came;
            continue;
        }
        noteTaken(f.reply, done, look);
        done.asked[0].answer = f.reply;
        owedAnswered(std::move(done), look);
    }
}

bool FixedReader::copyLagFits(qint64 now) const {
    return copyLagMs_ > 0 && !takenReply_.isEmpty() &&
           now - takenAt_ <= std::min(copyLagMs_ + kCopySlackMs, kCopyMs);
}

void FixedReader::noteTaken(const QByteArray& reply, const LedgerEntry& by, const LineLook& look) {
    takenReply_ = reply;
    takenAt_ = look.now;
    takenBeforeTune_ = false;
    takenAfter_ = latency(look.arrivedAfter, by.askedAt);
    // An answer from before a command, or one not told from another's bytes, shows nothing of
    // how soon the rig answers.
    if (by.epoch != ledger_.epoch() || by.spoiled) return;
    const qint64 took = latency(look.arrivedAfter, by.askedAt);
    soonestTaken_ = soonestTaken_ ? std::min(*soonestTaken_, took) : took;
}

bool FixedReader::watchCopy(qint64 now, const QByteArray& came) {
    if (came.isEmpty()) return true;
    // Bytes after a reply that was read: a second copy of it is passed over at the poll's
    // rate; anything else puts the line out of step, and a block length learnt no longer holds.
    for (const char c : came) {
        if (lastReply_.isEmpty() || c != lastReply_[copyAt_]) {
            learnt_ = 0;
            settle(now, now, now);
            return false;
        }
        copyAt_ = (copyAt_ + 1) % lastReply_.size();
        // A whole copy: the rig sends its replies twice, this long after.
        if (copyAt_ == 0) copyLagMs_ = std::max(copyLagMs_, now - lastReadAt_);
    }
    copyByteAt_ = now;
    return true;
}

bool FixedReader::mayAsk(const LineLook& look) {
    const qint64 now = look.now;
    // Bytes with nothing asked: the line waits for them to end before it asks, so a cut
    // reply's rest among them is no longer looked for ahead of the next reply.
    if (!look.came.isEmpty() && restToCome_ > 0 && ledger_.owed().empty()) restCame(now);
    if (!look.came.isEmpty()) restHolds_ = false;
    if (!look.came.isEmpty()) {
        if (!ledger_.owed().empty()) {
            // With nothing asked since, what comes is an owed entry's, late.
            feedOwed(now, look);
        } else if (settling_) {
            settling_->lastByteAt = now;
            settling_->learn = 0;
        } else {
            watchCopy(now, look.came);
        }
    }
    dropCut(now);
    // A reply taken as cut may only have paused, its exchange still owed: with another owed
    // behind it, a question now could be the third unanswered. The poll waits until the line
    // brings something (the rest, or the next reply), a prompt rig's time has passed since the
    // cut reply's last bytes, or nothing is owed.
    if (restHolds_ && restToCome_ > 0 && now < std::min(restUntil_, restHoldUntil_) &&
        !ledger_.owed().empty())
        return false;
    if (settling_) {
        // The quiet rule never stops polling for good: a query goes once the longest wait is
        // over, and what it brings is read only where it stands alone.
        const bool longest = now - settling_->since >= RigTiming::kLongestWaitMs;
        const bool quiet = now - settling_->lastByteAt >= kQuietMs;
        if (!longest && (now < settling_->waitUntil || !quiet)) return false;
        if (settling_->learn > 0 && quiet) learnt_ = settling_->learn;
        settling_.reset();
    } else if (copyAt_ != 0) {
        // A copy of the last reply partway: its rest is waited for while it keeps coming.
        if (now - copyByteAt_ < kQuietMs) return false;
        copyAt_ = 0;
    }
    // A rig that sends its replies twice is asked again only once the copy is in, so the copy
    // is never taken for the next query's reply.
    // The lag is seen only to the look, so a tick of the fastest poll is given beyond it.
    if (copyLagMs_ > 0 && now < lastReadAt_ + std::min(copyLagMs_ + kCopySlackMs, kCopyMs))
        return false;
    return true;
}

std::optional<qint64> FixedReader::soonestAnswer() const {
    const auto quickest = timing_.quickest();
    return soonestTaken_ && quickest ? std::min(*soonestTaken_, *quickest) : soonestTaken_;
}

void FixedReader::noteHead(const QByteArray& query, const QByteArray& reply) {
    if (reply.isEmpty()) return;
    const auto head = std::find_if(heads_.begin(), heads_.end(),
                                   [&](const auto& h) { return h.first == query; });
    if (head != heads_.end()) {
        head->second = reply.front();
        return;
    }
    // A model asks one or two queries: older ones are forgotten.
    if (heads_.size() >= 2) heads_.erase(heads_.begin());
    heads_.emplace_back(query, reply.front());
}

void FixedReader::keepTaken(const AnswerReader& before) {
    const auto* fixed = dynamic_cast<const FixedReader*>(&before);
    if (!fixed) return;
    heads_ = fixed->heads_;
    // It sends copies as before, as long after its replies.
    copyLagMs_ = fixed->copyLagMs_;
    if (fixed->restFlushed_ && fixed->restToCome_ > 0) {
        restToCome_ = fixed->restToCome_;
        restOf_ = fixed->restOf_;
        restUntil_ = fixed->restUntil_;
        restAskedAt_ = fixed->restAskedAt_;
        restLatency_ = fixed->restLatency_;
        restFlushed_ = true;
    }
}

void FixedReader::asked() {
    copyHead_.clear();
    owedComing_ = false;
    lastReply_.clear();
    copyAt_ = 0;
    ledger_.current()->restToCome = restToCome_;
}

bool FixedReader::claimOwed(const LineLook& look, LedgerEntry& into) {
    if (ledger_.owed().empty() || into.line.isEmpty()) return false;
    dropPassed();
    LedgerEntry& owed = ledger_.owed().front();
    // A rig answers in the order asked: the owed reply stands at the head of what came after the
    // query now asked (past its echo), completing what the owed entry had begun.
    const qsizetype echo = echoOf(into);
    // Only the echo of the query now asked: nothing of the rig's yet. Taken for the head of the
    // owed reply of another query, it made that reply look begun, and ended it as cut.
    if (into.line.size() <= echo) return false;
    LedgerEntry probe = owed;
    probe.line = owed.line.isEmpty() ? into.line : owed.line + into.line.mid(echo);
    if (replyBegun(owed)) {
        // Part of a reply came before this query, and more after it: the rest of that reply,
        // or this query's own after a cut one. Nothing tells them apart, so neither is read.
        ledger_.owed().pop_front();
        ledger_.busy(look.now);
        spoiled_ = true;
        return false;
    }
    Found f = find(probe);
    if (f.state == FixedState::Never) {
        if (const auto used = firstOfTwo(probe, into)) {
            probe.line.truncate(*used);
            f = find(probe);
        } else if (owed.line.isEmpty() && owed.query != into.query && length(owed) > 0) {
            // The owed reply whole, of values a rig sends, and then the head of a reply of the
            // query now asked, in one look: the rig answered both in turn. The owed one is
            // taken, and the query waits on for the rest of its own.
            const qsizetype end = echoOf(probe) + length(owed);
            LedgerEntry first = probe, second = into;
            first.line.truncate(end);
            second.query.clear();
            second.line = probe.line.mid(end);
            const Found a = find(first);
            if (a.state == FixedState::Whole && !noRigSends(first, a.reply) &&
                !second.line.isEmpty() && find(second).state == FixedState::Short) {
                probe.line.truncate(end);
                f = a;
            }
        } else if (owed.line.isEmpty() && owed.query == into.query && length(owed) > 0 &&
                   look.now - into.askedAt < timing_.waitMs() && into.grewAt == look.now) {
            // The owed reply whole and then less than a reply more, not its copy, in one look:
            // the head of the query's own behind it, or garbage inside the owed one. It waits
            // for the next look: two whole replies back to back are each their own (above),
            // anything else reads nothing. Dropped at once, the query's own reply was lost
            // with it, and the rig answered both.
            const qsizetype end = echoOf(probe) + length(owed);
            LedgerEntry first = probe;
            first.line.truncate(end);
            const Found a = find(first);
            if (a.state == FixedState::Whole && !noRigSends(first, a.reply) &&
                probe.line.size() - end < length(into)) {
                owedComing_ = true;
                return true;
            }
        }
    }
    if (f.state == FixedState::Short) {
        // A block of the model's other length, come after the tune, that shows the tune's
        // frequency: the owed reply from before the tune is lost, and this is the query's own,
        // read as its wait runs out.
        const int alt = owed.asked[0].pattern.shape.altLength;
        const qsizetype body = into.line.size() - echo;
        if (owed.line.isEmpty() && alt > 0 && body == alt) {
            const QByteArray block = into.line.mid(echo);
            if (!noRigSends(owed, block) && ledger_.showsTune(owed, owed.asked[0], block)) {
                ledger_.dropEarlierEpochs();
                return false;
            }
        }
        // Otherwise, once the line has stayed quiet on it, it is the owed entry's block, and
        // the rig's length.
        if (look.now - into.grewAt >= kQuietMs)
            if (const auto block = otherLength(owed, probe.line)) {
                f = {FixedState::Whole, *block, probe.line.size(), 0};
                // Where it was the head of a longer block paused past the quiet time, the rest
                // is looked for ahead of the next reply, as for a block read at its wait's end.
                LedgerEntry head = owed;
                head.line = probe.line;
                head.grewAt = into.grewAt;
                head.firstAt = into.firstAt;
                restMayCome(head);
                restOfShort_ = restToCome_ > 0;
                learnt_ = alt;
            }
    }
    if (f.state == FixedState::Never && owed.line.size() == echoOf(owed) && length(owed) > 0 &&
        into.line.size() - echo == length(owed) + 1) {
        // One byte and a whole reply of values a rig sends, where the owed reply stands (after
        // nothing but the echo of its own query): that reply behind a stray byte. It is the
        // owed entry's, in its turn, and reads nothing.
        LedgerEntry tail = owed;
        tail.query.clear();
        tail.line = into.line.mid(echo + 1);
        const Found t = find(tail);
        if (t.state == FixedState::Whole && !noRigSends(owed, t.reply)) {
            LedgerEntry done = std::move(owed);
            ledger_.owed().pop_front();
            done.spoiled = true;
            into.line.truncate(echo);
            ledger_.taken(done, done.asked[0].pattern, look.now);
            done.asked[0].answer = t.reply;
            owedAnswered(std::move(done), look);
            return true;
        }
    }
    const Found own = find(into);
    if (f.state != FixedState::Whole && owed.query != into.query &&
        own.state == FixedState::Whole && !noRigSends(into, own.reply)) {
        // A clean reply of another kind (the panel's mode after a frequency question) to the
        // query asked after it: the rig has answered past it, and it was lost. Its length alone
        // shows nothing: the head of the owed reply, longer, may be the query's length so far.
        ledger_.owed().pop_front();
        ledger_.busy(look.now);
        return false;
    }
    if (f.state == FixedState::Never ||
        (f.state == FixedState::Whole && noRigSends(owed, f.reply))) {
        // Bytes that cannot be its reply: nothing here is read as its, nor shows it lost.
        owed.line.clear();
        ledger_.busy(look.now);
        return false;
    }
    // Still coming: nothing of it is this query's yet.
    if (f.state != FixedState::Whole) {
        owedComing_ = true;
        return true;
    }
    LedgerEntry done = std::move(owed);
    ledger_.owed().pop_front();
    if (ledger_.showsTune(done, done.asked[0], f.reply)) {
        // The reply to the query asked after the tune: what was asked before it is lost.
        ledger_.dropEarlierEpochs();
        return false;
    }
    if (done.line.isEmpty() && done.query != into.query) {
        // Its tail is itself a whole reply of the query now asked, of values a rig sends: the
        // owed reply may have been cut and this query answered right behind it, the two no
        // longer than the owed one. Nothing tells which, so it reads nothing.
        const int own = length(into);
        LedgerEntry tail = into;
        tail.query.clear();
        tail.line = f.reply.right(own);
        const Found t = find(tail);
        if (own > 0 && own < f.reply.size() && t.state == FixedState::Whole &&
            !noRigSends(into, t.reply))
            done.spoiled = true;
    }
    // The owed reply and its whole copies are taken off the line; the query now asked waits on,
    // and may have lost its own reply to the owed one.
    const qsizetype taken = done.line.isEmpty() ? f.used - echo : f.used - done.line.size();
    into.line.remove(echo, std::max<qsizetype>(0, taken));
    // A whole copy of it in the same look may have been this query's own reply, the rig where
    // it was: where nothing else comes in this query's wait, it is read as that.
    if (f.copied >= f.reply.size() && into.passedCopy.isEmpty()) into.passedCopy = f.reply;
    const qint64 intoDueFrom = into.dueFrom;
    const bool beforeTune = ledger_.precedesTune(done, done.asked[0], f.reply);
    // A reply begun sooner after the query now asked than the rig has ever answered is none
    // of that query's: it shadows nothing, and the query waits for its own by its wait.
    ledger_.taken(done, done.asked[0].pattern, look.now, beforeTune,
                  !laterCouldBring(done, look));
    // The reply began after the look before its first bytes came: where even that is later than
    // the rig's answers have all been seen whole, it was no prompt reply to this query, unless a
    // whole second reply followed it (that one may be this query's own).
    const auto seenWhole = timing_.slowestSeen();
    if (into.shadowed && into.firstAfter > 0 && f.copied < f.reply.size() && seenWhole &&
        into.firstAfter - intoDueFrom > *seenWhole)
        into.shadowedLate = true;
    // Nor was one whole in less than half the time the rig has ever taken after this query:
    // that is the earlier one's, and this one waits for its own by its bound.
    const auto soonest = soonestAnswer() ? soonestAnswer() : timing_.quickest();
    if (into.shadowed && soonest && 2 * (look.arrivedAfter - into.askedAt) < *soonest)
        into.shadowedLate = true;
    noteTaken(f.reply, done, look);
    takenBeforeTune_ = beforeTune;
    done.asked[0].answer = f.reply;
    owedAnswered(std::move(done), look);
    return true;
}

LineOutcome FixedReader::receive(const LineLook& look, std::vector<QByteArray>& answers) {
    const qint64 now = look.now;
    LedgerEntry& e = *ledger_.current();
    if (!look.came.isEmpty()) {
        restHolds_ = false;
        if (e.silent()) {
            e.firstAt = now;
            e.firstAfter = look.arrivedAfter;
        }
        e.line += look.came;
        e.grewAt = now;
        e.grewAfter = look.arrivedAfter;
    }
    const bool waitOver = now - e.askedAt >= timing_.waitMs();
    dropCut(now);
    spoiled_ = false;
    owedComing_ = false;
    const bool owedFirst = claimOwed(look, e);
    if (spoiled_) {
        // Its reply is still owed, in its turn, and read as nothing when it comes.
        e.line.clear();
        e.spoiled = true;
        ledger_.giveUp();
        settle(now, now, now);
        return LineOutcome::Dropped;
    }
    if (owedFirst) {
        // An owed reply came first, or is still coming: this exchange waits on, but no longer
        // than its own wait.
        if (!waitOver) return LineOutcome::Waiting;
        if (owedComing_) handOwedHead(e);
        ledger_.giveUp();
        settle(now, now, now);
        return LineOutcome::GivenUp;
    }
    {
        // The reply an owed entry of another kind took in this exchange, again within a copy's
        // time of it: the rig's copy of that reply, never this query's own, whose length is
        // another. Passed over as it comes, as a copy after a reply read is; taken for garbage
        // it dropped the exchange the rig still owed.
        const qsizetype echo = echoOf(e);
        const QByteArray body = e.line.mid(echo);
        if (!takenReply_.isEmpty() && takenReply_.size() != length(e) && takenAt_ > e.askedAt &&
            now - takenAt_ <= kCopyMs && !body.isEmpty()) {
            if (body.startsWith(takenReply_)) {
                copyLagMs_ = std::max(copyLagMs_, now - takenAt_);
                e.line.remove(echo, takenReply_.size());
            } else if (takenReply_.startsWith(body) && !waitOver) {
                return LineOutcome::Waiting;
            }
        }
    }
    if (passRest(now, e, waitOver))
        return ledger_.current() ? LineOutcome::Waiting : LineOutcome::Dropped;
    if (!e.heldOffTune.isEmpty()) {
        // The reply held off the tune, again within a copy's time of it (or begun within it and
        // whole by as long again, a long block on a slow line): the rig's copy, which shows
        // the same frequency and tells nothing more. Read as the query's own, a slow rig's late
        // reply from before the tune went out as the new state after all.
        const qsizetype echo = echoOf(e);
        if (e.heldCopyFrom == 0 && e.line.size() > echo) e.heldCopyFrom = now;
        const bool copyTime =
            now - e.heldOffTuneAt <= kCopyMs ||
            (e.heldCopyFrom - e.heldOffTuneAt <= kCopyMs && now - e.heldOffTuneAt <= 2 * kCopyMs);
        if (copyTime && e.line.mid(echo).startsWith(e.heldOffTune)) {
            e.line.remove(echo, e.heldOffTune.size());
            e.heldCopyFrom = 0;
        }
    }
    Found f = find(e);
    // Its reply went to an earlier question, shown by a prompt rig's silence: it ends now.
    const bool cut = RigLedger::settled(e, now, timing_.promptSeenWithin());
    // A reply passed over as a copy was this query's own where nothing else has begun by the
    // time a prompt rig's answers are in, or by the end of the wait; only where the rig's last
    // answers all came within the wait (an answer to a question from before a command among
    // them): a rig slower than that may still send the query's own, and the copy shows where it
    // was before.
    const auto promptSeen = timing_.promptSeenWithin();
    const bool ownTimeOver =
        promptSeen && now >= e.askedAt + *promptSeen + RigLedger::kLookSlackMs;
    const auto slowest = timing_.slowestTaken();
    if ((waitOver || ownTimeOver) && !cut && f.state == FixedState::Short &&
        !e.passedCopy.isEmpty() && e.line.size() == echoOf(e) && slowest &&
        *slowest < timing_.waitMs())
        f = {FixedState::Whole, e.passedCopy, 0, 0};
    // A reply held off the tune, with nothing else come by a prompt rig's time: the rig left the
    // tune, and that reply was this query's. On a rig not known prompt the query is given up
    // instead, so a reply still owed from before the tune goes to it in its turn.
    if (ownTimeOver && !cut && f.state == FixedState::Short && !e.heldOffTune.isEmpty() &&
        e.line.size() == echoOf(e))
        f = {FixedState::Whole, e.heldOffTune, 0, 0};
    // A reply followed by part of a copy: read once the copy is whole; a line that fell quiet
    // on it instead held garbage.
    const bool copyStopped =
        f.state == FixedState::Copying && (waitOver || now - e.grewAt >= kQuietMs);
    if (f.state == FixedState::Short || (f.state == FixedState::Copying && !copyStopped)) {
        if (!waitOver && !cut) return LineOutcome::Waiting;
        // The wait is over. A block of the model's other length that stopped there is this
        // rig's block: read, and its length kept for the rig once the line stays quiet. A few
        // bytes short is a byte lost.
        const int alt = e.asked[0].pattern.shape.altLength;
        const qsizetype echo = echoOf(e);
        if (f.state == FixedState::Short && alt > 0 && e.line.size() - echo == alt) {
            answers = {e.line.mid(echo)};
            lastWhole_ = answers[0];
            noteHead(e.query, answers[0]);
            altRead_ = alt;
            // Where it was the head of a longer block paused past the wait, the rest is looked
            // for ahead of the next reply.
            restMayCome(e);
            restOfShort_ = restToCome_ > 0;
            return LineOutcome::Read;
        }
        // Given up. A rig that said nothing is asked again at once, and its reply, should it
        // come late, is looked for. Part of a reply came: its rest may follow, and is looked
        // for too, but the next query waits only for the line to be quiet (a lost byte costs
        // the wait and the quiet time, no more).
        const bool said = e.line.size() > echo;
        const qint64 grewAt = e.grewAt;
        if (cut) {
            ledger_.current().reset();
            return LineOutcome::Dropped;
        }
        // A reply held off the tune and nothing else in the wait: the query goes owed, so a
        // reply still owed from before the tune is its in turn, and the tune tells nothing more.
        // Kept, every later query held the rig's replies from after a turn of the dial too.
        if (!e.heldOffTune.isEmpty()) ledger_.forgetTune();
        ledger_.giveUp();
        if (said) settle(now, now, grewAt);
        return LineOutcome::GivenUp;
    }
    if (f.state != FixedState::Whole) {
        // More than one reply, and not copies of one: none can be told apart. The next query
        // waits for the line to fall quiet, counted from when these bytes could have come. The
        // length learnt goes only where a block of the model's own length may be among them:
        // a byte of garbage inside a short block is no longer block.
        const qsizetype echo = echoOf(e);
        if (e.line.size() - echo >= e.asked[0].pattern.shape.length) learnt_ = 0;
        ledger_.current().reset();
        settle(now, now, look.arrivedAfter);
        return LineOutcome::Dropped;
    }
    {
        // The last reply again, come far sooner after its query than the rig has ever
        // answered and within a copy's time of that reply: the rig's copy of it, not yet known
        // to come. Read as the query's reply it would set every later reply of a rig that
        // answers one question at a time one behind; passed over, the query waits on for its
        // own, and the copy's lag is kept. At a fast poll a quarter of the rig's time is less
        // than a look's spacing: there a reply whole at a look no later after its query than
        // the look that still lacked each of the rig's answers (the quickest is counted to it)
        // is sooner than the rig has ever answered too, even at the same count of looks. Both
        // times are counted in looks, so a copy begun by the first look after its query, a
        // quarter of the rig's time to the look, is as soon and counts too.
        // A copy begins within a copy's time of its reply, and comes whole within as long
        // again: on a slow line its own bytes take most of that. Longer is a reply that paused.
        // When it began is told only where the line brought nothing else since the query (no
        // echo, no owed reply).
        const auto quickest = timing_.quickest();
        const qint64 began = e.firstAt - e.askedAt;
        const qint64 since = now - e.askedAt;
        const qsizetype echo = echoOf(e);
        const bool copyTime =
            now - lastReadAt_ <= kCopyMs ||
            (echo == 0 && takenAt_ <= e.askedAt && e.firstAt - lastReadAt_ <= kCopyMs &&
             now - e.firstAt <= kCopyMs);
        if (!lastWhole_.isEmpty() && f.reply == lastWhole_ && copyLagMs_ == 0 && quickest &&
            (4 * began <= *quickest || since <= *quickest) && copyTime && !waitOver) {
            copyLagMs_ = now - lastReadAt_;
            e.passedCopy = f.reply;
            e.line.truncate(echo);
            return LineOutcome::Waiting;
        }
        // The reply an owed entry just took in this exchange, again within a copy's time of it,
        // where the rig has never answered in twice the time since this query: the rig's copy
        // of that reply. Read as this query's it would set the line one behind; the query's own
        // comes in the rig's time. The rig's quickest clean answer counts too: answers taken
        // while the line ran one behind make it look slower than it is, and then its own next
        // answer, the same as the last where nothing changed, would be passed over. So too
        // where that reply came from before a tune and so shadowed nothing asked after it.
        const auto soonest = soonestAnswer();
        const bool tooSoon = soonest && 2 * since < *soonest;
        // So too, however soon, where that reply was from before the tune this query was asked
        // after: the same again shows the frequency before the tune, which its own cannot.
        const bool beforeTune = takenBeforeTune_ && e.epoch == ledger_.epoch();
        // So too on a rig seen to send copies, where it comes within the lag they take, even as
        // the wait runs out: read there, a slow rig's copy set the line one behind.
        if ((((tooSoon || beforeTune) && !waitOver) || copyLagFits(now)) && takenAt_ > e.askedAt &&
            f.reply == takenReply_ && now - takenAt_ <= kCopyMs) {
            copyLagMs_ = std::max(copyLagMs_, now - takenAt_);
            e.passedCopy = f.reply;
            e.line.truncate(echo);
            return LineOutcome::Waiting;
        }
    }
    if (!waitOver && !cut && e.heldOffTune.isEmpty() &&
        ledger_.awayFromTune(e, e.asked[0], f.reply)) {
        // Asked after a tune, and showing another frequency: the rig left the tune (the dial),
        // or this is a reply it still owed from before the tune, the line one behind unseen.
        // The query waits on for its own; read as its, the old state went out as the new one.
        e.heldOffTune = f.reply;
        e.heldOffTuneAt = now;
        e.line.truncate(echoOf(e));
        return LineOutcome::Waiting;
    }
    const auto head = std::find_if(heads_.begin(), heads_.end(),
                                   [&](const auto& h) { return h.first == e.query; });
    if (!f.reply.isEmpty() && f.copied == 0 && e.grewAt == now && !waitOver &&
        (head == heads_.end() ? e.firstAt < now : f.reply.front() != head->second)) {
        // A reply headed unlike the last one read to its query (kept across Test and Done), or
        // one that came over more than one look with no head read yet: a stray byte ahead of it
        // would make these bytes a block long with its last byte still to come, in this look or
        // the next, and read a value from the shifted bytes. It is read at the next look, once
        // nothing more has come.
        return LineOutcome::Waiting;
    }
    noteHead(e.query, f.reply);
    altRead_ = 0;
    restToCome_ = 0;
    restOfShort_ = false;
    // A model with one block length: the rig sends that length, which holds for it on the same
    // port where the model is changed to one that sends it as its shorter block.
    if (e.asked[0].pattern.shape.altLength == 0) learnt_ = static_cast<int>(f.reply.size());
    lastWhole_ = f.reply;
    noteTaken(f.reply, e, look);
    answers = {f.reply};
    lastReadAt_ = now;
    lastReply_ = f.reply;
    copyAt_ = f.reply.isEmpty() ? 0 : f.copied % f.reply.size();
    copyByteAt_ = e.grewAt;
    return LineOutcome::Read;
}

void FixedReader::handOwedHead(LedgerEntry& e) {
    const auto prompt = timing_.promptWithin();
    const bool ownTime = prompt && e.firstAt - e.askedAt <= *prompt + RigLedger::kLostMarginMs;
    if (ownTime || ledger_.owed().empty()) return;
    // What came since this query is the owed reply begun: it goes with that entry, which
    // completes it, and never counts as this one's begun reply. On a prompt rig whose bytes
    // began within its usual time of this query they are this query's, and the silent owed
    // entry lost its reply.
    LedgerEntry& owed = ledger_.owed().front();
    const qsizetype echo = echoOf(e);
    owed.line = owed.line.isEmpty() ? e.line : owed.line + e.line.mid(echo);
    owed.grewAt = e.grewAt;
    if (owed.firstAt == 0) owed.firstAt = e.firstAt;
    e.line.truncate(echo);
}

void FixedReader::givingUp() {
    // Given up at a flush, as when its wait runs out: held with this exchange, the owed reply's
    // head made this one look answered, the flush ended it with that reply, and the owed one
    // before it was taken as lost while the rig still owed the later one.
    if (owedComing_ && ledger_.current()) handOwedHead(*ledger_.current());
    owedComing_ = false;
}

void FixedReader::readEnded(qint64 now, const LedgerEntry& done, ReadEnd end) {
    if (altRead_ > 0) {
        // The line has to fall quiet before the next query, and only then is the length this
        // rig's; a rest that comes later is looked for ahead of the next reply. A block dropped
        // only because a command waits still showed the rig's length.
        const int alt = altRead_;
        altRead_ = 0;
        settle(now, now, now);
        if (end != ReadEnd::Impossible) {
            settling_->learn = alt;
            // Read as the wait ran out, the block has mostly stood alone a quiet time already:
            // nothing followed it, so the length is the rig's now. Left to the next look, a
            // Test or a model change in between forgot it, and the rig's next block, behind a
            // stray byte, was waited out as a short one.
            if (now - done.grewAt >= kQuietMs) learnt_ = alt;
        }
        return;
    }
    if (end == ReadEnd::Impossible) {
        // Values no rig sends: these bytes were no reply, and the line is out of step.
        settle(now, now, done.grewAt);
    } else if (end == ReadEnd::CommandWaiting) {
        lastReply_.clear();
        copyAt_ = 0;
    }
}

}  // namespace qf::rig
