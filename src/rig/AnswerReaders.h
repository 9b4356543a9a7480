// The two ways the rig's answers are told on its line, behind one interface the line asks:
// - MarkedReader: the families whose answers carry a marker (a text prefix and a known length,
//   a CI-V frame to the controller with the asked command). Each answer is found by its
//   content; echoes, unasked reports, other devices' frames and noise are passed over, so the
//   line never waits for quiet.
// - FixedReader: the fixed layouts, which carry none. A reply is read only where it stands
//   alone (after the query's own echo, or followed by nothing but whole copies of itself);
//   after an exchange that was not clean the next query waits for a quiet line.
// Both keep only what the ledger's entries still need; whose an answer is comes from the ledger.
#pragma once

#include "rig/RigLedger.h"
#include "rig/RigTiming.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qf::rig {

enum class LineOutcome {
    Waiting,  // not all asked answers have come, and the wait is not over
    Read,     // every answer has come; they are handed back to be decoded
    Dropped,  // nothing is read: the answers held what no rig sends, a fixed reply did not
              // stand alone, or a command is waiting (the rig is about to leave it)
    GivenUp,  // the wait ran out
    Nothing,  // nothing was asked
};

// One look at the line: when, and after which earlier look what came arrived.
struct LineLook {
    qint64 now = 0;
    qint64 arrivedAfter = 0;
    QByteArray came;
    // A command waits behind the exchange in flight.
    bool commandWaits = false;
};

// How a reply that was handed back to be decoded ended.
enum class ReadEnd { Read, Impossible, CommandWaiting };

class AnswerReader {
  public:
    // After a command, a marked family's next query waits this long: a report the rig sent
    // before it took the command is then in, and dropped with the rest before the query.
    static constexpr qint64 kAfterCommandMs = 200;
    // How long a fixed layout's line must have brought nothing before it is asked again after
    // an exchange that was not clean: many bytes' time at 1200 baud (some 8 ms a byte), and
    // well over a tick of the fastest poll.
    static constexpr qint64 kQuietMs = 200;
    // A marked answer is far shorter: what the line keeps while it looks for one; and what a
    // fixed layout's exchange holds beyond its echo.
    static constexpr qsizetype kKeptBytes = 256;
    // A rig that sends an answer twice sends the copy within this of the first.
    static constexpr qint64 kCopyMs = 250;
    static constexpr qint64 kCopySlackMs = 50;

    AnswerReader(RigLedger& ledger, RigTiming& timing) : ledger_(ledger), timing_(timing) {}
    virtual ~AnswerReader() = default;
    AnswerReader(const AnswerReader&) = delete;
    AnswerReader& operator=(const AnswerReader&) = delete;

    virtual bool fixedLayout() const = 0;
    // Polling begins (Test), or begins afresh after the line lost its place (`lost`).
    virtual void start(qint64 now, bool lost) = 0;
    // What came with nothing asked; whether a query may go now.
    virtual bool mayAsk(const LineLook& look) = 0;
    // The current entry was just asked.
    virtual void asked() = 0;
    // A receive tick for the current entry; `answers` gets its answers, in the order asked,
    // when it returns Read. A GivenUp entry has been handed to the ledger as owed.
    virtual LineOutcome receive(const LineLook& look, std::vector<QByteArray>& answers) = 0;
    // Whether the reply just handed back came as a clean answer, and so tells how prompt the
    // rig is. A block of the model's other length read as the wait ran out is one: it is timed
    // by when its bytes came, not by the wait, and unknown prompt, a rig that only sends such
    // blocks held every shadowed exchange to the longest answer time.
    virtual bool answeredClean() const { return true; }
    // How the reply handed back ended; `done` is the entry it answered.
    virtual void readEnded(qint64 now, const LedgerEntry& done, ReadEnd end) = 0;
    // A command went to the rig.
    virtual void afterCommand(qint64 now) = 0;
    virtual qsizetype heldBytes() const = 0;
    virtual int learntLength() const { return 0; }
    // The block length learnt for the rig on this port before a restart of the poll: the same
    // rig still sends it.
    virtual void keepLearnt(int) {}
    // What the reader polling the same rig before a restart knew of the answers it just took:
    // their copies may still come.
    virtual void keepTaken(const AnswerReader&) {}
    // The line's input is about to be flushed: owed exchanges with an answer begun are ended.
    // `queryGoingOut`: the last query's bytes are still going out, so its echo may be coming.
    virtual void dropBegun(bool queryGoingOut) = 0;
    // What came and is about to be flushed unread: the owed answers in it are taken, and no
    // owed exchange whose answer may be among it is owed on.
    virtual void flushing(const LineLook& look) { (void)mayAsk(look); }
    // The exchange in flight is about to be given up at a flush: what it holds of an owed
    // answer still coming goes with that owed exchange.
    virtual void givingUp() {}
    // The rest of a reply begun as the line was flushed is still to come.
    virtual bool restFlushedComing() const { return false; }

