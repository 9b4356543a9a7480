// RigLine: the one owner of the rig's serial line. Every write to the rig goes through it: the
// poll's queries, the tuning and mode commands, the command test's raw text. It knows the
// exchange in flight (what was asked, when, what has come).
//
// Answers are matched to their questions by content where the family marks them (a text marker
// and length, a CI-V frame to the controller with the asked command): echoes, unasked reports,
// other devices' frames and noise are passed over, so these families never wait for a quiet
// line. A query given up on is remembered for the longest wait, and its answer, should it come
// late, is taken as its own (answers come in the order asked), never as a later query's: it
// grows the wait instead, so a slow rig is asked once per answer.
//
// The fixed layouts carry no marker: a reply is read only where it stands alone (after the
// query's own echo, or as identical copies); after an exchange that was not clean the next query
// waits for a quiet line, and never longer than the longest wait.
//
// Commands wait in a queue and are written by the line's own timer once the exchange in flight
// is over, each after its pause, in the order given; no caller waits. Works with the rig window's
// serial port and the program's clock; no widget.
#pragma once

#include "rig/CatCodec.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qf {
class Clock;
class Error;
class KitTimer;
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

// A command for the rig: its bytes (none: only the pause, as a mode the model has no command for
// still costs), the pause before them, and what a failure is told as.
struct LineCommand {
    enum class Kind { Frequency, Mode, Raw };
    Kind kind = Kind::Raw;
    QByteArray bytes;
    qint64 pauseMs = 0;
    QString mode;  // a mode command's mode name, for its error message
};

class RigLine {
  public:
    // The wait for an answer before the question is given up: far beyond any reply at 1200
    // baud, short enough that a rig that stopped answering is soon asked again.
    static constexpr qint64 kBaseWaitMs = 1000;
    // The longest a slow rig's answers are waited for, and the longest a query given up on is
    // remembered.
    static constexpr qint64 kLongestWaitMs = 3000;
    // How long a fixed layout's line must have brought nothing before it is asked again after
    // an exchange that was not clean: many bytes' time at 1200 baud (some 8 ms a byte), and
    // well over a tick of the fastest poll.
    static constexpr qint64 kQuietMs = 200;
    // After a command, a marked family's next query waits this long: a report the rig sent
    // before it took the command is then in, and dropped with the rest before the query.
    static constexpr qint64 kAfterCommandMs = 200;
    // A marked or CI-V answer is far shorter: what the line keeps while it looks for one.
    static constexpr qsizetype kKeptBytes = 256;
    // Queries given up on whose answers are still looked for.
    static constexpr size_t kLateKept = 4;
    // Commands waiting; beyond it the oldest not yet begun is dropped (a runaway scan).
    static constexpr size_t kQueueLimit = 64;
    // The longest the line waits for the output to drain around a command.
    static constexpr qint64 kDrainBoundMs = 2000;

    // `port` is the rig window's port, which Test may replace.
    RigLine(std::unique_ptr<SerialPort>& port, Clock& clock);
    ~RigLine();
    RigLine(const RigLine&) = delete;
    RigLine& operator=(const RigLine&) = delete;

    // Whether the next poll tick may ask: no exchange in flight, no command waiting, a command's
    // after-time over, and for a fixed layout after an exchange that was not clean, its wait
    // over and the line quiet (or the longest wait over). What the line brings meanwhile is
    // dropped, save a late answer, which tells how long the rig takes.
    bool mayAsk();
    // Writes each question in turn and starts their exchange. The questions whose bytes are
    // empty are not sent; a port error passes to the caller. Without `write` the answers are
    // awaited for questions already on their way out.
    void ask(const std::vector<Question>& questions, const CatQueries& queries, bool write = true);

    enum class Outcome {
        Waiting,  // not all asked answers have come, and the wait is not over
        Read,     // every answer has come; `out` holds what they told
        Dropped,  // nothing is read: the answers held what no rig sends, a fixed reply did not
                  // stand alone, or a command is waiting (the rig is about to leave it)
        GivenUp,  // the wait ran out
        Nothing,  // nothing was asked
    };
    // A receive tick: reads what came and says how the exchange stands.
    Outcome receive(LineReading& out);
    // An exchange asked and not yet handed on by receive().
    bool awaiting() const { return exchange_.has_value(); }

    // Queues a command; it is written by the line's timer once the exchange in flight is over,
    // the output has drained and its pause has passed, after the commands queued before it.
    void command(LineCommand c);
    // The command test's raw text: no pause.
    void command(const QByteArray& bytes);
    size_t commandsWaiting() const { return queue_.size(); }
    // Told when a command could not be written: the queue is already empty. `deviceGone` when
    // the write found the device gone (the port closed under it).
    std::function<void(const LineCommand&, const Error&, bool deviceGone)> onCommandFailed;

