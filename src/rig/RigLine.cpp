#include "rig/RigLine.h"

#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/SerialPort.h"

#include <algorithm>

namespace qf::rig {

RigLine::RigLine(std::unique_ptr<SerialPort>& port, Clock& clock)
    : port_(port),
      clock_(clock),
      reader_(MakeReader(false, ledger_, timing_)),
      queue_(clock, CommandQueue::Line{
                        [this] { return freeForCommand(); },
                        [this]() -> int {
                            try {
                                return port_ && port_->PortOpen() ? port_->outBufferCount() : 0;
                            } catch (const Error&) {
                                return 0;
                            }
                        },
                        [this] { return port_ && port_->PortOpen(); },
                        [this](const LineCommand& c) { written(c); },
                    }) {
    queue_.onFailed = [this](const LineCommand& c, const Error& e, bool gone) {
        if (onCommandFailed) onCommandFailed(c, e, gone);
    };
}

RigLine::~RigLine() = default;

void RigLine::useReader(bool fixedLayout) {
    if (reader_->fixedLayout() != fixedLayout) reader_ = MakeReader(fixedLayout, ledger_, timing_);
}

void RigLine::reset(bool keepPhase, bool keepCommands) {
    const bool reading = ledger_.current().has_value();
    // Found closed, the port was closed after the last look (End Test): what the rig sent since
    // is lost, and the first look on the open port tells for how long.
    const bool open = port_ && port_->PortOpen();
    if (keepPhase && !open) {
        if (!closedAfter_) closedAfter_ = lastLookAt_;
        closedUntil_ = clock_.tickMs();
    }
    if (!keepPhase) closedAfter_.reset();
    // An interface that echoes may still be sending back the query given up here: that echo is
    // no answer to what was owed before it, and taken for one it would end that exchange while
    // the rig still works on it. A marked family's reader tells an echo by its address already.
    if (reading && reader_->fixedLayout()) {
        const LedgerEntry& e = *ledger_.current();
        commandEcho_ = e.query.startsWith(e.line) ? e.query.mid(e.line.size()) : QByteArray();
        echoDueBy_.reset();
    }
    ready_.reset();
    earlier_.reset();
    // What the rig still owes comes all the same, in its turn, and it is not asked more
    // meanwhile: the exchange in flight is owed from now on. Only a device gone owes nothing.
    if (reading) reader_->givingUp();
    ledger_.giveUp();
    // What has come and not yet been looked at goes with the flush below: the owed answers in
    // it are taken first, so an exchange whose answer was flushed is not owed on, to take the
    // next query's answer in its place. Nothing is handed on from them. A marked family weighs
    // what it already holds too: an answer past one missing, seen before, ends its exchange.
    if (keepPhase && port_ && port_->PortOpen()) {
        try {
            const LineLook l = look();
            if (!l.came.isEmpty() || !reader_->fixedLayout()) reader_->flushing(l);
        } catch (const Error&) {
        }
        (void)ledger_.takeAnswered();
    }
    // An answer begun goes with the flush below: what comes of it after is no answer, and its
    // exchange can never be whole.
    bool queryGoingOut = false;
    try {
        queryGoingOut = !lastWroteNoQuery_ && port_ && port_->PortOpen() &&
                        port_->outBufferCount() > 0;
    } catch (const Error&) {
    }
    reader_->dropBegun(queryGoingOut);
    // What is left of an echo still comes ahead of anything said after it, unless the device
    // is gone.
    if (!keepPhase) {
        commandEcho_.clear();
        echoes_ = false;
        ledger_.clear();
    }
    // A rig seen to be slow still works on what it owes after the flush: asked again at the
    // base wait, before that answer's time is over, it had a third question on the line. An
    // owed exchange of which nothing has come holds the poll that long. A device gone owes
    // nothing.
    if (!keepPhase) owedHoldUntil_ = 0;
    const qint64 rigTakes = std::min(std::max(timing_.waitMs(), timing_.slowestSeen().value_or(0)),
                                     RigTiming::kLongestWaitMs);
    if (keepPhase && reader_->fixedLayout() && rigTakes > RigTiming::kBaseWaitMs)
        for (const LedgerEntry& o : ledger_.owed())
            if (o.line.isEmpty() && o.begun < 0 && o.grewAt <= o.askedAt && o.cutAt < 0 &&
                !o.restFlushed)
                owedHoldUntil_ = std::max(owedHoldUntil_, o.askedAt + rigTakes);
    // A rig found slow before is no reason to wait long now: what it still owes holds the
    // poll as long as it may come. How prompt it was is kept for the same rig on the same
    // port; a device gone or a new one tells nothing of it.
    if (keepPhase)
        timing_.restart();
    else
        timing_.reset();
    if (!keepCommands) {
        // A new start (End Test, a model change): what was asked before is read as nothing.
        ledger_.commandWritten();
        queue_.clear();
    }
    if (keepPhase && reading) ledger_.current() = LedgerEntry{};
    // The block length the rig was seen to send is its own still, on the same port.
    const int learnt = keepPhase ? reader_->learntLength() : 0;
    std::unique_ptr<AnswerReader> fresh = MakeReader(reader_->fixedLayout(), ledger_, timing_);
    fresh->keepLearnt(learnt);
    // The rig's copy of an answer taken with the flush may still come, and is no answer that
    // passes one still owed.
    if (keepPhase) fresh->keepTaken(*reader_);
    reader_ = std::move(fresh);
    askedSinceHeard_.reset();
    silenceTold_ = false;
    lastProgressAt_ = clock_.tickMs();
    aheadOfEcho_.clear();
    if (port_) port_->discardInput();
}

void RigLine::start(bool fixedLayout) {
    const int learnt = reader_->learntLength();
    std::unique_ptr<AnswerReader> fresh = MakeReader(fixedLayout, ledger_, timing_);
    fresh->keepLearnt(learnt);
    fresh->keepTaken(*reader_);
    reader_ = std::move(fresh);
    reader_->start(clock_.tickMs(), false);
    lastProgressAt_ = clock_.tickMs();
}

void RigLine::say(const QByteArray& bytes) {
    holdAheadOfEcho();
    // A block was flushed part-way at Test or Done, and the look just now brought the rig's
    // bytes: the rig is still sending its rest, and an interface (never seen to echo) would echo
    // only after it. Taken for the wake-up's echo, a 757's zeros were stripped off that rest,
    // which then fell short, and the owed exchange behind it took the rest and ended as cut.
    rigSendingAtSay_ =
        !echoes_ && reader_->restFlushedComing() && lastCameAt_ >= clock_.tickMs();
    port_->write(bytes);
    lastWroteNoQuery_ = true;
    // An echoing interface sends these back too, after what it still owes of an echo: they
    // are no reply.
    commandEcho_ += bytes;
    echoDueBy_.reset();
}

bool RigLine::stillGoingOut() const {
    try {
        return port_ && port_->PortOpen() && port_->outBufferCount() > 0;
    } catch (const Error&) {
        return false;
    }
}

qsizetype RigLine::echoBehind(const QByteArray& came) const {
    // The whole echo, or a head of it at least two bytes long ending the look, behind other
    // bytes.
    for (qsizetype at = 1; at < came.size(); ++at) {
        const QByteArray tail = came.mid(at);
        if (tail.startsWith(commandEcho_) ||
            (tail.size() >= 2 && commandEcho_.startsWith(tail)))
            return at;
    }
    return 0;
}

void RigLine::stripEcho(QByteArray& came) {
    // An interface that echoes what it is sent echoes a command too: that is no answer, and
    // taken for part of one it would hide an owed reply.
    if (commandEcho_.isEmpty() || came.isEmpty()) return;
    if (rigSendingAtSay_ && !echoes_) return;
    qsizetype n = 0;
    while (n < came.size() && n < commandEcho_.size() && came[n] == commandEcho_[n]) ++n;
    if (n == came.size() || n == commandEcho_.size()) {
        if (n == commandEcho_.size()) echoes_ = true;
        came.remove(0, n);
        commandEcho_.remove(0, n);
    } else if (const qsizetype at = echoes_ ? echoBehind(came) : 0; at > 0) {
        // The rig was talking as these bytes went out: one talker at a time, their echo
        // follows the rig's bytes. Left in, it spoiled the owed reply it followed.
        const qsizetype k = std::min(came.size() - at, commandEcho_.size());
        came.remove(at, k);
        commandEcho_.remove(0, k);
    } else if (n == 0 && stillGoingOut()) {
        // One talker at a time: bytes the rig sent while these were still going out come
        // first, and the echo of what is still going out can only follow them.
    } else if (!echoes_) {
        commandEcho_.clear();
    }
}

void RigLine::holdAheadOfEcho() {
    // A reply come before these bytes go out stands ahead of their echo: looked for at the
    // line's head, the echo was missed behind it, and a set-frequency command's echo (the
    // five-byte Yaesu's reads as a reply at the tune's frequency) was taken for the rig's answer.
    if (!port_ || !port_->PortOpen()) return;
    try {
        QByteArray before = port_->readAllLatin1().toLatin1();
        stripEcho(before);
        aheadOfEcho_ += before;
    } catch (const Error&) {
    }
}

LineLook RigLine::look() {
    LineLook l;
    l.now = clock_.tickMs();
    // What comes now arrived after the line's last look.
    l.arrivedAfter = lastLookAt_;
    lastLookAt_ = l.now;
    QByteArray fresh;
    if (port_ && port_->PortOpen()) fresh = port_->readAllLatin1().toLatin1();
    const bool freshCame = !fresh.isEmpty();
    stripEcho(fresh);
    l.came = aheadOfEcho_ + fresh;
    aheadOfEcho_.clear();
    if (!l.came.isEmpty() || freshCame) {
        askedSinceHeard_.reset();
        silenceTold_ = false;
    }
    // An interface that echoes puts the bytes back as they go out: once they are all out and
    // the line has stayed silent a quiet time, none is coming, and a reply that begins like them
    // (a status block of zeros after the wake-up) is the rig's.
    if (!commandEcho_.isEmpty() && !freshCame) {
        bool drained = false;
        try {
            drained = port_ && port_->PortOpen() && port_->outBufferCount() == 0;
        } catch (const Error&) {
        }
        if (drained && !echoDueBy_) echoDueBy_ = l.now + kQuietMs;
        if (echoDueBy_ && l.now >= *echoDueBy_) commandEcho_.clear();
    }
    if (commandEcho_.isEmpty()) {
        echoDueBy_.reset();
        rigSendingAtSay_ = false;
    }
    if (!l.came.isEmpty()) lastCameAt_ = l.now;
    if (closedAfter_ && port_ && port_->PortOpen()) {
        if (const auto prompt = timing_.promptSeenWithin(); prompt && timing_.paceKnown())
            ledger_.lostWhileClosed(*closedAfter_, closedUntil_, *prompt);
        closedAfter_.reset();
    }
    ledger_.expire(l.now, timing_.promptSeenWithin(), !l.came.isEmpty());
    return l;
}

void RigLine::collectAnswered() {
    // Owed exchanges answered late, of this side of the last command: the newest that reads
    // is a reading.
    const std::vector<LedgerEntry> done = ledger_.takeAnswered();
    for (auto e = done.rbegin(); e != done.rend(); ++e) {
        LineReading r;
        if (!decode(*e, r)) continue;
        ready_ = std::move(r);
        return;
    }
}

bool RigLine::decode(const LedgerEntry& done, LineReading& r) {
    r = LineReading{};
    r.askedAt = done.askedAt;
    r.epoch = done.epoch;
    // Answers that could not be told from a report beside them read nothing.
    if (done.spoiled) return false;
    for (const Expected& a : done.asked) {
        if (!a.answer) return false;
        r.reply += *a.answer;
        if (!a.decoder) continue;
        const CatReading one = a.decoder(*a.answer, done.queries);
        if (one.frequency) r.reading.frequency = one.frequency;
        if (one.mode) r.reading.mode = one.mode;
        if (one.activeVfo) r.reading.activeVfo = one.activeVfo;
        r.reading.impossible = r.reading.impossible || one.impossible;
    }
    return !r.reading.impossible;
}

bool RigLine::takeEarlier(LineReading& out) {
    if (!earlier_) return false;
    out = std::move(*earlier_);
    earlier_.reset();
    if (out.reading.frequency) ledger_.read(*out.reading.frequency, out.epoch);
    return true;
}

bool RigLine::newlySilent() {
    // Nothing has come for the longest wait and a second past what was asked: the rig has
    // stopped answering. Told once, until it answers again.
    if (silenceTold_ || !askedSinceHeard_) return false;
    if (clock_.tickMs() - *askedSinceHeard_ < kLongestWaitMs + kBaseWaitMs) return false;
    silenceTold_ = true;
    return true;
}

bool RigLine::takeReady(LineReading& out) {
    if (!ready_) return false;
    out = std::move(*ready_);
    ready_.reset();
    lastProgressAt_ = clock_.tickMs();
    if (out.reading.frequency) ledger_.read(*out.reading.frequency, out.epoch);
    return true;
}

bool RigLine::startAfreshIfLost() {
    // The backstop: a line that keeps bringing bytes but no reading for longer than two
    // exchanges of the slowest rig has lost its place, whatever the reason. Everything held and
    // owed goes, as at a new Test; nothing is said, since the rig is plainly there.
    const qint64 now = clock_.tickMs();
    // An owed exchange answered whole shows the line in step, read or not (from before a
    // command, say).
    if (ledger_.completed() != completedSeen_) {
        completedSeen_ = ledger_.completed();
        lastProgressAt_ = now;
    }
    if (now - lastProgressAt_ <= kBackstopMs || lastCameAt_ <= lastProgressAt_) return false;
    const bool fixed = reader_->fixedLayout();
    ledger_.clear();
    timing_.reset();
    ready_.reset();
    earlier_.reset();
    commandEcho_.clear();
    echoes_ = false;
    reader_ = MakeReader(fixed, ledger_, timing_);
    reader_->start(now, true);
    lastProgressAt_ = now;
    aheadOfEcho_.clear();
    if (port_ && port_->PortOpen()) port_->discardInput();
    return true;
}

bool RigLine::mayAsk() {
    if (ledger_.current()) return false;
    startAfreshIfLost();
    // The line is looked at while a command waits too: what the rig owes is still taken as it
    // comes, and bytes coming show the rig is there.
    const LineLook l = look();
    const bool may = reader_->mayAsk(l);
    collectAnswered();
    if (!queue_.empty()) {
        // The rig is about to leave what a late answer read.
        ready_.reset();
        return false;
    }
    if (!may) return false;
    // At most one exchange beyond the one asked now is unanswered, and none that may have lost
    // its answer to an earlier one is left unsettled.
    if (ledger_.holdsPoll()) return false;
    if (clock_.tickMs() < owedHoldUntil_ && !ledger_.owed().empty()) return false;
    if (reader_->fixedLayout() && port_) {
        aheadOfEcho_.clear();
        port_->discardInput();
    }
    return true;
}

void RigLine::ask(const std::vector<Question>& questions, const CatQueries& queries, bool write) {
    LedgerEntry e;
    e.queries = queries;
    e.askedAt = e.grewAt = clock_.tickMs();
    commandEcho_.clear();
    rigSendingAtSay_ = false;
    if (!askedSinceHeard_) askedSinceHeard_ = e.askedAt;
    lastLookAt_ = e.askedAt;
    int sent = 0;
    // What is still going out is no query (the wake-up, a command): nothing is awaited.
    if (!write && lastWroteNoQuery_) {
        ledger_.asked(std::move(e));
        return;
    }
    if (write) lastWroteNoQuery_ = false;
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
    if (!e.asked.empty()) useReader(e.fixedLayout());
    ledger_.asked(std::move(e));
    reader_->asked();
}

RigLine::Outcome RigLine::receive(LineReading& out) {
    if (startAfreshIfLost()) return Outcome::Nothing;
    auto& current = ledger_.current();
    if (!current) return Outcome::Nothing;
    if (current->asked.empty()) {
        current.reset();
        return Outcome::Nothing;
    }
    LineLook l = look();
    l.commandWaits = !queue_.empty();
    std::vector<QByteArray> answers;
    Outcome o = reader_->receive(l, answers);
    collectAnswered();
    if (o == Outcome::Read) {
        LedgerEntry done = std::move(*current);
        current.reset();
        for (size_t i = 0; i < answers.size() && i < done.asked.size(); ++i)
            done.asked[i].answer = answers[i];
        // Newer than any owed exchange answered with it, which goes on first: on a rig read
        // one value an exchange it holds the other value.
        std::optional<LineReading> older = std::move(ready_);
        ready_.reset();
        if (!queue_.empty()) {
            // A command waits: the rig is about to leave what this read, and handed on after
            // the command it would take the logging window back. The line is in step all the
            // same.
            lastProgressAt_ = l.now;
            reader_->readEnded(l.now, done, ReadEnd::CommandWaiting);
            o = Outcome::Dropped;
        } else {
            LineReading r;
            if (!decode(done, r)) {
                reader_->readEnded(l.now, done, ReadEnd::Impossible);
                o = Outcome::Dropped;
            } else {
                // Every family's clean answer tells how prompt the rig is. Its last bytes came
                // after the look before the one that brought them, which may be this one.
                const bool held = done.grewAfter > 0 && done.grewAt < l.now;
                const qint64 after = held ? done.grewAfter : l.arrivedAfter;
                const qint64 seen = held ? done.grewAt : l.now;
                // A fixed layout's reply, or a text answer seen begun, tells when it began too:
                // a long block or status line on a slow line is whole long after a prompt rig
                // began it.
                std::optional<qint64> began;
                std::optional<qint64> seenBegun;
                if (done.firstAt > 0) {
                    began = std::max<qint64>(0, done.firstAfter - done.askedAt);
                    seenBegun = std::max<qint64>(0, done.firstAt - done.askedAt);
                } else if (done.frontWholeAt > 0 && done.asked.size() > 1) {
                    // Its first answer came whole in one look: the rig began by then, however
                    // long it took over the next question or paused inside its answer.
                    began = std::max<qint64>(0, done.frontWholeAfter - done.askedAt);
                    seenBegun = std::max<qint64>(0, done.frontWholeAt - done.askedAt);
                }
                if (reader_->answeredClean())
                    timing_.answered(std::max<qint64>(0, after - done.askedAt),
                                     seen - done.askedAt, began, seenBegun);
                reader_->readEnded(l.now, done, ReadEnd::Read);
                ready_ = std::move(r);
                earlier_ = std::move(older);
            }
        }
    }
    if (!queue_.empty()) ready_.reset();
    if (takeReady(out))
        o = Outcome::Read;
    else if (o == Outcome::Read)
        o = Outcome::Dropped;
    if (!ledger_.current()) queue_.freedAt(l.now);
    return o;
}

// ---- commands

void RigLine::command(LineCommand c) {
    queue_.push(std::move(c));
}

void RigLine::command(const QByteArray& bytes) {
    command(LineCommand{LineCommand::Kind::Raw, bytes, 0, {}});
}

bool RigLine::freeForCommand() {
    if (ledger_.current()) {
        LineReading dropped;
        (void)receive(dropped);
    }
    return !ledger_.current();
}

void RigLine::written(const LineCommand& c) {
    holdAheadOfEcho();
    rigSendingAtSay_ = false;
    port_->write(c.bytes);
    lastWroteNoQuery_ = true;
    // Commands written back to back are echoed back to back: a look may find both echoes.
    commandEcho_ += c.bytes;
    echoDueBy_.reset();
    ledger_.commandWritten(c.tunedToMhz, c.kind == LineCommand::Kind::Mode);
    reader_->afterCommand(clock_.tickMs());
}

}  // namespace qf::rig
