// The rig line's units on their own: the timing value, the ledger's rule of whose an answer is,
// the command queue, a fixed reply and its copies; then the whole line on byte scripts and the
// set clock, for the faults that come from the units meeting: a fixed-layout rig's promptness,
// an answer asked before a command read after it, bytes no answer claimed read later.
#include "rig/CommandQueue.h"
#include "rig/RigLedger.h"
#include "rig/RigLine.h"
#include "rig/RigModels.h"
#include "rig/RigTiming.h"
#include "support/FakeRig.h"
#include "support/FakeRigBytes.h"
#include "support/ScriptedSerialPort.h"
#include "support/TestClock.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qf::test {
namespace {

using rig::AnswerPattern;
using rig::CommandQueue;
using rig::Expected;
using rig::LedgerEntry;
using rig::LineCommand;
using rig::RigLedger;
using rig::RigLine;
using rig::RigTiming;

// Each row: answers in order (latency, late or not, when it began where known) and what the
// value says after them.
TEST(RigTimingTest, TheWaitAndWhatTheRigShowedFollowItsAnswers) {
    struct Step {
        qint64 latency;
        bool late;
        std::optional<qint64> began = std::nullopt;
    };
    struct Row {
        const char* what;
        std::vector<Step> steps;
        qint64 wait;
        std::optional<qint64> promptWithin;
    };
    const Row rows[] = {
        {"nothing yet", {}, 1000, std::nullopt},
        {"one prompt answer", {{60, false}}, 1000, 60},
        {"two prompt answers: the longer", {{60, false}, {120, false}}, 1000, 120},
        {"a clean slow answer keeps the base wait", {{800, false}}, 1000, std::nullopt},
        {"a long block begun promptly and whole after the prompt time is a prompt rig's",
         {{700, false, 60}},
         1000,
         700},
        {"one begun after the prompt time is not", {{800, false, 600}}, 1000, std::nullopt},
        {"a late answer raises the wait", {{1500, true}}, 1975, std::nullopt},
        {"never past the longest wait", {{5000, true}}, 3000, std::nullopt},
        {"prompt answers bring it down a quarter at a time, a late one among the last keeps "
         "the rig from counting as prompt",
         {{1500, true}, {60, false}, {60, false}},
         1548,
         std::nullopt},
        {"the late one out of the last four: back at once to what they need",
         {{1500, true}, {60, false}, {60, false}, {60, false}, {60, false}},
         1000,
         60},
        {"fast and slow in turn is never prompt",
         {{60, false}, {1200, true}, {60, false}, {1200, true}, {60, false}},
         1450,
         std::nullopt},
        {"the slow one still among the last four",
         {{900, false}, {50, false}, {50, false}, {70, false}},
         1000,
         std::nullopt},
        {"the slow one out of the window of the last four",
         {{900, false}, {50, false}, {50, false}, {50, false}, {70, false}},
         1000,
         70},
        {"a late rig answering clean at its lateness keeps its wait",
         {{2500, true}, {2500, false}},
         3000,
         std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RigTiming t;
        for (const Step& s : r.steps)
            s.late ? t.answeredLate(s.latency) : t.answered(s.latency, std::nullopt, s.began);
        EXPECT_EQ(t.waitMs(), r.wait);
        EXPECT_EQ(t.promptWithin(), r.promptWithin);
        t.reset();
        EXPECT_EQ(t.waitMs(), RigTiming::kBaseWaitMs);
        EXPECT_FALSE(t.promptWithin().has_value());
    }
}

// An owed entry ends by its bound, counted from when the rig could begin on it, whichever side
// of a command it was asked on; an answer begun and still growing (or bytes come at the look
// that asks) holds it, never past twice the bound after its question.
TEST(RigLedgerTest, EveryOwedEntryEndsByItsBound) {
    struct Row {
        const char* what;
        bool beforeCommand;
        qint64 dueFrom;  // the rig could begin on it then (asked at 0)
        qint64 grewAt;   // -1: nothing of its answer came
        qint64 now;
        bool ended;
        bool cameNow = false;  // the look brought bytes not yet sorted
    };
    const qint64 bound = RigTiming::kLongestWaitMs + RigLedger::kLostMarginMs;
    const Row rows[] = {
        {"silent, within its bound", false, 0, -1, bound - 1, false},
        {"silent, at its bound", false, 0, -1, bound, true},
        {"asked before a command, at its bound", true, 0, -1, bound, true},
        {"waiting behind an earlier answer", false, 2000, -1, bound, false},
        {"behind it, at its own bound", false, 2000, -1, 2000 + bound, true},
        {"begun and still growing", false, 0, bound - 50, bound, false},
        {"begun and stopped", false, 0, bound - RigLedger::kQuietMs, bound, true},
        {"begun a slow poll's look ago, more come now", false, 0, bound - 250, bound, false, true},
        {"begun, and more of it brought by a look far after the last",
         false, 0, bound - RigLedger::kQuietMs, bound, false, true},
        {"silent, bytes come now", false, 0, -1, bound, true, true},
        {"begun and growing, far too long", false, 0, 2 * bound - 10, 2 * bound, true},
        {"anything past its last chance", false, 2 * bound, 2 * bound, 2 * bound, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RigLedger ledger;
        LedgerEntry e;
        e.asked.emplace_back();
        e.askedAt = 0;
        e.dueFrom = r.dueFrom;
        if (r.grewAt >= 0) {
            e.line = "x";
            e.grewAt = r.grewAt;
        }
        ledger.asked(e);
        ledger.giveUp();
        if (r.beforeCommand) ledger.commandWritten();
        EXPECT_EQ(ledger.expire(r.now, std::nullopt, r.cameNow), r.ended ? 1 : 0);
        EXPECT_EQ(ledger.owed().empty(), r.ended);
    }
}

// An owed entry that takes an answer come after a later query of its kind was written leaves
// that query in doubt: nothing more is asked until it is settled; two owed hold the poll too.
TEST(RigLedgerTest, AnAnswerTakenByAnOwedEntryHoldsThePollUntilTheLaterOneIsSettled) {
    const AnswerPattern fa = rig::PatternFor(
        rig::FindRigModel(QStringLiteral("Kenwood"))->frequencyReply, QByteArrayLiteral("FA;"));
    auto entry = [&](qint64 at) {
        LedgerEntry e;
        e.askedAt = at;
        e.asked.push_back({fa, nullptr, std::nullopt});
        return e;
    };
    RigLedger ledger;
    ledger.asked(entry(0));
    ledger.giveUp();
    EXPECT_FALSE(ledger.holdsPoll());  // one owed: one more may go
    ledger.asked(entry(1000));
    ledger.taken(ledger.owed().front(), fa, 1050);
    ASSERT_TRUE(ledger.current());
    EXPECT_TRUE(ledger.current()->shadowed);
    EXPECT_EQ(ledger.current()->dueFrom, 1050);
    ledger.owed().pop_front();
    ledger.giveUp();
    EXPECT_TRUE(ledger.holdsPoll());
    EXPECT_EQ(ledger.expire(1050 + RigLedger::boundOf(LedgerEntry{}) - 1), 0);
    EXPECT_EQ(ledger.expire(1050 + RigLedger::boundOf(LedgerEntry{})), 1);
    EXPECT_FALSE(ledger.holdsPoll());

    ledger.asked(entry(5000));
    ledger.giveUp();
    ledger.asked(entry(6000));
    ledger.giveUp();
    EXPECT_TRUE(ledger.holdsPoll());
}

// An entry ending silent on a rig known prompt was lost at once: the one behind it keeps its
// own bound. On a rig not known prompt the rig may have been at work on it all along.
TEST(RigLedgerTest, ASilentEntryOfAPromptRigLeavesTheNextItsOwnBound) {
    for (const bool prompt : {true, false}) {
        SCOPED_TRACE(prompt ? "prompt" : "not known prompt");
        RigLedger ledger;
        for (const qint64 at : {0, 1500}) {
            LedgerEntry e;
            e.asked.emplace_back();
            e.askedAt = at;
            ledger.asked(e);
            ledger.giveUp();
        }
        const qint64 now = RigLedger::boundOf(ledger.owed().front());
        EXPECT_EQ(ledger.expire(now, prompt ? std::optional<qint64>(100) : std::nullopt), 1);
        ASSERT_EQ(ledger.owed().size(), 1u);
        EXPECT_EQ(ledger.owed().front().dueFrom, prompt ? 1500 : now);
    }
}

// The port closed (End Test) and opened again (Test): a prompt rig sent meanwhile what it owed
// by then, in order, and those entries end; one it was late with already as the port closed,
// or may still have been at as it opened, stays owed with everything behind it.
TEST(RigLedgerTest, APromptRigsAnswersDueWhileThePortWasClosedWereLost) {
    struct Row {
        const char* what;
        qint64 closedAt, openedAt;
        std::vector<qint64> asked;  // silent entries, oldest first
        size_t ended;
    };
    const qint64 prompt = 300;  // with a tick of slack, each is done 350 ms after it began
    const Row rows[] = {
        {"answered while closed", 100, 600, {50}, 1},
        {"may still come after the port opened", 100, 350, {50}, 0},
        {"late already as the port closed", 500, 2000, {50}, 0},
        {"two in turn, both done while closed", 100, 800, {50, 60}, 2},
        {"the second may still come", 100, 600, {50, 60}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RigLedger ledger;
        for (const qint64 at : r.asked) {
            LedgerEntry e;
            e.asked.emplace_back();
            e.askedAt = at;
            ledger.asked(e);
            ledger.giveUp();
        }
        EXPECT_EQ(ledger.lostWhileClosed(r.closedAt, r.openedAt, prompt),
                  static_cast<int>(r.ended));
        EXPECT_EQ(ledger.owed().size(), r.asked.size() - r.ended);
    }
}

// A rig seen to answer an exchange's next question more than the base wait after its last
// works through the questions one at a time: a two-question entry of which nothing came is
// waited for the longest wait over each, unless the rig is known prompt; before that is seen,
// the one bound.
TEST(RigLedgerTest, ARigSlowOverEachQuestionKeepsASilentExchangeOwedForEach) {
    const qint64 bound = RigTiming::kLongestWaitMs + RigLedger::kLostMarginMs;
    for (const bool seenSlow : {false, true}) {
        for (const bool prompt : {false, true}) {
            SCOPED_TRACE(std::string(seenSlow ? "seen slow" : "not seen") +
                         (prompt ? ", prompt" : ""));
            RigLedger ledger;
            LedgerEntry pair;
            pair.asked.resize(2);
            if (seenSlow) {
                ledger.asked(pair);
                LedgerEntry& e = *ledger.current();
                e.asked[0].answer = QByteArrayLiteral("FA;");
                ledger.taken(e, e.asked[0].pattern, 400);
                e.asked[1].answer = QByteArrayLiteral("MD;");
                ledger.taken(e, e.asked[1].pattern, 400 + RigTiming::kBaseWaitMs + 1);
                ledger.current().reset();
            }
            pair.askedAt = 5000;
            ledger.asked(pair);
            ledger.giveUp();
            const auto promptMs = prompt ? std::optional<qint64>(100) : std::nullopt;
            const qint64 end = 5000 + bound + (seenSlow && !prompt ? bound : 0);
            EXPECT_EQ(ledger.expire(end - 1, promptMs), 0);
            EXPECT_EQ(ledger.expire(end, promptMs), 1);
        }
    }
}

// A shadowed entry of a prompt rig ends once the rig's answers, as long as they took to be seen
// whole, and a tick more have passed with nothing of its own: not sooner, and never on a rig not
// known prompt.
TEST(RigLedgerTest, AShadowedEntryOfAPromptRigEndsOnceItsOwnAnswerWouldHaveBeenSeen) {
    LedgerEntry e;
    e.askedAt = 2750;
    e.shadowed = true;
    e.shadowedAt = 3100;
    RigTiming t;
    EXPECT_FALSE(t.promptSeenWithin().has_value());
    t.answered(250, 300);
    t.answered(300, 350);
    ASSERT_EQ(t.promptSeenWithin(), 350);
    const qint64 due = 3100 + 350 + RigLedger::kLookSlackMs;
    EXPECT_FALSE(RigLedger::settled(e, due - 1, t.promptSeenWithin()));
    EXPECT_TRUE(RigLedger::settled(e, due, t.promptSeenWithin()));
    e.line = QByteArrayLiteral("\x55");  // something of its own came
    EXPECT_FALSE(RigLedger::settled(e, due, t.promptSeenWithin()));
    // A text exchange that took its first answer before it was shadowed: its next one comes
    // within the rig's usual time of the answer it waited behind, unless it came since.
    const rig::RigModelRow* row = rig::FindRigModel(QStringLiteral("Kenwood"));
    LedgerEntry two;
    two.askedAt = 2750;
    two.shadowed = true;
    two.shadowedAt = 3100;
    two.asked = {{rig::PatternFor(row->frequencyReply, QByteArrayLiteral("FA;")),
                  row->frequencyDecoder, QByteArrayLiteral("FA00014025000;")},
                 {rig::PatternFor(row->modeReply, QByteArrayLiteral("MD;")), row->modeDecoder,
                  std::nullopt}};
    two.grewAt = 3050;
    EXPECT_FALSE(RigLedger::settled(two, due - 1, t.promptSeenWithin()));
    EXPECT_TRUE(RigLedger::settled(two, due, t.promptSeenWithin()));
    two.grewAt = 3150;  // its answer began coming since
    EXPECT_FALSE(RigLedger::settled(two, due, t.promptSeenWithin()));
    // One that paused inside itself counts to the look that first found it begun, not the one
    // that found it whole: only the first bytes of the answer owed behind need show.
    t.answered(700, 750, 50, 100);
    EXPECT_EQ(t.promptSeenWithin(), 350);
    t.answeredLate(1500);
    EXPECT_FALSE(t.promptSeenWithin().has_value());
}

// A shadowed entry is not settled as having lost its answer while the earlier entry that took
// part of its own waits with nothing of its next come: the rig answered neither, so the answer
// taken may have been its report. Once that one's next answer begins, the rule holds again.
TEST(RigLedgerTest, AShadowedEntryWaitsWhileTheEarlierOneHasNothingOfItsNextAnswer) {
    const rig::RigModelRow* row = rig::FindRigModel(QStringLiteral("Kenwood"));
    RigLedger ledger;
    for (const qint64 at : {1500, 2750}) {
        LedgerEntry e;
        e.askedAt = e.grewAt = at;
        e.asked = {{rig::PatternFor(row->frequencyReply, QByteArrayLiteral("FA;")),
                    row->frequencyDecoder, std::nullopt},
                   {rig::PatternFor(row->modeReply, QByteArrayLiteral("MD;")), row->modeDecoder,
                    std::nullopt}};
        ledger.asked(e);
        ledger.giveUp();
    }
    LedgerEntry& earlier = ledger.owed().front();
    earlier.asked[0].answer = QByteArrayLiteral("FA00014035500;");
    ledger.taken(earlier, earlier.asked[0].pattern, 3000);
    ASSERT_TRUE(ledger.owed().back().shadowed);
    const qint64 due = 3000 + 150 + RigLedger::kLookSlackMs;
    EXPECT_EQ(ledger.expire(due, 150), 0);
    ledger.owed().front().begun = 1;  // its mode answer began coming
    EXPECT_EQ(ledger.expire(due, 150), 1);
    EXPECT_EQ(ledger.owed().size(), 1u);
}

// An answer an entry from before a tune would take, that carries the tune's frequency, was
// asked after the tune; not where the rig was read there already, nor for an entry asked after.
// One that shows another frequency was given before the tune: an entry asked after the tune
// lost nothing to it, and is not shadowed. So for a tune before the last, unless a raw command
// since may have tuned elsewhere.
TEST(RigLedgerTest, AnAnswerShowingTheTunesFrequencyIsNoAnswerFromBeforeIt) {
    const rig::RigModelRow* row = rig::FindRigModel(QStringLiteral("Kenwood"));
    const Expected fa{rig::PatternFor(row->frequencyReply, QByteArrayLiteral("FA;")),
                      row->frequencyDecoder, std::nullopt};
    const QByteArray at7030 = FakeRig::kenwoodFrequency(7030000);
    struct Row {
        const char* what;
        bool beforeTune;
        float readBefore;
        QByteArray answer;
        bool shows;
        bool precedes;
        float thenTunedTo = 0;  // a later tune, after the first
        bool rawBetween = false;  // a raw command between the two
    };
    const Row rows[] = {
        {"from before the tune, the tune's frequency", true, 14.025f, at7030, true, false},
        {"from before the tune, the old frequency", true, 14.025f,
         FakeRig::kenwoodFrequency(14025000), false, true},
        {"asked after the tune", false, 14.025f, at7030, false, false},
        {"the rig was there already", true, 7.03f, at7030, false, false},
        {"from before two tunes, the first one's frequency", true, 14.025f, at7030, true, true,
         1.8921f},
        {"a raw command between two tunes", true, 14.025f, at7030, false, true, 1.8921f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RigLedger ledger;
        ledger.read(r.readBefore);
        LedgerEntry e;
        e.asked.push_back(fa);
        e.queries = rig::CatQueries{QStringLiteral("FA;"), QStringLiteral("MD;")};
        if (!r.beforeTune) ledger.commandWritten(7.03f);
        ledger.asked(e);
        ledger.giveUp();
        if (r.beforeTune) ledger.commandWritten(7.03f);
        if (r.rawBetween) ledger.commandWritten();
        if (r.thenTunedTo > 0) ledger.commandWritten(r.thenTunedTo);
        EXPECT_EQ(ledger.showsTune(ledger.owed().front(), fa, r.answer), r.shows);
        const bool precedes = ledger.precedesTune(ledger.owed().front(), fa, r.answer);
        EXPECT_EQ(precedes, r.precedes);
        LedgerEntry later = e;
        later.askedAt = 1000;
        ledger.asked(later);
        ledger.taken(ledger.owed().front(), fa.pattern, 1050, precedes);
        EXPECT_EQ(ledger.current()->shadowed, !r.precedes);
    }
}

// The queue on its own: order, pauses counted from when the line was free, the drain, the cap,
// and a failure.
TEST(CommandQueueTest, CommandsGoInOrderAfterTheirPausesAndAFailureIsTold) {
    TestClock clock;
    QByteArray written;
    bool free = false, open = true;
    int pending = 0;
    bool failWrite = false;
    CommandQueue q(clock, {[&] { return free; }, [&] { return pending; }, [&] { return open; },
                           [&](const LineCommand& c) {
                               if (failWrite) {
                                   open = false;
                                   throw Error(8002, QStringLiteral("gone"));
                               }
                               written += c.bytes;
                           }});
    std::vector<std::pair<bool, QByteArray>> failures;
    q.onFailed = [&](const LineCommand& c, const Error&, bool gone) {
        failures.push_back({gone, c.bytes});
    };
    q.push({LineCommand::Kind::Frequency, "A", 200, {}});
    q.push({LineCommand::Kind::Raw, "B", 0, {}});
    clock.advance(500);
    EXPECT_EQ(written, QByteArray());  // the exchange in flight first
    free = true;
    q.freedAt(clock.tickMs());
    clock.advance(100);
    EXPECT_EQ(written, QByteArray());  // the pause counts from when the line was free
    clock.advance(150);
    EXPECT_EQ(written, QByteArray("AB"));
    EXPECT_TRUE(q.empty());

    pending = 5;
    q.push({LineCommand::Kind::Raw, "C", 0, {}});
    clock.advance(CommandQueue::kDrainBoundMs / 2);
    EXPECT_EQ(written, QByteArray("AB"));  // the output drains first, for a bounded time
    clock.advance(CommandQueue::kDrainBoundMs);
    EXPECT_EQ(written, QByteArray("ABC"));
    pending = 0;

    free = false;
    for (int i = 0; i < 70; ++i)
        q.push({LineCommand::Kind::Raw, QByteArray::number(i % 10), 0, {}});
    EXPECT_EQ(q.size(), CommandQueue::kLimit);

    free = true;
    failWrite = true;
    clock.advance(50);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].first);
    EXPECT_TRUE(q.empty());  // a device gone takes every command with it
}

// A fixed reply followed by part of a copy is not read until the copy is whole: the extra bytes
// may be garbage inside the reply that happens to match its head.
TEST(FixedReplyTest, OnlyWholeCopiesStandWithAReply) {
    const auto shape = rig::ReplyShape::block(4);
    struct Row {
        const char* line;
        rig::FixedState state;
    };
    const Row rows[] = {
        {"ABCD", rig::FixedState::Whole},    {"ABCDABCD", rig::FixedState::Whole},
        {"ABCDA", rig::FixedState::Copying}, {"ABXCDA", rig::FixedState::Never},
        {"AXBCA", rig::FixedState::Copying},  // garbage in block ABCA: A pushed out past it
        {"ABC", rig::FixedState::Short},     {"ABCDE", rig::FixedState::Never},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(rig::FindFixedReply(shape, {}, QByteArray(r.line), 4).state, r.state);
    }
}

// A CI-V frame still coming is an answer begun only where it may yet be one to this controller:
// taken for one, the query's echo or another station's frame would end an owed exchange at a
// flush while the rig still works on it.
TEST(CivAnswerTest, OnlyAHeadToThisControllerIsAnAnswerBegun) {
    const auto pattern = rig::PatternFor(rig::ReplyShape::civ(0x03, 5), {});
    struct Row {
        const char* hex;
        std::optional<qsizetype> begun;
    };
    const Row rows[] = {
        {"FEFE", 0},           {"FEFEE0", 0},           {"FEFEE06403", 0},
        {"FEFE64E0", {}},      {"FEFE00", {}},          {"FEFE64E003FDFE", 6},
        {"FEFE64E003FDFEFE64", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hex);
        EXPECT_EQ(rig::AnswerBegun(pattern, QByteArray::fromHex(r.hex)), r.begun);
    }
}

// The whole line on a byte script: the poll's send and receive ticks, 50 ms apart.
// Send ticks until one asks, `ticks` at most: whether one did.
template <typename Ask>
bool askedWithin(int ticks, Ask ask) {
    for (int i = 0; i < ticks; ++i)
        if (ask()) return true;
    return false;
}

class LineScript {
  public:
    explicit LineScript(const char* model) {
        port_->setCommPort(1);
        port_->setPortOpen(true);
        row_ = rig::FindRigModel(QLatin1String(model));
        line.start(rig::AnswersByLayout(*row_));
    }
    ScriptedSerialPort& port() { return static_cast<ScriptedSerialPort&>(*port_); }
    // The model changed on the same port, as the rig window does it.
    void changeModel(const char* model) {
        row_ = rig::FindRigModel(QLatin1String(model));
        line.reset(true, true);
        line.start(rig::AnswersByLayout(*row_));
    }
    // A send tick: true when it asked.
    bool ask(const QByteArray& frequencyQuery, const QByteArray& modeQuery = {}) {
        clock.advance(50);
        if (!line.mayAsk()) return false;
        std::vector<rig::Question> q{
            {frequencyQuery, row_->frequencyReply, row_->frequencyDecoder}};
        if (!modeQuery.isEmpty()) q.push_back({modeQuery, row_->modeReply, row_->modeDecoder});
        line.ask(q, {QString::fromLatin1(frequencyQuery), QString::fromLatin1(modeQuery)});
        return true;
    }
    // A send tick asking the mode alone, as the models asked one value an exchange do.
    bool askMode(const QByteArray& modeQuery) {
        clock.advance(50);
        if (!line.mayAsk()) return false;
        line.ask({{modeQuery, row_->modeReply, row_->modeDecoder}},
                 {QString(), QString::fromLatin1(modeQuery)});
        return true;
    }
    RigLine::Outcome receive(rig::LineReading& out) {
        clock.advance(50);
        return line.receive(out);
    }
    // Receive ticks until the exchange ends.
    RigLine::Outcome settle(rig::LineReading& out) {
        RigLine::Outcome o = RigLine::Outcome::Waiting;
        for (int i = 0; i < 100 && o == RigLine::Outcome::Waiting; ++i) o = receive(out);
        return o;
    }
    // A Kenwood asked and read once: 14.025 CW.
    void readKenwood(rig::LineReading& out) {
        ASSERT_TRUE(ask("FA;", "MD;"));
        port().input = FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodMode('3');
        ASSERT_EQ(receive(out), RigLine::Outcome::Read);
    }
    // Then asked again: that exchange is in flight.
    void readKenwoodThenAskAgain(rig::LineReading& out) {
        ASSERT_NO_FATAL_FAILURE(readKenwood(out));
        ASSERT_TRUE(ask("FA;", "MD;"));
    }

    TestClock clock;

  private:
    std::unique_ptr<SerialPort> port_ = std::make_unique<ScriptedSerialPort>();
    const rig::RigModelRow* row_ = nullptr;

  public:
    RigLine line{port_, clock};
};

// The five-byte Yaesu asked its status, on a line quiet from the start.
class YaesuScript : public LineScript {
  public:
    YaesuScript() : LineScript("Yaesu") { clock.advance(RigLine::kQuietMs); }
    using LineScript::ask;
    bool ask() { return ask(QByteArray::fromHex("0000000003")); }
};

// A fixed-layout rig's clean replies make it known prompt, so one reply lost costs one poll:
// the reply to the next query is that query's own, read at once.
TEST(RigLineScriptTest, AFixedLayoutRigLosingOneReplyIsReadAgainAtTheNextQuery) {
    for (const bool lostFirst : {false, true}) {
        SCOPED_TRACE(lostFirst ? "the first reply after Test lost" : "lost after five clean");
        YaesuScript s;
        rig::LineReading out;
        for (int i = 0; i < (lostFirst ? 0 : 5); ++i) {
            ASSERT_TRUE(s.ask());
            s.port().input = rigbytes::yaesuFrequencyMode(14025000, 0x02);
            ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
        }
        ASSERT_TRUE(s.ask());
        const qint64 lostAt = s.clock.tickMs();
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        ASSERT_TRUE(s.ask());
        s.port().input = rigbytes::yaesuFrequencyMode(7030000, 0x01);
        ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
        EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
        EXPECT_LE(s.clock.tickMs() - lostAt, RigLine::kBaseWaitMs + 2 * 50);
        EXPECT_EQ(s.line.waitMs(), RigLine::kBaseWaitMs);
    }
}

// A fixed-layout rig's last reply again, whole at the first look after the next query where the
// rig's first reply took two looks, is its copy: the query waits on for its own reply. Where
// nothing else comes, it was the query's own, from a rig quicker than before, read once a
// prompt rig's answers would have been in. So is one begun at that look that takes a slow
// line's looks to come whole, past a copy's time after the reply.
TEST(RigLineScriptTest, AFixedLayoutCopySoonerThanTheRigAnswersIsPassedOver) {
    struct Row {
        const char* name;
        bool ownFollows;
        double readMhz;
        int firstLooks;  // looks the first reply took
        int copyLooks;   // looks the copy took to come whole
        qint64 withinMs;
    };
    for (const Row& row : {Row{"its own reply follows", true, 7.03, 3, 1, 250},
                           Row{"nothing follows", false, 14.025, 3, 1, 250},
                           Row{"the copy over a slow line's looks", true, 7.03, 8, 5, 400}}) {
        SCOPED_TRACE(row.name);
        YaesuScript s;
        rig::LineReading out;
        const QByteArray reply = rigbytes::yaesuFrequencyMode(14025000, 0x02);
        ASSERT_TRUE(s.ask());
        for (int i = 1; i < row.firstLooks; ++i)
            ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
        s.port().input = reply;
        ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
        ASSERT_TRUE(s.ask());
        const qint64 askedAt = s.clock.tickMs();
        // Its first byte at the first look, the rest at its last.
        for (int i = 1; i <= row.copyLooks; ++i) {
            s.port().input = (i == 1 ? reply.left(1) : QByteArray()) +
                             (i == row.copyLooks ? reply.mid(1) : QByteArray());
            ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
        }
        if (row.ownFollows) s.port().input = rigbytes::yaesuFrequencyMode(7030000, 0x02);
        ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        EXPECT_NEAR(*out.reading.frequency, row.readMhz, 1e-4);
        EXPECT_LE(s.clock.tickMs() - askedAt, row.withinMs);
    }
}

// Two exchanges owed, an interface seen to echo a command, and the next command written while
// the rig was sending the first owed reply: one talker at a time, its echo follows the reply
// (whole, or its head ending the look). Taken off there too, the reply stands alone and ends
// its exchange, so the poll goes on at once, and the second still waits for its own; left in,
// it spoiled the reply and held the poll, or was taken for the second one's reply.
TEST(RigLineScriptTest, ACommandsEchoBehindAnOwedFixedReplyIsNoPartOfIt) {
    for (const qsizetype echoed : {5, 3}) {
        SCOPED_TRACE(std::to_string(echoed) + " bytes of the echo behind the reply");
        YaesuScript s;
        rig::LineReading out;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(s.ask());
            ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        }
        const QByteArray first = QByteArray::fromHex("0070300001");
        const QByteArray second = QByteArray::fromHex("0070400001");
        s.line.command({LineCommand::Kind::Frequency, first, 0, {}, 7.03f});
        s.clock.advance(20);
        ASSERT_TRUE(s.port().written.endsWith(first));
        s.port().input = first;
        ASSERT_FALSE(s.ask());
        s.line.command({LineCommand::Kind::Frequency, second, 0, {}, 7.04f});
        s.clock.advance(20);
        ASSERT_TRUE(s.port().written.endsWith(second));
        s.port().input = rigbytes::yaesuFrequencyMode(14025000, 0x02) + second.left(echoed);
        (void)s.ask();
        s.port().input = second.mid(echoed);
        const qint64 from = s.clock.tickMs();
        bool asked = false;
        while (!asked && s.clock.tickMs() - from < 3000) asked = s.ask();
        ASSERT_TRUE(asked);
        EXPECT_LE(s.clock.tickMs() - from, 250);
        // The second owed exchange still waits for its own reply: the echo was none.
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        EXPECT_FALSE(s.ask());
    }
}

// A fixed-layout rig that answered a question from before a tune later than the wait, then
// the reply to the next query, then that reply again as soon as a query went: the copy is passed
// over, and with nothing else come it is not read as the query's own, even at the wait's end:
// the rig was seen to take longer than that, and its own may still come.
TEST(RigLineScriptTest, AFixedLayoutCopyIsNotReadAsItsOwnAfterALateAnswerFromBeforeATune) {
    YaesuScript s;
    rig::LineReading out;
    ASSERT_TRUE(s.ask());
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    const QByteArray tune = QByteArray::fromHex("0070300001");
    s.line.command({LineCommand::Kind::Frequency, tune, 0, {}, 7.03f});
    s.clock.advance(20);
    ASSERT_TRUE(s.port().written.endsWith(tune));
    s.port().input = rigbytes::yaesuFrequencyMode(14025000, 0x02);
    ASSERT_TRUE(askedWithin(40, [&] { return s.ask(); }));
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = rigbytes::yaesuFrequencyMode(7030000, 0x02);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    ASSERT_TRUE(s.ask());
    s.port().input = rigbytes::yaesuFrequencyMode(7030000, 0x02);
    EXPECT_NE(s.settle(out), RigLine::Outcome::Read);
}

// A fixed-layout reply to a query asked after a tune that shows another frequency is the dial
// turned, or a reply the rig still owed from before the tune. A rig known prompt turned the
// dial, and its reply is read; on one not known prompt the query goes owed, so the reply
// behind it showing the tune is read as that query's, and the old state is never shown as new.
TEST(RigLineScriptTest, AFixedReplyAwayFromATuneIsHeldUnlessTheRigIsKnownPrompt) {
    for (const bool prompt : {true, false}) {
        SCOPED_TRACE(prompt ? "a rig known prompt" : "a rig not known prompt");
        YaesuScript s;
        rig::LineReading out;
        for (int i = 0; i < (prompt ? 5 : 0); ++i) {
            ASSERT_TRUE(s.ask());
            s.port().input = rigbytes::yaesuFrequencyMode(14025000, 0x02);
            ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
        }
        const QByteArray tune = QByteArray::fromHex("0070300001");
        s.line.command({LineCommand::Kind::Frequency, tune, 0, {}, 7.03f});
        s.clock.advance(20);
        ASSERT_TRUE(s.port().written.endsWith(tune));
        ASSERT_TRUE(askedWithin(40, [&] { return s.ask(); }));
        const qint64 askedAt = s.clock.tickMs();
        s.port().input = rigbytes::yaesuFrequencyMode(14025000, 0x02);
        const RigLine::Outcome o = s.settle(out);
        if (prompt) {
            ASSERT_EQ(o, RigLine::Outcome::Read);
            EXPECT_NEAR(*out.reading.frequency, 14.025, 1e-4);
            EXPECT_LE(s.clock.tickMs() - askedAt, rig::RigTiming::kPromptMs + 100);
            continue;
        }
        ASSERT_EQ(o, RigLine::Outcome::GivenUp);
        ASSERT_TRUE(askedWithin(40, [&] { return s.ask(); }));
        s.port().input = rigbytes::yaesuFrequencyMode(7030000, 0x02);
        ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
        EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
        EXPECT_EQ(out.askedAt, askedAt);
    }
}

// A reply to the query asked after a tune that shows another frequency is held (it may be one the
// rig still owed from before the tune), and its copy, whole a look later or begun then and whole
// within a copy's time more, shows that frequency again and tells nothing more: it is not read as
// the query's own.
TEST(RigLineScriptTest, ACopyOfAReplyHeldOffTheTuneIsNotReadAsTheQuerysOwn) {
    for (const qint64 restAfter : {qint64{0}, qint64{250}}) {
        SCOPED_TRACE(restAfter);
        YaesuScript s;
        rig::LineReading out;
        const QByteArray tune = QByteArray::fromHex("0070300001");
        s.line.command({LineCommand::Kind::Frequency, tune, 0, {}, 7.03f});
        s.clock.advance(20);
        ASSERT_TRUE(s.port().written.endsWith(tune));
        ASSERT_TRUE(askedWithin(40, [&] { return s.ask(); }));
        const QByteArray before = rigbytes::yaesuFrequencyMode(14025000, 0x02);
        s.port().input = before;
        ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
        s.port().input = before.left(restAfter > 0 ? 2 : before.size());
        RigLine::Outcome o = s.receive(out);
        if (o == RigLine::Outcome::Waiting) {
            s.clock.advance(restAfter);
            s.port().input += before.mid(restAfter > 0 ? 2 : before.size());
            o = s.settle(out);
        }
        EXPECT_NE(o, RigLine::Outcome::Read);
    }
}

// Part of a fixed-layout reply, then quiet past the quiet time, is taken as cut, yet the reply
// may only have paused. With another exchange owed behind it, the next question waits for the
// line, up to a prompt rig's time after those bytes: asked now, it could be the third
// unanswered. With none behind, it goes at once.
TEST(RigLineScriptTest, AFixedReplyTakenAsCutHoldsThePollWhileAnotherIsOwed) {
    for (const bool owedBehind : {true, false}) {
        SCOPED_TRACE(owedBehind ? "another exchange owed behind it" : "none behind it");
        YaesuScript s;
        rig::LineReading out;
        for (int i = 0; i < (owedBehind ? 2 : 1); ++i) {
            ASSERT_TRUE(s.ask());
            ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        }
        s.port().input = rigbytes::yaesuFrequencyMode(14025000, 0x02).left(2);
        const qint64 cameAt = s.clock.tickMs() + 50;
        ASSERT_TRUE(askedWithin(40, [&] { return s.ask(); }));
        const qint64 after = s.clock.tickMs() - cameAt;
        if (owedBehind)
            EXPECT_GE(after, rig::RigTiming::kPromptMs);
        else
            EXPECT_LT(after, rig::RigTiming::kPromptMs);
    }
}

// A fixed reply taken as cut with another exchange owed behind it, then its rest, in one look or
// over several (a long block on a slow line): the rest completes it and is no head of the owed
// one, which stays owed and takes the next reply; the question asked meanwhile waits for its own.
TEST(RigLineScriptTest, AFixedReplysRestIsNoHeadOfTheOwedOneHoweverManyLooksItTakes) {
    const QByteArray block = rigbytes::yaesuFrequencyMode(14025000, 0x02);
    for (const QList<qsizetype>& parts : {QList<qsizetype>{4}, QList<qsizetype>{2, 2}}) {
        SCOPED_TRACE(parts.size());
        YaesuScript s;
        rig::LineReading out;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(s.ask());
            ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        }
        s.port().input = block.left(1);
        for (int i = 0; i < 6; ++i) ASSERT_FALSE(s.ask()) << "tick " << i;
        qsizetype from = 1;
        for (const qsizetype n : parts) {
            s.port().input = block.mid(from, n);
            from += n;
            ASSERT_FALSE(s.ask());
        }
        ASSERT_TRUE(askedWithin(40, [&] { return s.ask(); }));
        const qint64 askedAt = s.clock.tickMs();
        s.port().input = block;
        if (s.receive(out) == RigLine::Outcome::Read) {
            EXPECT_LT(out.askedAt, askedAt);
        }
        s.port().input = rigbytes::yaesuFrequencyMode(7030000, 0x01);
        ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        EXPECT_EQ(out.askedAt, askedAt);
        EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
    }
}

// A rig known to take its time, whose answer comes past the wait while the next question is out:
// taken by the exchange given up on, it raises the wait, so the rig's slow answers are not all
// given up and taken a question behind.
TEST(RigLineScriptTest, AFixedLayoutRigSlowerThanTheWaitRaisesIt) {
    YaesuScript s;
    rig::LineReading out;
    ASSERT_TRUE(s.ask());
    for (int i = 0; i < 12; ++i) ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = rigbytes::yaesuFrequencyMode(14025000, 0x02);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    ASSERT_TRUE(s.ask());
    const qint64 slowAskedAt = s.clock.tickMs();
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.ask());
    for (int i = 0; i < 8; ++i) ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = rigbytes::yaesuFrequencyMode(14025000, 0x02);
    (void)s.receive(out);
    EXPECT_GT(s.line.waitMs(), s.clock.tickMs() - slowAskedAt);
}

