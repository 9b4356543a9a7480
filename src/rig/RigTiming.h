// RigTiming: how long the rig's answers are waited for, and what its answers have shown of it.
// A value the line asks: every clean answer of every family is recorded here, and every answer
// taken as a late one, so the rules that ask "is this rig prompt?" or "has it been seen late?"
// read what every path recorded. No clock and no port: the line passes the latencies in.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <optional>

namespace qf::rig {

class RigTiming {
  public:
    // The wait for an answer before the question is given up: far beyond any reply at 1200
    // baud, short enough that a rig that stopped answering is soon asked again.
    static constexpr qint64 kBaseWaitMs = 1000;
    // The longest a slow rig's answers are waited for.
    static constexpr qint64 kLongestWaitMs = 3000;
    // A rig whose answers begin no later than this is prompt: a long block's bytes on a slow
    // line are the line's time, not the rig's.
    static constexpr qint64 kPromptMs = 500;

    qint64 waitMs() const { return waitMs_; }

    // An answer read as its own query's, `latency` after it was asked: it came after the line's
    // look at that time, and was seen whole at the look `seenBy` after it was asked. `began`:
    // its first bytes came after the look at that time, where that is known.
    // `seenBegun`: the look that first found its bytes, where that came before it was whole.
    void answered(qint64 latency, std::optional<qint64> seenBy = std::nullopt,
                  std::optional<qint64> began = std::nullopt,
                  std::optional<qint64> seenBegun = std::nullopt);
    // An answer taken as that of a query given up on, `latency` after that query was asked: the
    // rig answers, only later than it was waited for, and is waited for that long from now on.
    void answeredLate(qint64 latency);
    // An answer taken as that of a query given up on, where a later query was out that may have
    // brought it: the rig may take `latency`, and is waited for that long, but nothing is
    // recorded of its speed.
    void mayTake(qint64 latency);

    // The longest of the rig's last few answers, where every one of them began within the
    // prompt time: how long such a rig is waited for once the line shows its answer may have
    // gone to an earlier question. None while none is known, or any was slow, so a rig whose
    // answers alternate fast and slow is never taken for prompt. One answer is enough: a rig
    // that answered promptly and lost its next answer is read again at once, and one late
    // answer after it (a late one, or a slow turn) makes it slow until it is out of the last
    // few.
    std::optional<qint64> promptWithin() const;
    // For a prompt rig, the longest its last answers took to be seen whole (begun, for one that
    // paused inside itself): by then after an answer, a prompt rig's answer to what waited
    // behind it has begun. Never more than a tick past
    // the time its answers began to come: at a slow poll the looks are far apart, and only the
    // first byte of that answer need show. None where not prompt.
    std::optional<qint64> promptSeenWithin() const;
    // The longest any of the rig's last answers took to be seen whole, uncapped: by then each
    // of them had surely begun. None while none is known.
    std::optional<qint64> slowestSeen() const;
    // Whether the last few answers are all known (the ring is full): only then do they show
    // the rig's pace rather than one answer's.
    bool paceKnown() const { return recorded_ >= static_cast<int>(recent_.size()); }
    // The quickest of the rig's last answers; none while none is known.
    std::optional<qint64> quickest() const;
    // The soonest any of them began to come, counted to the look before its first bytes.
    std::optional<qint64> soonestBegun() const;
    // The slowest of them; none while none is known.
    std::optional<qint64> slowest() const;
    // An answer to a question asked before a command, `latency` after it, with nothing later
    // out that could have brought it: it shows nothing of the rig's pace after the command, but
    // the rig took that long. Kept beside the last answers until as many are recorded since.
    void tookBeforeCommand(qint64 latency) {
        beforeCommandMs_ = latency;
        beforeCommandAt_ = recorded_;
    }
    // The slowest of the last answers and of such an answer among them.
    std::optional<qint64> slowestTaken() const {
        const auto s = slowest();
        const bool kept = recorded_ - beforeCommandAt_ < static_cast<int>(recent_.size());
        if (beforeCommandMs_ == 0 || !kept) return s;
        return std::max(s.value_or(0), beforeCommandMs_);
    }

    // The wait starts again from the base (Test, a model change, End Test); how prompt the
    // rig's answers were is kept.
    void restart() { waitMs_ = kBaseWaitMs; }
    // Nothing is known of the rig (a device gone, a new one).
    void reset() { *this = RigTiming{}; }

    // A tick of the fastest poll: a look at the line comes within it.
    static constexpr qint64 kTickMs = 50;

  private:
    // How many of the last answers tell whether the rig is prompt.
    static constexpr int kKnownAfter = 1;
    void record(qint64 latency, qint64 seenBy, qint64 began, qint64 seenBegun);
    // How many of the rings' entries hold answers.
    int known() const { return std::min<int>(recorded_, static_cast<int>(recent_.size())); }

    qint64 waitMs_ = kBaseWaitMs;
    // The last four latencies, a ring: enough that a rig whose answers take turns fast and slow
    // always shows a slow one, few enough that one late answer stops marking a rig slow once
    // it has answered promptly four times since (held to the bound meanwhile, every exchange a
    // late answer shadows costs the longest answer time).
    std::array<qint64, 4> recent_{};
    std::array<qint64, 4> seen_{};   // when each was seen whole, the same ring
    std::array<qint64, 4> began_{};  // when each began to come, the same ring
    // When a look first found each begun: a reply that paused inside itself was seen begun long
    // before it was whole. The same ring.
    std::array<qint64, 4> seenBegun_{};
    int recorded_ = 0;
    qint64 beforeCommandMs_ = 0;
    int beforeCommandAt_ = 0;
};

}  // namespace qf::rig
