// RigLine: the one owner of the rig's serial line. Every write to the rig goes through it: the
// poll's queries, the tuning and mode commands, the command test's raw text. It owns the port's
// use and the exchange, and asks the units that each hold one concern:
// - RigLedger: what the rig still owes (the exchange in flight, the ones given up on, which side
//   of a command each was asked on) and whose an answer is;
// - RigTiming: how long the rig is waited for and what its answers showed of it;
// - AnswerReader: how answers are told on the line, by their markers or by a fixed layout that
//   stands alone, chosen at Test from the model's row;
// - CommandQueue: the commands waiting, written by its own timer once the line is free.
// Works with the rig window's serial port and the program's clock; no widget.
#pragma once

#include "rig/AnswerReaders.h"
#include "rig/CatCodec.h"
#include "rig/CommandQueue.h"
#include "rig/RigLedger.h"
#include "rig/RigTiming.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qf {
class Clock;
class Error;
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
    QByteArray reply;    // the answers read, in the order asked
    qint64 askedAt = 0;  // when the exchange it is read as was written
    int epoch = 0;       // commands written before it was asked
};

class RigLine {
  public:
    static constexpr qint64 kBaseWaitMs = RigTiming::kBaseWaitMs;
    static constexpr qint64 kLongestWaitMs = RigTiming::kLongestWaitMs;
    static constexpr qint64 kQuietMs = AnswerReader::kQuietMs;
    static constexpr qint64 kAfterCommandMs = AnswerReader::kAfterCommandMs;
    static constexpr qsizetype kKeptBytes = AnswerReader::kKeptBytes;
    static constexpr size_t kLateKept = RigLedger::kOwedKept;
    static constexpr size_t kQueueLimit = CommandQueue::kLimit;
    static constexpr qint64 kDrainBoundMs = CommandQueue::kDrainBoundMs;
    // Two exchanges of the slowest rig: two questions each, each answered the longest an answer
    // takes, with the room for its bytes. No owed exchange lasts longer (its last chance), so
    // nothing the line holds outlasts a start afresh.
    static constexpr qint64 kBackstopMs =
        2 * 2 * (RigTiming::kLongestWaitMs + RigLedger::kLostMarginMs);

    using Outcome = LineOutcome;

    // `port` is the rig window's port, which Test may replace.
    RigLine(std::unique_ptr<SerialPort>& port, Clock& clock);
    ~RigLine();
    RigLine(const RigLine&) = delete;
    RigLine& operator=(const RigLine&) = delete;

    // Whether the next poll tick may ask: no exchange in flight, no command waiting, and what
    // the reader and the ledger ask before a query (a command's after-time, a quiet line after
    // an exchange that was not clean, an owed answer of a rig seen late). What the line brings
    // meanwhile goes to the answers still owed, and the rest is dropped; it is looked at while a
    // command waits too, so a rig that answers is never taken for silent.
    bool mayAsk();
    // Writes each question in turn and starts their exchange. The questions whose bytes are
    // empty are not sent; a port error passes to the caller. Without `write` the answers are
    // awaited for questions already on their way out.
    void ask(const std::vector<Question>& questions, const CatQueries& queries, bool write = true);

    // A receive tick: reads what came and says how the exchange stands.
    Outcome receive(LineReading& out);
    // An exchange asked and not yet handed on by receive().
    bool awaiting() const { return ledger_.current().has_value(); }
    // A reading from an exchange given up on whose answers came while nothing was in flight
    // (found by mayAsk); each is handed out once.
    bool takeReady(LineReading& out);
    // An owed exchange answered in the same look as the one receive() just read: older, handed
    // on before it.
    bool takeEarlier(LineReading& out);
    // The rig has stopped answering (nothing at all on the line for the longest wait and a
    // second after a question): true once as it does, until it answers again.
    bool newlySilent();

    // Queues a command; it is written by the queue's timer once the exchange in flight is over,
    // the output has drained and its pause has passed, after the commands queued before it.
    void command(LineCommand c);
    // The command test's raw text: no pause.
    void command(const QByteArray& bytes);
    size_t commandsWaiting() const { return queue_.size(); }
    // Told when a command could not be written: the queue is already left as it stands after it.
    // `deviceGone` when the write found the device gone (the port closed under it).
    std::function<void(const LineCommand&, const Error&, bool deviceGone)> onCommandFailed;

