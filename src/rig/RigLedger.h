// RigLedger: what the rig still owes. Every exchange asked is an entry: its questions, when it
// was asked, how far its answers have come, and how many commands had been written before it.
// The entry in flight is the current one; an entry given up on stays owed until its answers
// come or it is shown lost, by a bound in time after the rig could begin on it.
//
// A serial rig answers in the order it was asked, and that order, not the time an answer took,
// says whose an answer is: the oldest entry still owed of an answer's kind takes it. A later
// entry takes one only once the earlier is shown lost: its bound passed on a quiet line, an
// answer of another kind to a later question came first, or (for an entry from before a tune)
// the answer carries the frequency the tune set, which no answer from before it can. An answer
// taken by the wrong entry under this rule is always newer than that entry's question, never
// older; the later entries of its kind may then have lost theirs to it (shadowed), and nothing
// more is asked until they are settled.
#pragma once

#include "rig/CatCodec.h"
#include "rig/RigTiming.h"

#include <QByteArray>

#include <deque>
#include <optional>
#include <vector>

namespace qf::rig {

// One question's answer as the line expects it.
struct Expected {
    AnswerPattern pattern;
    CatDecoder decoder = nullptr;
    std::optional<QByteArray> answer;  // once found
    // A marked family: that answer may be one the rig sends unasked (of a kind it was seen to
    // send so, showing a change or come as a copy), so it proves nothing of the order.
    bool mayBeUnasked = false;
};

struct LedgerEntry {
    std::vector<Expected> asked;
    CatQueries queries;
    QByteArray query;  // every byte asked, for a fixed layout's echo
    qint64 askedAt = 0;
    qint64 grewAt = 0;  // when the line last brought it something
    // The look before that one: its last bytes came after it. Unset where it is read at the look
    // they came at.
    qint64 grewAfter = 0;
    int epoch = 0;      // commands written before it was asked
    // When the rig could begin on it at the latest: its question, or the earlier answer it
    // waited behind. Its bound counts from here.
    qint64 dueFrom = 0;
    // An earlier entry took an answer of a kind this one asked, come after this one was written:
    // this one's own answer may have gone with it. Since when.
    bool shadowed = false;
    qint64 shadowedAt = 0;
    // The answer that shadowed it began later after the rig could begin on it than any of the
    // rig's last answers had been seen whole after their question (a fixed layout's, where the
    // looks tell): no prompt reply to this one, but the earlier one's, late, and this one's own
    // may still follow.
    bool shadowedLate = false;
    // A later entry took an answer of another kind ahead of this one's, on a text rig never seen
    // to send anything unasked: this one's answer was lost, or that one was the rig's own report
    // and the rig still owes both. It takes no answer a later entry asks, and holds the poll
    // until it is settled. Since when.
    bool passed = false;
    qint64 passedAt = 0;
    // Its answers could not be told from others' (a report of another value beside one of
    // them): they are taken in their turn and read as nothing.
    bool spoiled = false;
    // A fixed layout: everything the line brought for it, and how much of a reply cut before
    // it may stand ahead of its own.
    QByteArray line;
    qsizetype restToCome = 0;
    // When the first bytes beyond its echo came; a marked family: when its first answer was seen
    // begun, where it was not whole at that look.
    qint64 firstAt = 0;
    qint64 firstAfter = 0;  // the look before that one: they came after it
    // A marked family: when its first answer was seen whole at the look that first found it,
    // and the look before that one.
    qint64 frontWholeAt = 0;
    qint64 frontWholeAfter = 0;
    // A marked family, given up with an answer begun: which one, and where it stands in what
    // the line keeps. Its answer is that one completed, or none: a whole one further on means
    // it was cut, and belongs to a later query.
    int begun = -1;
    qsizetype begunAt = 0;
    // A marked family: the question whose answer stopped part-way for longer than answers
    // pause, where it was the exchange's last. The rig may only have paused: the rest, up to its
    // terminator, may still come ahead of anything asked later, and the entry stays owed for it
    // until it comes, a new answer comes instead, or its bound passes.
    int cutAt = -1;
    // That answer's head went with a flush at Test while the rig was still sending it.
    bool restFlushed = false;
    // A CI-V answer so cut: the frame's bytes so far, which its rest completes.
    QByteArray cutHead;
    // A fixed layout: a reply passed over as a copy of the last one. Where nothing else comes
    // within its wait it was this one's answer after all, from a rig quicker than it had been.
    QByteArray passedCopy;
    // A fixed layout's query asked after a tune: a reply showing another frequency, held while
    // its own may still come. Read only where the rig is known prompt and nothing else came.
    QByteArray heldOffTune;
    qint64 heldOffTuneAt = 0;
    qint64 heldCopyFrom = 0;  // the look that first brought bytes after it

