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
#include <string>
#include <vector>

namespace qf::test {
namespace {

using rig::Claim;
using rig::CommandQueue;
using rig::LedgerEntry;
using rig::LineCommand;
using rig::RigLedger;
using rig::RigLine;
using rig::RigTiming;

// Each row: answers in order (latency, late or not) and what the value says after them.
TEST(RigTimingTest, TheWaitAndWhatTheRigShowedFollowItsAnswers) {
    struct Step {
        qint64 latency;
        bool late;
    };
    struct Row {
        const char* what;
        std::vector<Step> steps;
        qint64 wait;
        bool prompt, seenLate;
    };
    const Row rows[] = {
        {"nothing yet", {}, 1000, false, false},
        {"a clean prompt answer", {{60, false}}, 1000, true, false},
        {"a clean slow answer keeps the base wait", {{800, false}}, 1000, false, true},
        {"a late answer raises the wait", {{1500, true}}, 1975, false, true},
        {"never past the longest wait", {{5000, true}}, 3000, false, true},
        {"prompt answers bring it down a quarter at a time",
         {{1500, true}, {60, false}, {60, false}},
         1548,
         true,
         false},
        {"a late rig answering clean at its lateness keeps its wait",
         {{2500, true}, {2500, false}},
         3000,
         false,
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RigTiming t;
        for (const Step& s : r.steps) s.late ? t.answeredLate(s.latency) : t.answered(s.latency);
        EXPECT_EQ(t.waitMs(), r.wait);
        EXPECT_EQ(t.knownPrompt(), r.prompt);
        EXPECT_EQ(t.seenLate(), r.seenLate);
        t.reset();
        EXPECT_EQ(t.waitMs(), RigTiming::kBaseWaitMs);
        EXPECT_FALSE(t.knownPrompt() || t.seenLate());
    }
    RigTiming t;
    t.answered(100);
    EXPECT_TRUE(t.asPromptAs(700));
    EXPECT_FALSE(t.asPromptAs(701));
}

// Whose is an answer an owed entry could take while a later query waits for its kind.
TEST(RigLedgerTest, AnAnswerIsAnOwedQuerysOnlyWhereItCannotBeALaterOnes) {
    struct Row {
        const char* what;
        bool current;        // a later query asked
        bool beforeCommand;  // the owed query was asked before a command, the later one after
        qint64 rigLatency;   // the rig's last answer (-1: none yet)
        bool rigLate;
        qint64 since;  // the answer came this long after the later query
        bool begunCompletes;
        Claim claim;
    };
    const Row rows[] = {
        {"before any later query", false, false, -1, false, 0, false, Claim::Owed},
        {"asked before a command", true, true, 60, false, 40, false, Claim::Owed},
        {"asked before a command, the rig unknown", true, true, -1, false, 40, false, Claim::Owed},
        {"a rig seen late", true, false, 2500, true, 400, false, Claim::Owed},
        {"a prompt rig, as prompt as ever", true, false, 60, false, 40, false, Claim::Current},
        {"a prompt rig, its begun answer's rest", true, false, 60, false, 40, true, Claim::Current},
        {"the rig unknown", true, false, -1, false, 40, false, Claim::Current},
        {"the rig unknown, a begun answer's rest", true, false, -1, false, 40, true, Claim::Owed},
        {"a prompt rig, slower than it answers", true, false, 60, false, 900, false,
         Claim::Current},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RigTiming timing;
        if (r.rigLatency >= 0) {
            r.rigLate ? timing.answeredLate(r.rigLatency) : timing.answered(r.rigLatency);
        }
        LedgerEntry owed, later;
        owed.askedAt = 0;
        later.askedAt = 1050;
        later.epoch = r.beforeCommand ? 1 : 0;
        EXPECT_EQ(RigLedger::claim(owed, r.current ? &later : nullptr, r.begunCompletes, timing,
                                   later.askedAt + r.since),
                  r.claim);
    }
}

// An owed query expires after the longest wait, unless it was asked before a command: that
// one's answer is looked for however late, so it is never read as a later query's. A rig seen
// late holds the poll while one of this epoch is owed.
TEST(RigLedgerTest, OwedEntriesEndAndHoldThePollByTheirEpoch) {
    RigLedger ledger;
    auto askAndGiveUp = [&ledger](qint64 at) {
        LedgerEntry e;
        e.askedAt = at;
        ledger.asked(e);
        ledger.giveUp();
    };
    askAndGiveUp(0);
    ledger.commandWritten();
    askAndGiveUp(100);
    ledger.expire(5000);
    ASSERT_EQ(ledger.owed().size(), 1u);
    EXPECT_EQ(ledger.owed().front().epoch, 0);

    RigTiming timing;
    EXPECT_FALSE(ledger.holdsPoll(5000, timing));  // only one from before the command is owed
    askAndGiveUp(5000);
    EXPECT_FALSE(ledger.holdsPoll(5100, timing));  // the rig not seen late
    timing.answeredLate(2500);
    EXPECT_TRUE(ledger.holdsPoll(5100, timing));
    EXPECT_FALSE(ledger.holdsPoll(8001, timing));
    for (int i = 0; i < 10; ++i) askAndGiveUp(9000 + i);
    EXPECT_EQ(ledger.owed().size(), RigLedger::kOwedKept);
}

// A passed answer held in doubt: a second answer coming with nothing asked shows a rig late and
// in turn, raises the wait to what the first took, and leaves the credited exchange owed; a
// copy at once is no such answer.
TEST(RigLedgerTest, ASurplusAnswerShowsARigLateAndInTurn) {
    RigLedger ledger;
    RigTiming timing;
    LedgerEntry credited;
    credited.askedAt = 2100;
    ledger.passedInDoubt({0, 1050}, credited, 2500);
    EXPECT_TRUE(ledger.holdsPoll(3700, timing));
    EXPECT_FALSE(ledger.surplusIfAnswer(2550));
    EXPECT_TRUE(ledger.surplusIfAnswer(3500));
    ledger.surplus(timing);
    EXPECT_TRUE(timing.seenLate());
    EXPECT_EQ(timing.waitMs(), RigTiming::kLongestWaitMs);
    ASSERT_EQ(ledger.owed().size(), 1u);
    EXPECT_EQ(ledger.owed().front().askedAt, 2100);
    EXPECT_TRUE(ledger.holdsPoll(3600, timing));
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
                           [&](const QByteArray& b) {
                               if (failWrite) {
                                   open = false;
                                   throw Error(8002, QStringLiteral("gone"));
                               }
                               written += b;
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

// The whole line on a byte script: the poll's send and receive ticks, 50 ms apart.
class LineScript {
  public:
    explicit LineScript(const char* model) {
        port_->setCommPort(1);
        port_->setPortOpen(true);
        row_ = rig::FindRigModel(QLatin1String(model));
        line.start(rig::AnswersByLayout(*row_));
    }
    ScriptedSerialPort& port() { return static_cast<ScriptedSerialPort&>(*port_); }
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

    TestClock clock;

  private:
    std::unique_ptr<SerialPort> port_ = std::make_unique<ScriptedSerialPort>();
    const rig::RigModelRow* row_ = nullptr;

  public:
    RigLine line{port_, clock};
};

// A fixed-layout rig's clean replies make it known prompt, so one reply lost costs one poll:
// the reply to the next query is that query's own, read at once.
TEST(RigLineScriptTest, AFixedLayoutRigLosingOneReplyIsReadAgainAtTheNextQuery) {
    for (const bool lostFirst : {false, true}) {
        SCOPED_TRACE(lostFirst ? "the first reply after Test lost" : "lost after five clean");
        LineScript s("Yaesu");
        const QByteArray q = QByteArray::fromHex("0000000003");
        s.clock.advance(RigLine::kQuietMs);
        rig::LineReading out;
        for (int i = 0; i < (lostFirst ? 0 : 5); ++i) {
            ASSERT_TRUE(s.ask(q));
            s.port().input = rigbytes::yaesuFrequencyMode(14025000, 0x02);
            ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
        }
        ASSERT_TRUE(s.ask(q));
        const qint64 lostAt = s.clock.tickMs();
        ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
        ASSERT_TRUE(s.ask(q));
        s.port().input = rigbytes::yaesuFrequencyMode(7030000, 0x01);
        ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
        EXPECT_NEAR(*out.reading.frequency, 7.03, 1e-4);
        EXPECT_LE(s.clock.tickMs() - lostAt, RigLine::kBaseWaitMs + 2 * 50);
        EXPECT_EQ(s.line.waitMs(), RigLine::kBaseWaitMs);
    }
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

// Bytes on the line that no owed answer claims are dropped before the next query: an old
// frequency answer lying on the line while a mode answer is owed is never read with the next
// query's mode.
TEST(RigLineScriptTest, BytesNoAnswerClaimedAreNeverReadByALaterQuery) {
    LineScript s("Kenwood");
    rig::LineReading out;
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    s.port().input = FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodMode('3');
    ASSERT_EQ(s.receive(out), RigLine::Outcome::Read);
    // The next exchange loses its mode answer; a copy of the last frequency follows later.
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    s.port().input = FakeRig::kenwoodFrequency(14025000);
    ASSERT_EQ(s.settle(out), RigLine::Outcome::GivenUp);
    s.port().input = FakeRig::kenwoodFrequency(14025000);
    // The rig is tuned to 7.250 phone by hand; the next exchange answers from there.
    ASSERT_TRUE(s.ask("FA;", "MD;"));
    s.port().input = FakeRig::kenwoodFrequency(7250000) + FakeRig::kenwoodMode('2');
    RigLine::Outcome o = s.settle(out);
    for (int i = 0; i < 40 && o != RigLine::Outcome::Read; ++i) {
        if (!s.line.awaiting() && s.ask("FA;", "MD;"))
            s.port().input = FakeRig::kenwoodFrequency(7250000) + FakeRig::kenwoodMode('2');
        o = s.line.awaiting() ? s.settle(out) : o;
    }
    ASSERT_EQ(o, RigLine::Outcome::Read);
    EXPECT_NEAR(*out.reading.frequency, 7.25, 1e-4);
    EXPECT_EQ(*out.reading.mode, QStringLiteral("PH"));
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

}  // namespace
}  // namespace qf::test
