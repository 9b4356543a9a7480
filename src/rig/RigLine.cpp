#include "rig/RigLine.h"

#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/SerialPort.h"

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
                        [this](const QByteArray& bytes) { written(bytes); },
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
    ledger_.clear();
    if (keepPhase && reading) ledger_.current() = LedgerEntry{};
    if (!keepCommands) queue_.clear();
    // A rig found slow before is no reason to wait long for this one.
    timing_.reset();
    reader_ = MakeReader(reader_->fixedLayout(), ledger_, timing_);
    if (port_) port_->discardInput();
}

void RigLine::start(bool fixedLayout) {
    reader_ = MakeReader(fixedLayout, ledger_, timing_);
    reader_->start(clock_.tickMs());
}

void RigLine::say(const QByteArray& bytes) {
    port_->write(bytes);
}

LineLook RigLine::look() {
    LineLook l;
    l.now = clock_.tickMs();
    // What comes now arrived after the line's last look.
    l.arrivedAfter = lastLookAt_;
    lastLookAt_ = l.now;
    if (port_ && port_->PortOpen()) l.came = port_->readAllLatin1().toLatin1();
    ledger_.expire(l.now);
    return l;
}

bool RigLine::mayAsk() {
    if (ledger_.current() || !queue_.empty()) return false;
    const LineLook l = look();
    if (!reader_->mayAsk(l)) return false;
    // A rig seen late is asked once per answer; a rig that may be answering late and in turn is
    // given the time its next answer would take.
    if (ledger_.holdsPoll(l.now, timing_)) return false;
    if (reader_->fixedLayout() && port_) port_->discardInput();
    return true;
}

void RigLine::ask(const std::vector<Question>& questions, const CatQueries& queries, bool write) {
    LedgerEntry e;
    e.queries = queries;
    e.askedAt = e.grewAt = clock_.tickMs();
    lastLookAt_ = e.askedAt;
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
    if (!e.asked.empty()) useReader(e.fixedLayout());
    ledger_.asked(std::move(e));
    reader_->asked();
}

RigLine::Outcome RigLine::receive(LineReading& out) {
    auto& current = ledger_.current();
    if (!current) return Outcome::Nothing;
    if (current->asked.empty()) {
        current.reset();
        return Outcome::Nothing;
    }
    const LineLook l = look();
    std::vector<QByteArray> answers;
    Outcome o = reader_->receive(l, answers);
    if (o == Outcome::Read) {
        const LedgerEntry done = std::move(*current);
        current.reset();
        if (!queue_.empty()) {
            // A command waits: the rig is about to leave what this read, and handed on after
            // the command it would take the logging window back.
            reader_->readEnded(l.now, done, ReadEnd::CommandWaiting);
            o = Outcome::Dropped;
        } else {
            LineReading r;
            r.askedAt = done.askedAt;
            for (size_t i = 0; i < answers.size() && i < done.asked.size(); ++i) {
                r.reply += answers[i];
                const CatDecoder decoder = done.asked[i].decoder;
                if (!decoder) continue;
                const CatReading one = decoder(answers[i], done.queries);
                if (one.frequency) r.reading.frequency = one.frequency;
                if (one.mode) r.reading.mode = one.mode;
                if (one.activeVfo) r.reading.activeVfo = one.activeVfo;
                r.reading.impossible = r.reading.impossible || one.impossible;
            }
            if (r.reading.impossible) {
                reader_->readEnded(l.now, done, ReadEnd::Impossible);
                o = Outcome::Dropped;
            } else {
                // Every family's clean answer tells how prompt the rig is. It came after the
                // line's last look.
                if (reader_->answeredClean())
                    timing_.answered(std::max<qint64>(0, l.arrivedAfter - done.askedAt));
                reader_->readEnded(l.now, done, ReadEnd::Read);
                out = std::move(r);
            }
        }
    }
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

void RigLine::written(const QByteArray& bytes) {
    port_->write(bytes);
    ledger_.commandWritten();
    reader_->afterCommand(clock_.tickMs());
}

}  // namespace qf::rig