// A rig known to answer within the wait sends an owed reply and then the next query's, the same
// where it has not moved, in one look: the second is no copy to drop but that query's own.
TEST(RigLineScriptTest, AFixedLayoutReplyBehindAnOwedOneInOneLookIsReadAsItsQuerys) {
    YaesuScript s;
    const QByteArray reply = rigbytes::yaesuFrequencyMode(14025000, 0x02);
    rig::LineReading out;
    ASSERT_TRUE(s.ask());
    for (int i = 0; i < 12; ++i) ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = reply;
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    ASSERT_TRUE(s.ask());
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.ask());
    for (int i = 0; i < 4; ++i) ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = reply + reply;
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    EXPECT_EQ(s.settle(out), RigLine::Outcome::Read);
}

// A slow rig's reply owed from before a command, taken with the exchange asked after it owed
// too, and then the same reply again within a copy's time, far sooner after that exchange's
// question than the rig has ever answered: its copy. The exchange behind stays owed, so once the
// next is given up too, no third question goes beside them.
TEST(RigLineScriptTest, AFixedLayoutCopyOfAnOwedReplyLeavesTheOneBehindItOwed) {
    YaesuScript s;
    const QByteArray reply = rigbytes::yaesuFrequencyMode(14025000, 0x02);
    rig::LineReading out;
    auto look = [&] {
        s.clock.advance(50);
        return s.line.mayAsk();
    };
    // The rig's one answer so far took nearly 3 s; Test then starts the wait again from its base.
    ASSERT_TRUE(s.ask());
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    for (int i = 0; i < 30; ++i) (void)look();
    s.port().input = reply;
    for (int i = 0; i < 3; ++i) (void)look();
    ASSERT_TRUE(s.line.takeReady(out));
    s.line.reset(true, true);
    s.line.start(true);
    for (int i = 0; i < 6; ++i) (void)look();
    ASSERT_TRUE(s.ask());
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.line.command({LineCommand::Kind::Frequency, "TUNE", 0, {}});
    ASSERT_TRUE(askedWithin(20, [&] { return s.ask(); }));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.port().input = reply;
    for (int i = 0; i < 2; ++i) (void)look();
    s.port().input = reply;
    for (int i = 0; i < 8; ++i) (void)look();
    ASSERT_TRUE(s.ask());
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(look()) << "look " << i;
}