  protected:
    // Whether the question asked next after `done` could have brought the answer `done` took:
    // it came no sooner after that one than the rig has ever answered.
    bool laterCouldBring(const LedgerEntry& done, const LineLook& look) const;
    // An owed entry has all its answers, come at this look: the ledger reads or drops it.
    void owedAnswered(LedgerEntry done, const LineLook& look);

    RigLedger& ledger_;
    RigTiming& timing_;
};

class MarkedReader final : public AnswerReader {
  public:
    using AnswerReader::AnswerReader;
    bool fixedLayout() const override { return false; }
    void start(qint64, bool) override {}
    bool mayAsk(const LineLook& look) override;
    // What no owed answer claims was dropped at the look before the query.
    void asked() override {}
    LineOutcome receive(const LineLook& look, std::vector<QByteArray>& answers) override;
    // An answer that passed an owed one may be the rig's own report, and so may an exchange's
    // last answer of a kind the rig was seen to send unasked: neither tells how prompt it is.
    bool answeredClean() const override { return !passedOwed_ && !readReported_; }
    void readEnded(qint64, const LedgerEntry&, ReadEnd) override {}
    void afterCommand(qint64 now) override;
    qsizetype heldBytes() const override { return pending_.size(); }
    void keepTaken(const AnswerReader& before) override;
    void dropBegun(bool queryGoingOut) override;

  private:
    // Answers of owed entries in what came, in the order asked.
    void claimOwed(const LineLook& look, const LedgerEntry* current);
    void takeNewer(LedgerEntry& e, qint64 now);
    // Whether the current exchange's next answer is shown lost by its later question's answer,
    // come first on a rig never seen to send anything unasked: where that answer ends.
    std::optional<qsizetype> laterAnswerShowsLoss(const LedgerEntry& e, qint64 now) const;
    // Whether the current exchange took an answer and nothing of its next has begun by a prompt
    // rig's usual time after it, while a command waits: that next answer was lost, or is late.
    bool nextAnswerLost(const LedgerEntry& e, const LineLook& look) const;
    // Whether the current exchange's answer `a`, missing, stands begun and broken off by the
    // answer to one of its later questions: it was cut where the rig went on to that one.
    bool cutByLater(const LedgerEntry& e, const Expected& a) const;
    // Where `line` holds a text answer of the pattern damaged inside (its marker, or all of it
    // but its last byte, and then its terminator, with no whole answer there): the end of it.
    std::optional<qsizetype> damagedEnd(const AnswerPattern& p, QByteArrayView line) const;
    // Whether an answer of this kind, malformed, ends right at `end` in what the line holds.
    bool malformedBefore(const AnswerPattern& p, qsizetype end) const;
    // Whether an entry asked after `e` still waits for an answer of this kind.
    // A prompt rig's later exchange asked only once this one's next answer was overdue: the
    // answers of its kinds come in its turn, not this one's.
    bool askedPastDue(const LedgerEntry& e, const LedgerEntry* later) const;
    bool laterAsks(const LedgerEntry& e, const AnswerPattern& kind,
                   const LedgerEntry* current) const;
    // Whether an owed entry already holds the answer begun at `at` as its own.
    bool begunClaimed(qsizetype at) const;
    // Drops what the line holds once it has been quiet past an answer's pauses, with the
    // exchanges whose answer it cut; true when it cut the current one's.
    bool dropAfterQuiet(qint64 now, LedgerEntry* current);
    void erasePending(qsizetype at, qsizetype length);
    void trim();
    // The rest of an owed entry's answer that stopped part-way: taken off the line's front when
    // it came.
    enum class Rest { Coming, Came, None };
    Rest restOf(LedgerEntry& e);
    // Drops every byte no owed answer still coming needs.
    void keepOnlyBegun();

