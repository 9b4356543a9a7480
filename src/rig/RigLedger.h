// RigLedger: what the rig still owes. Every exchange asked is an entry: its questions, when it
// was asked, how far its answers have come, and how many commands had been written before it.
// The entry in flight is the current one; an entry given up on stays owed until it ends, which
// happens in one of four ways, each written once here: its answer came (late), a later answer
// passed it, it expired (the longest wait), or the rig showed it lost it. Whose an answer is,
// when both an owed entry and the current one could take it, is decided here too, by one rule.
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
};

struct LedgerEntry {
    std::vector<Expected> asked;
    CatQueries queries;
    QByteArray query;  // every byte asked, for a fixed layout's echo
    qint64 askedAt = 0;
    qint64 grewAt = 0;  // when the line last brought it something
    int epoch = 0;      // commands written before it was asked
    // A fixed layout: everything the line brought for it.
    QByteArray line;
    // A marked family, given up with an answer begun: which one, and where it stands in what
    // the line keeps. Its answer is that one completed, or none: a whole one further on means
    // it was cut, and belongs to a later query.
    int begun = -1;
    qsizetype begunAt = 0;

    // One question with a block or no shape: its reply carries no marker.
    bool fixedLayout() const;
    // Nothing of its answers has come.
    bool silent() const;
};

// Whose an answer of an owed entry's kind is.
enum class Claim { Owed, Current };

class RigLedger {
  public:
    // Entries given up on whose answers are still looked for.
    static constexpr size_t kOwedKept = 4;

    std::optional<LedgerEntry>& current() { return current_; }
    const std::optional<LedgerEntry>& current() const { return current_; }
    std::deque<LedgerEntry>& owed() { return owed_; }
    const std::deque<LedgerEntry>& owed() const { return owed_; }
    int epoch() const { return epoch_; }

    // The entry asked becomes the current one, of this epoch.
    void asked(LedgerEntry e);
    // The current entry is given up on: owed from now on.
    void giveUp();
    // A command went to the rig: what was asked before it is of an earlier epoch.
    void commandWritten() { ++epoch_; }
    // Owed entries of this epoch end once the longest wait has passed since their query; those
    // asked before a command end only as their answer comes or a later answer passes them, so
    // no answer the rig sent before a command is ever taken as one asked after it.
    void expire(qint64 now);

    // An answer that an owed entry could take, come after `arrivedAfter` (the line's last look
    // before it) while `current` (none: nothing asked since) waits for one of the same kind.
    // `begunCompletes`: the owed entry had begun its answer before it was given up, and this
    // completes it.
    static Claim claim(const LedgerEntry& owed, const LedgerEntry* current, bool begunCompletes,
                       const RigTiming& timing, qint64 arrivedAfter);

    // An owed entry passed by an answer taken as a later entry's, while the rig was not known to
    // answer that promptly: it may still have been the rig answering late and in turn. The poll
    // is held a little, for the next answer such a rig would send; one that comes with nothing
    // asked shows it (a surplus).
    void passedInDoubt(const std::vector<qint64>& passedAskedAt, const LedgerEntry& credited,
                       qint64 now);
    bool doubting(qint64 now) const { return doubt_ && now < doubt_->until; }
    // The entry credited with the passed answer, while the poll is held in doubt.
    const LedgerEntry* credited() const { return doubt_ ? &doubt_->credited : nullptr; }
    // Whether an answer that came after `arrivedAfter` is a surplus one: not a copy of the one
    // credited, which would follow it at once.
    bool surplusIfAnswer(qint64 arrivedAfter) const;
    // An answer came while the poll was held in doubt: the rig answers late and in turn. The
    // wait grows to what the first passed answer took, and the entry credited with it still
    // owes its own answer where more than one was passed.
    void surplus(RigTiming& timing);
    // Whether the poll waits for an owed answer: a rig seen answering late is asked once per
    // answer, so no second exchange goes while one of this epoch is still owed.
    bool holdsPoll(qint64 now, const RigTiming& timing) const;

    void clear();

  private:
    struct Doubt {
        qint64 until = 0;
        qint64 latency = 0;  // of the passed answer, from the first query passed
        qint64 answeredAt = 0;
        bool creditedOwes = false;
        LedgerEntry credited;
    };
    std::optional<LedgerEntry> current_;
    std::deque<LedgerEntry> owed_;
    std::optional<Doubt> doubt_;
    int epoch_ = 0;
};

}  // namespace qf::rig