// A fixed-layout rig seen to send its replies again a look later: the reply an owed exchange
// took, come again within that lag, is its copy, however long ago the exchange behind it was
// asked, whether a query is in flight or none is and the copy takes two looks. The exchange
// behind reads its own reply; read with the copy, it was one behind.
TEST(RigLineScriptTest, AFixedLayoutCopyWithinTheRigsCopyLagIsNoReplyOfTheExchangeBehind) {
    for (const bool inFlight : {true, false}) {
        SCOPED_TRACE(inFlight ? "a query in flight" : "nothing asked, the copy over two looks");
        YaesuScript s;
        const QByteArray first = rigbytes::yaesuFrequencyMode(14025000, 0x02);
        const QByteArray owed = rigbytes::yaesuFrequencyMode(7030000, 0x02);
        const QByteArray own = rigbytes::yaesuFrequencyMode(14070000, 0x02);
        std::vector<rig::LineReading> read;
        rig::LineReading out;
        auto collect = [&] {
            while (s.line.takeReady(out) || s.line.takeEarlier(out)) read.push_back(out);
        };
        // Read some 600 ms after its query, and its copy a look later.
        ASSERT_TRUE(s.ask());
        for (int i = 0; i < 11; ++i) ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
        s.port().input = first;
        ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
        s.port().input = first;
        ASSERT_TRUE(askedWithin(20, [&] { return s.ask(); }));
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        ASSERT_TRUE(s.ask());
        const qint64 behindAskedAt = s.clock.tickMs();
        if (inFlight) {
            for (int i = 0; i < 8; ++i) ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
            for (const QByteArray& bytes : {owed, owed, own}) {
                s.port().input = bytes;
                if (s.receive(out) == RigLine::Outcome::Read) read.push_back(out);
                collect();
            }
        } else {
            ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
            for (const QByteArray& bytes : {owed, owed.left(2), owed.mid(2), own}) {
                s.port().input = bytes;
                (void)s.ask();
                collect();
            }
        }
        const auto behind = std::find_if(read.begin(), read.end(), [&](const auto& r) {
            return r.askedAt == behindAskedAt;
        });
        ASSERT_NE(behind, read.end());
        EXPECT_NEAR(*behind->reading.frequency, 14.07, 1e-4);
    }
}