    // The last answers taken: a copy of one of them is the rig repeating itself, no answer that
    // passes a missing one.
    void noteTaken(const QByteArray& answer, qint64 now);
    bool recentlyTaken(const QByteArray& answer, qint64 now) const;
    static constexpr size_t kRecentKept = 4;
    std::vector<std::pair<QByteArray, qint64>> recent_;

    // A question's and an answer's bytes at the slowest speed a CI-V rig uses, with a look's
    // spacing: how much sooner than the quickest answer seen whole an answer's head may come.
    static constexpr qint64 kCivHeadSlackMs = 250;

    QByteArray pending_;  // bytes not yet taken as an answer
    qint64 lastCameAt_ = 0;
    qint64 askNotBefore_ = 0;
    // The kinds of the last answers read, and when: a rig that sends them again unasked (a copy,
    // its own report) is given the time its copies take before it is asked again.
    std::vector<AnswerPattern> lastKinds_;
    qint64 lastReadAt_ = 0;
    bool sendsSurplus_ = false;
    // The answers just handed back passed an owed entry still waiting for one of another kind.
    bool passedOwed_ = false;
    // The kinds the rig was seen to send unasked, and whether the answers just handed back hold
    // one of them.
    std::vector<AnswerPattern> reportedKinds_;
    // Of those, the kinds it sent unasked other than as a copy (the same bytes within the time
    // copies take): its own reports.
    std::vector<AnswerPattern> reportsSent_;
    bool readReported_ = false;
    // When the last copy passed over came (the look, and the look before it).
    qint64 passedCopyAt_ = 0;
    qint64 passedCopyAfter_ = 0;
    void noteReported(const AnswerPattern& kind, bool copy = false);
    // Every kind the line has asked, and whether one came whole with nothing waiting for it.
    std::vector<AnswerPattern> askedKinds_;
    bool sentUnasked_ = false;
    // Of what lies before `upTo` only, where that is about to go as older than an answer taken.
    void noteUnclaimed(const LedgerEntry* current, qsizetype upTo = -1);
    void noteUnasked(const AnswerPattern& kind, QByteArrayView answer);
    // The head of an answer of a kind asked, dropped at the line's end with nothing waiting for
    // it: the bytes that come next may complete it.
    QByteArray unaskedHead_;
    bool headJoined_ = false;  // that head grew by this look's bytes and is still short
    void joinUnaskedHead(const QByteArray& came);
    // An answer read that showed a change, of a kind the rig reports: it may have been the
    // report, and the rig's own answer then still comes, late. Kept from when it was read until
    // the longest an answer takes has passed, an answer of its kind and value comes that nothing
    // waits for (that one: another value is a report of a change since), or an answer of another
    // kind to a question asked since (the rig answers in order, so it owed nothing before it).
    struct MayOwe {
        AnswerPattern kind;
        qint64 since = 0;
        qint64 until = 0;
        QByteArray answer;  // the answer read
    };
    std::vector<MayOwe> mayOwe_;
    // The last whole answer of each kind the line saw, taken or sent unasked: a report tells a
    // change, so an answer the same as it is no report.
    std::vector<std::pair<AnswerPattern, QByteArray>> lastSeen_;
    // The last answer of each kind read that showed a change: once the rig is seen to report
    // changes of that kind, it may have been such a report.
    std::vector<MayOwe> changedReads_;
    void seen(const AnswerPattern& kind, const QByteArray& answer);
    // Every whole answer of a kind asked in bytes about to go, taken or not.
    void seenIn(QByteArrayView bytes);
    // Whether an answer of `kind`, not yet marked seen, shows another value than the last one
    // of its kind the line saw.
    bool showsChange(const AnswerPattern& kind, const QByteArray& answer) const;
    // Whether an answer just come may be one the rig sends unasked: of a kind it was seen to send
    // so and showing a change (its report), or the same as an answer just taken (its copy).
    bool mayBeUnasked(const AnswerPattern& kind, const QByteArray& answer, qint64 now) const;
    // The kinds the rig was seen to send unasked with a value other than the last taken: it
    // reports changes of them.
    std::vector<AnswerPattern> reportsChanges_;
    void settleMayOwe(qint64 now, const LedgerEntry* current);
    // The exchange read whose answer passed an owed entry, by when that entry was asked: should
    // the passed entry's own answer come after all, that answer was a report, and the exchange
    // read is still owed.
    std::vector<std::pair<qint64, LedgerEntry>> passers_;
    // The passed entry `passed` took its own answer: the exchange that passed it is owed again.
    void owedAgain(const LedgerEntry& passed, qint64 now);
};

