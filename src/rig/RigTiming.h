// RigTiming: how long the rig's answers are waited for, and what its answers have shown of it.
// A value the line asks: every clean answer of every family is recorded here, and every answer
// taken as a late one, so the rules that ask "is this rig prompt?" or "has it been seen late?"
// read what every path recorded. No clock and no port: the line passes the latencies in.
#pragma once

#include <QtGlobal>

namespace qf::rig {

class RigTiming {
  public:
    // The wait for an answer before the question is given up: far beyond any reply at 1200
    // baud, short enough that a rig that stopped answering is soon asked again.
    static constexpr qint64 kBaseWaitMs = 1000;
    // The longest a slow rig's answers are waited for.
    static constexpr qint64 kLongestWaitMs = 3000;
    // A rig whose answers take no longer than this is prompt.
    static constexpr qint64 kPromptMs = 500;

    qint64 waitMs() const { return waitMs_; }

    // An answer read as its own query's, `latency` after it was asked.
    void answered(qint64 latency);
    // An answer taken as that of a query given up on, `latency` after that query was asked: the
    // rig answers, only later than it was waited for, and is waited for that long from now on.
    void answeredLate(qint64 latency);

    // The rig's last answer came within the prompt time.
    bool knownPrompt() const { return last_ >= 0 && last_ <= kPromptMs; }
    // The rig's last answer took longer than the prompt time: its answers may come after a
    // later query was asked, and are still its own.
    bool seenLate() const { return last_ > kPromptMs; }

    // Nothing is known of the rig (Test, a model change, End Test).
    void reset() { *this = RigTiming{}; }

  private:
    qint64 waitMs_ = kBaseWaitMs;
    qint64 last_ = -1;  // the last answer's latency; -1 before any
};

}  // namespace qf::rig