// Two owed fixed-layout replies come back to back, a look falling inside the second: the first
// whole and the second's head are kept until the second is whole, and both are taken, so the
// next query's reply is its own. Dropped as neither one reply nor two, both went, each exchange
// ran out its bound while the rig had answered both, and the next reply went to the oldest.
TEST(RigLineScriptTest, TwoOwedFixedRepliesSplitByALookAreBothTaken) {
    YaesuScript s;
    const QByteArray first = rigbytes::yaesuFrequencyMode(7030000, 0x02);
    const QByteArray second = rigbytes::yaesuFrequencyMode(7040000, 0x02);
    std::vector<rig::LineReading> read;
    rig::LineReading out;
    ASSERT_TRUE(s.ask());
    s.port().input = rigbytes::yaesuFrequencyMode(7020000, 0x02);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    qint64 secondAt = 0;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(askedWithin(20, [&] { return s.ask(); }));
        secondAt = s.clock.tickMs();
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    }
    for (const QByteArray& bytes : {first + second.left(3), second.mid(3)}) {
        s.port().input = bytes;
        ASSERT_FALSE(s.ask());
        while (s.line.takeReady(out) || s.line.takeEarlier(out)) read.push_back(out);
    }
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.back().askedAt, secondAt);
    EXPECT_NEAR(*read.back().reading.frequency, 7.04, 1e-4);
    ASSERT_TRUE(askedWithin(20, [&] { return s.ask(); }));
    const qint64 nextAt = s.clock.tickMs();
    s.port().input = rigbytes::yaesuFrequencyMode(7050000, 0x02);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    EXPECT_EQ(out.askedAt, nextAt);
}

// A slow rig read only from before a command so far: the reply an owed exchange takes, come
// again 100 ms later, is its copy, however little else tells the rig's pace. The exchange owed
// behind it waits on for its own reply.
TEST(RigLineScriptTest, AnOwedReplysCopyIsPassedOverBeforeTheRigsPaceIsKnown) {
    YaesuScript s;
    rig::LineReading out;
    auto look = [&] {
        s.clock.advance(50);
        return s.line.mayAsk();
    };
    ASSERT_TRUE(s.ask());
    const qint64 firstAt = s.clock.tickMs();
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.line.command({LineCommand::Kind::Frequency, "TUNE", 0, {}});
    while (s.clock.tickMs() - firstAt < 1700) (void)look();
    ASSERT_TRUE(askedWithin(20, [&] { return s.ask(); }));
    const qint64 secondAt = s.clock.tickMs();
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    while (s.clock.tickMs() - firstAt < 2900) (void)look();
    const QByteArray before = rigbytes::yaesuFrequencyMode(14025000, 0x02);
    s.port().input = before;
    (void)look();
    (void)look();
    s.port().input = before;
    (void)look();
    EXPECT_FALSE(s.line.takeReady(out));
    while (s.clock.tickMs() - secondAt < 2900) (void)look();
    s.port().input = rigbytes::yaesuFrequencyMode(7030000, 0x01);
    (void)look();
    ASSERT_TRUE(s.line.takeReady(out));
    EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
    EXPECT_EQ(out.askedAt, secondAt);
}

// An owed reply begun behind the query in flight when Test flushes the line is the owed one's:
// the query in flight is still owed, and the reply that comes after Test is its own, not the
// next query's.
TEST(RigLineScriptTest, AnOwedReplysHeadAtTestLeavesTheQueryInFlightOwed) {
    YaesuScript s;
    rig::LineReading out;
    const QByteArray owed = rigbytes::yaesuFrequencyMode(14025000, 0x02);
    // Read once 850 ms after its query: the owed reply's head, come sooner after the next
    // query, is no answer to that one.
    ASSERT_TRUE(s.ask());
    for (int i = 0; i < 16; ++i) ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = owed;
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    ASSERT_TRUE(askedWithin(20, [&] { return s.ask(); }));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.ask());
    const qint64 inFlightAt = s.clock.tickMs();
    s.port().input = owed.first(3);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = owed.mid(3);
    s.line.reset(true, true);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Nothing);  // the tick that was to read
    s.line.start(true);
    ASSERT_TRUE(askedWithin(20, [&] { return s.ask(); }));
    const qint64 nextAt = s.clock.tickMs();
    s.port().input = rigbytes::yaesuFrequencyMode(7030000, 0x01);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
    EXPECT_EQ(out.askedAt, inFlightAt);
    s.port().input = rigbytes::yaesuFrequencyMode(21030000, 0x02);
    ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    EXPECT_NEAR(*out.reading.frequency, 21.03, 1e-4);
    EXPECT_EQ(out.askedAt, nextAt);
}

// The front panel, owing its frequency reply while the mode query is out.
class PanelScript : public LineScript {
  public:
    static inline const QByteArray kFrequency = QByteArray::fromHex("4100d601280d");  // 14.025
    PanelScript() : LineScript("Ten Tec Fnt Pnl") { clock.advance(RigLine::kQuietMs); }
    void owingFrequency() {
        rig::LineReading out;
        ASSERT_TRUE(ask("?A\r"));
        ASSERT_EQ(settle(out), RigLine::Outcome::GivenUp);
        ASSERT_TRUE(askMode("?M\r"));
    }
};

// The owed frequency reply's head, come as long as a mode reply: that reply still coming, read
// once whole. Where its tail is itself a whole mode reply, the owed one may have been cut and the
// mode query answered behind it: it reads nothing, and the mode query waits on.
TEST(RigLineScriptTest, APanelReplyOwedReadsOnlyWhereNoModeReplyEndsIt) {
    struct Row {
        const char* name;
        QByteArray head, rest;
        bool read;
    };
    for (const Row& row : {Row{"its rest follows", QByteArray::fromHex("4100d601"), "(\r", true},
                           Row{"a mode reply follows its head", QByteArray("A\0M3", 4), "3\r",
                               false}}) {
        SCOPED_TRACE(row.name);
        PanelScript s;
        s.owingFrequency();
        rig::LineReading out;
        s.port().input = row.head;
        ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
        s.port().input = row.rest;
        if (row.read) {
            ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
            EXPECT_NEAR(*out.reading.frequency, 14.025, 1e-4);
        } else {
            EXPECT_EQ(s.receive(out), RigLine::Outcome::Waiting);
            EXPECT_TRUE(s.line.awaiting());
        }
    }
}

// The owed frequency reply, taken while the mode query is out, and then its copy: no mode reply,
// so the mode query waits on for its own rather than ending with nothing read.
TEST(RigLineScriptTest, APanelCopyOfAnOwedReplyLeavesTheModeQueryWaiting) {
    PanelScript s;
    s.owingFrequency();
    rig::LineReading out;
    s.port().input = PanelScript::kFrequency;
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    s.port().input = PanelScript::kFrequency;
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = "M33\r";
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    EXPECT_EQ(out.reading.mode, QStringLiteral("CW"));
}

// An owed mode reply with the frequency exchange owed behind it, and then bytes that are no
// head of the frequency reply: the mode reply's rest after a pause past the quiet time (taken
// as cut), or its copy. The owed frequency exchange waits on for its own reply rather than
// taking those bytes for its head and ending as cut.
TEST(RigLineScriptTest, APanelReplysRestOrCopyIsNoHeadOfTheOwedReplyBehindIt) {
    struct Row {
        const char* name;
        QByteArray first, then;
        int ticksBetween;
    };
    for (const Row& row : {Row{"its rest after a pause", "M", "33\r", 6},
                           Row{"its copy", "M33\r", "M33\r", 1}}) {
        SCOPED_TRACE(row.name);
        PanelScript s;
        rig::LineReading out;
        ASSERT_TRUE(s.askMode("?M\r"));
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        ASSERT_TRUE(s.ask("?A\r"));
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        s.port().input = row.first;
        for (int i = 0; i < row.ticksBetween; ++i)
            ASSERT_FALSE(s.askMode("?M\r")) << "tick " << i;
        s.port().input = row.then;
        ASSERT_FALSE(s.askMode("?M\r"));
        (void)s.line.takeReady(out);
        s.port().input = PanelScript::kFrequency;
        bool read = false;
        for (int i = 0; i < 10 && !read; ++i) {
            (void)s.askMode("?M\r");
            read = (s.line.takeReady(out) && out.reading.frequency) ||
                   (s.line.awaiting() && s.receive(out) == RigLine::Outcome::Read);
        }
        ASSERT_TRUE(read);
        EXPECT_NEAR(*out.reading.frequency, 14.025, 1e-4);
    }
}

// The frequency reply cut after its head, and the next query the mode's: bytes as long as a mode
// reply that complete the cut one and are no mode reply are its rest, however soon they came,
// and the mode query waits on for its own.
TEST(RigLineScriptTest, APanelReplysRestIsNoReplyToTheNextQueryOfAnotherKind) {
    PanelScript s;
    rig::LineReading out;
    ASSERT_TRUE(s.ask("?A\r"));
    s.port().input = PanelScript::kFrequency.first(2);
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(askedWithin(10, [&] { return s.askMode("?M\r"); }));
    s.port().input = PanelScript::kFrequency.sliced(2);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = "M33\r";
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    EXPECT_EQ(out.reading.mode, QStringLiteral("CW"));
}

// The mode exchange owed, and the frequency query given up with only its echo come (an interface
// that echoes): nothing of the owed mode reply has begun, so it is not ended as cut, and with
// two owed nothing more is asked.
TEST(RigLineScriptTest, APanelQuerysEchoIsNoHeadOfTheOwedReply) {
    PanelScript s;
    rig::LineReading out;
    ASSERT_TRUE(s.askMode("?M\r"));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.ask("?A\r"));
    s.port().input = "?A\r";
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(s.askMode("?M\r")) << "tick " << i;
}

// The mode exchange owed, then the frequency exchange, and the frequency reply comes with nothing
// asked: the rig answered past the mode query, which was lost, and the reply is the frequency
// exchange's own, read at once rather than passed over as no reply of the mode's.
TEST(RigLineScriptTest, APanelReplyOfTheLaterOwedKindShowsTheEarlierLost) {
    PanelScript s;
    rig::LineReading out;
    ASSERT_TRUE(s.askMode("?M\r"));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.ask("?A\r"));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.port().input = PanelScript::kFrequency;
    (void)s.askMode("?M\r");
    ASSERT_TRUE(s.line.takeReady(out));
    EXPECT_NEAR(*out.reading.frequency, 14.025, 1e-4);
}

// The owed frequency reply whole and the head of the mode reply in one look: the owed reply is
// read, and the mode query waits on for the rest of its own.
TEST(RigLineScriptTest, APanelReplyOwedAndTheNextReplysHeadInOneLookAreEachTheirOwn) {
    PanelScript s;
    s.owingFrequency();
    rig::LineReading out;
    s.port().input = PanelScript::kFrequency + "M";
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    EXPECT_NEAR(*out.reading.frequency, 14.025, 1e-4);
    s.port().input = "33\r";
    ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    EXPECT_EQ(out.reading.mode, QStringLiteral("CW"));
}

// A 990's 16-byte block read as its wait ran out, and the line quiet after it: that length is
// taken for the rig's, and the rest of a longer block paused there is looked for ahead of the
// next reply. A block of that length is a whole reply all the same, never passed over as that
// rest: begun within the rig's usual time of its query, as far as the looks can tell (at the
// medium poll they are 250 ms apart), it is read; begun later, it reads nothing, but it ends its
// exchange, and the wait stays as it was. A block of the model's own length begun in that time
// is read too: the first was a cut one, and the rig sends the longer block.
TEST(RigLineScriptTest, ABlockAfterAShortOneReadAsTheWaitRanOutIsNoRestOfIt) {
    struct Row {
        const char* name;
        qint64 lookEvery;
        int looksBefore;
        int length;
        bool read;
    };
    for (const Row& row : {Row{"one look after its query, at the medium poll", 250, 0, 16, true},
                           Row{"begun later than the first", 50, 5, 16, false},
                           Row{"of the model's own length", 50, 0, 32, true}}) {
        SCOPED_TRACE(row.name);
        LineScript s("Yaesu 990");
        s.clock.advance(RigLine::kQuietMs);
        const QByteArray query = QByteArray::fromHex("0000000210");
        auto block = [](qint64 hz, int length) {
            return rigbytes::yaesuStatusBlock(QStringLiteral("Yaesu 990"), hz, 2, length);
        };
        rig::LineReading out;
        ASSERT_TRUE(s.ask(query));
        s.port().input = block(14025000, 16);
        ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        ASSERT_TRUE(askedWithin(20, [&] { return s.ask(query); }));
        for (int i = 0; i < row.looksBefore; ++i)
            ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
        s.port().input = block(7030000, row.length);
        RigLine::Outcome o = RigLine::Outcome::Waiting;
        for (int i = 0; i < 40 && o == RigLine::Outcome::Waiting; ++i) {
            s.clock.advance(row.lookEvery - 50);
            o = s.receive(out);
        }
        if (row.read) {
            ASSERT_EQ(o, RigLine::Outcome::Read);
            EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
        } else {
            EXPECT_EQ(o, RigLine::Outcome::Dropped);
        }
        EXPECT_EQ(s.line.waitMs(), RigLine::kBaseWaitMs);
    }
}

// A 1000 D's 16-byte block is that rig's length: changed on the same port to the 990, whose
// shorter block it is, the rig's block is read at once, not learnt anew as the wait ran out.
TEST(RigLineScriptTest, ABlockLengthReadOnAOneLengthModelHoldsAcrossAModelChange) {
    LineScript s("Yaesu 1000 D");
    s.clock.advance(RigLine::kQuietMs);
    const QByteArray query = QByteArray::fromHex("0000000210");
    auto block = [](qint64 hz) {
        return rigbytes::yaesuStatusBlock(QStringLiteral("Yaesu 990"), hz, 2, 16);
    };
    rig::LineReading out;
    ASSERT_TRUE(s.ask(query));
    s.port().input = block(14025000);
    ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    s.changeModel("Yaesu 990");
    ASSERT_TRUE(askedWithin(20, [&] { return s.ask(query); }));
    const qint64 askedAt = s.clock.tickMs();
    s.port().input = block(7030000);
    ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
    EXPECT_LT(s.clock.tickMs() - askedAt, rig::RigTiming::kPromptMs);
}