    // One question with a block or no shape: its reply carries no marker.
    bool fixedLayout() const;
    // Nothing of its answers has come.
    bool silent() const;
    bool complete() const;
};

class RigLedger {
  public:
    // Entries owed at the most: the gate on asking keeps two of this side of a command, and what
    // is left from before one ends by its bound.
    static constexpr size_t kOwedKept = 4;
    // Tunes before the last one kept: no more entries than that are owed from before them.
    static constexpr size_t kEarlierTunesKept = 4;
    // Past the longest an answer takes once the rig can begin on it: room for its bytes.
    static constexpr qint64 kLostMarginMs = 250;
    static constexpr qint64 kLookSlackMs = RigTiming::kTickMs;
    // How long an answer begun must have stopped growing before it counts as cut.
    static constexpr qint64 kQuietMs = 200;

    std::optional<LedgerEntry>& current() { return current_; }
    const std::optional<LedgerEntry>& current() const { return current_; }
    std::deque<LedgerEntry>& owed() { return owed_; }
    const std::deque<LedgerEntry>& owed() const { return owed_; }
    int epoch() const { return epoch_; }

    // The entry asked becomes the current one, of this epoch.
    void asked(LedgerEntry e);
    // The current entry is given up on: owed from now on.
    void giveUp();
    // A command went to the rig: what was asked before it is of an earlier epoch. A tune's
    // frequency (MHz, 0 for none) tells its answers from those of before it; a command that
    // leaves the frequency as it was (a mode) keeps the last tune's, which answers still show.
    void commandWritten(float tunedToMhz = 0, bool keepsFrequency = false);

    // When an owed entry is shown lost by time: the longest an answer takes, counted from when
    // the rig could begin on it; an answer begun and still growing is waited for, up to twice
    // that after its question.
    static qint64 boundOf(const LedgerEntry& e);
    // The latest an owed entry lasts, whatever comes.
    static qint64 lastChanceOf(const LedgerEntry& e);
    // Ends the owed entries whose bound has passed on a quiet line; how many ended. A shadowed
    // entry of a rig whose answers are known to be seen whole within `promptMs` ends once that
    // and a tick have passed since it was shadowed with nothing of its own come: its answer went
    // to the earlier one. `cameNow`: the look that asks brought bytes, not yet sorted, which
    // may be the rest of an answer begun.
    int expire(qint64 now, std::optional<qint64> promptMs = std::nullopt, bool cameNow = false);
    // Whether a shadowed entry with nothing of its own come is settled as having lost its answer
    // to an earlier one, on a rig known to answer within `promptMs`.
    static bool settled(const LedgerEntry& e, qint64 now, std::optional<qint64> promptMs);
    // Whether an earlier owed entry took part of its answers and nothing of its next has come
    // since: the rig has not answered what waited behind that answer either, so it is not being
    // prompt, and a shadowed entry's silence shows nothing lost.
    bool earlierWaits(const LedgerEntry& e) const;
    // The rig is at work on what it owes (bytes of no answer came): the owed entries' bounds
    // count from now.
    void busy(qint64 now);
    // The port was closed from `closedAt` to `openedAt` on a rig whose answers are known to be
    // seen whole within `promptMs` of when it could begin on them: the owed entries it answered
    // meanwhile, in order, lost their answers there, and end; how many ended.
    int lostWhileClosed(qint64 closedAt, qint64 openedAt, qint64 promptMs);