class FixedReader final : public AnswerReader {
  public:
    using AnswerReader::AnswerReader;
    bool fixedLayout() const override { return true; }
    void start(qint64 now, bool lost) override;
    bool mayAsk(const LineLook& look) override;
    void asked() override;
    LineOutcome receive(const LineLook& look, std::vector<QByteArray>& answers) override;
    void readEnded(qint64 now, const LedgerEntry& done, ReadEnd end) override;
    void afterCommand(qint64 now) override { settle(now, now, now); }
    qsizetype heldBytes() const override;
    int learntLength() const override { return learnt_; }
    void keepLearnt(int length) override { learnt_ = length; }
    // The same rig heads its replies as before.
    void keepTaken(const AnswerReader& before) override;
    void dropBegun(bool queryGoingOut) override;
    void flushing(const LineLook& look) override;
    void givingUp() override;
    bool restFlushedComing() const override { return restFlushed_ && restToCome_ > 0; }

  private:
    // After an exchange that was not clean: what the next query waits for.
    struct Settling {
        qint64 since = 0;
        qint64 waitUntil = 0;
        qint64 lastByteAt = 0;
        // A block of the model's other length read as the wait ran out: the rig's own length
        // once nothing follows it.
        int learn = 0;
    };
    struct Found {
        FixedState state = FixedState::Short;
        QByteArray reply;
        qsizetype used = 0;    // bytes of the line the reply and its copies take
        qsizetype copied = 0;  // bytes of copies after the reply
    };
    Found find(const LedgerEntry& e) const;
    // The block `line` holds where it is exactly the model's other length (not yet learnt for
    // the rig) past `e`'s echo, of values a rig sends.
    std::optional<QByteArray> otherLength(const LedgerEntry& e, const QByteArray& line) const;
    int length(const LedgerEntry& e) const;
    void settle(qint64 now, qint64 waitUntil, qint64 lastByteAt);
    void feedOwed(qint64 now, const LineLook& look);
    // Where the first of two replies back to back ends: `e`'s, then `next`'s (the entry asked
    // after it, whose reply may be of another kind).
    std::optional<qsizetype> firstOfTwo(const LedgerEntry& e, const LedgerEntry& next) const;
    // Whether an owed entry's line is a whole reply of values a rig sends and then the head of
    // the next owed one's, not yet whole.
    bool wholeThenHead(const LedgerEntry& e, const LedgerEntry& next) const;
    // Bytes of its reply still to come.
    qsizetype missing(const LedgerEntry& e) const;
    void dropCut(qint64 now);
    // The rest of a cut reply ahead of the entry's own: passed over; true while nothing tells
    // them apart (the entry then waits, or has ended reading nothing).
    bool passRest(qint64 now, LedgerEntry& e, bool waitOver);
    void restMayCome(const LedgerEntry& cut);
    void restCame(qint64 at);
    void dropPassed();
    bool watchCopy(qint64 now, const QByteArray& came);
    // Whether the reply just taken, come again now, comes within the lag the rig's copies were
    // seen to take.
    bool copyLagFits(qint64 now) const;
    // The head of such a copy come while nothing was asked: the next look may complete it.
    QByteArray copyHead_;
    // A reply was taken by `by`, whole at this look.
    void noteTaken(const QByteArray& reply, const LedgerEntry& by, const LineLook& look);
    // The oldest owed entry's reply at the head of the current entry's line: true while the
    // current entry has to wait for it.
    bool claimOwed(const LineLook& look, LedgerEntry& into);

