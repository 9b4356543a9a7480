// A simulated transceiver behind a scripted serial port, on the test clock. It reads every
// write in order, as a rig does: a query is answered with the rig's state at the moment it takes
// it, a set command changes that state when it is taken, anything else is passed over. How the
// rig answers (its delays, one question at a time or pipelined, losses, cuts, copies, the
// interface's echo, stray bytes, unasked reports, bus chatter, a late switch-on) is a
// `SimBehaviour`, so a test can draw it from a seed or write it down. The rig keeps the history
// of its states, so a reading can be checked against what the rig really was.
#pragma once

#include <QByteArray>
#include <QString>

#include <deque>
#include <optional>
#include <random>
#include <vector>

namespace qf::test {

// What the rig is at: the frequency in Hz and the mode, by name ("LSB", "USB", "CW", "AM", "FM").
struct SimState {
    qint64 hz = 14025000;
    QByteArray mode = "CW";
    bool operator==(const SimState&) const = default;
};

// An answer singled out by when the rig takes it: the first `count` answers taken in
// [fromMs, toMs] (to the frequency query, the mode query, or either) are treated so.
struct SimAnswerRule {
    enum class Kind { Lose, Cut, Late, Copy, Stray };
    Kind kind = Kind::Lose;
    qint64 fromMs = 0, toMs = 0;
    enum class Which { Any, Frequency, Mode } which = Which::Any;
    qint64 value = 0;  // Cut: bytes kept; Late: the delay; Copy: how much later
    int count = 1;
};

struct SimBehaviour {
    // Pipelined: each question is taken as it arrives. Otherwise the rig begins on the next one
    // only once the last answer was sent.
    bool pipelined = true;
    // Answer n (from 0) is sent delays[n % size] after the rig took its question.
    std::vector<qint64> delaysMs{0};
    // Rates per answer, drawn from the rig's own generator.
    double lossRate = 0, cutRate = 0, copyRate = 0, strayRate = 0, garbageRate = 0;
    qint64 copyMinMs = 0, copyMaxMs = 200;
    std::vector<SimAnswerRule> rules;
    bool echo = false;  // the interface puts every write back on the line at once
    qint64 onAtMs = 0;  // before it, what the rig is sent is lost
    // The rig's own frequency report when its frequency changes (text families), sent this
    // much after the change.
    bool reports = false;
    qint64 reportDelayMs = 0;
    bool chatter = false;  // other CI-V devices talk on the bus
    int blockLength = 0;   // a status block of another length than the model's (the 990's 16)
};

class SimRig {
  public:
    SimRig(const QString& model, const SimBehaviour& behaviour, unsigned seed, qint64 nowMs,
           SimState start = {});

    // What the program wrote, at nowMs. Returns whether the rig reads it as one of its queries.
    bool written(qint64 nowMs, const QByteArray& bytes);
    // The bytes due on the line by nowMs, in order.
    QByteArray due(qint64 nowMs);
    // The rig's own move (the dial turned, the mode switched on the front panel).
    void turn(qint64 nowMs, const SimState& to);
    // Takes what is due by nowMs.
    void runTo(qint64 nowMs);

    // The states the rig was at, each from its time on.
    struct Held {
        qint64 fromMs;
        SimState state;
    };
    const std::vector<Held>& history() const { return history_; }
    const SimState& state() const { return history_.back().state; }
    // Questions written and not yet taken by the rig.
    int untaken() const;
    // Until when the rig has been busy answering: a slow rig's answers hold the next question.
    qint64 busyTill() const { return std::max(busyUntil_, rigSentTo_); }
    // Whether the bytes are one of the rig's queries, as the model's row writes them.
    bool isQuery(const QByteArray& bytes) const { return queryIndex(bytes) >= 0; }
    // The clean answer to each of the model's queries for a state, in the order asked: what the
    // model's decoders read the state as.
    std::vector<QByteArray> cleanAnswers(const SimState& s) const;
    // A set-frequency command the rig takes, as raw text for the command test.
    // Empty for the byte families.
    QByteArray tuneCommand(qint64 hz) const;

  private:
    enum class Family { Kenwood, KenwoodIF, FTdx, Orion, Civ, Yaesu, Yaesu757, Status, Panel };
    struct Query {
        QByteArray bytes;
        bool frequency;
    };
    struct Inbox {
        qint64 arrivedMs;
        QByteArray bytes;
    };
    int queryIndex(const QByteArray& bytes) const;
    QByteArray answer(const Query& q, const SimState& s) const;
    std::optional<SimState> command(const QByteArray& bytes) const;
    QByteArray report(const SimState& s) const;
    void take(const Inbox& item, qint64 atMs);
    void answerAt(const Query& q, qint64 atMs);
    void send(qint64 atMs, const QByteArray& bytes, bool rigChannel);
    void changed(qint64 atMs, const SimState& to);
    bool roll(double rate);
    const SimAnswerRule* rule(SimAnswerRule::Kind kind, qint64 atMs, bool frequency);

    QString model_;
    Family family_ = Family::Kenwood;
    SimBehaviour b_;
    std::mt19937 rng_;
    std::vector<Query> queries_;
    quint8 civAddress_ = 0x64;
    int civDigits_ = 10;
    std::vector<Held> history_;
    std::deque<Inbox> inbox_;
    qint64 busyUntil_ = 0;  // one at a time: when the last answer was sent
    qint64 rigSentTo_ = 0;  // the rig's own output is sent in order
    int answered_ = 0;
    std::vector<int> ruleUses_;
    qint64 nextChatterMs_ = 0;
    struct Out {
        qint64 dueMs;
        QByteArray bytes;
    };
    std::deque<Out> out_;  // kept in order of due time
};

}  // namespace qf::test
