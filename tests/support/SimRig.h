// A simulated transceiver on a simulated serial line, on the test clock. The line carries a
// byte every 10 bit times (11 with two stop bits) each way: what the program writes reaches the
// rig byte by byte, and the rig takes a query or a command once its last byte is in, strictly in
// order, as a rig does; its answers come back byte by byte, so a look at the line may find one in
// pieces. A query is answered with the rig's state at the moment it takes it, a set command
// changes that state when it is taken, anything else is passed over. How the rig answers (its
// delays, one question at a time or pipelined, losses, cuts, a byte lost, a pause inside a reply,
// copies, the interface's echo, stray bytes, unasked reports, bus chatter, a late switch-on) is
// a `SimBehaviour`, so a test can draw it from a seed or write it down. The rig keeps its own
// records (the states it was at, each write as it received it, each fault it made), so a reading
// can be judged against what the rig really was and did.
#pragma once

#include <QByteArray>
#include <QString>

#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace qf::test {

// What the rig is at: the frequency in Hz and the mode, by name ("LSB", "USB", "CW", "AM", "FM").
struct SimState {
    qint64 hz = 14025000;
    QByteArray mode = "CW";
    bool operator==(const SimState&) const = default;
};

// An answer singled out: the first `count` answers taken in [fromMs, toMs] (to the frequency
// query, the mode query, or either) are treated so.
struct SimAnswerRule {
    enum class Kind { Lose, Cut, LoseByte, Pause, Garble, Late, Copy, Stray };
    Kind kind = Kind::Lose;
    qint64 fromMs = 0, toMs = 0;
    enum class Which { Any, Frequency, Mode } which = Which::Any;
    // Cut: bytes kept; LoseByte, Garble: the byte's index; Pause: the bytes before the pause;
    // Late: the delay; Copy: how much later. Cut, LoseByte and Pause without a value (0 or
    // below; LoseByte below 0) are drawn anywhere in the answer.
    qint64 value = 0;
    int count = 1;
    qint64 pauseMs = 0;  // Pause: how long the reply stops
};

struct SimBehaviour {
    // The line's speed; 10 bit times a byte, 11 with two stop bits.
    int baud = 9600;
    bool twoStopBits = false;
    // Pipelined: each question is taken as it arrives. Otherwise the rig begins on the next one
    // only once the last answer was sent.
    bool pipelined = true;
    // Answer n (from 0) begins delays[n % size] after the rig took its question.
    std::vector<qint64> delaysMs{0};
    // Rates per answer, drawn from the rig's own generator: the whole answer lost, cut after any
    // byte, one byte lost anywhere, a pause inside it, a copy, a stray byte ahead, a byte of
    // garbage inside a fixed layout.
    double lossRate = 0, cutRate = 0, byteLossRate = 0, pauseRate = 0, copyRate = 0, strayRate = 0,
           garbageRate = 0;
    qint64 pauseMinMs = 0, pauseMaxMs = 0;
    qint64 copyMinMs = 0, copyMaxMs = 200;
    std::vector<SimAnswerRule> rules;
    bool echo = false;  // the interface puts every write back on the line as it goes out
    qint64 onAtMs = 0;  // before it, what the rig is sent is lost
    qint64 offFromMs = 0, offToMs = 0;  // switched off (deaf and mute) for a while
    // The rig's own reports when its frequency or its mode changes (text rigs; CI-V transceive
    // frames), sent this much after the change.
    bool reports = false;
    bool modeReports = false;
    qint64 reportDelayMs = 0;
    bool civBroadcast = false;  // CI-V reports go to every controller (00), not to E0
    bool chatter = false;       // other CI-V devices talk on the bus
    int blockLength = 0;        // a status block of another length than the model's (the 990's 16)
};

class SimRig {
  public:
    static constexpr qint64 kNever = std::numeric_limits<qint64>::max();

    SimRig(const QString& model, const SimBehaviour& behaviour, unsigned seed, qint64 nowMs,
           SimState start = {});

    // What the program wrote, at nowMs: it goes out after what is still going out. Returns
    // whether the rig reads it as one of its queries.
    bool written(qint64 nowMs, const QByteArray& bytes);
    // The bytes whose last bit is in by nowMs, in order.
    QByteArray due(qint64 nowMs);
    // The rig's own move (the dial turned, the mode switched on the front panel).
    void turn(qint64 nowMs, const SimState& to);

    // The states the rig was at, each from its time on (in microseconds).
    struct Held {
        qint64 fromUs;
        SimState state;
    };
    const std::vector<Held>& history() const { return history_; }
    const SimState& state() const { return history_.back().state; }