    // Words the rig is told outside any exchange and without an answer: the wake-up as the port
    // opens, the last words as the program closes.
    void say(const QByteArray& bytes);

    // Forgets the exchange, the commands waiting, what the line brought and how long the rig
    // was found to take (End Test, Test, a model change, the window unloading). The poll keeps
    // its phase, so a tick that was to read still reads, and finds nothing asked; without
    // `keepPhase` (a device gone, which no answer can come from) the next tick asks.
    void reset(bool keepPhase = true);
    // Polling begins (Test) for a family of fixed layouts or of marked answers. A fixed layout's
    // first query waits for a quiet line: the rig may still be sending a block asked before.
    void start(bool fixedLayout);

    qint64 waitMs() const { return waitMs_; }
    // The shorter block length learnt for a rig whose status blocks are its model's other
    // length; 0 when none.
    int learntLength() const { return learnt_; }
    // Bytes the line holds for matching, all told: bounded whatever comes.
    qsizetype heldBytes() const;

  private:
    struct Asked {
        AnswerPattern pattern;
        CatDecoder decoder = nullptr;
        std::optional<QByteArray> answer;  // a marked family's answer, once found
    };
    struct Exchange {
        std::vector<Asked> asked;
        CatQueries queries;
        QByteArray query;  // every byte asked, for a fixed layout's echo
        qint64 sentAt = 0;
        qint64 grewAt = 0;
        QByteArray line;  // a fixed layout: everything the line brought since the questions
        // Given up on with an answer begun: which one, and where it stands in what the line
        // keeps. Its answer is that one completed, or none: a whole one further on means it was
        // cut, and belongs to a later query.
        int begun = -1;
        qsizetype begunAt = 0;
    };
    // After a fixed layout's exchange that was not clean: what the next query waits for.
    struct Settling {
        qint64 since = 0;
        qint64 waitUntil = 0;
        qint64 lastByteAt = 0;
        // The exchange given up on, to find its answer should it come late.
        std::optional<Exchange> late;
        // A block of the model's other length read as the wait ran out: the rig's own length
        // once nothing follows it.
        int learn = 0;
    };
    struct Queued {
        LineCommand command;
        enum class Stage { Waiting, Draining, Pausing, Written } stage = Stage::Waiting;
        qint64 queuedAt = 0;
        qint64 since = 0;
    };

    bool fixedLayout(const Exchange& e) const;
    // A fixed layout's reply in `e`: Whole, Short, or Never (more than one reply that does not
    // stand alone). `reply` gets the bytes to read; `rest` how far a copy has come past it.
    enum class Fixed { Short, Whole, Never };
    Fixed findFixed(const Exchange& e, QByteArray& reply, qsizetype& rest) const;
    int fixedLength(const Exchange& e) const;
    QByteArray readLine();
    void settle(qint64 now, qint64 waitUntil, qint64 lastByteAt, std::optional<Exchange> late = {});
    void watchSettling(qint64 now, const QByteArray& came);
    void watchCopy(qint64 now, const QByteArray& came);
    // A marked family: what came goes first to the late answers, in the order asked.
    void claimLate(qint64 now, const Exchange* current);
    void trimPending();
    void erasePending(qsizetype at, qsizetype length);
    void answeredIn(qint64 latency);
    void lateAnswerIn(qint64 latency);
    Outcome receiveFixed(Exchange& e, qint64 now, LineReading& out);
    Outcome receiveMarked(Exchange& e, qint64 now, LineReading& out);
    Outcome decode(const std::vector<QByteArray>& answers, const Exchange& e, LineReading& out);
    void pump();
    void schedule(qint64 inMs);
    int outputPending() const;
    void afterCommand(qint64 now);

    std::unique_ptr<SerialPort>& port_;
    Clock& clock_;
    std::unique_ptr<KitTimer> pump_;
    std::optional<Exchange> exchange_;
    std::optional<Settling> settling_;
    std::deque<Queued> queue_;
    // A marked family: bytes not yet taken as an answer, and the queries given up on.
    QByteArray pending_;
    std::deque<Exchange> late_;
    qint64 askNotBefore_ = 0;  // after a command
    qint64 freeAt_ = 0;        // when the line was last free for a command: a pause counts from it
    bool fixed_ = false;       // the last exchange asked was a fixed layout
    // A fixed layout's query given up on with nothing come: its reply, should it come late, is
    // the first to come, and is its own.
    std::optional<Exchange> silentLate_;
    bool claimSilentLate(qint64 now, Exchange& into, const Exchange* current);
    // A fixed layout's last reply read, and how far a copy of it has come since.
    QByteArray lastReply_;
    qsizetype copyAt_ = 0;
    qint64 copyByteAt_ = 0;
    qint64 waitMs_ = kBaseWaitMs;
    // How long the last answer read cleanly took; -1 before any.
    qint64 lastLatency_ = -1;
    int learnt_ = 0;
};

}  // namespace qf::rig