// A 990 whose ROM sends 16-byte blocks, its first block read as the wait ran out: how soon that
// block came shows the rig prompt, so a reply it loses later costs no more than its usual time.
// The next query's reply, taken by the exchange that lost its own, settles that query at once.
TEST(RigLineScriptTest, AShortBlockReadAsTheWaitRanOutShowsHowPromptTheRigIs) {
    LineScript s("Yaesu 990");
    s.clock.advance(RigLine::kQuietMs);
    const QByteArray query = QByteArray::fromHex("0000000210");
    const QByteArray block =
        rigbytes::yaesuStatusBlock(QStringLiteral("Yaesu 990"), 14025000, 2, 16);
    rig::LineReading out;
    ASSERT_TRUE(s.ask(query));
    s.port().input = block;
    ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    ASSERT_TRUE(askedWithin(20, [&] { return s.ask(query); }));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.ask(query));
    s.port().input = block;
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    const qint64 readAt = s.clock.tickMs();
    // Looks while an exchange is in flight, and the next send tick.
    ASSERT_TRUE(askedWithin(80, [&] {
        if (!s.line.awaiting()) return s.ask(query);
        (void)s.receive(out);
        return false;
    }));
    EXPECT_LT(s.clock.tickMs() - readAt, rig::RigTiming::kPromptMs);
}

// A 990's 16-byte block read as its wait ran out, long after its last bytes: the line has
// stood quiet on it already, so the length is the rig's at once, and a Test or a model change
// before the next send tick keeps it, as it keeps a length learnt there.
TEST(RigLineScriptTest, AShortBlockQuietAtTheWaitsEndIsTheRigsLengthAtOnce) {
    for (const bool test : {true, false}) {
        SCOPED_TRACE(test ? "Test" : "a model change");
        LineScript s("Yaesu 990");
        s.clock.advance(RigLine::kQuietMs);
        rig::LineReading out;
        ASSERT_TRUE(s.ask(QByteArray::fromHex("0000000210")));
        s.port().input = rigbytes::yaesuStatusBlock(QStringLiteral("Yaesu 990"), 14025000, 2, 16);
        ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        s.line.reset(true, test);
        s.line.start(true);
        EXPECT_EQ(s.line.learntLength(), 16);
    }
}

// A rig that stops answering is told once, the longest wait and a second after the first question
// nothing came for; any byte on the line (even one no answer claims) puts that off, and a silence
// after it is told again.
TEST(RigLineScriptTest, ARigThatFallsSilentIsToldOnceUntilTheLineBringsSomething) {
    LineScript s("Kenwood 2");
    rig::LineReading out;
    ASSERT_TRUE(s.ask("IF;"));
    s.port().input = FakeRig::kenwoodStatus(14025000, '3', '0');
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    // Silent from here: the poll goes on asking, and the silence is told once.
    const qint64 firstUnanswered = s.clock.tickMs() + 50;
    int told = 0;
    qint64 toldAt = 0;
    for (int i = 0; i < 200; ++i) {
        if (!s.ask("IF;")) (void)s.receive(out);
        if (s.line.awaiting()) (void)s.receive(out);
        if (s.line.newlySilent()) {
            ++told;
            toldAt = s.clock.tickMs();
        }
    }
    EXPECT_EQ(told, 1);
    EXPECT_GE(toldAt - firstUnanswered, RigLine::kLongestWaitMs + RigLine::kBaseWaitMs);
    EXPECT_LE(toldAt - firstUnanswered, RigLine::kLongestWaitMs + RigLine::kBaseWaitMs + 150);
    // Noise on the line is no silence; a reading again, then silence again, is told again.
    s.port().input = "x";
    (void)s.ask("IF;");
    EXPECT_FALSE(s.line.newlySilent());
    for (int i = 0; i < 200 && told < 2; ++i) {
        if (!s.ask("IF;")) (void)s.receive(out);
        if (s.line.awaiting()) (void)s.receive(out);
        if (s.line.newlySilent()) ++told;
    }
    EXPECT_EQ(told, 2);
}

// A Kenwood answer to a query asked before a tune, come after it however late, is dropped; the
// query asked after the tune reads the rig's new frequency.
TEST(RigLineScriptTest, AnAnswerAskedBeforeACommandIsNeverReadAfterIt) {
    for (const qint64 lateBy : {1500, 2800, 3150}) {
        SCOPED_TRACE(std::to_string(lateBy) + " ms late");
        LineScript s("Kenwood 2");
        rig::LineReading out;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(s.ask("IF;"));
            s.port().input = FakeRig::kenwoodStatus(14025000, '3', '0');
            ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
        }
        ASSERT_TRUE(s.ask("IF;"));
        const qint64 askedAt = s.clock.tickMs();
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        s.line.command({LineCommand::Kind::Frequency, "FA00007030000;", 0, {}});
        s.clock.advance(20);
        ASSERT_TRUE(s.port().written.endsWith("FA00007030000;"));
        bool readNew = false;
        bool sentOld = false;
        for (int tick = 0; tick < 200 && !readNew; ++tick) {
            if (!sentOld && s.clock.tickMs() - askedAt >= lateBy) {
                s.port().input += FakeRig::kenwoodStatus(14025000, '3', '0');
                sentOld = true;
            }
            if (!s.line.awaiting()) {
                if (s.ask("IF;") && sentOld)
                    s.port().input += FakeRig::kenwoodStatus(7030000, '2', '0');
                continue;
            }
            if (s.receive(out) == RigLine::Outcome::Read) {
                ASSERT_NEAR(*out.reading.frequency, 7.03, 1e-4) << "tick " << tick;
                readNew = sentOld;
            }
        }
        EXPECT_TRUE(readNew);
    }
}

// An exchange from before a mode command shown lost by its own mode answer, come without its
// frequency, ends alone: the rig answering one question at a time still owes the one asked after
// it, whose answers from before the command are never read as the next query's.
TEST(RigLineScriptTest, OneExchangeFromBeforeACommandShownLostLeavesTheLaterOneOwed) {
    LineScript s("Kenwood");
    rig::LineReading out;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(s.ask("FA;", "MD;"));
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    }
    s.line.command({LineCommand::Kind::Mode, "MD2;", 0, {}});
    s.clock.advance(20);
    ASSERT_TRUE(s.port().written.endsWith("MD2;"));
    s.port().input = FakeRig::kenwoodMode('3');
    bool read = false;
    for (int tick = 0; tick < 100 && !read; ++tick) {
        if (!s.line.awaiting()) {
            if (s.ask("FA;", "MD;"))
                s.port().input = FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodMode('3') +
                                 FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodMode('2');
            continue;
        }
        if (s.receive(out) == RigLine::Outcome::Read) {
            read = true;
            EXPECT_EQ(*out.reading.mode, QStringLiteral("PH"));
        }
    }
    EXPECT_TRUE(read);
}

// An exchange whose later answer comes with its first one missing ends with that answer, but
// the rig was at work on it until then: the exchange asked after it counts its bound from that
// answer, not from its question, so a rig taking each question in its own slow time is not
// asked a third exchange while it still owes the second.
TEST(RigLineScriptTest, AnExchangeEndedByItsOwnLaterAnswerLeavesTheNextItsBoundFromThatAnswer) {
    LineScript s("Kenwood");
    rig::LineReading out;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(s.ask("FA;", "MD;"));
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    }
    s.line.command({LineCommand::Kind::Mode, "MD2;", 0, {}});
    s.clock.advance(20);
    ASSERT_TRUE(s.port().written.endsWith("MD2;"));
    while (s.clock.tickMs() < 2800) {
        s.clock.advance(50);
        (void)s.line.mayAsk();
    }
    // The first exchange's mode answer, its frequency answer lost.
    s.port().input = FakeRig::kenwoodMode('3');
    const qint64 cameAt = s.clock.tickMs() + 50;
    int asked = 0;
    while (s.clock.tickMs() < cameAt + RigLine::kLongestWaitMs) {
        if (s.line.awaiting())
            (void)s.receive(out);
        else if (s.ask("FA;", "MD;"))
            ++asked;
    }
    EXPECT_EQ(asked, 1);
}

// An exchange whose later answer came with its first one missing, still in flight at a model
// change, is weighed before the flush drops that answer: the rig answered past the missing one,
// and the exchange is over. Left owed with nothing seen, it took the next exchange's first
// answer, and that exchange waited out its bound.
TEST(RigLineScriptTest, AnAnswerPastOneMissingSeenBeforeAFlushEndsItsExchange) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    s.port().input = FakeRig::kenwoodMode('3');
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.line.reset(true, false);
    s.line.start(false);
    // What the flush left in flight ends at the next tick's receive.
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Nothing);
    ASSERT_TRUE(askedWithin(10, [&] { return s.ask("FA;", "MD;"); }));
    s.port().input = FakeRig::kenwoodFrequency(14030000) + FakeRig::kenwoodMode('2');
    ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    EXPECT_NEAR(*out.reading.frequency, 14.03, 1e-4);
}

// A rig seen to send answers unasked is still that rig after Test: its report of a tune, come
// while an exchange from before the tune is owed, ends nothing, and that exchange's own late
// answer is never read as the query's asked after the tune.
TEST(RigLineScriptTest, AReportOfATuneAfterTestEndsNoExchangeFromBeforeIt) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwood(out));
    // Its report of a turn of the dial, with nothing owed.
    s.port().input = FakeRig::kenwoodFrequency(14030000);
    ASSERT_TRUE(askedWithin(10, [&] { return s.ask("FA;", "MD;"); }));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.line.reset(true, true);
    s.line.start(false);
    s.line.command({LineCommand::Kind::Frequency, "FA00007030000;", 0, {}, 7.03f});
    s.clock.advance(20);
    ASSERT_TRUE(s.port().written.endsWith("FA00007030000;"));
    // Its report of the tune, once no echo of the command can come, then the owed exchange's
    // late answers.
    for (int look = 0; look < 6; ++look) {
        s.clock.advance(50);
        (void)s.line.mayAsk();
    }
    s.port().input = FakeRig::kenwoodFrequency(7030000);
    bool lateSent = false;
    for (int tick = 0; tick < 200; ++tick) {
        if (!s.line.awaiting()) {
            if (s.ask("FA;", "MD;") && !lateSent) {
                s.port().input += FakeRig::kenwoodFrequency(14030000) + FakeRig::kenwoodMode('3');
                lateSent = true;
            }
            continue;
        }
        if (s.receive(out) == RigLine::Outcome::Read) {
            EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4) << "tick " << tick;
        }
    }
    EXPECT_TRUE(lateSent);
}

// An answer showing a tune's frequency where nothing asked its kind since the tune was sent
// unasked, the rig's report of the tune: the exchange from before the tune is still owed, and
// nothing is asked beside it and the one asked after the tune until the late answers come.
TEST(RigLineScriptTest, AReportOfATuneNothingAskedForEndsNoExchangeFromBeforeIt) {
    LineScript s("Yaesu FTdx9000");
    rig::LineReading out;
    ASSERT_TRUE(s.ask("FA;"));
    s.port().input = FakeRig::ftdx9000Frequency(14025000);
    ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    ASSERT_TRUE(s.askMode("MD0;"));
    s.port().input = FakeRig::ftdx9000Mode('3');
    ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    ASSERT_TRUE(askedWithin(10, [&] { return s.ask("FA;"); }));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.line.command({LineCommand::Kind::Frequency, "FA07030000;", 0, {}, 7.03f});
    s.clock.advance(20);
    ASSERT_TRUE(s.port().written.endsWith("FA07030000;"));
    ASSERT_TRUE(askedWithin(10, [&] { return s.askMode("MD0;"); }));
    s.port().input = FakeRig::ftdx9000Frequency(7030000);
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    EXPECT_FALSE(askedWithin(10, [&] { return s.ask("FA;"); }));
    // The rig's late answers, to the question before the tune and the one after it.
    s.port().input = FakeRig::ftdx9000Frequency(14025000) + FakeRig::ftdx9000Mode('3');
    EXPECT_TRUE(askedWithin(10, [&] { return s.ask("FA;"); }));
}

// A mode command written after a tune leaves the tune's frequency as the rig's: an answer
// showing it still shows an exchange asked before the tune lost, so the exchange asked after
// both commands reads it as its own at once.
TEST(RigLineScriptTest, AModeCommandAfterATuneStillTellsAnswersFromAfterTheTune) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwoodThenAskAgain(out));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.line.command({LineCommand::Kind::Frequency, "FA00007030000;", 0, {}, 7.03f});
    s.line.command({LineCommand::Kind::Mode, "MD2;", 0, {}});
    s.clock.advance(20);
    ASSERT_TRUE(s.port().written.endsWith("MD2;"));
    ASSERT_TRUE(askedWithin(20, [&] { return s.ask("FA;", "MD;"); }));
    s.port().input = FakeRig::kenwoodFrequency(7030000) + FakeRig::kenwoodMode('2');
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
}

// An owed answer still coming when a command is written is the rig's, sent before it takes the
// command: its rest completes it, so the exchange asked after the command takes its own answers
// rather than leave the owed one waiting for them.
TEST(RigLineScriptTest, AnOwedAnswerComingAsACommandGoesOutIsCompletedByItsRest) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwood(out));
    s.port().input = FakeRig::kenwoodMode('3');  // a copy: the rig repeats itself
    s.clock.advance(300);
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.port().input = "FA000140";
    s.clock.advance(50);
    (void)s.line.mayAsk();
    s.line.command({LineCommand::Kind::Mode, "MD2;", 0, {}});
    s.clock.advance(20);
    ASSERT_TRUE(s.port().written.endsWith("MD2;"));
    s.port().input = QByteArray("25000;") + FakeRig::kenwoodMode('3');
    ASSERT_TRUE(askedWithin(20, [&] { return s.ask("FA;", "MD;"); }));
    s.port().input = FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodMode('2');
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    EXPECT_EQ(*out.reading.mode, QStringLiteral("PH"));
}

