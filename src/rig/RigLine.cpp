#include "rig/RigLine.h"

#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/SerialPort.h"

#include <algorithm>

namespace qf::rig {

namespace {
// How often the queue looks again while it waits for an exchange or the output.
constexpr qint64 kPumpStepMs = 10;
// A rig whose answers take no longer than this is prompt.
constexpr qint64 kPromptMs = 500;
}  // namespace

RigLine::RigLine(std::unique_ptr<SerialPort>& port, Clock& clock)
    : port_(port), clock_(clock), pump_(std::make_unique<KitTimer>(clock)) {
    pump_->Tick = [this] { pump(); };
}

RigLine::~RigLine() = default;

void RigLine::reset(bool keepPhase) {
    const bool reading = exchange_.has_value();
    exchange_.reset();
    if (keepPhase && reading) exchange_ = Exchange{};
    settling_.reset();
    silentLate_.reset();
    queue_.clear();
    pump_->setEnabled(false);
    pending_.clear();
    late_.clear();
    askNotBefore_ = 0;
    lastLatency_ = -1;
    lastReply_.clear();
    copyAt_ = 0;
    learnt_ = 0;
    // A rig found slow before is no reason to wait long for this one.
    waitMs_ = kBaseWaitMs;
    if (port_) port_->discardInput();
}

void RigLine::start(bool fixedLayout) {
    fixed_ = fixedLayout;
    if (!fixedLayout) return;
    const qint64 now = clock_.tickMs();
    settle(now, now, now);
}

void RigLine::say(const QByteArray& bytes) {
    port_->write(bytes);
}

QByteArray RigLine::readLine() {
    if (!port_ || !port_->PortOpen()) return {};
    return port_->readAllLatin1().toLatin1();
}

qsizetype RigLine::heldBytes() const {
    qsizetype n = pending_.size();
    if (exchange_) n += exchange_->line.size();
    if (settling_ && settling_->late) n += settling_->late->line.size();
    return n;
}

bool RigLine::fixedLayout(const Exchange& e) const {
    return e.asked.size() == 1 && (e.asked[0].pattern.shape.kind == ReplyKind::Block ||
                                   e.asked[0].pattern.shape.kind == ReplyKind::Any);
}

int RigLine::fixedLength(const Exchange& e) const {
    const ReplyShape& shape = e.asked[0].pattern.shape;
    if (shape.kind != ReplyKind::Block) return 0;
    return learnt_ > 0 && learnt_ == shape.altLength ? learnt_ : shape.length;
}

RigLine::Fixed RigLine::findFixed(const Exchange& e, QByteArray& reply, qsizetype& copied) const {
    // More than a reply and a few copies of it cannot stand alone.
    if (e.line.size() > e.query.size() + kKeptBytes) return Fixed::Never;
    const FixedReply r = FindFixedReply(e.asked[0].pattern.shape, e.query, e.line, fixedLength(e));
    switch (r.state) {
        case FixedState::Short:
            return Fixed::Short;
        case FixedState::Never:
            return Fixed::Never;
        case FixedState::Whole:
            break;
    }
    reply = e.line.mid(r.at, r.length);
    copied = r.copied;
    return Fixed::Whole;
}

void RigLine::settle(qint64 now, qint64 waitUntil, qint64 lastByteAt,
                     std::optional<Exchange> late) {
    if (!settling_) {
        settling_ = Settling{};
        settling_->since = now;
    }
    settling_->waitUntil = std::max(settling_->waitUntil, waitUntil);
    settling_->lastByteAt = std::max(settling_->lastByteAt, lastByteAt);
    if (late) settling_->late = std::move(late);
    lastReply_.clear();
    copyAt_ = 0;
}

void RigLine::watchSettling(qint64 now, const QByteArray& came) {
    if (came.isEmpty()) return;
    settling_->lastByteAt = now;
    // The short block had more to it: it was cut, not the rig's whole block.
    settling_->learn = 0;
    if (!settling_->late) return;
    Exchange& late = *settling_->late;
    late.line += came;
    late.grewAt = now;
    QByteArray reply;
    qsizetype copied = 0;
    const Fixed f = findFixed(late, reply, copied);
    if (f == Fixed::Short) return;
    if (f == Fixed::Whole) {
        // The rig does answer, only later than it was waited for.
        lateAnswerIn(now - late.sentAt);
        // All of it has come: the line is clear once it has been quiet.
        settling_->waitUntil = std::min(settling_->waitUntil, now);
    }
    settling_->late.reset();
}

void RigLine::watchCopy(qint64 now, const QByteArray& came) {
    if (came.isEmpty()) return;
    // Bytes after a reply that was read: a second copy of it is passed over at the poll's
    // rate; anything else puts the line out of step, and a block length learnt no longer holds.
    for (const char c : came) {
        if (lastReply_.isEmpty() || c != lastReply_[copyAt_]) {
            learnt_ = 0;
            settle(now, now, now);
            return;
        }
        copyAt_ = (copyAt_ + 1) % lastReply_.size();
    }
    copyByteAt_ = now;
}

void RigLine::lateAnswerIn(qint64 latency) {
    // Waited for that long from now on, with room to spare, up to the longest wait.
    waitMs_ = std::clamp(latency + latency / 4 + 100, waitMs_, kLongestWaitMs);
}

void RigLine::answeredIn(qint64 latency) {
    // A rig that answers promptly again brings its wait back down, a quarter of the way at a
    // time, so one prompt answer among late ones does not cost the next late one.
    const qint64 target = std::clamp(latency + latency / 4 + 100, kBaseWaitMs, kLongestWaitMs);
    if (target < waitMs_) waitMs_ -= (waitMs_ - target + 3) / 4;
}

namespace {
bool samePattern(const AnswerPattern& a, const AnswerPattern& b) {
    return a.shape.kind == b.shape.kind && a.marker == b.marker &&
           a.shape.command == b.shape.command && a.shape.body == b.shape.body;
}
}  // namespace

void RigLine::claimLate(qint64 now, const Exchange* current) {
    while (!late_.empty() && now - late_.front().sentAt > kLongestWaitMs) late_.pop_front();
    // A rig answers in the order it was asked: the first answer of a query given up on is that
    // query's, and never stands for a later one. Where a later query's answer of another kind
    // has come first, the one given up on was lost, and is looked for no more.
    for (auto it = late_.begin(); it != late_.end();) {
        bool all = true, cut = false;
        for (size_t i = 0; i < it->asked.size() && !cut; ++i) {
            Asked& a = it->asked[i];
            if (a.answer) continue;
            const auto f = FindAnswer(a.pattern, pending_);
            if (!f) {
                all = false;
                continue;
            }
            if (it->begun == static_cast<int>(i) && f->at != it->begunAt) {
                cut = true;
                break;
            }
            if (current) {
                for (const Asked& b : current->asked) {
                    if (b.answer) continue;
                    if (samePattern(a.pattern, b.pattern)) {
                        // A rig that answers promptly, answering as promptly after the query
                        // now asked: this is that query's answer, and the one given up on was
                        // lost.
                        const qint64 since = now - current->sentAt;
                        if (lastLatency_ >= 0 && lastLatency_ <= kPromptMs &&
                            since <= 2 * lastLatency_ + kPromptMs)
                            cut = true;
                        continue;
                    }
                    const auto g = FindAnswer(b.pattern, pending_);
                    if (g && g->at < f->at) cut = true;
                }
                if (cut) break;
            }
            a.answer = QByteArray();
            if (it->begun == static_cast<int>(i)) it->begun = -1;
            erasePending(f->at, f->length);
        }
        if (cut) {
            it = late_.erase(it);
        } else if (all) {
            lateAnswerIn(now - it->sentAt);
            it = late_.erase(it);
        } else {
            ++it;
        }
    }
}

void RigLine::erasePending(qsizetype at, qsizetype length) {
    pending_.remove(at, length);
    for (Exchange& late : late_) {
        if (late.begun < 0 || late.begunAt < at) continue;
        if (late.begunAt < at + length)
            late.begun = -1;
        else
            late.begunAt -= length;
    }
}

void RigLine::trimPending() {
    // An answer still coming is at the end: what lies further back can no longer become one,
    // nor complete one begun there.
    if (pending_.size() <= kKeptBytes) return;
    const qsizetype drop = pending_.size() - kKeptBytes;
    pending_.remove(0, drop);
    for (Exchange& late : late_)
        if (late.begun >= 0) late.begunAt -= drop;
    std::erase_if(late_, [](const Exchange& e) { return e.begun >= 0 && e.begunAt < 0; });
}

bool RigLine::mayAsk() {
    if (exchange_ || !queue_.empty()) return false;
    const qint64 now = clock_.tickMs();
    const QByteArray came = readLine();
    if (!fixed_) {
        // A marked family: nothing that comes holds the poll; a late answer still tells how
        // long the rig takes.
        settling_.reset();
        pending_ += came;
        claimLate(now, nullptr);
        trimPending();
        if (now < askNotBefore_) return false;
        // What came while nothing was asked is no answer, unless a late one is still coming.
        if (late_.empty()) pending_.clear();
        return true;
    }
    if (silentLate_ && !came.isEmpty()) {
        // The reply to a query given up on, late: watched as a given-up exchange's part is, and
        // it tells how long this rig takes.
        Exchange late = std::move(*silentLate_);
        silentLate_.reset();
        settle(now, late.sentAt + kLongestWaitMs, now, std::move(late));
    }
    if (settling_) {
        watchSettling(now, came);
    } else {
        watchCopy(now, came);
    }
    if (settling_) {
        // The quiet rule never stops polling for good: a query goes once the longest wait is
        // over, and what it brings is read only where it stands alone.
        const bool longest = now - settling_->since >= kLongestWaitMs;
        if (!longest && (now < settling_->waitUntil || now - settling_->lastByteAt < kQuietMs))
            return false;
        if (settling_->learn > 0 && now - settling_->lastByteAt >= kQuietMs)
            learnt_ = settling_->learn;
        settling_.reset();
    } else if (copyAt_ != 0) {
        // A copy of the last reply partway: its rest is waited for while it keeps coming.
        if (now - copyByteAt_ < kQuietMs) return false;
        copyAt_ = 0;
    }
    if (port_) port_->discardInput();
    return true;
}

void RigLine::ask(const std::vector<Question>& questions, const CatQueries& queries, bool write) {
    Exchange e;
    e.queries = queries;
    e.sentAt = e.grewAt = clock_.tickMs();
    int sent = 0;
    for (const Question& q : questions) {
        if (q.bytes.isEmpty()) continue;
        if (write) port_->write(q.bytes);
        ++sent;
        e.query += q.bytes;
        if (q.decoder || q.answer.kind != ReplyKind::Any)
            e.asked.push_back({PatternFor(q.answer, q.bytes), q.decoder, std::nullopt});
    }
    // Asked, with nothing to tell its answer by ("Other"): whatever comes is its answer.
    if (sent > 0 && e.asked.empty())
        e.asked.push_back({PatternFor(ReplyShape{}, {}), nullptr, std::nullopt});
    if (!e.asked.empty()) fixed_ = fixedLayout(e);
    lastReply_.clear();
    copyAt_ = 0;
    exchange_ = std::move(e);
}

RigLine::Outcome RigLine::receive(LineReading& out) {
    if (!exchange_) return Outcome::Nothing;
    if (exchange_->asked.empty()) {
        exchange_.reset();
        return Outcome::Nothing;
    }
    const qint64 now = clock_.tickMs();
    Exchange& e = *exchange_;
    const Outcome o = fixedLayout(e) ? receiveFixed(e, now, out) : receiveMarked(e, now, out);
    if (!exchange_) freeAt_ = now;
    return o;
}

RigLine::Outcome RigLine::decode(const std::vector<QByteArray>& answers, const Exchange& e,
                                 LineReading& out) {
    LineReading r;
    for (size_t i = 0; i < answers.size(); ++i) {
        r.reply += answers[i];
        const CatDecoder decoder = e.asked[i].decoder;
        if (!decoder) continue;
        const CatReading one = decoder(answers[i], e.queries);
        if (one.frequency) r.reading.frequency = one.frequency;
        if (one.mode) r.reading.mode = one.mode;
        if (one.activeVfo) r.reading.activeVfo = one.activeVfo;
        r.reading.impossible = r.reading.impossible || one.impossible;
    }
    if (r.reading.impossible) return Outcome::Dropped;
    out = std::move(r);
    return Outcome::Read;
}

RigLine::Outcome RigLine::receiveMarked(Exchange& e, qint64 now, LineReading& out) {
    const QByteArray came = readLine();
    if (!came.isEmpty()) {
        pending_ += came;
        e.grewAt = now;
    }
    claimLate(now, &e);
    bool all = true;
    for (Asked& a : e.asked) {
        if (a.answer) continue;
        if (const auto f = FindAnswer(a.pattern, pending_)) {
            a.answer = pending_.mid(f->at, f->length);
            erasePending(f->at, f->length);
        } else {
            all = false;
        }
    }
    trimPending();
    // An answer of another kind to this query has come: what a query given up on still lacks
    // of another kind would have come before it, and is lost.
    std::erase_if(late_, [&e](const Exchange& late) {
        for (const Asked& a : late.asked) {
            if (a.answer) continue;
            for (const Asked& b : e.asked)
                if (b.answer && !samePattern(a.pattern, b.pattern)) return true;
        }
        return false;
    });
    if (!all) {
        if (now - e.sentAt < waitMs_) return Outcome::Waiting;
        // Given up: its answers may yet come, and are then its own.
        for (size_t i = 0; i < e.asked.size(); ++i) {
            if (e.asked[i].answer) continue;
            if (const auto at = AnswerBegun(e.asked[i].pattern, pending_)) {
                e.begun = static_cast<int>(i);
                e.begunAt = *at;
            }
            break;
        }
        late_.push_back(std::move(e));
        while (late_.size() > kLateKept) late_.pop_front();
        exchange_.reset();
        return Outcome::GivenUp;
    }
    const Exchange done = std::move(e);
    exchange_.reset();
    // A command waits: the rig is about to leave what this read, and handed on after the
    // command it would take the logging window back.
    if (!queue_.empty()) return Outcome::Dropped;
    std::vector<QByteArray> answers;
    for (const Asked& a : done.asked) answers.push_back(*a.answer);
    const Outcome o = decode(answers, done, out);
    if (o == Outcome::Read) {
        answeredIn(now - done.sentAt);
        lastLatency_ = now - done.sentAt;
    }
    return o;
}

RigLine::Outcome RigLine::receiveFixed(Exchange& e, qint64 now, LineReading& out) {
    const QByteArray came = readLine();
    if (!came.isEmpty()) {
        e.line += came;
        e.grewAt = now;
    }
    if (silentLate_ && claimSilentLate(now, e, &e)) return Outcome::Waiting;
    QByteArray reply;
    qsizetype copied = 0;
    const Fixed f = findFixed(e, reply, copied);
    if (f == Fixed::Short) {
        if (now - e.sentAt < waitMs_) return Outcome::Waiting;
        // The wait is over. A block of the model's other length that stopped there is this
        // rig's block: read, and its length kept for the rig. A few bytes short is a byte lost.
        const int alt = e.asked[0].pattern.shape.altLength;
        const qsizetype echo =
            !e.query.isEmpty() && e.line.startsWith(e.query) ? e.query.size() : 0;
        if (alt > 0 && e.line.size() - echo == alt) {
            // Its rest may still come after a pause: the line has to fall quiet before the next
            // query, and only then is the length this rig's.
            const Exchange done = std::move(e);
            exchange_.reset();
            const Outcome o = decode({done.line.mid(echo)}, done, out);
            settle(now, done.sentAt + kLongestWaitMs, now);
            if (o == Outcome::Read && queue_.empty()) {
                settling_->learn = alt;
                return o;
            }
            return Outcome::Dropped;
        } else {
            // Given up: its reply may yet come, and is then dropped, and tells how long this
            // rig takes. Part of a reply came: the rest may follow after any pause, so the line
            // is not clear before the longest wait, or before the rest has come. A rig that
            // said nothing is asked again once the line is quiet.
            Exchange late = std::move(e);
            exchange_.reset();
            if (late.line.isEmpty()) {
                silentLate_ = std::move(late);
                return Outcome::GivenUp;
            }
            settle(now, late.sentAt + kLongestWaitMs, late.grewAt, std::move(late));
            return Outcome::GivenUp;
        }
    }
    if (f == Fixed::Never) {
        // More than one reply, and not copies of one: none can be told apart.
        learnt_ = 0;
        const qint64 sentAt = e.sentAt, grewAt = e.grewAt;
        exchange_.reset();
        settle(now, sentAt + waitMs_, grewAt);
        return Outcome::Dropped;
    }
    const Exchange done = std::move(e);
    exchange_.reset();
    if (!queue_.empty()) return Outcome::Dropped;
    const Outcome o = decode({reply}, done, out);
    if (o != Outcome::Read) {
        // Values no rig sends: these bytes were no reply, and the line is out of step.
        settle(now, done.sentAt + waitMs_, done.grewAt);
        return o;
    }
    answeredIn(now - done.sentAt);
    lastReply_ = reply;
    copyAt_ = reply.isEmpty() ? 0 : copied % reply.size();
    copyByteAt_ = done.grewAt;
    return o;
}

bool RigLine::claimSilentLate(qint64 now, Exchange& into, const Exchange* current) {
    if (now - silentLate_->sentAt > kLongestWaitMs) {
        silentLate_.reset();
        return false;
    }
    if (into.line.isEmpty()) return false;
    // A rig known to answer promptly, answering as promptly after the query now asked: this is
    // that query's reply, and the one given up on was lost.
    const qint64 since = now - current->sentAt;
    if (lastLatency_ >= 0 && lastLatency_ <= kPromptMs && since <= 2 * lastLatency_ + kPromptMs) {
        silentLate_.reset();
        return false;
    }
    Exchange probe = *silentLate_;
    probe.line = into.line;
    QByteArray reply;
    qsizetype copied = 0;
    const Fixed f = findFixed(probe, reply, copied);
    if (f == Fixed::Short) return true;  // still coming: nothing of it is this query's
    silentLate_.reset();
    if (f == Fixed::Never) return false;
    // The late reply and its copies are taken off the line; the query now asked waits on.
    lateAnswerIn(now - probe.sentAt);
    const qsizetype echo = into.line.startsWith(into.query) ? into.query.size() : 0;
    into.line.remove(echo, reply.size() + copied);
    return true;
}

// ---- commands

void RigLine::command(LineCommand c) {
    queue_.push_back({std::move(c), Queued::Stage::Waiting, clock_.tickMs(), 0});
    // A runaway producer never grows the queue without bound: the oldest not yet begun goes.
    while (queue_.size() > kQueueLimit) {
        const auto first = std::find_if(queue_.begin(), queue_.end(), [](const Queued& q) {
            return q.stage == Queued::Stage::Waiting;
        });
        if (first == queue_.end()) break;
        queue_.erase(first);
    }
    if (!pump_->Enabled()) schedule(1);
}

void RigLine::command(const QByteArray& bytes) {
    command(LineCommand{LineCommand::Kind::Raw, bytes, 0, {}});
}

int RigLine::outputPending() const {
    try {
        return port_ && port_->PortOpen() ? port_->outBufferCount() : 0;
    } catch (const Error&) {
        return 0;
    }
}

void RigLine::schedule(qint64 inMs) {
    pump_->setInterval(static_cast<int>(std::max<qint64>(1, inMs)));
    pump_->setEnabled(true);
}

void RigLine::afterCommand(qint64 now) {
    if (fixed_) {
        // Whatever the rig says to a command is no reply to the next query: a fixed layout is
        // asked again once the line is quiet.
        settle(now, now, now);
        return;
    }
    // A report sent before the rig took the command still tells where it was.
    askNotBefore_ = now + kAfterCommandMs;
    pending_.clear();
}

void RigLine::pump() {
    using Stage = Queued::Stage;
    if (queue_.empty()) {
        pump_->setEnabled(false);
        return;
    }
    bool wasOpen = port_ && port_->PortOpen();
    try {
        // The exchange in flight ends first, its answers taken as its own.
        const qint64 now = clock_.tickMs();
        if (exchange_) {
            LineReading dropped;
            (void)receive(dropped);
            if (exchange_) {
                schedule(kPumpStepMs);
                return;
            }
        }
        Queued& q = queue_.front();
        if (q.stage == Stage::Waiting) {
            q.stage = Stage::Draining;
            q.since = now;
        }
        if (q.stage == Stage::Draining) {
            if (outputPending() > 0 && now - q.since < kDrainBoundMs) {
                schedule(kPumpStepMs);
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
                wasOpen = port_ && port_->PortOpen();
                port_->write(q.command.bytes);
                afterCommand(now);
            }
            q.stage = Stage::Written;
            q.since = now;
        }
        // Drained before the next command's pause begins.
        if (outputPending() > 0 && now - q.since < kDrainBoundMs) {
            schedule(kPumpStepMs);
            return;
        }
        freeAt_ = now;
        queue_.pop_front();
        if (queue_.empty())
            pump_->setEnabled(false);
        else
            schedule(1);
    } catch (const Error& e) {
        // A device gone takes every command with it; any other failure costs this one only.
        const bool gone = wasOpen && !(port_ && port_->PortOpen());
        const LineCommand failed = queue_.front().command;
        queue_.pop_front();
        if (gone) queue_.clear();
        if (queue_.empty())
            pump_->setEnabled(false);
        else
            schedule(1);
        // Last: the window may reset the line, or show a box that lets events run.
        if (onCommandFailed) onCommandFailed(failed, e, gone);
    }
}

}  // namespace qf::rig
