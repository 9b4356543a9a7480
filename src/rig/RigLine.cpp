#include "rig/RigLine.h"

#include "platform/Clock.h"
#include "platform/SerialPort.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>

namespace qf::rig {

RigLine::RigLine(std::unique_ptr<SerialPort>& port, Clock& clock) : port_(port), clock_(clock) {}

void RigLine::reset(bool keepPhase) {
    const bool reading = exchange_.has_value();
    exchange_.reset();
    if (keepPhase && reading) exchange_ = Exchange{};
    settling_.reset();
    lastFixed_ = false;
    learnt_ = candidate_ = 0;
    if (port_) port_->discardInput();
}

void RigLine::say(const QByteArray& bytes) {
    port_->write(bytes);
}

QByteArray RigLine::readLine() {
    if (!port_ || !port_->PortOpen()) return {};
    return port_->readAllLatin1().toLatin1();
}

bool RigLine::fixedLayout(const Exchange& e) const {
    return e.asked.size() == 1 && (e.asked[0].pattern.shape.kind == ReplyKind::Block ||
                                   e.asked[0].pattern.shape.kind == ReplyKind::Any);
}

void RigLine::settle(qint64 waitUntil, qint64 lastByteAt, std::optional<Exchange> late,
                     int shortLength) {
    if (!settling_) settling_ = Settling{};
    settling_->waitUntil = std::max(settling_->waitUntil, waitUntil);
    settling_->lastByteAt = std::max(settling_->lastByteAt, lastByteAt);
    if (late) settling_->late = std::move(late);
    settling_->shortLength = shortLength;
}

void RigLine::watchSettling(qint64 now, const QByteArray& came) {
    if (came.isEmpty()) return;
    settling_->lastByteAt = now;
    // Something followed the short block: it was cut, not the rig's whole block.
    settling_->shortLength = 0;
    candidate_ = 0;
    if (!settling_->late) return;
    Exchange& late = *settling_->late;
    late.line += came;
    late.grewAt = now;
    if (find(late, now).match != Match::Whole) return;
    // The rig does answer, only later than it was waited for: wait that long for it from now
    // on, with room to spare, up to the longest wait.
    const qint64 latency = now - late.sentAt;
    waitMs_ = std::clamp(latency + latency / 4 + 100, waitMs_, kLongestWaitMs);
    settling_->late.reset();
    // All of it has come: the line is clear once it has been quiet.
    settling_->waitUntil = std::min(settling_->waitUntil, now);
}

void RigLine::answeredIn(qint64 latency) {
    // A rig that answers promptly again brings its wait back down, a quarter of the way at a
    // time, so one prompt answer among late ones does not cost the next late one.
    const qint64 target = std::clamp(latency + latency / 4 + 100, kBaseWaitMs, kLongestWaitMs);
    if (target < waitMs_) waitMs_ -= (waitMs_ - target + 3) / 4;
}

RigLine::Found RigLine::find(const Exchange& e, qint64 now) const {
    Found f;
    if (fixedLayout(e)) {
        const ReplyShape& shape = e.asked[0].pattern.shape;
        const int learnt =
            shape.kind == ReplyKind::Block && learnt_ >= shape.fields && learnt_ < shape.length
                ? learnt_
                : 0;
        const ReplyProgress p = ProgressOf(shape, e.line, learnt);
        switch (p.state) {
            case ReplyState::Whole:
                f.match = Match::Whole;
                f.answers.push_back({0, p.length});
                f.extra = e.line.size() > p.length;
                break;
            case ReplyState::Fields:
                // As whole as it gets once it has stopped growing, or once its wait is over (at
                // the slow polls the first receive tick comes that late).
                if (now - e.grewAt >= kQuietMs || now - e.sentAt >= waitMs_) {
                    f.match = Match::Fields;
                    f.answers.push_back({0, p.length});
                }
                break;
            case ReplyState::Short:
                break;
        }
        return f;
    }
    for (const Asked& a : e.asked) {
        const auto found = FindAnswer(a.pattern, e.line);
        if (!found) return f;
        f.answers.push_back(*found);
    }
    f.match = Match::Whole;
    return f;
}

bool RigLine::mayAsk() {
    if (exchange_ || commandsWaiting_ > 0) return false;
    const qint64 now = clock_.tickMs();
    const QByteArray came = readLine();
    if (!came.isEmpty() && !settling_ && lastFixed_) {
        // More than one reply came for a fixed layout: what was read may have been the end of
        // one answer and the start of another, and a block length learnt for the rig no
        // longer holds.
        learnt_ = candidate_ = 0;
        settle(now, now);
    } else if (settling_) {
        watchSettling(now, came);
    }
    if (settling_) {
        if (now < settling_->waitUntil || now - settling_->lastByteAt < kQuietMs) return false;
        // A short block that nothing followed, twice in a row at the same length, is the
        // length this rig sends: it is read at that length from now on, at the poll's rate.
        if (const int n = settling_->shortLength) {
            if (candidate_ == n)
                learnt_ = n;
            else
                candidate_ = n;
        }
        settling_.reset();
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
        if (q.decoder || q.answer.kind != ReplyKind::Any)
            e.asked.push_back({PatternFor(q.answer, q.bytes), q.decoder});
    }
    // Asked, with nothing to tell its answer by ("Other"): whatever comes is its answer.
    if (sent > 0 && e.asked.empty()) e.asked.push_back({PatternFor(ReplyShape{}, {}), nullptr});
    exchange_ = std::move(e);
}

RigLine::Outcome RigLine::receive(LineReading& out) {
    if (!exchange_) return Outcome::Nothing;
    if (exchange_->asked.empty()) {
        exchange_.reset();
        return Outcome::Nothing;
    }
    Exchange& e = *exchange_;
    const qint64 now = clock_.tickMs();
    const QByteArray came = readLine();
    if (!came.isEmpty()) {
        e.line += came;
        e.grewAt = now;
    }
    const Found f = find(e, now);
    if (f.match == Match::Short) {
        if (now - e.sentAt < waitMs_) return Outcome::Waiting;
        // Given up: its answers may yet come, and are then dropped, and tell how long this
        // rig takes.
        Exchange late = std::move(e);
        exchange_.reset();
        lastFixed_ = fixedLayout(late);
        // Part of an answer came: the rest may follow after any pause, so the line is not
        // clear before the longest wait, or before the rest has come. A rig that said nothing
        // is asked again at once.
        const bool partial = !late.line.isEmpty();
        const qint64 waitUntil = partial ? late.sentAt + kLongestWaitMs : now;
        settle(waitUntil, partial ? late.grewAt : late.sentAt, std::move(late));
        return Outcome::GivenUp;
    }
    const bool fixed = fixedLayout(e);
    LineReading r;
    for (size_t i = 0; i < f.answers.size(); ++i) {
        const QByteArray bytes = e.line.mid(f.answers[i].at, f.answers[i].length);
        r.reply += bytes;
        const CatDecoder decode = e.asked[i].decoder;
        if (!decode) continue;
        const CatReading one = decode(bytes, e.queries);
        if (one.frequency) r.reading.frequency = one.frequency;
        if (one.mode) r.reading.mode = one.mode;
        if (one.activeVfo) r.reading.activeVfo = one.activeVfo;
        r.reading.impossible = r.reading.impossible || one.impossible;
    }
    const bool impossible = r.reading.impossible;
    const bool clean = !impossible && f.match == Match::Whole && !f.extra;
    if (clean) {
        answeredIn(now - e.sentAt);
    } else {
        // A reply that was not clean leaves the line out of step until it has been quiet.
        // A short block may be the head of a block that paused: its rest may come up to the
        // longest wait after the query.
        const bool fields = f.match == Match::Fields;
        const int shortLength = fields && !impossible ? static_cast<int>(f.answers[0].length) : 0;
        settle(e.sentAt + (fields ? kLongestWaitMs : waitMs_), e.grewAt, std::nullopt, shortLength);
    }
    lastFixed_ = fixed;
    exchange_.reset();
    if (impossible) return Outcome::Dropped;
    out = std::move(r);
    return Outcome::Read;
}

void RigLine::command(const QByteArray& bytes) {
    ++commandsWaiting_;
    const auto done = qScopeGuard([this] { --commandsWaiting_; });
    // The exchange in flight ends first, so its answer is taken as its own and never as the
    // command's; a poll tick that runs meanwhile asks nothing new.
    while (exchange_) {
        LineReading dropped;
        (void)receive(dropped);
        if (!exchange_) break;
        QCoreApplication::processEvents();
        clock_.sleepMs(5);
    }
    port_->write(bytes);
    // Whatever the rig says to a command is no answer to the next query. Nor is a late answer
    // to a query given up on before it: that tells where the rig was before the command, so
    // the line is not clear until it has come or the longest wait is over.
    const qint64 now = clock_.tickMs();
    settle(now, now);
    if (settling_->late) {
        settling_->waitUntil =
            std::max(settling_->waitUntil, settling_->late->sentAt + kLongestWaitMs);
    }
}

}  // namespace qf::rig