// Bytes on the line that no owed answer claims are dropped before the next query: an old
// frequency answer lying on the line while a mode answer is owed is never read with the next
// query's mode.
TEST(RigLineScriptTest, BytesNoAnswerClaimedAreNeverReadByALaterQuery) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwood(out));
    // The next exchange loses its mode answer; a copy of the last frequency follows later.
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    s.port().input = FakeRig::kenwoodFrequency(14025000);
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.port().input = FakeRig::kenwoodFrequency(14025000);
    // The rig is tuned to 7.250 phone by hand; the next exchange answers from there.
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    s.port().input = FakeRig::kenwoodFrequency(7250000) + FakeRig::kenwoodMode('2');
    RigLine::Outcome o = s.settle(out);
    for (int i = 0; i < 160 && o != RigLine::Outcome::Read; ++i) {
        if (!s.line.awaiting() && s.ask("FA;", "MD;"))
            s.port().input = FakeRig::kenwoodFrequency(7250000) + FakeRig::kenwoodMode('2');
        o = s.line.awaiting() ? s.settle(out) : o;
    }
    ASSERT_EQ(o, RigLine::Outcome::Read);
    EXPECT_NEAR(*out.reading.frequency, 7.25, 1e-4);
    EXPECT_EQ(*out.reading.mode, QStringLiteral("PH"));
}

// A prompt text rig that answered an exchange's mode question past a frequency answer a digit
// short has lost that answer: the exchange ends by the rig's usual time, not the whole wait, so
// the poll and a command behind it go on.
TEST(RigLineScriptTest, AnAnswerPastOneLostEndsTheExchangeByThePromptRigsUsualTime) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwoodThenAskAgain(out));
    const qint64 askedAt = s.clock.tickMs();
    // The mode differs from the last one read: no copy of it.
    s.port().input = QByteArray("FA0001402500;") + FakeRig::kenwoodMode('2');
    EXPECT_NE(s.settle(out), RigLine::Outcome::Read);
    EXPECT_LT(s.clock.tickMs() - askedAt, 300);
    bool read = false;
    for (int i = 0; i < 10 && !read; ++i) {
        if (!s.line.awaiting()) {
            if (s.ask("FA;", "MD;"))
                s.port().input = FakeRig::kenwoodFrequency(7030000) + FakeRig::kenwoodMode('2');
            continue;
        }
        if (s.receive(out) == RigLine::Outcome::Read) {
            read = true;
            EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
        }
    }
    EXPECT_TRUE(read);
    EXPECT_LT(s.clock.tickMs() - askedAt, 400);
}

// A prompt text rig once seen to send an answer again loses an exchange's mode answer. The next
// exchange, asked only once that answer was overdue, gets both its answers in turn: the new
// frequency is its own, not the owed exchange's newer one, and it reads at once.
TEST(RigLineScriptTest, APromptRigsAnswersAskedPastAnOwedOnesDueAreTheLaterExchanges) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwood(out));
    ASSERT_TRUE(askedWithin(20, [&] { return s.ask("FA;", "MD;"); }));
    s.port().input = FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodFrequency(14025000) +
                     FakeRig::kenwoodMode('3');
    ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    ASSERT_TRUE(askedWithin(20, [&] { return s.ask("FA;", "MD;"); }));
    s.port().input = FakeRig::kenwoodFrequency(14025000);
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(askedWithin(40, [&] { return s.ask("FA;", "MD;"); }));
    const qint64 askedAt = s.clock.tickMs();
    s.port().input = FakeRig::kenwoodFrequency(7250000) + FakeRig::kenwoodMode('2');
    ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    EXPECT_NEAR(*out.reading.frequency, 7.25, 1e-4);
    EXPECT_EQ(*out.reading.mode, QStringLiteral("PH"));
    EXPECT_LT(s.clock.tickMs() - askedAt, 300);
}

// A prompt rig answers an exchange's next question within its usual time of the answer before
// it: where nothing of it has begun by then, a command waiting behind the exchange goes, rather
// than after the whole wait.
TEST(RigLineScriptTest, AnAnswerMissingBehindOneTakenFreesACommandByThePromptRigsUsualTime) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwoodThenAskAgain(out));
    s.port().input = FakeRig::kenwoodFrequency(14030000);  // its mode answer is lost
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    const qint64 tookAt = s.clock.tickMs();
    s.line.command({LineCommand::Kind::Frequency, "FA00007030000;", 0, {}});
    while (!s.port().written.endsWith("FA00007030000;") && s.clock.tickMs() - tookAt < 2000)
        s.clock.advance(10);
    EXPECT_LT(s.clock.tickMs() - tookAt, 300);
}

// A text answer seen begun early and whole only later, on a slow line, shows a prompt rig by
// when it began, as does a first answer whole in one look where the rig takes its time over
// the next question: a lost answer after it, taken by the exchange owed, leaves the one asked
// behind it settled within the rig's usual time, not held to the whole bound.
TEST(RigLineScriptTest, ATextAnswerBegunPromptlyMakesTheRigPromptHoweverLongItsBytesTake) {
    const QByteArray frequency = FakeRig::kenwoodFrequency(14025000);
    const QByteArray answer = frequency + FakeRig::kenwoodMode('3');
    struct Row {
        const char* what;
        int quietTicks;  // receive ticks of nothing before the first bytes
        std::vector<QByteArray> looks;  // what each later receive tick brings
    };
    std::vector<QByteArray> twoAtATime;
    for (qsizetype at = 0; at < answer.size(); at += 2) twoAtATime.push_back(answer.mid(at, 2));
    std::vector<QByteArray> oneAtATime{frequency};
    oneAtATime.resize(8);
    oneAtATime.push_back(FakeRig::kenwoodMode('3'));
    for (const Row& row :
         {Row{"begun at 200 ms, whole some 600 ms after the question", 3, twoAtATime},
          Row{"its first answer whole at 250 ms, the next some 450 ms later", 4, oneAtATime}}) {
        SCOPED_TRACE(row.what);
        LineScript s("Kenwood");
        rig::LineReading out;
        ASSERT_TRUE(s.ask("FA;", "MD;"));
        RigLine::Outcome o = RigLine::Outcome::Waiting;
        for (int i = 0; i < row.quietTicks; ++i)
            ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
        for (size_t i = 0; i < row.looks.size() && o == RigLine::Outcome::Waiting; ++i) {
            s.port().input = row.looks[i];
            o = s.receive(out);
        }
        ASSERT_EQ(o, RigLine::Outcome::Read);
        ASSERT_TRUE(s.ask("FA;", "MD;"));  // its answer is lost
        EXPECT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        ASSERT_TRUE(s.ask("FA;", "MD;"));
        s.port().input = answer;  // taken by the exchange owed, and read as its
        const qint64 cameAt = s.clock.tickMs() + 50;
        bool asked = false;
        while (!asked && s.clock.tickMs() < cameAt + RigTiming::kLongestWaitMs) {
            if (s.line.awaiting())
                (void)s.receive(out);
            else
                asked = s.ask("FA;", "MD;");
        }
        EXPECT_TRUE(asked);
        EXPECT_LT(s.clock.tickMs() - cameAt, 1000);
    }
}

// An answer broken off by the exchange's next answer was cut where the rig went on, as one ended
// there a digit short was: the exchange ends reading nothing at the look that shows it, on a rig
// whose pace is not known yet as on one seen to repeat itself, rather than waiting out the wait
// and staying owed.
TEST(RigLineScriptTest, AnAnswerBrokenOffByTheNextEndsTheExchangeAtOnce) {
    for (const auto& [repeats, head] :
         {std::pair{false, "FA00014"}, std::pair{true, "FA00014"},
          std::pair{false, "FA0001402500;"}, std::pair{true, "FA0001402500;"}}) {
        SCOPED_TRACE(
            std::string(repeats ? "a rig seen to repeat itself, " : "a rig not known yet, ") +
            head);
        LineScript s("Kenwood");
        rig::LineReading out;
        if (repeats) {
            ASSERT_TRUE(s.ask("FA;", "MD;"));
            s.port().input = FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodMode('3');
            ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
            s.port().input = FakeRig::kenwoodMode('3');
            s.clock.advance(300);
        }
        ASSERT_TRUE(s.ask("FA;", "MD;"));
        const qint64 askedAt = s.clock.tickMs();
        s.port().input = QByteArray(head) + FakeRig::kenwoodMode('2');
        EXPECT_EQ(s.settle(out), RigLine::Outcome::Dropped);
        EXPECT_LT(s.clock.tickMs() - askedAt, 300);
    }
}

// A text answer damaged inside (a byte of its marker garbled) and ended by its terminator was
// the rig's answer all the same, on a rig never seen to send anything unasked: once the rig has
// gone on (the next answer, or a quiet line after the last) the exchange reads nothing and ends,
// rather than holding the poll for the wait and leaving the next exchange's answer to it.
TEST(RigLineScriptTest, ADamagedTextAnswerEndsTheExchangeOnceTheRigHasGoneOn) {
    struct Row {
        const char* what;
        QByteArray line;
    };
    const Row rows[] = {
        {"the first answer damaged, then the next", QByteArray("@A\x06" "14025000\r@RMM3\r")},
        {"the last answer damaged, then quiet", QByteArray("@AF14025000\r@RM\r3\r")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LineScript s("Ten Tec Orion");
        rig::LineReading out;
        ASSERT_TRUE(s.ask("?AF\r", "?RMM\r"));
        const qint64 askedAt = s.clock.tickMs();
        s.port().input = row.line;
        EXPECT_EQ(s.settle(out), RigLine::Outcome::Dropped);
        EXPECT_LT(s.clock.tickMs() - askedAt, 500);
    }
}

// Around a command: a reading taken while a command waits is never handed on (the rig is about
// to leave it), and a report the rig sent before it took the command, come a tick after it, is
// dropped with the 200 ms after a command; the next query reads the new frequency.
TEST(RigLineScriptTest, NothingFromBeforeACommandIsHandedOnAfterIt) {
    for (const char* model : {"Yaesu", "Yaesu 990", "Kenwood 2"}) {
        SCOPED_TRACE(model);
        LineScript s(model);
        const bool kenwood = QByteArray(model) == "Kenwood 2";
        const QByteArray q = kenwood                        ? QByteArray("IF;")
                             : QByteArray(model) == "Yaesu" ? QByteArray::fromHex("0000000003")
                                                            : QByteArray::fromHex("0000000210");
        auto answer = [&](qint64 hz) {
            if (kenwood) return FakeRig::kenwoodStatus(hz, '3', '0');
            if (QByteArray(model) == "Yaesu") return rigbytes::yaesuFrequencyMode(hz, 0x02);
            return rigbytes::yaesuStatusBlock(QStringLiteral("Yaesu 990"), hz, 2);
        };
        s.clock.advance(RigLine::kQuietMs);
        rig::LineReading out;
        ASSERT_TRUE(s.ask(q));
        s.clock.advance(50);
        s.port().input = answer(14025000);
        s.line.command({LineCommand::Kind::Frequency, "TUNE", 0, {}});
        EXPECT_EQ(s.line.receive(out), RigLine::Outcome::Dropped);
        s.clock.advance(20);
        ASSERT_TRUE(s.port().written.endsWith("TUNE"));
        // The rig's own report from before it took the command.
        s.clock.advance(30);
        s.port().input = answer(14025000);
        bool read = false;
        for (int i = 0; i < 40 && !read; ++i) {
            if (!s.line.awaiting()) {
                if (s.ask(q)) s.port().input = answer(7030000);
                continue;
            }
            if (s.receive(out) == RigLine::Outcome::Read) {
                read = true;
                EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
            }
        }
        EXPECT_TRUE(read);
    }
}

// A report taken as an owed exchange's first answer, then the rig's own answer of that kind (of
// one value, so the exchange reads it): a slow rig begins on the exchange's next question only
// after its own, and the exchange is owed until the longest an answer takes from then, not from
// the report.
TEST(RigLineScriptTest, AnOwedExchangeCountsItsBoundFromTheNewerOfTwoAnswersOfAKind) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwoodThenAskAgain(out));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    auto looks = [&](qint64 ms) {
        for (qint64 t = 0; t < ms; t += 50) {
            s.clock.advance(50);
            (void)s.line.mayAsk();
        }
    };
    s.port().input = FakeRig::kenwoodFrequency(14030000);
    looks(2000);
    s.port().input = FakeRig::kenwoodFrequency(14030000);
    looks(RigLine::kLongestWaitMs - 100);
    s.port().input = FakeRig::kenwoodMode('3');
    looks(50);
    ASSERT_TRUE(s.line.takeReady(out));
    EXPECT_NEAR(*out.reading.frequency, 14.03, 1e-4);
}