    // An owed entry took an answer that came at `now`: the later entries asking the same kind
    // may have lost theirs to it, and the rig begins on them, and on the entry's next question,
    // no earlier than now. `fromBeforeTune`: the answer shows another frequency than the tune
    // written since `by` was asked, so no entry asked after that tune brought it, and none such
    // is shadowed.
    // `noLaterBrought`: it came sooner after every later question than the rig has ever
    // answered, so none of them is shadowed either.
    void taken(LedgerEntry& by, const AnswerPattern& kind, qint64 now, bool fromBeforeTune = false,
               bool noLaterBrought = false);
    // An owed entry has all its answers: read when it is of this side of the last command (the
    // rig was there after it was asked), dropped when it is from before a command. `latency`
    // tells the rig's speed only where no later question could have brought the answer.
    void answered(LedgerEntry e, qint64 now, RigTiming& timing, std::optional<qint64> latency);
    // Whether an entry later than `e`, asking a kind it asked, is asked or owed: an answer
    // come now may be that one's.
    bool laterThan(const LedgerEntry& e) const;
    // Entries answered late since the last call, of this side of the last command, oldest first.
    std::vector<LedgerEntry> takeAnswered();
    // Owed entries that took all their answers, read or not: the line is in step with the rig.
    int completed() const { return completed_; }

    // Whether an answer for an owed entry from before the last tune shows the tune's frequency:
    // it was asked after the tune, and what was asked before is lost. Never where the rig was
    // read at that frequency already.
    bool showsTune(const LedgerEntry& owed, const Expected& question,
                   const QByteArray& answer) const;
    // Whether an answer shows the frequency the last tune set, where the rig was not read there
    // already: an answer given after the tune.
    bool carriesTune(const LedgerEntry& e, const Expected& question,
                     const QByteArray& answer) const;
    // Whether an answer for an owed entry from before the last tune shows a frequency other than
    // the tune's, where the rig was not read there already: the rig gave it before the tune.
    bool precedesTune(const LedgerEntry& owed, const Expected& question,
                      const QByteArray& answer) const;
    // Whether an answer to an entry asked since the last tune shows another frequency than the
    // tune's, where the rig was not read there already: the rig left the tune, or the answer is
    // one it still owed from before the tune.
    bool awayFromTune(const LedgerEntry& e, const Expected& question,
                      const QByteArray& answer) const;
    // The last frequency read (MHz), so a tune to where the rig already is tells nothing; read
    // by an exchange asked after the tune (`epoch`) elsewhere than the tune, the rig has left
    // it (the dial) or never took it, and the tune tells nothing more.
    void read(float mhz, int epoch = -1);
    // The last tune tells nothing more of whose a reply is.
    void forgetTune() {
        tunedToMhz_ = 0;
        earlierTunes_.clear();
    }
    // Whether an entry was asked since the last tune still told by its frequency.
    bool askedSinceTune(const LedgerEntry& e) const {
        return tunedToMhz_ > 0 && e.epoch >= tuneEpoch_;
    }
    // Every entry from before the last command is lost.
    void dropEarlierEpochs();

    // No question goes while two are owed, or while one may have lost its answer to an earlier
    // entry, or may still be owed beside a later one read: it is settled first, so one loss never
    // sets every later answer one behind, and a report read as an answer never lets the rig be
    // asked past two exchanges.
    bool holdsPoll() const;

    void clear();

  private:
    std::optional<LedgerEntry> current_;
    std::deque<LedgerEntry> owed_;
    std::vector<LedgerEntry> answered_;
    int epoch_ = 0;
    int completed_ = 0;
    float tunedToMhz_ = 0;
    int tuneEpoch_ = 0;  // the epoch the last tune began: entries of earlier ones were asked before it
    // The tunes before the last one, oldest first, each with the epoch it began, where the rig
    // was not read there when it was written: an answer showing one of their frequencies was
    // given after that tune, before the next, so what was asked before it is lost.
    struct Tune {
        float mhz = 0;
        int epoch = 0;
    };
    std::vector<Tune> earlierTunes_;
    float lastReadMhz_ = 0;
    // The rig was seen to answer an exchange's next question more than the base wait after its
    // last: one that is not known prompt may take the longest wait over each question.
    bool oneAtATime_ = false;
};

}  // namespace qf::rig