    // Each write as the rig received it.
    struct Write {
        qint64 writtenMs;         // when the program wrote it
        qint64 inUs;              // when its last byte was in at the rig
        int query;                // which of the model's queries, or -1
        bool command;             // a set command the rig understood
        qint64 takenUs = kNever;  // when the rig took it
        qint64 doneUs = kNever;   // a query: when the rig was done answering (the last byte on
                                  // the line, or when a lost answer would have ended)
        bool whole = false;       // a query: answered whole and clean
    };
    const std::vector<Write>& writes() const { return writes_; }
    // Questions written and not yet wholly answered by nowMs.
    int backlog(qint64 nowMs);
    // Whether a question written before write `index` is not yet wholly answered at nowMs.
    bool openBefore(size_t index, qint64 nowMs) const;
    // Bytes written and not yet on the line at nowMs.
    int pendingOutput(qint64 nowMs) const;
    // When the last byte handed over by due() was in (microseconds), or -1.
    qint64 lastByteUs() const { return lastByteUs_; }

    // What the rig did wrong or unasked, as it did it: for the timeline and for the test's
    // bounds after a fault.
    struct Fault {
        qint64 atUs;  // when it showed on the line (or would have)
        std::string what;
    };
    const std::vector<Fault>& faults() const { return faults_; }

    // A byte's time on the line, in microseconds.
    qint64 byteUs() const { return byteUs_; }
    // How long one exchange of clean answers takes when nothing else is on the line, from the
    // first question written to the last answer's last byte (microseconds).
    qint64 exchangeUs() const;
    // Whether the bytes are one of the rig's queries, as the model's row writes them.
    bool isQuery(const QByteArray& bytes) const { return queryIndex(bytes) >= 0; }
    // The clean answer to each of the model's queries for a state, in the order asked: what the
    // model's decoders read the state as.
    std::vector<QByteArray> cleanAnswers(const SimState& s) const;
    // Whether each query asks the frequency (or else the mode).
    bool asksFrequency(int query) const {
        return queries_.at(static_cast<size_t>(query)).frequency;
    }
    // A set-frequency command the rig takes, as raw bytes for the command test.
    QByteArray tuneCommand(qint64 hz) const;

  private:
    enum class Family { Kenwood, KenwoodIF, FTdx, Orion, Civ, Yaesu, Yaesu757, Status, Panel };
    struct Query {
        QByteArray bytes;
        bool frequency;
    };
    // Bytes waiting to go on the line from `startUs` on, each after the one before.
    struct Message {
        QByteArray bytes;
        int pauseAfter = -1;  // bytes before a pause inside it
        qint64 pauseUs = 0;
        int answers = -1;  // the write it answers, or -1
        bool whole = false;
        bool fromRig = true;  // not the interface's echo nor another device on the bus
    };
    int queryIndex(const QByteArray& bytes) const;
    QByteArray answer(const Query& q, const SimState& s) const;
    std::optional<SimState> command(const QByteArray& bytes) const;
    QByteArray report(const SimState& s, bool frequency) const;
    bool fixedLayout() const;
    // Whether damaged bytes still read as a whole answer to the query, of some value.
    bool readsWhole(const Query& q, const QByteArray& a) const;
    bool on(qint64 atUs) const;
    void runTo(qint64 nowUs);
    void take(size_t write, qint64 atUs);
    void answerAt(const Query& q, size_t write, qint64 atUs);
    void send(qint64 atUs, Message m);
    void lay(qint64 startUs, const Message& m);
    void changed(qint64 atUs, const SimState& to);
    void fault(qint64 atUs, std::string what);
    bool roll(double rate);
    qint64 pick(qint64 lo, qint64 hi);
    const SimAnswerRule* rule(SimAnswerRule::Kind kind, qint64 atUs, bool frequency);

    QString model_;
    Family family_ = Family::Kenwood;
    SimBehaviour b_;
    std::mt19937 rng_;
    qint64 byteUs_ = 1042;
    std::vector<Query> queries_;
    quint8 civAddress_ = 0x64;
    int civDigits_ = 10;
    std::vector<Held> history_;
    std::vector<Write> writes_;
    std::vector<QByteArray> written_;  // each write's bytes
    size_t nextTake_ = 0;              // the first write the rig has not yet taken
    size_t firstOpen_ = 0;             // the first question not yet wholly answered
    std::vector<Fault> faults_;
    qint64 outFreeUs_ = 0;   // when the program's output is free again
    qint64 rigFreeUs_ = 0;   // the rig's answers go out in order: when its last one ends
    qint64 lineFreeUs_ = 0;  // one talker at a time on the rig's side of the line
    int answered_ = 0;
    std::vector<int> ruleUses_;
    qint64 nextChatterUs_ = 0;
    qint64 lastByteUs_ = -1;
    std::multimap<qint64, Message> waiting_;  // by when each may begin, in order of sending
    struct Byte {
        qint64 inUs;
        char byte;
    };
    std::deque<Byte> line_;  // on its way, in order of arrival
};

}  // namespace qf::test