// A prompt rig seen to report a change of its frequency: an answer read that shows a new
// frequency may have been that report, and the rig's own answer may still come, late. With the
// exchange behind it given up on, nothing more is asked until that answer comes; an answer the
// same as the last taken shows no change and holds nothing. The report is seen ahead of an
// answer in the same look, or whole over two or three looks with nothing asked, too; and a
// report of another value while held is no late answer, and holds on.
TEST(RigLineScriptTest, AnAnswerThatMayHaveBeenAReportOfAChangeHoldsAQuestionBesideAnOwedOne) {
    enum class Report { Alone, AheadOfMode, TwoLooks, ThreeLooks };
    struct Row {
        const char* what;
        bool changed;
        Report report;
        bool anotherReport;
        // The frequency read is the one the rig reported: no change since its report.
        bool asReported = false;
    };
    const Row rows[] = {
        {"a new frequency read", true, Report::Alone, false},
        {"the same frequency read again", false, Report::Alone, false},
        {"report ahead of the mode in one look", true, Report::AheadOfMode, false},
        {"report over two looks with nothing asked", true, Report::TwoLooks, false},
        {"report over three looks with nothing asked", true, Report::ThreeLooks, false},
        {"a report of another value while held", true, Report::Alone, true},
        {"the reported frequency read", true, Report::Alone, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LineScript s("Yaesu FTdx9000");
        rig::LineReading out;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(s.ask("FA;"));
            s.port().input = FakeRig::ftdx9000Frequency(14025000);
            ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
            ASSERT_TRUE(s.askMode("MD0;"));
            s.port().input = FakeRig::ftdx9000Mode('3');
            ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        }
        // Its report of a turn of the dial.
        const QByteArray report = FakeRig::ftdx9000Frequency(14030000);
        const bool overLooks = row.report == Report::TwoLooks || row.report == Report::ThreeLooks;
        if (overLooks) {
            const std::vector<QByteArray> parts =
                row.report == Report::TwoLooks
                    ? std::vector<QByteArray>{report.first(5), report.sliced(5)}
                    : std::vector<QByteArray>{report.first(4), report.sliced(4, 4), report.sliced(8)};
            for (const QByteArray& part : parts) {
                s.port().input = part;
                s.clock.advance(50);
                (void)s.line.mayAsk();
            }
        }
        ASSERT_TRUE(s.askMode("MD0;"));
        if (!overLooks) s.port().input = report;
        if (row.report == Report::Alone) {
            ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
        }
        s.port().input += FakeRig::ftdx9000Mode('3');
        ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        for (int i = 0; i < 6; ++i) (void)s.receive(out);
        const qint64 hz = row.asReported ? 14030000 : row.changed ? 14035000 : 14025000;
        const bool held = row.changed && !row.asReported;
        ASSERT_TRUE(s.ask("FA;"));
        s.port().input = FakeRig::ftdx9000Frequency(hz);
        ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        for (int i = 0; i < 6; ++i) (void)s.receive(out);
        ASSERT_TRUE(s.askMode("MD0;"));
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        EXPECT_EQ(s.ask("FA;"), !held);
        if (!held) continue;
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(s.ask("FA;")) << "tick " << i;
        if (row.anotherReport) {
            s.port().input = FakeRig::ftdx9000Frequency(7030000);
            EXPECT_FALSE(s.ask("FA;"));
        }
        // The rig's own answer, late: the rig owes only the exchange given up on.
        s.port().input = FakeRig::ftdx9000Frequency(hz);
        EXPECT_TRUE(s.ask("FA;"));
    }
}

// An answer of another kind to the query in flight, come ahead of an owed exchange's answer,
// shows that exchange lost; a copy of an answer just taken does not: the owed exchange takes its
// answer behind it, and the query in flight waits for its own rather than reading the copy with
// the owed exchange's answer.
TEST(RigLineScriptTest, ACopyOfAnAnswerJustTakenShowsNoOwedExchangeLost) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwoodThenAskAgain(out));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    // The owed exchange's frequency, its copy, then its mode.
    s.port().input = FakeRig::kenwoodFrequency(14025000);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodMode('3');
    (void)s.receive(out);  // the owed exchange's reading, handed on
    s.port().input = FakeRig::kenwoodFrequency(7030000) + FakeRig::kenwoodMode('1');
    ASSERT_TRUE(s.line.awaiting());
    ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
}

// A copy stays a copy however long it waits on the line behind an exchange's missing first
// answer: given up, that exchange stays owed, and its own late answers are read as its.
TEST(RigLineScriptTest, ACopyKeptOnTheLineStaysOneOnceItsExchangeIsGivenUp) {
    LineScript s("Kenwood");
    rig::LineReading out;
    // Read once, slowly: the rig is not known prompt.
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    for (int i = 0; i < 12; ++i) ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodMode('3');
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    const qint64 owedAsked = s.clock.tickMs();
    s.port().input = FakeRig::kenwoodMode('3');
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(askedWithin(10, [&] { return s.ask("FA;", "MD;"); }));
    s.port().input = FakeRig::kenwoodFrequency(14030000) + FakeRig::kenwoodMode('3');
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    EXPECT_EQ(out.askedAt, owedAsked);
    EXPECT_TRUE(s.line.awaiting());
}

// An owed exchange's answer cut on a quiet line is one it took: a rig answering one question at
// a time begins on the next only then, so the exchange's bound counts from it.
TEST(RigLineScriptTest, AnAnswerCutOnAQuietLineCountsItsExchangesBoundFromIt) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    for (int i = 0; i < 12; ++i) ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
    s.port().input = FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodMode('3');
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    const qint64 owedAsked = s.clock.tickMs();
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    auto lookUntil = [&](qint64 at) {
        while (s.clock.tickMs() < at) {
            s.clock.advance(50);
            (void)s.line.mayAsk();
        }
    };
    lookUntil(owedAsked + 2500);
    // Its frequency answer, a byte short, then quiet.
    s.port().input = FakeRig::kenwoodFrequency(14025000).chopped(1);
    lookUntil(owedAsked + RigLine::kLongestWaitMs + 400);
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    EXPECT_FALSE(askedWithin(5, [&] { return s.ask("FA;", "MD;"); }));
}

// On a rig seen to report, an answer of another kind to the query in flight shows an owed
// exchange lost only where it is no report: one showing a change may be the rig's report, and the
// owed exchange, late, is still owed; one repeating the value the rig last reported is its answer,
// so a second loss leaves one exchange owed, not two.
TEST(RigLineScriptTest, AnAnswerOfAnotherKindShowsAnOwedExchangeLostOnlyWhereItIsNoReport) {
    struct Row {
        const char* what;
        bool reportAfterFrequency;  // the report comes where a copy of the last answer could
        qint64 hz;
        bool shownLost;
    };
    const Row rows[] = {
        {"a change, of a kind the rig reports", false, 14035000, false},
        {"the value last reported, from a rig that sends surplus", true, 14030000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LineScript s("Yaesu FTdx9000");
        rig::LineReading out;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(s.ask("FA;"));
            s.port().input = FakeRig::ftdx9000Frequency(14025000);
            ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
            ASSERT_TRUE(s.askMode("MD0;"));
            s.port().input = FakeRig::ftdx9000Mode('3');
            ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        }
        if (row.reportAfterFrequency) {
            ASSERT_TRUE(s.ask("FA;"));
            s.port().input = FakeRig::ftdx9000Frequency(14025000);
            ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        }
        // Its report of a turn of the dial, with nothing asked; then its mode answer is lost.
        s.port().input = FakeRig::ftdx9000Frequency(14030000);
        ASSERT_TRUE(askedWithin(10, [&] { return s.askMode("MD0;"); }));
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        ASSERT_TRUE(askedWithin(10, [&] { return s.ask("FA;"); }));
        s.port().input = FakeRig::ftdx9000Frequency(row.hz);
        ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        if (!row.shownLost) {
            // The owed exchange may still be answered, late: nothing is asked beside it.
            EXPECT_FALSE(askedWithin(10, [&] { return s.askMode("MD0;"); }));
            continue;
        }
        ASSERT_TRUE(askedWithin(10, [&] { return s.askMode("MD0;"); }));
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        EXPECT_TRUE(askedWithin(10, [&] { return s.ask("FA;"); }));
    }
}

// An answer read that showed a change, just before the rig is first seen to report changes of
// its kind, may have been its first report: its own answer may still come, late, so nothing is
// asked beside the exchange owed after it.
TEST(RigLineScriptTest, AChangeReadJustBeforeTheRigIsSeenToReportMayHaveBeenItsFirstReport) {
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "a change read" : "the same value read");
        LineScript s("Yaesu FTdx9000");
        rig::LineReading out;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(s.ask("FA;"));
            s.port().input = FakeRig::ftdx9000Frequency(14025000);
            ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
            ASSERT_TRUE(s.askMode("MD0;"));
            s.port().input = FakeRig::ftdx9000Mode('3');
            ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        }
        ASSERT_TRUE(s.ask("FA;"));
        s.port().input = FakeRig::ftdx9000Frequency(changed ? 14030000 : 14025000);
        ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        // Its mode answer lost, and meanwhile its report of a turn of the dial.
        ASSERT_TRUE(askedWithin(10, [&] { return s.askMode("MD0;"); }));
        s.port().input = FakeRig::ftdx9000Frequency(14035000);
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        EXPECT_EQ(askedWithin(10, [&] { return s.ask("FA;"); }), !changed);
    }
}

// A copy puts the mode among the kinds the rig sends unasked; an answer of that kind that
// repeats the last value seen, and is no copy, is still the rig's own: its time counts, and a
// wait raised by one late answer comes back down.
TEST(RigLineScriptTest, AnAnswerRepeatingTheLastValueSeenTellsTheRigsPace) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwood(out));
    const QByteArray answers = FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodMode('3');
    // Its copy of the mode answer, with nothing asked; then its next answers late.
    s.port().input = FakeRig::kenwoodMode('3');
    ASSERT_TRUE(askedWithin(10, [&] { return s.ask("FA;", "MD;"); }));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.clock.advance(500);
    s.port().input = answers;
    ASSERT_TRUE(askedWithin(10, [&] { return s.ask("FA;", "MD;"); }));
    const qint64 raised = s.line.waitMs();
    ASSERT_GT(raised, RigLine::kBaseWaitMs);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            ASSERT_TRUE(askedWithin(10, [&] { return s.ask("FA;", "MD;"); }));
        }
        // Past the time copies take after the last answers.
        s.clock.advance(100);
        s.port().input = answers;
        ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
    }
    EXPECT_LT(s.line.waitMs(), raised);
}

// A reading that may have been a report of a change holds a question beside an owed exchange
// until an answer of another kind to a question asked since comes: one come behind an answer of
// that exchange that was lost ends the hold too, since the rig answered that exchange.
TEST(RigLineScriptTest, AnAnswerBehindALostOneEndsTheHoldOnAPossibleReport) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwood(out));
    // The rig's report of a turn of the dial, with nothing owed: it reports changes.
    s.port().input = FakeRig::kenwoodFrequency(14030000);
    ASSERT_TRUE(askedWithin(10, [&] { return s.ask("FA;", "MD;"); }));
    s.port().input = FakeRig::kenwoodFrequency(14035000) + FakeRig::kenwoodMode('3');
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    ASSERT_TRUE(askedWithin(10, [&] { return s.ask("FA;", "MD;"); }));
    // Its frequency answer lost, its mode answer come.
    s.port().input = FakeRig::kenwoodMode('3');
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    EXPECT_TRUE(askedWithin(10, [&] { return s.ask("FA;", "MD;"); }));
}

// An answer to an owed exchange's later question, come after the exchange was given up with
// nothing of it on the line, may be the rig's first report: the exchange stays owed, and its own
// late answers are read as its, not as those of the query asked beside it.
TEST(RigLineScriptTest, AReportAfterASilentExchangeWasGivenUpShowsItNotLost) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_NO_FATAL_FAILURE(s.readKenwoodThenAskAgain(out));
    const qint64 owedAsked = s.clock.tickMs();
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    // The rig's report of a turn of the dial, then the next query beside the owed exchange.
    s.port().input = FakeRig::kenwoodMode('1');
    ASSERT_NO_FATAL_FAILURE(s.readKenwood(out));
    EXPECT_EQ(out.askedAt, owedAsked);
    EXPECT_TRUE(s.line.awaiting());
}

// A text answer that stops part-way for longer than answers pause may only have paused: its
// exchange stays owed for the rest, so the query asked after it and given up on leaves the rig
// owing two, and nothing more is asked until the rest comes. A new answer coming instead shows
// it cut, and the next exchange reads it either way.
TEST(RigLineScriptTest, AnAnswerPausedPastTheQuietTimeIsOwedUntilItsRestComes) {
    for (const bool restComes : {true, false}) {
        SCOPED_TRACE(restComes ? "the rig paused" : "the rig cut its answer");
        LineScript s("Kenwood 2");
        rig::LineReading out;
        ASSERT_TRUE(s.ask("IF;"));
        s.port().input = FakeRig::kenwoodStatus(14025000, '3', '0');
        ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
        const QByteArray paused = FakeRig::kenwoodStatus(14025000, '3', '0');
        ASSERT_TRUE(s.ask("IF;"));
        s.port().input = paused.first(16);
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        s.clock.advance(RigLine::kQuietMs);
        ASSERT_TRUE(s.ask("IF;"));
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(s.ask("IF;")) << "tick " << i;
        if (restComes) s.port().input = paused.sliced(16);
        s.port().input += FakeRig::kenwoodStatus(7030000, '2', '0');
        bool read = false;
        for (int i = 0; i < 10 && !read; ++i) {
            (void)s.ask("IF;");
            read = s.line.takeReady(out) ||
                   (s.line.awaiting() && s.receive(out) == RigLine::Outcome::Read);
        }
        ASSERT_TRUE(read);
        EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
    }
}

// A line that brings bytes but no reading for longer than the backstop starts afresh, as a new
// Test does: what it learnt of a slow rig goes with everything owed, and the rig, plainly there,
// is never told silent meanwhile. Nothing short of that bound clears them.
TEST(RigLineScriptTest, BytesWithoutAReadingPastTheBackstopStartTheLineAfresh) {
    LineScript s("Kenwood 2");
    rig::LineReading out;
    // One answer 2 s late makes the rig one that is waited for longer.
    ASSERT_TRUE(s.ask("IF;"));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.clock.advance(2000 - (s.clock.tickMs() % 2000));
    s.port().input = FakeRig::kenwoodStatus(14025000, '3', '0');
    (void)s.ask("IF;");  // the look before asking takes the late answer
    const qint64 slowWait = s.line.waitMs();
    ASSERT_GT(slowWait, RigLine::kBaseWaitMs);
    // From here the line brings noise every tick and never an answer.
    const qint64 noiseFrom = s.clock.tickMs();
    bool toldSilent = false;
    while (s.clock.tickMs() - noiseFrom < RigLine::kBackstopMs + 1000) {
        s.port().input += "x";
        if (!s.ask("IF;")) (void)s.receive(out);
        toldSilent = toldSilent || s.line.newlySilent();
        if (s.clock.tickMs() - noiseFrom < RigLine::kBackstopMs - 500) {
            ASSERT_EQ(s.line.waitMs(), slowWait) << "cleared early, at " << s.clock.tickMs();
        }
    }
    EXPECT_FALSE(toldSilent);
    EXPECT_EQ(s.line.waitMs(), RigLine::kBaseWaitMs);
    // The rig answers again: read at the next exchange.
    bool read = false;
    for (int i = 0; i < 40 && !read; ++i) {
        if (!s.line.awaiting()) {
            if (s.ask("IF;")) s.port().input = FakeRig::kenwoodStatus(7030000, '3', '0');
            continue;
        }
        read = s.receive(out) == RigLine::Outcome::Read;
    }
    ASSERT_TRUE(read);
    EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
}