    std::optional<Settling> settling_;
    // The rest of a reply taken as cut may still come ahead of the next query's reply.
    qsizetype restToCome_ = 0;
    qint64 restUntil_ = 0;
    qint64 restAskedAt_ = 0;  // when the cut reply's query was asked
    qint64 restLatency_ = 0;  // how soon after it the cut reply began
    LedgerEntry restOf_;      // the cut reply's exchange, with the bytes that came of it
    // The rest looked for is that of a block read at the model's other length: once it comes,
    // the rig's block is the longer one, paused inside.
    bool restOfShort_ = false;
    // An owed reply was taken as cut with its rest still to come and nothing come since: it may
    // only have paused, and then its exchange is owed still. Until when that holds the poll.
    bool restHolds_ = false;
    qint64 restHoldUntil_ = 0;
    // The rest looked for is that of a reply begun when the line was flushed: its bytes were
    // already on the way, so they tell nothing of a pause inside the rig's replies.
    bool restFlushed_ = false;
    // A reply that begins this much later than the rig's replies do may be a paused one's rest.
    static constexpr qint64 kRestSlackMs = 50;
    QByteArray lastWhole_;  // the last reply read
    // The head of the last reply read to each query: a reply headed otherwise may be a stray
    // byte and a reply short of its last byte.
    std::vector<std::pair<QByteArray, char>> heads_;
    void noteHead(const QByteArray& query, const QByteArray& reply);
    // The last reply read, and how far a copy of it has come since.
    QByteArray lastReply_;
    qsizetype copyAt_ = 0;
    qint64 copyByteAt_ = 0;
    int learnt_ = 0;
    int altRead_ = 0;
    qint64 lastReadAt_ = 0;
    qint64 copyLagMs_ = 0;  // how long after a reply its copy was seen whole
    // The last reply any entry took, and when; and the soonest after its own question any reply
    // came, each counted as the answer of the entry that took it (the order the rig answers in).
    QByteArray takenReply_;
    qint64 takenAt_ = 0;
    // How long after its question the reply just taken came, whichever side of a command.
    qint64 takenAfter_ = 0;
    // That reply was an owed one from before the tune written since, showing another frequency.
    bool takenBeforeTune_ = false;
    std::optional<qint64> soonestTaken_;
    // The soonest after its question the rig was seen to answer: that, or its quickest clean
    // answer, whichever is sooner. Answers taken while the line ran one behind make it look
    // slower than it is.
    std::optional<qint64> soonestAnswer() const;
    // The oldest owed reply stands begun at the head of the exchange's line, still coming.
    bool owedComing_ = false;
    // The owed reply begun in what the exchange in flight holds goes to the owed entry, unless
    // it began within a prompt rig's usual time of this query.
    void handOwedHead(LedgerEntry& e);
    bool spoiled_ = false;  // the exchange's bytes cannot be told from an owed reply's rest
};

std::unique_ptr<AnswerReader> MakeReader(bool fixedLayout, RigLedger& ledger, RigTiming& timing);

}  // namespace qf::rig