    // Words the rig is told outside any exchange and without an answer: the wake-up as the port
    // opens, the last words as the program closes.
    void say(const QByteArray& bytes);

    // Forgets the exchange, what the rig owes, what the line brought and how long the rig was
    // found to take (End Test, Test, a model change, the window unloading). The commands
    // waiting go too, unless `keepCommands` (Test or Done on the same model and port: they are
    // written once polling resumes). The poll keeps its phase, so a tick that was to read still
    // reads, and finds nothing asked; without `keepPhase` (a device gone, which no answer can
    // come from) the next tick asks.
    void reset(bool keepPhase = true, bool keepCommands = false);
    // Polling begins (Test) for a family of fixed layouts or of marked answers. A fixed layout's
    // first query waits for a quiet line: the rig may still be sending a block asked before.
    void start(bool fixedLayout);

    qint64 waitMs() const { return timing_.waitMs(); }
    // Commands written so far, as a reading's `epoch` counts them.
    int epoch() const { return ledger_.epoch(); }
    // The shorter block length learnt for a rig whose status blocks are its model's other
    // length; 0 when none.
    int learntLength() const { return reader_->learntLength(); }
    // Bytes the line holds for matching, all told: bounded whatever comes.
    qsizetype heldBytes() const { return reader_->heldBytes(); }

  private:
    LineLook look();
    // Whether bytes written are still going out on the port.
    bool stillGoingOut() const;
    // Where the echo of a command still looked for begins behind the rig's bytes in `came`.
    qsizetype echoBehind(const QByteArray& came) const;
    void collectAnswered();
    bool decode(const LedgerEntry& done, LineReading& r);
    // Starts afresh where the line brought bytes but no reading past the backstop; true then.
    bool startAfreshIfLost();
    void useReader(bool fixedLayout);
    // Ends the exchange in flight for a command where it can; true when the line is free.
    bool freeForCommand();
    void written(const LineCommand& c);

    std::unique_ptr<SerialPort>& port_;
    Clock& clock_;
    RigLedger ledger_;
    RigTiming timing_;
    std::unique_ptr<AnswerReader> reader_;
    CommandQueue queue_;
    qint64 lastLookAt_ = 0;
    std::optional<LineReading> ready_;
    std::optional<LineReading> earlier_;
    QByteArray commandEcho_;  // what an echoing interface would send back of the last command
    // When a look first found the line silent with those bytes all gone out: an interface that
    // echoes has echoed them by a quiet time later, and a reply's head is no echo.
    std::optional<qint64> echoDueBy_;
    // What had come before a command or the wake-up went out: it stands ahead of their echo,
    // and the next look takes it first.
    QByteArray aheadOfEcho_;
    void holdAheadOfEcho();
    void stripEcho(QByteArray& came);
    // The interface was seen to echo what it is sent: an echo not at the head of what comes
    // is still looked for behind the rig's bytes until the line falls quiet.
    bool echoes_ = false;
    // The rig was sending as the wake-up went out, on an interface not seen to echo: what comes
    // at the head is the rest of the rig's reply, not an echo.
    bool rigSendingAtSay_ = false;
    // The first question written since the line last brought anything.
    std::optional<qint64> askedSinceHeard_;
    bool silenceTold_ = false;
    qint64 lastProgressAt_ = 0;  // the last reading or exchange answered whole, or the start
    int completedSeen_ = 0;
    // The last bytes written were no query (the wake-up, a command): a tick that finds them
    // still going out awaits nothing.
    bool lastWroteNoQuery_ = false;
    qint64 lastCameAt_ = 0;
    // The last look before the port was found closed at a Test, and that Test: what the rig
    // sent between them was lost.
    std::optional<qint64> closedAfter_;
    qint64 closedUntil_ = 0;
    // Until when an exchange owed across Test, Done or a model change holds the poll.
    qint64 owedHoldUntil_ = 0;
};

}  // namespace qf::rig