// A CI-V frame's head on the line as Test flushes it tells nothing of whose it is: it is taken
// for an owed exchange's answer only where the rig could have begun that answer by then, by the
// quickest it has answered. Here another station's frame begins as Test comes, long before a
// slow rig could answer either exchange it owes: both stay owed, and it is asked nothing more.
TEST(RigLineScriptTest, ACivHeadAtAFlushIsNoAnswerTheRigCouldNotHaveBegun) {
    LineScript s("Icom");
    const QByteArray f = QByteArray::fromHex("FEFE64E003FD");
    rig::LineReading out;
    ASSERT_TRUE(s.ask(f));
    const qint64 askedAt = s.clock.tickMs();
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.askMode(QByteArray::fromHex("FEFE64E004FD")));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    // Two owed: nothing more is asked until the first answer comes, 2.85 s after its question.
    while (s.clock.tickMs() - askedAt < 2800) ASSERT_FALSE(s.ask(f));
    s.port().input = rigbytes::civFrequency(0x64, 14025000);
    ASSERT_TRUE(s.ask(f));
    s.clock.advance(50);
    s.port().input = QByteArray::fromHex("FEFE58E103FDFE");
    s.line.reset(true, true);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Nothing);  // the tick that was to read
    for (int tick = 0; tick < 20; ++tick) EXPECT_FALSE(s.ask(f)) << "tick " << tick;
}

// An exchange's last answer part-way on the line as Test flushes it is still being sent: with
// another exchange owed behind it, nothing more is asked until its rest (cut inside the marker
// or inside the body) has come, and then the poll goes on.
TEST(RigLineScriptTest, AnAnswerFlushedPartWayAtTestKeepsItsExchangeOwedForItsRest) {
    const QByteArray answer = FakeRig::kenwoodStatus(14025000, '3', '0');
    for (const qsizetype head : {1, 5}) {
        SCOPED_TRACE(head);
        LineScript s("Kenwood 2");
        rig::LineReading out;
        ASSERT_TRUE(s.ask("IF;"));
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        ASSERT_TRUE(s.ask("IF;"));
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        s.clock.advance(50);
        s.port().input = answer.left(head);
        s.line.reset(true, true);
        s.line.start(false);
        for (int tick = 0; tick < 5; ++tick) EXPECT_FALSE(s.ask("IF;")) << "tick " << tick;
        s.port().input = answer.mid(head);
        EXPECT_TRUE(askedWithin(3, [&] { return s.ask("IF;"); }));
    }
}

// A fixed block part-way at Test's flush: its rest, still on the way, comes ahead of the owed
// block behind it and is no head of that one, which stays owed and takes the next block; the
// question asked meanwhile waits for its own. So too where the wake-up goes out as the rest
// comes, on an interface never seen to echo: the rest's zeros are the rig's, not the wake-up's
// echo.
TEST(RigLineScriptTest, AFixedBlocksRestAfterTestsFlushIsNoHeadOfTheOwedOneBehindIt) {
    for (const bool wakeUp : {false, true}) {
        SCOPED_TRACE(wakeUp ? "a 757 block, the wake-up said as its zeros come" : "nothing said");
        // The 757's block ends in a long run of zeros, as its wake-up is.
        LineScript s(wakeUp ? "Yaesu 757 GX II" : "Yaesu");
        s.clock.advance(RigLine::kQuietMs);
        const QByteArray query = QByteArray::fromHex(wakeUp ? "0000000010" : "0000000003");
        const auto block = [&](qint64 hz, quint8 mode) {
            return wakeUp ? rigbytes::yaesu757Block(hz, mode)
                          : rigbytes::yaesuFrequencyMode(hz, mode);
        };
        const QByteArray first = block(14025000, 0x02);
        const qsizetype head = wakeUp ? 20 : 2;
        rig::LineReading out;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(s.ask(query));
            ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        }
        s.clock.advance(50);
        s.port().input = first.left(head);
        s.line.reset(true, true);
        s.line.start(true);
        if (wakeUp) s.line.say(QByteArray(5, '\0'));
        s.port().input = first.mid(head);
        ASSERT_TRUE(askedWithin(40, [&] { return s.ask(query); }));
        const qint64 askedAt = s.clock.tickMs();
        s.port().input = first;
        if (s.receive(out) == RigLine::Outcome::Read) {
            EXPECT_LT(out.askedAt, askedAt);
        }
        s.port().input = block(7030000, 0x01);
        ASSERT_EQ(s.settle(out), RigLine::Outcome::Read);
        EXPECT_EQ(out.askedAt, askedAt);
        EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
    }
}

// An answer Test's flush took is one its exchange took: a rig answering one question at a time
// begins on the exchange's next only then, so the exchange stays owed from there, and with
// another owed behind it nothing is asked past the bound counted from its question. The one
// behind comes after that answer too, so its bound counts from the flush as well.
TEST(RigLineScriptTest, AnAnswerFlushedAtTestCountsAnExchangesBoundFromIt) {
    LineScript s("Ten Tec Orion");
    rig::LineReading out;
    ASSERT_TRUE(s.ask("?AF\r", "?RMM\r"));
    const qint64 askedAt = s.clock.tickMs();
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.ask("?AF\r", "?RMM\r"));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.clock.advance(askedAt + 2400 - s.clock.tickMs());
    s.port().input = "@AF14";
    s.line.reset(true, true);
    s.line.start(false);
    s.port().input = "025000\r";
    const qint64 flushedAt = askedAt + 2400;
    while (s.clock.tickMs() < flushedAt + RigLine::kLongestWaitMs)
        ASSERT_FALSE(s.ask("?AF\r", "?RMM\r")) << s.clock.tickMs() - askedAt << " ms";
}

// A rig that sends its answer again, CI-V or a text rig asked one question an exchange: the
// copy, come sooner after the next question than half the quickest the rig has answered, is no
// answer to it; that one's own is read when it comes, and the rig, seen to copy, is asked again
// only once its copies are in. So too a text rig's report of a change, begun before the first
// look after the question from a rig that never answered by then.
TEST(RigLineScriptTest, ACopyComeTooSoonIsNoAnswerToTheNextQuestion) {
    struct Row {
        const char* model;
        QByteArray query;
        QByteArray first, second;  // the first answer, then the second question's own
        QByteArray soon;           // what comes at once after the second question
        const char* mode;          // what the second reads
        int ticks;                 // how many looks find nothing before each answer
    };
    const Row rows[] = {
        {"Icom", QByteArray::fromHex("FEFE64E004FD"), rigbytes::civMode(0x64, 0x03),
         rigbytes::civMode(0x64, 0x01), rigbytes::civMode(0x64, 0x03), "PH", 16},
        {"Kenwood 2", "IF;", FakeRig::kenwoodStatus(14025000, '3', '0'),
         FakeRig::kenwoodStatus(14025000, '2', '0'), FakeRig::kenwoodStatus(14025000, '3', '0'),
         "PH", 6},
        {"Kenwood 2", "IF;", FakeRig::kenwoodStatus(14025000, '3', '0'),
         FakeRig::kenwoodStatus(14025000, '2', '0'), FakeRig::kenwoodStatus(14025000, '2', '0'),
         "PH", 6},
        // A rig not known prompt: the same.
        {"Kenwood 2", "IF;", FakeRig::kenwoodStatus(14025000, '3', '0'),
         FakeRig::kenwoodStatus(14025000, '2', '0'), FakeRig::kenwoodStatus(14025000, '3', '0'),
         "PH", 13},
        // Nothing else come by the end of the wait: the copy was the question's own after all.
        {"Kenwood 2", "IF;", FakeRig::kenwoodStatus(14025000, '3', '0'), "",
         FakeRig::kenwoodStatus(14025000, '3', '0'), "CW", 13},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.model) + ", " + std::to_string(r.ticks) + " ticks, " +
                     r.second.toStdString());
        LineScript s(r.model);
        const bool civ = r.query.startsWith(char(0xFE));
        auto ask = [&] { return civ ? s.askMode(r.query) : s.ask(r.query); };
        rig::LineReading out;
        // Answered some ticks after its question: a look every tick till then finds nothing.
        auto answerAfterTicks = [&](int ticks, const QByteArray& answer) {
            for (int i = 0; i < ticks; ++i) ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
            s.port().input = answer;
        };
        ASSERT_TRUE(ask());
        answerAfterTicks(r.ticks, r.first);
        ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
        ASSERT_TRUE(ask());
        s.port().input = r.soon;
        answerAfterTicks(r.ticks, r.second);
        // With nothing else to come, read only once the wait is over.
        auto o = s.receive(out);
        for (int i = 0; r.second.isEmpty() && o == RigLine::Outcome::Waiting && i < 40; ++i)
            o = s.receive(out);
        ASSERT_EQ(o, RigLine::Outcome::Read);
        EXPECT_EQ(*out.reading.mode, QString::fromLatin1(r.mode));
        if (r.soon != r.first) continue;
        const qint64 readAt = s.clock.tickMs();
        ASSERT_TRUE(askedWithin(20, ask));
        EXPECT_GE(s.clock.tickMs() - readAt, 250);
    }
}

// A CI-V rig answers only what it is asked, in turn: the answer of a later owed question of
// another kind shows an earlier one lost, so the next answer of that earlier one's kind is the
// question in flight's own.
TEST(RigLineScriptTest, ALaterOwedCivAnswerOfAnotherKindShowsTheEarlierLost) {
    LineScript s("Icom");
    const QByteArray f = QByteArray::fromHex("FEFE64E003FD");
    const QByteArray m = QByteArray::fromHex("FEFE64E004FD");
    rig::LineReading out;
    ASSERT_TRUE(s.askMode(m));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.ask(f));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.port().input = rigbytes::civFrequency(0x64, 14025000);
    ASSERT_TRUE(s.askMode(m));
    const qint64 askedAt = s.clock.tickMs();
    s.port().input = rigbytes::civMode(0x64, 0x01);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    EXPECT_EQ(out.askedAt, askedAt);
}

// A CI-V frame's head left on a quiet line is one answer begun, the oldest owed exchange's, and
// none once it shows itself addressed to another device, then or at a flush; the rig may only
// have paused it, so its exchange stays owed until its rest comes. An exchange it cannot be stays
// owed, takes its own answer, and the gate counts it meanwhile.
TEST(RigLineScriptTest, ACivHeadOnAQuietLineCutsOnlyTheAnswerItCanBe) {
    const QByteArray f = QByteArray::fromHex("FEFE64E003FD");
    const QByteArray m = QByteArray::fromHex("FEFE64E004FD");
    for (const bool elsewhere : {true, false}) {
        SCOPED_TRACE(elsewhere ? "another device's frame" : "a head with no command yet");
        LineScript s("Icom");
        rig::LineReading out;
        ASSERT_TRUE(s.ask(f));
        for (int tick = 0; tick < 19; ++tick) ASSERT_EQ(s.receive(out), RigLine::Outcome::Waiting);
        // Given up as a frame's head comes; the frame then goes to another device.
        if (elsewhere) s.port().input = QByteArray::fromHex("FE");
        ASSERT_EQ(s.receive(out), RigLine::Outcome::GivenUp);
        ASSERT_TRUE(s.askMode(m));
        const qint64 modeAskedAt = s.clock.tickMs();
        if (elsewhere) s.port().input = QByteArray::fromHex("FE58E103FD");
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        if (!elsewhere) s.port().input = QByteArray::fromHex("FE");
        // Both still owed, past the time answers pause.
        for (int tick = 0; tick < 6; ++tick) EXPECT_FALSE(s.ask(f)) << "tick " << tick;
        if (elsewhere) {
            // Nor does Test's flush take that frame for the frequency answer begun.
            s.line.reset(true, true);
            EXPECT_FALSE(s.ask(f));
            continue;
        }
        // The paused frequency answer's rest, then the mode exchange's own answer.
        s.port().input = rigbytes::civFrequency(0x64, 14025000).mid(1) +
                         rigbytes::civMode(0x64, 0x01);
        EXPECT_TRUE(s.ask(f));
        ASSERT_TRUE(s.line.takeReady(out));
        EXPECT_EQ(out.askedAt, modeAskedAt);
    }
}

// A CI-V answer still coming as Test flushes the line is still being sent: its exchange stays
// owed, and the gate counts it, until its rest has come.
TEST(RigLineScriptTest, ACivAnswerComingAtAFlushIsOwedUntilItsRestComes) {
    LineScript s("Icom");
    const QByteArray f = QByteArray::fromHex("FEFE64E003FD");
    const QByteArray answer = rigbytes::civFrequency(0x64, 14025000);
    rig::LineReading out;
    ASSERT_TRUE(s.ask(f));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.askMode(QByteArray::fromHex("FEFE64E004FD")));
    s.port().input = answer.first(5);
    s.line.reset(true, true);
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Nothing);  // the tick that was to read
    for (int tick = 0; tick < 4; ++tick) EXPECT_FALSE(s.ask(f)) << "tick " << tick;
    s.port().input = answer.mid(5);
    EXPECT_TRUE(s.ask(f));
}

// A CI-V frame come as far as its command is the oldest owed exchange's answer begun: paused at
// that exchange's bound, it holds it, and what was asked after it, owed while it comes.
TEST(RigLineScriptTest, ACivFrameComingHoldsItsOwedExchangePastItsBound) {
    LineScript s("Icom");
    const QByteArray f = QByteArray::fromHex("FEFE64E003FD");
    rig::LineReading out;
    ASSERT_TRUE(s.askMode(QByteArray::fromHex("FEFE64E004FD")));
    const qint64 askedAt = s.clock.tickMs();
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    ASSERT_TRUE(s.ask(f));
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    while (s.clock.tickMs() - askedAt < 3000) ASSERT_FALSE(s.ask(f));
    s.port().input = rigbytes::civMode(0x64, 0x03).first(5);
    while (s.clock.tickMs() - askedAt < 4000) EXPECT_FALSE(s.ask(f));
}

}  // namespace
}  // namespace qf::test

