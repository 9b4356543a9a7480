// RigLine: the one owner of the rig's serial line. Every write to the rig goes through it: the
// poll's queries, the tuning and mode commands, the command test's raw text. It knows the
// exchange in flight (what was asked, when, what has come), and a write waits until that
// exchange is over. Each answer is matched to its question by its content where the family
// marks it (a text marker and length, a CI-V frame to the controller with the asked command);
// echoes, unasked reports, second copies and parts are passed over. The fixed layouts carry no
// marker, so after an exchange that was not clean the next query goes only once the line has
// been quiet: a late tail or a second copy is then never read as the start of a reply. The
// wait for an answer grows for a rig found answering after it, and comes back as it answers
// promptly. Works with the rig window's serial port and the program's clock; no widget.
#pragma once

#include "rig/CatCodec.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace qf {
class Clock;
class SerialPort;
}  // namespace qf

namespace qf::rig {

// One query and how its answer is read.
struct Question {
    QByteArray bytes;
    ReplyShape answer;
    // Without a decoder a question's answer is not waited for, unless nothing else is asked.
    CatDecoder decoder = nullptr;
};

// What one exchange told.
struct LineReading {
    CatReading reading;
    QByteArray reply;  // the answers read, in the order asked
};

class RigLine {
  public:
    // The wait for an answer before the question is given up: far beyond any reply at 1200
    // baud, short enough that a rig that stopped answering is soon asked again.
    static constexpr qint64 kBaseWaitMs = 1000;
    // The longest a slow rig's answers are waited for.
    static constexpr qint64 kLongestWaitMs = 3000;
    // How long the line must have brought nothing before a fixed layout is asked again after
    // an exchange that was not clean, and before a status block shorter than its model's is
    // taken as whole: many bytes' time at 1200 baud (some 8 ms a byte), and well over a tick
    // of the fastest poll, so a block that pauses is not taken for a short one.
    static constexpr qint64 kQuietMs = 200;

    // `port` is the rig window's port, which Test may replace.
    RigLine(std::unique_ptr<SerialPort>& port, Clock& clock);

    // Whether the next poll tick may ask: no exchange in flight, no command waiting, and after an
    // exchange that was not clean, its wait over and the line quiet. What the line brings while it
    // may not ask is dropped.
    bool mayAsk();
    // Writes each question in turn and starts their exchange. The questions whose bytes are
    // empty are not sent; a port error passes to the caller. Without `write` the answers are
    // awaited for questions already on their way out.
    void ask(const std::vector<Question>& questions, const CatQueries& queries, bool write = true);

    enum class Outcome {
        Waiting,  // not all asked answers have come, and the wait is not over
        Read,     // every answer has come; `out` holds what they told
        Dropped,  // the answers held what no rig sends: nothing is read
        GivenUp,  // the wait ran out
        Nothing,  // nothing was asked
    };
    // A receive tick: reads what came and says how the exchange stands.
    Outcome receive(LineReading& out);
    // An exchange asked and not yet handed on by receive().
    bool awaiting() const { return exchange_.has_value(); }

    // A command for the rig (tuning, mode, the command test): waits, letting events run,
    // until the exchange in flight is over (its answers, or its wait), then writes. What that
    // exchange read is dropped: the rig is about to leave it, and handed on after the command
    // it would take the logging window back. The answer to a command is never read: the next
    // query waits for a quiet line.
    void command(const QByteArray& bytes);

    // Words the rig is told outside any exchange and without an answer: the wake-up as the port
    // opens, the last words as the program closes.
    void say(const QByteArray& bytes);

    // Forgets the exchange and what the line brought (End Test, Test, a model change). The
    // poll keeps its phase, so a tick that was to read still reads, and finds nothing asked;
    // without `keepPhase` (a device gone, which no answer can come from) the next tick asks.
    void reset(bool keepPhase = true);

    qint64 waitMs() const { return waitMs_; }
    // The block length learnt for a rig whose status blocks stop short of its model's; 0 when
    // none.
    int learntLength() const { return learnt_; }

  private:
    struct Asked {
        AnswerPattern pattern;
        CatDecoder decoder = nullptr;
    };
    struct Exchange {
        std::vector<Asked> asked;
        CatQueries queries;
        qint64 sentAt = 0;
        qint64 grewAt = 0;
        QByteArray line;  // everything the line brought since the questions went out
    };
    // After an exchange that was not clean: what the next query waits for.
    struct Settling {
        qint64 waitUntil = 0;
        qint64 lastByteAt = 0;
        // The exchange given up on, to find its answers should they come late.
        std::optional<Exchange> late;
        // A short block read: confirmed as the rig's length when nothing follows it.
        int shortLength = 0;
    };

    enum class Match { Short, Whole, Fields, Never };
    // Whether every answer of the exchange stands in its line: where each starts and ends.
    struct Found {
        Match match = Match::Short;
        std::vector<FoundAnswer> answers;
        bool extra = false;  // a fixed layout's line holds more than its reply
    };
    Found find(const Exchange& e, qint64 now) const;
    bool fixedLayout(const Exchange& e) const;
    QByteArray readLine();
    void settle(qint64 waitUntil, qint64 lastByteAt, std::optional<Exchange> late = {},
                int shortLength = 0);
    void watchSettling(qint64 now, const QByteArray& came);
    void answeredIn(qint64 latency);

    std::unique_ptr<SerialPort>& port_;
    Clock& clock_;
    std::optional<Exchange> exchange_;
    std::optional<Settling> settling_;
    bool lastFixed_ = false;  // the last exchange read was a fixed layout
    qint64 waitMs_ = kBaseWaitMs;
    int commandsWaiting_ = 0;
    int learnt_ = 0;
    int candidate_ = 0;  // a short length seen once, quiet after it
};

}  // namespace qf::rig
