// The poll loop on the set clock against a rig on a modelled serial line: the rig answers one
// query at a time, its bytes reach the program's port in the order it sent them, and an answer
// may begin late and come in pieces. Whatever the timing, the rig window and the logging window
// show only what the rig was at, and no query goes out while an answer is still on its way.
#include "logging/Outfrm.h"
#include "rig/RigPollFixture.h"
#include "rig/frmFrequencyTest.h"
#include "support/FakeRig.h"
#include "support/FakeRigBytes.h"
#include "support/ScriptedSerialPort.h"
#include "support/StationWindowDoubles.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qf::test {
namespace {

namespace rb = rigbytes;

// The rig's answer to each query it knows, before and after it moves; nothing to anything else
// (the wake-up bytes, a query it does not know).
using Answers = std::map<QByteArray, std::pair<QByteArray, QByteArray>>;

// How an answer travels: when it begins (0: before the receive tick, 1: only after it), where
// it is cut ({}: whole), and the ticks between one piece and the next.
struct Timing {
    int start = 0;
    std::vector<qsizetype> cuts = {};
    int gap = 1;
};

// The rig behind a scripted port. What a tick asks (one query, or two) is answered as one
// stream after the tick; the pieces are delivered at the ends of the ticks they are due, in
// order. A query that comes while an earlier answer is still on the line is answered after it,
// as a rig that handles one command at a time does, and counted.
struct LineRig {
    Answers answers;
    Timing timing;
    int moveAfter = 10;  // answers given before the move
    // Every answer comes again, this many ticks after it has all been sent (-1: once only).
    int againAfter = -1;
    // The first answers are this, whatever was asked.
    int garbled = 0;
    QByteArray garbage = {};
    // An interface that echoes each query onto the line, ahead of the rig's answer.
    bool echo = false;
    // Sent unasked ahead of each answer, before and after the move (a rig's own frequency
    // reports).
    std::pair<QByteArray, QByteArray> unasked = {};
    // Answer number `lateOne` (from 1) begins this many ticks later than the others.
    int lateOne = 0;
    int lateBy = 0;
    // Answer number `lossy` (from 1) loses its byte at `lostAt` on the line, or, with
    // `inserted`, gains that byte there.
    int lossy = 0;
    qsizetype lostAt = 0;
    std::optional<char> inserted = {};
    // Answer number `silentOne` (from 1) is never sent: lost in a collision on a shared bus.
    int silentOne = 0;
    // Answer number `lossy`, then every `lossyEvery`th after it, loses or gains its byte.
    int lossyEvery = 0;
    // The rig is switched on at this tick: queries before it are never answered.
    int switchedOnAt = 0;
    // Answer number `modeLostOf` (from 1) comes without its "MD;" part.
    int modeLostOf = 0;
    // A second copy comes in this many pieces, a tick apart.
    int againPieces = 1;
    // Bytes on the line at every tick whatever was asked: other devices on a shared bus, the
    // rig's own reports. Given the tick and whether the rig has moved.
    std::function<QByteArray(int, bool)> chatter = {};
    int chattered = 0;

    int given = 0;                  // answers begun
    int overlaps = 0;               // queries that came while an answer was on its way
    std::vector<int> askedAt = {};  // the ticks that asked
    int ticks = 0;
    QByteArray asked = {};  // this tick's answer so far
    struct Piece {
        int due;
        QByteArray bytes;
    };
    std::deque<Piece> line = {};

    // A command, once written, moves the rig: the answers asked after it are the new ones.
    int tunedAt = 0;
    bool moved() const { return given >= moveAfter || tunedAt > 0; }
    QByteArray written(const QByteArray& query) {
        const QByteArray echoed = echo ? query : QByteArray();
        const auto a = answers.find(query);
        if (a == answers.end()) {
            // Anything else is a command: a tune moves the rig at once.
            if (!query.isEmpty() && given > 0) tunedAt = given;
            return echoed;
        }
        // During the tick being run; a tick that asks twice counts once.
        if (askedAt.empty() || askedAt.back() != ticks + 1) askedAt.push_back(ticks + 1);
        if (ticks + 1 < switchedOnAt) return echoed;
        if (!line.empty()) ++overlaps;
        if (query == "MD;" && given + 1 == modeLostOf) return echoed;
        if (given < garbled)
            asked = garbage;
        else
            asked += moved() ? unasked.second + a->second.second : unasked.first + a->second.first;
        return echoed;  // the answer itself comes later: ticked() delivers
    }
    // A rig that says nothing.
    static Answers silent(const Answers& answers) {
        Answers none;
        for (const auto& [query, answer] : answers) none[query] = {};
        return none;
    }
    // The ticks on the program's clock, when the rig keeps to it: its bytes then also come in
    // while a command waits and no tick runs.
    std::function<int()> clockTicks = {};
    // After each tick.
    void ticked(ScriptedSerialPort& port) {
        ticks = clockTicks ? clockTicks() : ticks + 1;
        if (!asked.isEmpty()) {
            ++given;
            const bool lossyNow = given == lossy || (lossyEvery > 0 && lossy > 0 && given > lossy &&
                                                     (given - lossy) % lossyEvery == 0);
            if (lossyNow && lostAt < asked.size()) {
                if (inserted)
                    asked.insert(lostAt, *inserted);
                else
                    asked.remove(lostAt, 1);
            }
            if (given == silentOne) asked.clear();
            const int start = timing.start + (given == lateOne ? lateBy : 0);
            int due = std::max(ticks + start, line.empty() ? 0 : line.back().due);
            qsizetype from = 0;
            for (const qsizetype cut : timing.cuts) {
                if (cut >= asked.size()) break;
                line.push_back({due, asked.mid(from, cut - from)});
                from = cut;
                due += timing.gap;
            }
            line.push_back({due, asked.mid(from)});
            if (againAfter >= 0) {
                const qsizetype piece = (asked.size() + againPieces - 1) / againPieces;
                for (int k = 0; k < againPieces; ++k)
                    line.push_back({due + againAfter + k, asked.mid(k * piece, piece)});
            }
            asked.clear();
        }
        deliver(port, ticks);
    }
    void deliver(ScriptedSerialPort& port, int upTo) {
        for (; chatter && chattered < upTo; ++chattered) port.input += chatter(chattered, moved());
        while (!line.empty() && line.front().due <= upTo) {
            port.input += line.front().bytes;
            line.pop_front();
        }
    }
};

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

// Every model, at 14.025 MHz CW before its move and 7.030 MHz phone after it.
struct Model {
    const char* name;
    Answers answers;
};

std::vector<Model> models() {
    const QByteArray yaesuQ = hex("0000000003"), statusQ = hex("0000000210");
    auto status = [&](const char* model, int cw, int ph, int length = 0) {
        const QString m = QLatin1String(model);
        return Answers{{statusQ,
                        {rb::yaesuStatusBlock(m, 14025000, cw, length),
                         rb::yaesuStatusBlock(m, 7030000, ph, length)}}};
    };
    // The echo of the query on the shared line comes first, then the rig's frame.
    auto civ = [](const char* f, const char* m, quint8 rig, int dataBytes) {
        const QByteArray fq = hex(f), mq = hex(m);
        return Answers{{fq,
                        {fq + rb::civFrequency(rig, 14025000, dataBytes),
                         fq + rb::civFrequency(rig, 7030000, dataBytes)}},
                       {mq, {mq + rb::civMode(rig, 0x03), mq + rb::civMode(rig, 0x01)}}};
    };
    const Answers kenwood{
        {"FA;", {FakeRig::kenwoodFrequency(14025000), FakeRig::kenwoodFrequency(7030000)}},
        {"MD;", {FakeRig::kenwoodMode('3'), FakeRig::kenwoodMode('2')}}};
    return {
        {"Yaesu",
         {{yaesuQ,
           {rb::yaesuFrequencyMode(14025000, 0x02), rb::yaesuFrequencyMode(7030000, 0x01)}}}},
        {"Yaesu 757 GX II",
         {{hex("0000000010"),
           {rb::yaesu757Block(14025000, 0x02), rb::yaesu757Block(7030000, 0x01)}}}},
        {"Yaesu 890", status("Yaesu 890", 2, 1)},
        {"Yaesu 920", status("Yaesu 920", 1, 0)},
        {"Yaesu 990", status("Yaesu 990", 2, 1)},
        // A ROM that sends the 990's block in 16 bytes, not 32: read once it stops.
        {"Yaesu 990", status("Yaesu 990", 2, 1, 16)},
        {"Yaesu 1000 D", status("Yaesu 1000 D", 2, 1)},
        {"Yaesu 1000", status("Yaesu 1000", 2, 1)},
        {"Icom", civ("FEFE64E003FD", "FEFE64E004FD", 0x64, 5)},
        {"Icom 735", civ("FEFE64E003FD", "FEFE64E004FD", 0x64, 4)},
        {"Ten Tec Omni VI", civ("FEFE04E003FD", "FEFE04E004FD", 0x04, 5)},
        {"Ten Tec Fnt Pnl",
         {{hex("3F410D"), {rb::panelFrequency(14025000), rb::panelFrequency(7030000)}},
          {hex("3F4D0D"), {rb::panelMode('3'), rb::panelMode('1')}}}},
        {"Kenwood 2",
         {{"IF;",
           {FakeRig::kenwoodStatus(14025000, '3', '0'),
            FakeRig::kenwoodStatus(7030000, '2', '0')}}}},
        {"Kenwood", kenwood},
        {"Elecraft", kenwood},
        {"Yaesu FTdx9000",
         {{"FA;", {FakeRig::ftdx9000Frequency(14025000), FakeRig::ftdx9000Frequency(7030000)}},
          {"MD0;", {FakeRig::ftdx9000Mode('3'), FakeRig::ftdx9000Mode('2')}}}},
        {"Ten Tec Orion",
         {{"?AF\r", {FakeRig::orionFrequency(14025000), FakeRig::orionFrequency(7030000)}},
          {"?RMM\r", {FakeRig::orionMode('3'), FakeRig::orionMode('0')}}}},
    };
}

class RigPollLineTest : public RigPollFixture {
  protected:
    void SetUp() override {
        RigPollFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        w().Show();
    }
    // The rig's ticks at which the rig window read something, over `ticks` ticks: the box that
    // shows the reply is cleared before each tick and filled by a reading.
    std::vector<int> readingsOver(int ticks, LineRig& rig, ScriptedSerialPort& port) {
        std::vector<int> readAt;
        for (int i = 1; i <= ticks; ++i) {
            w().lblUnProcess->setCaption(QString());
            tick();
            rig.ticked(port);
            if (!w().lblUnProcess->Caption().isEmpty()) readAt.push_back(rig.ticks);
        }
        return readAt;
    }
    // Both windows show and hand on where the rig moved to: 7.030 MHz phone.
    void expectFollowedTheMove() {
        EXPECT_EQ(w().lblFreq->Caption(), QStringLiteral("7.03000"));
        EXPECT_EQ(w().lblMode->Caption(), QStringLiteral("PH"));
        EXPECT_EQ(station().CurrentBand, QStringLiteral("40"));
        EXPECT_EQ(station().CurrentMode, QStringLiteral("PH"));
        EXPECT_EQ(toLog(), QStringLiteral("7.030"));
    }
    // The model on a scripted port, at the fastest poll unless told, the logging window on
    // 20 m CW, Test.
    ScriptedSerialPort& pollOn(const char* model, LineRig& rig,
                               OptionButton* RigControlfrm::*rate = &RigControlfrm::optPollFast) {
        auto* port = new ScriptedSerialPort;
        w().comComm1.reset(port);
        choose(model);
        (w().*rate)->setValue(true);
        port->answer = [&rig](const QByteArray& q) { return rig.written(q); };
        w().FrequencyQueried = 0;
        // A new device: nothing the last one was asked is owed by this one.
        w().line().reset(false);
        t.app().run().FrequencyToLog.clear();
        station().CurrentBand = QStringLiteral("20");
        station().CurrentMode = QStringLiteral("CW");
        w().Command1_Click();  // the first tick, a send tick
        const qint64 t0 = t.clock().tickMs();
        const int interval = w().tmrGetData->Interval();
        rig.clockTicks = [this, t0, interval] {
            return static_cast<int>((t.clock().tickMs() - t0) / interval) + 1;
        };
        port->beforeRead = [&rig, port] { rig.deliver(*port, rig.clockTicks()); };
        rig.ticked(*port);
        return *port;
    }
};

// Each row: a model, when its answers begin, and how they are cut. Over 20 answers the rig
// moves once, from 14.025 MHz CW to 7.030 MHz phone. The frequency, band and mode shown and
// handed on never go back and never run ahead of the rig; they follow it before the move and
// after it; and the program never asks while an answer is still coming.
TEST_F(RigPollLineTest, EveryModelReadsOnlyWholeRepliesWhateverTheirTiming) {
    for (const Model& m : models()) {
        // The answer of a tick, as one stream: both answers of a two-query model.
        qsizetype n = 0;
        for (const auto& [query, answer] : m.answers) n = std::max(n, answer.first.size());
        const bool twoQueries = QByteArray(m.name) == "Kenwood" ||
                                QByteArray(m.name) == "Elecraft" ||
                                QByteArray(m.name) == "Ten Tec Orion";
        if (twoQueries) {
            n = 0;
            for (const auto& [query, answer] : m.answers) n += answer.first.size();
        }
        // Rests come within 150 ms at this poll: a pause of a status block that long is still
        // inside the block, not its end.
        const std::vector<std::pair<const char*, Timing>> cuts = {
            {"whole", {0, {}, 1}},
            {"after 1 byte, rest a tick later", {0, {1}, 1}},
            {"halfway, rest in two pieces", {0, {n / 2, n / 2 + (n - n / 2) / 2}, 1}},
            {"all but the last byte, rest 3 ticks later", {0, {n - 1}, 3}},
        };
        for (int start : {0, 1}) {
            for (const auto& [what, base] : cuts) {
                Timing timing = base;
                timing.start = start;
                SCOPED_TRACE(std::string(m.name) + " (" + std::to_string(n) + " bytes), " + what +
                             (start ? ", begun after the receive tick" : ", at once"));
                LineRig rig{m.answers, timing};
                ScriptedSerialPort& port = pollOn(m.name, rig);

                // Each reading's stage: 0 none yet, 1 the rig before the move, 2 after it.
                // Phone before any CW is a misreading (the logging window starts in CW here).
                bool windowSawCW = false, logSawCW = false;
                auto modeStage = [](const QString& v, bool& sawCW) {
                    if (v == u"CW") {
                        sawCW = true;
                        return 1;
                    }
                    if (v == u"PH") return sawCW ? 2 : 99;
                    return v.isEmpty() || v == u"No Response" ? 0 : 99;
                };
                auto stageOf = [](const QString& v, const char* none, const char* before,
                                  const char* after) {
                    return v == QLatin1String(none)     ? 0
                           : v == QLatin1String(before) ? 1
                           : v == QLatin1String(after)  ? 2
                                                        : 99;
                };
                std::array<int, 5> last{};
                bool followedBeforeMove = false;
                for (int ticks = 1; ticks <= 400 && rig.given <= 20; ++ticks) {
                    const int rigStage = rig.given > rig.moveAfter ? 2 : 1;
                    if (rig.given == rig.moveAfter && rig.line.empty() && !w().line().awaiting())
                        followedBeforeMove = w().lblFreq->Caption() == u"14.02500" &&
                                             w().lblMode->Caption() == u"CW" &&
                                             station().CurrentMode == u"CW" && toLog() == u"14.025";
                    tick();
                    rig.ticked(port);
                    const std::array<int, 5> now{
                        stageOf(w().lblFreq->Caption(), "No Response", "14.02500", "7.03000"),
                        modeStage(w().lblMode->Caption(), windowSawCW),
                        stageOf(toLog(), "", "14.025", "7.030"),
                        stageOf(station().CurrentBand, "", "20", "40"),
                        modeStage(station().CurrentMode, logSawCW)};
                    bool truthful = true;
                    for (size_t i = 0; i < now.size(); ++i)
                        truthful = truthful && now[i] <= rigStage && now[i] >= last[i];
                    if (!truthful) {
                        ADD_FAILURE()
                            << "tick " << ticks << ": rig at stage " << rigStage << "; shown "
                            << now[0] << now[1] << ", handed on " << now[2] << now[3] << now[4]
                            << ", before " << last[0] << last[1] << last[2] << last[3] << last[4]
                            << "; shown " << w().lblFreq->Caption().toStdString() << " "
                            << w().lblMode->Caption().toStdString();
                        break;
                    }
                    last = now;
                }
                EXPECT_GT(rig.given, 20);
                EXPECT_EQ(rig.overlaps, 0);
                EXPECT_TRUE(followedBeforeMove);
                expectFollowedTheMove();
                w().Command2_Click();
            }
        }
    }
}

// A rig that never answers is asked again about a second after each query, and no sooner; one
// that answers garbage is asked again and read once it answers sense; one that answers twice is
// read once per query, its second answer dropped before the next query, so the window follows a
// move at the first reading after it; an answer that comes after the poll gave up on it is
// dropped too. The window never shows what the rig did not say.
TEST_F(RigPollLineTest, SilenceGarbageAndSecondAnswersNeitherStopThePollNorShowAnything) {
    std::map<std::string, Answers> rigs;
    for (const Model& m : models()) rigs.emplace(m.name, m.answers);
    struct Case {
        const char* what;
        const char* model;
        bool silent;
        int garbled;  // answers of garbage first
        QByteArray garbage;
        int againAfter;  // a second answer, this many ticks after the first (-1: none)
        const char* lastShown;
        int start = 0;  // ticks after its query that an answer begins
    };
    const Case cases[] = {
        {"silent", "Kenwood", true, 0, {}, -1, "No Response"},
        {"silent", "Yaesu", true, 0, {}, -1, "No Response"},
        {"silent", "Icom", true, 0, {}, -1, "No Response"},
        // Never whole: no end, too short, no frame to the controller.
        {"garbage", "Kenwood", false, 3, "\x13garbage\xFF", -1, "7.03000"},
        {"garbage", "Yaesu", false, 3, "\x99\x01\x7F", -1, "7.03000"},
        {"garbage", "Icom", false, 3, QByteArray::fromHex("FEFE64E0FD0102FE03"), -1, "7.03000"},
        // Whole, and nothing a decoder can read: the rig's refusal.
        {"refusal", "Kenwood 2", false, 3, "?;", -1, "7.03000"},
        {"refusal", "Icom", false, 3, QByteArray::fromHex("FEFEE064FAFD"), -1, "7.03000"},
        {"twice at once", "Kenwood 2", false, 0, {}, 0, "7.03000"},
        {"twice at once", "Yaesu 990", false, 0, {}, 0, "7.03000"},
        {"twice, the second a tick later", "Yaesu", false, 0, {}, 1, "7.03000"},
        {"twice, the second a tick later", "Icom", false, 0, {}, 1, "7.03000"},
        {"twice, the second a tick later", "Kenwood", false, 0, {}, 1, "7.03000"},
        // Each answer comes just after the poll gave up on it: that one is dropped (read after
        // the next query, it would stand for the next answer), and the wait grows for this rig,
        // so the answers after it are read.
        {"always too late", "Yaesu", false, 0, {}, -1, "7.03000", 20},
        {"always too late", "Kenwood 2", false, 0, {}, -1, "7.03000", 20},
        // Values no rig sends: a mode digit of table A above 7, a frequency of all zeros or, on
        // an HF-only status block, above 30 MHz (its filler shifted into the field), and on the
        // 920's, which tunes 6 m too, above 60 MHz, a 757 mode
        // code above 5. Nothing is read, and the line has to fall quiet before the next
        // query.
        {"an impossible mode digit", "Yaesu 990", false, 3,
         rb::yaesuStatusBlock(QStringLiteral("Yaesu 990"), 14025000, 9), -1, "7.03000"},
        {"a frequency of zero", "Yaesu 990", false, 3,
         rb::yaesuStatusBlock(QStringLiteral("Yaesu 990"), 0, 2), -1, "7.03000"},
        {"a frequency of 55.76 MHz", "Yaesu 1000", false, 3,
         rb::yaesuStatusBlock(QStringLiteral("Yaesu 1000"), 55760310, 2), -1, "7.03000"},
        {"a frequency of 1431.66 MHz", "Yaesu 920", false, 3,
         rb::yaesuStatusBlock(QStringLiteral("Yaesu 920"), 1431660000, 1), -1, "7.03000"},
        {"a mode code above 5", "Yaesu 757 GX II", false, 3, rb::yaesu757Block(14025000, 0x06), -1,
         "7.03000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ", " + c.what);
        const bool impossible = QByteArray(c.what).startsWith("an impossible") ||
                                QByteArray(c.what).startsWith("a frequency of") ||
                                QByteArray(c.what).startsWith("a mode code");
        const Answers& answers = rigs.at(c.model);
        LineRig rig{c.silent ? LineRig::silent(answers) : answers, Timing{c.start}};
        rig.garbled = c.garbled;
        rig.garbage = c.garbage;
        rig.againAfter = c.againAfter;
        rig.moveAfter = c.garbled + 4;
        ScriptedSerialPort& port = pollOn(c.model, rig);
        const int pollsAfterMove = 4;
        int readsAfterMove = 0;
        for (int ticks = 1; ticks <= 300; ++ticks) {
            if (!c.silent && rig.given > rig.moveAfter + pollsAfterMove) break;
            const bool awaiting = w().line().awaiting();
            tick();
            rig.ticked(port);
            const QString shown = w().lblFreq->Caption();
            const bool moved = rig.given > rig.moveAfter;
            ASSERT_TRUE(shown == u"No Response" || shown == u"14.02500" ||
                        (moved && shown == u"7.03000"))
                << shown.toStdString() << " at tick " << ticks;
            ASSERT_TRUE(toLog().isEmpty() || toLog() == u"14.025" || (moved && toLog() == u"7.030"))
                << toLog().toStdString() << " at tick " << ticks;
            // The first reading of an answer given after the move shows it: its frequency, or
            // its mode where the model asks for them in turn.
            if (moved && awaiting && !w().line().awaiting() && readsAfterMove++ == 0 &&
                c.start == 0) {
                EXPECT_TRUE(shown == u"7.03000" || w().lblMode->Caption() == u"PH")
                    << "at tick " << ticks;
            }
        }
        EXPECT_EQ(rig.overlaps, 0);
        EXPECT_EQ(w().lblFreq->Caption(), QLatin1String(c.lastShown));
        if (impossible) {
            // Asked again only once the line was quiet after each dropped reading.
            ASSERT_GT(rig.askedAt.size(), 4u);
            for (size_t i = 1; i <= 3; ++i)
                EXPECT_GE((rig.askedAt[i] - rig.askedAt[i - 1]) * w().tmrGetData->Interval(),
                          rig::RigLine::kQuietMs + 50)
                    << i;
        }
        if (c.silent) {
            // Asked at Test and a second later; then never more than two exchanges unanswered:
            // each next one once the oldest has been owed past its bound.
            ASSERT_GE(rig.askedAt.size(), 5u);
            for (size_t i = 1; i < rig.askedAt.size(); ++i) {
                const int ms = (rig.askedAt[i] - rig.askedAt[i - 1]) * w().tmrGetData->Interval();
                EXPECT_GE(ms, 1000) << i;
                EXPECT_LE(ms, rig::RigTiming::kLongestWaitMs + rig::RigLedger::kLostMarginMs + 100)
                    << i;
            }
            EXPECT_EQ(toLog(), QString());
        } else {
            EXPECT_GT(rig.given, rig.moveAfter + pollsAfterMove);
            EXPECT_EQ(toLog(), QStringLiteral("7.030"));
            // One reply is read, never what follows it.
            const QByteArray last = answers.begin()->second.second;
            if (c.againAfter == 0 && answers.size() == 1) {
                EXPECT_EQ(w().lblUnProcess->Caption(), w().ChkConvHex->Value()
                                                           ? rig::BytesToHexText(last)
                                                           : QString::fromLatin1(last));
            }
        }
        w().Command2_Click();
    }
}

// A whole reply that comes in time is read at the receive tick after its query, at every poll
// rate, as it always was. A status block shorter than its model's length is read once it has
// been quiet for 200 ms (at the slow rates the first receive tick comes a second or more after
// the query), and the next query waits for a quiet line; once two such blocks have stopped at
// the same length with nothing after them, that length is the rig's, and its blocks are read at
// the poll's rate too.
TEST_F(RigPollLineTest, WholeRepliesKeepTheirRateAndAShortBlockIsLearnt) {
    using Rate = OptionButton* RigControlfrm::*;
    const Rate rates[] = {&RigControlfrm::optPollFast, &RigControlfrm::optPollMed,
                          &RigControlfrm::optPollSlow, &RigControlfrm::optReallySlow};
    const QString model = QStringLiteral("Yaesu 990");
    for (const Rate rate : rates) {
        for (const int length : {32, 16}) {
            LineRig rig{{{QByteArray::fromHex("0000000210"),
                          {rb::yaesuStatusBlock(model, 14025000, 2, length),
                           rb::yaesuStatusBlock(model, 7030000, 1, length)}}},
                        Timing{}};
            ScriptedSerialPort& port = pollOn("Yaesu 990", rig, rate);
            SCOPED_TRACE(std::to_string(w().tmrGetData->Interval()) + " ms, " +
                         std::to_string(length) + " bytes");
            std::vector<int> readAt;  // the rig's count of ticks
            for (int ticks = 1; ticks <= 200 && rig.askedAt.size() < 8; ++ticks) {
                const bool awaiting = w().line().awaiting();
                tick();
                rig.ticked(port);
                if (awaiting && !w().line().awaiting()) readAt.push_back(rig.ticks);
            }
            ASSERT_EQ(rig.askedAt.size(), 8u);
            ASSERT_EQ(readAt.size(), 7u);
            // Test's own tick asked first; from the third block on (from the first, for a
            // whole one) every reading is at the tick after its query, and followed by the next
            // query.
            for (size_t i = length == 32 ? 0 : 2; i < readAt.size(); ++i) {
                EXPECT_EQ(rig.askedAt[i] + 1, readAt[i]) << i;
                EXPECT_EQ(rig.askedAt[i + 1], readAt[i] + 1) << i;
            }
            EXPECT_EQ(w().line().learntLength(), length == 32 ? 0 : 16);
            EXPECT_EQ(w().lblFreq->Caption(), QStringLiteral("14.02500"));
            EXPECT_EQ(w().lblMode->Caption(), QStringLiteral("CW"));
            w().Command2_Click();
        }
    }
}

// Answers that do not come one to a query, whole and in time: a reply that outlasts the wait, a
// status block with a long pause, every answer twice, an interface that echoes, unasked reports
// ahead of each answer, one answer far later than the rest, a byte lost on the line. Whatever
// comes, no value the rig was not at reaches the rig window or the logging window; the rig is
// read before it moves, and the window follows it after.
TEST_F(RigPollLineTest, AnswersOutOfStepWithTheirQueriesAreNeverRead) {
    std::map<std::string, Answers> rigs;
    for (const Model& m : models()) rigs.emplace(m.name, m.answers);
    using Rate = OptionButton* RigControlfrm::*;
    const Rate fast = &RigControlfrm::optPollFast, medium = &RigControlfrm::optPollMed;
    const std::pair<QByteArray, QByteArray> reports{FakeRig::kenwoodFrequency(14025000),
                                                    FakeRig::kenwoodFrequency(7030000)};
    struct Case {
        const char* what;
        const char* model;
        Rate rate;
        Timing timing;
        int againAfter = -1;
        bool echo = false;
        std::pair<QByteArray, QByteArray> unasked = {};
        int lateOne = 0, lateBy = 0;
        int lossy = 0;
        qsizetype lostAt = 0;
        // Whatever else the row's rig does; `tune`: the rig is tuned to where it moves, by a
        // click as its 7th answer begins.
        std::function<void(LineRig&)> more = {};
        bool tune = false;
        // Ticks from the rig's move until both windows have followed it (0: not measured).
        int followWithin = 0;
        // The tick by which the rig has moved, its answers read at the poll's rate (0: not
        // measured).
        int moveBy = 0;
    };
    // Other controllers' frames on a shared CI-V bus every 100 ms, and a Kenwood's own
    // frequency reports every 150 ms.
    auto civBus = [](int tick, bool) {
        return tick % 2 ? QByteArray()
                        : QByteArray::fromHex("FEFE7C58030025001400FD") +
                              QByteArray::fromHex("FEFE587CFBFD");
    };
    auto kenwoodReports = [](int tick, bool moved) {
        return tick % 3 ? QByteArray() : FakeRig::kenwoodFrequency(moved ? 7030000 : 14025000);
    };
    // At the fast poll a tick is 50 ms, at the medium one 250 ms.
    std::vector<Case> cases = {
        {"ends 1.15 s after its query, cut 4+1", "Yaesu", fast, {14, {4}, 9}},
        {"ends 1.15 s after its query, cut 1+4", "Yaesu", fast, {14, {1}, 9}},
        {"ends 1.25 s after its query, cut 4+1", "Yaesu", medium, {3, {4}, 2}},
        {"ends 1.25 s after its query, cut 1+4", "Yaesu", medium, {3, {1}, 2}},
        {"ends 1.15 s after its query, cut 16+16", "Yaesu 990", fast, {14, {16}, 9}},
        {"whole 1.2 s after its query", "Yaesu", fast, {24}},
        {"whole 1.2 s after its query", "Kenwood 2", fast, {24}},
        {"whole 1.25 s after its query", "Yaesu 890", medium, {5}},
        {"paused 250 ms after byte 12", "Yaesu 990", fast, {0, {12}, 5}},
        {"paused 400 ms after byte 12", "Yaesu 990", fast, {0, {12}, 8}},
        {"paused 600 ms after byte 12", "Yaesu 990", fast, {0, {12}, 12}},
        {"every answer twice", "Yaesu", fast, {}, 0},
        {"every answer twice", "Yaesu 757 GX II", fast, {}, 0},
        {"every answer twice", "Kenwood", fast, {}, 0},
        {"every answer twice, a tick apart", "Kenwood", fast, {}, 1},
        {"every answer twice", "Ten Tec Orion", fast, {}, 0},
        {"an echoing interface", "Kenwood", fast, {}, -1, true},
        {"an echoing interface", "Yaesu FTdx9000", fast, {}, -1, true},
        {"an echoing interface", "Ten Tec Orion", fast, {}, -1, true},
        {"unasked reports ahead of each answer", "Kenwood", fast, {}, -1, false, reports},
        {"unasked reports ahead of each answer", "Kenwood 2", fast, {}, -1, false, reports},
        {"the 5th answer 1.1 s late", "Yaesu FTdx9000", fast, {}, -1, false, {}, 5, 22},
        {"the 5th answer 1.1 s late", "Yaesu", fast, {}, -1, false, {}, 5, 22},
        {"a digit lost", "Kenwood 2", fast, {}, -1, false, {}, 0, 0, 3, 5},
        {"a digit lost", "Ten Tec Orion", fast, {}, -1, false, {}, 0, 0, 3, 6},
        // The echo's six bytes, then the frame: a BCD byte of the frequency is lost.
        {"a byte lost", "Icom", fast, {}, -1, false, {}, 0, 0, 3, 12},
        {"a bus shared with other controllers, and a tune",
         "Icom",
         fast,
         {},
         -1,
         false,
         {},
         0,
         0,
         0,
         0,
         [&](LineRig& r) { r.chatter = civBus; },
         true,
         20},
        {"a bus shared with other controllers, and an answer lost",
         "Icom",
         fast,
         {},
         -1,
         false,
         {},
         0,
         0,
         0,
         0,
         [&](LineRig& r) {
             r.chatter = civBus;
             r.silentOne = 7;
         },
         false,
         40},
        {"its own reports every 150 ms, and a tune",
         "Kenwood",
         fast,
         {},
         -1,
         false,
         {},
         0,
         0,
         0,
         0,
         [&](LineRig& r) { r.chatter = kenwoodReports; },
         true,
         20},
        {"a byte inserted before the mode digit",
         "Kenwood 2",
         fast,
         {},
         -1,
         false,
         {},
         0,
         0,
         3,
         28,
         [](LineRig& r) { r.inserted = '0'; }},
        {"a mode answer with no digit",
         "Kenwood",
         fast,
         {},
         -1,
         false,
         {},
         0,
         0,
         3,
         16,
         [](LineRig& r) { r.inserted = '?'; }},
        {"a stray byte ahead of an answer",
         "Yaesu",
         fast,
         {},
         -1,
         false,
         {},
         0,
         0,
         3,
         0,
         [](LineRig& r) { r.inserted = '\0'; }},
        {"a byte of garbage inside an answer",
         "Yaesu",
         fast,
         {},
         -1,
         false,
         {},
         0,
         0,
         3,
         2,
         [](LineRig& r) { r.inserted = '\x99'; }},
        // Past the wait and the quiet time: the rest cannot be told from the next query's reply,
        // so nothing is read.
        {"every answer paused 1.2 s after byte 12", "Yaesu 990", fast, {0, {12}, 24}},
        {"every answer twice, the copy in pieces across the next query",
         "Yaesu 990",
         fast,
         {},
         1,
         false,
         {},
         0,
         0,
         0,
         0,
         [](LineRig& r) { r.againPieces = 4; },
         false,
         40,
         // A copy's first piece that comes with the reply is waited for whole before the
         // reply is read: part of a copy cannot be told from garbage inside the block.
         36},
        // At the poll's rate: a copy or an echo does not cost a quiet line.
        {"every answer twice, a tick apart",
         "Yaesu",
         fast,
         {},
         1,
         false,
         {},
         0,
         0,
         0,
         0,
         {},
         false,
         5,
         25},
        {"every answer twice at once",
         "Yaesu",
         fast,
         {},
         0,
         false,
         {},
         0,
         0,
         0,
         0,
         {},
         false,
         5,
         25},
        {"an echoing interface", "Yaesu", fast, {}, -1, true, {}, 0, 0, 0, 0, {}, false, 5, 25},
        {"an echoing interface", "Yaesu 990", fast, {}, -1, true},
        {"a tune while an answer 1.5 s late is still coming",
         "Yaesu",
         fast,
         {30},
         -1,
         false,
         {},
         0,
         0,
         0,
         0,
         {},
         true},
        {"a tune while an answer 1.5 s late is still coming",
         "Kenwood",
         fast,
         {30},
         -1,
         false,
         {},
         0,
         0,
         0,
         0,
         {},
         true},
        {"an answer lost",
         "Kenwood 2",
         fast,
         {},
         -1,
         false,
         {},
         0,
         0,
         0,
         0,
         [](LineRig& r) { r.silentOne = 7; },
         false,
         40},
        // A rig that takes every query in turn and answers each 2.5 s after it.
        {"every answer 2.5 s late, in turn", "Kenwood 2", fast, {50}},
        {"every answer 2.5 s late, in turn", "Icom", fast, {50}},
        // Two questions an exchange, each answered 2.5 s late and in turn. (Its overlaps count
        // queries: two an exchange.)
        {"every answer 2.5 s late, in turn", "Kenwood", fast, {50}},
        // A ROM that sends the 990's whole block, pausing past the wait where the shorter
        // block would end.
        {"paused 1.5 s after byte 16", "Yaesu 990", fast, {0, {16}, 30}},
    };
    // A byte of garbage inside a block whose last byte is its first: the byte it pushes out
    // looks like the start of a copy.
    for (const char* model : {"Yaesu 890", "Yaesu 757 GX II", "Yaesu 990"})
        for (const qsizetype at : {2, 6})
            cases.push_back({"a byte of garbage inside, pushing out one like the first",
                             model,
                             fast,
                             {},
                             -1,
                             false,
                             {},
                             0,
                             0,
                             3,
                             at,
                             [](LineRig& r) { r.inserted = '\x99'; }});
    // A byte lost in each of a status block's first bytes, where every field read lies.
    for (int at = 0; at < 8; ++at)
        cases.push_back({"a byte lost", "Yaesu 990", fast, {}, -1, false, {}, 0, 0, 3, at});
    for (int at = 0; at < 10; ++at)
        cases.push_back({"a byte lost", "Yaesu 757 GX II", fast, {}, -1, false, {}, 0, 0, 3, at});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ", " + c.what +
                     (c.lossy ? " at " + std::to_string(c.lostAt) : std::string()));
        LineRig rig{rigs.at(c.model), c.timing};
        rig.againAfter = c.againAfter;
        rig.echo = c.echo;
        rig.unasked = c.unasked;
        rig.lateOne = c.lateOne;
        rig.lateBy = c.lateBy;
        rig.lossy = c.lossy;
        rig.lostAt = c.lostAt;
        rig.moveAfter = 7;
        if (c.more) c.more(rig);
        ScriptedSerialPort& port = pollOn(c.model, rig, c.rate);
        bool readBeforeMove = false, tuned = false;
        int movedAt = 0, followedAt = 0;
        std::array<int, 3> last{};
        for (int ticks = 1; ticks <= 3000 && rig.given <= rig.moveAfter + 8; ++ticks) {
            if (!movedAt && rig.moved()) movedAt = ticks;
            if (movedAt && !followedAt && w().lblFreq->Caption() == u"7.03000" &&
                station().CurrentBand == u"40")
                followedAt = ticks;
            if (c.tune && !tuned && rig.given == rig.moveAfter) {
                float mhz = 7.030f;
                w().ChangeFrequency(mhz);
                tuned = true;
            }
            tick();
            rig.ticked(port);
            const int rigStage = rig.given > rig.moveAfter ? 2 : 1;
            auto stage = [](const QString& v, const char* before, const char* after) {
                return v == QLatin1String(before) ? 1 : v == QLatin1String(after) ? 2 : 0;
            };
            const QString f = w().lblFreq->Caption(), m = w().lblMode->Caption();
            const std::array<int, 3> now{stage(f, "14.02500", "7.03000"),
                                         stage(toLog(), "14.025", "7.030"),
                                         stage(station().CurrentBand, "20", "40")};
            const bool known = (f == u"No Response" || now[0] > 0) &&
                               (m.isEmpty() || m == u"No Response" || m == u"CW" || m == u"PH") &&
                               (toLog().isEmpty() || now[1] > 0) && now[2] > 0;
            // Phone only once the rig has moved to it.
            const bool phone = m == u"PH" || station().CurrentMode == u"PH";
            bool truthful = known && !(phone && rigStage == 1);
            for (size_t i = 0; i < now.size(); ++i)
                truthful = truthful && now[i] <= rigStage && now[i] >= last[i];
            ASSERT_TRUE(truthful) << "tick " << ticks << ", rig at stage " << rigStage << ": shown "
                                  << f.toStdString() << " " << m.toStdString() << ", handed on "
                                  << toLog().toStdString() << " "
                                  << station().CurrentBand.toStdString() << " "
                                  << station().CurrentMode.toStdString();
            last = now;
            if (rigStage == 1 && f == u"14.02500" && toLog() == u"14.025") readBeforeMove = true;
        }
        // A rig whose every reply pauses past the wait is read as nothing, and asked again
        // on a quiet line, while the pause lasts.
        const bool unreadable = QByteArray(c.what) == "every answer paused 1.2 s after byte 12";
        if (!unreadable) {
            EXPECT_TRUE(readBeforeMove);
            expectFollowedTheMove();
        }
        // No queries pile up in the rig: once a slow rig's wait has grown, one exchange an
        // answer. Two exchanges go before the first answer of a rig 2.5 s late can come.
        const bool twoQuestions = QByteArray(c.model) == "Kenwood";
        if (!unreadable) {
            EXPECT_LE(rig.overlaps, twoQuestions ? 4 : 2);
        }
        if (c.moveBy > 0) {
            EXPECT_LE(movedAt, c.moveBy);
        }
        if (c.followWithin > 0) {
            EXPECT_GT(followedAt, 0);
            EXPECT_LE(followedAt - movedAt, c.followWithin);
        }
        w().Command2_Click();
    }
}

// A tune between a send tick and its receive tick (a band-map click): the command waits until
// that exchange is over, and the answer to the query sent before the tune is never read after
// it, at any poll rate; the next readings are the rig's new frequency.
TEST_F(RigPollLineTest, ATuneBetweenAQueryAndItsAnswerNeverBringsTheOldReadingBack) {
    using Rate = OptionButton* RigControlfrm::*;
    const Rate rates[] = {&RigControlfrm::optPollFast, &RigControlfrm::optPollMed,
                          &RigControlfrm::optPollSlow};
    const QString before =
        QString::fromLatin1(FakeRig::kenwoodFrequency(14025000) + FakeRig::kenwoodMode('3'));
    for (const Rate rate : rates) {
        // The answer on the line at the click, a tick after it, or (at the fast poll) 400 ms
        // after its query, well after the click.
        for (const int start : {0, 1, 8}) {
            if (start == 8 && rate != &RigControlfrm::optPollFast) continue;
            LineRig rig{models()[13].answers, Timing{start}};
            rig.moveAfter = 1000;  // only the tune moves it
            ScriptedSerialPort& port = pollOn("Kenwood", rig, rate);
            SCOPED_TRACE(std::to_string(w().tmrGetData->Interval()) + " ms, answer " +
                         std::to_string(start) + " ticks after its query");
            for (int ticks = 0; ticks < 20; ++ticks) {
                if (w().lblFreq->Caption() == u"14.02500" && w().line().awaiting()) break;
                tick();
                rig.ticked(port);
            }
            ASSERT_EQ(w().lblFreq->Caption(), QStringLiteral("14.02500"));
            ASSERT_TRUE(w().line().awaiting());
            float mhz = 7.030f;
            w().ChangeFrequency(mhz);
            // The click returns at once; the line writes the command once the exchange is over.
            EXPECT_EQ(rig.tunedAt, 0);
            EXPECT_EQ(w().line().commandsWaiting(), 1u);
            w().lblUnProcess->setCaption(QString());
            bool followed = false;
            for (int ticks = 0; ticks < 40 && !followed; ++ticks) {
                tick();
                rig.ticked(port);
                ASSERT_NE(w().lblUnProcess->Caption(), before) << "tick " << ticks;
                followed = w().lblFreq->Caption() == u"7.03000" && toLog() == u"7.030" &&
                           station().CurrentBand == u"40";
            }
            EXPECT_GT(rig.tunedAt, 0);
            EXPECT_TRUE(followed);
            EXPECT_EQ(rig.overlaps, 0);
            w().Command2_Click();
        }
    }
}

// What the operator and the program do while a tune waits for the exchange in flight (a Kenwood
// whose answers come 400 ms after the query). The click returns at once with the spot's call in
// the call box; every command reaches the rig after that exchange, in the order given; End
// Test, Test, a model change, the rig window unloaded or the logging window closed drop what
// waits, with no box; nothing runs inside the click.
TEST_F(RigPollLineTest, WhatHappensWhileATuneWaitsForTheExchangeInFlight) {
    t.installShipped({"BandPlan.txt"});
    w().LoadBandPlanSegments();
    chooseSpotDisplay(t.app(), QStringLiteral("TNC"), false);
    t.app().forms().Form1().PacketResize();
    auto spot = [this](const char* call, const char* khz) {
        QString c = QLatin1String(call), k = QLatin1String(khz), record;
        t.app().forms().Form1().BandMapSpots(c, k, record);
    };
    Outfrm& out = *t.app().forms().outfrmSlot().peek();
    // Slot 49 is the newest spot, 48 the one before.
    auto click = [&](int slot) { out.lblDXSpot_MouseDown(slot, 2); };
    float zero = 0;
    auto mode = [&](const char* m) {
        QString name = QLatin1String(m);
        w().ChangeMode(zero, name);
    };
    auto tuneTo = [&](float mhz) { w().ChangeFrequency(mhz); };
    struct Row {
        const char* what;
        std::function<void()> act;
        QByteArray commands;  // what the rig got besides the poll's queries, in order
        const char* call;     // the call box afterwards
        bool polling;
    };
    const Row rows[] = {
        {"a second spot click",
         [&] {
             click(49);
             click(48);
         },
         "MD3;FA00007030000;MD2;FA00014200000;", "DL1XX", true},
        {"two mode buttons 80 ms apart",
         [&] {
             mode("CW");
             t.clock().advance(80);
             mode("USB");
         },
         "MD3;MD2;", "", true},
        {"a tune to 7.200, then CW",
         [&] {
             tuneTo(7.2f);
             mode("CW");
         },
         "MD1;FA00007200000;MD3;", "", true},
        {"the command test's raw send",
         [&] {
             click(49);
             t.app().forms().frmFrequencyTest().Command1_Click();
         },
         "MD3;FA00007030000;FA00028475000;", "K1ABC", true},
        {"typing in the call box",
         [&] {
             click(49);
             settle();  // the click's Tab moves on from the call box
             out.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&out));
             out.txtCall->SetFocus();
             settle();
             out.txtCall->setText(QString());
             type(QStringLiteral("W1XYZ"));
         },
         "MD3;FA00007030000;", "W1XYZ", true},
        {"End Test",
         [&] {
             click(49);
             w().Command2_Click();
         },
         "", "K1ABC", false},
        // Test on the same model and port keeps the operator's tune.
        {"Test",
         [&] {
             click(49);
             w().Command1_Click();
         },
         "MD3;FA00007030000;", "K1ABC", true},
        {"a model change",
         [&] {
             click(49);
             choose("Elecraft");
         },
         "", "K1ABC", false},
        // Done tests the link again on the same model and port: the tune still goes.
        {"Done",
         [&] {
             click(49);
             w().cmdDone_Click();
         },
         "MD3;FA00007030000;", "K1ABC", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        spot("DL1XX", "14200");
        spot("K1ABC", "7030");
        LineRig rig{models()[13].answers, Timing{8}};
        rig.moveAfter = 1000;
        ScriptedSerialPort& port = pollOn("Kenwood", rig);
        out.txtCall->setText(QString());
        for (int i = 0; i < 4 && !w().line().awaiting(); ++i) {
            tick();
            rig.ticked(port);
        }
        ASSERT_TRUE(w().line().awaiting());
        port.written.clear();
        const size_t boxes = t.dialogs().messages().size();
        r.act();
        EXPECT_EQ(port.written, QByteArray()) << "written inside the click";
        for (int ticks = 0; ticks < 80; ++ticks) {
            tick();
            rig.ticked(port);
        }
        QByteArray commands = port.written;
        commands.replace("FA;", "").replace("MD;", "");
        EXPECT_EQ(commands, r.commands);
        EXPECT_EQ(w().line().commandsWaiting(), 0u);
        EXPECT_EQ(out.txtCall->Text(), QLatin1String(r.call));
        EXPECT_EQ(w().tmrGetData->Enabled(), r.polling);
        EXPECT_EQ(t.dialogs().messages().size(), boxes);
        // The readings after the commands are the rig's own, never the ones from before.
        if (r.polling && !r.commands.isEmpty() && rig.tunedAt > 0) {
            // Done hides the rig window: the reading is still handed on.
            if (w().isVisible()) {
                EXPECT_EQ(w().lblFreq->Caption(), QStringLiteral("7.03000"));
            }
            EXPECT_EQ(toLog(), QStringLiteral("7.030"));
        }
        w().Command2_Click();
    }
}

// The rig window unloaded, or the logging window closed, while a tune waits: the commands go
// with the window, unsent, and nothing touches a window that is gone.
TEST_F(RigPollLineTest, AWindowClosedWhileATuneWaitsTakesItsCommandsWithIt) {
    for (const bool closeLogging : {false, true}) {
        SCOPED_TRACE(closeLogging ? "the logging window closed" : "the rig window unloaded");
        if (!t.app().forms().outfrmSlot().peek()) openOut();
        LineRig rig{models()[13].answers, Timing{8}};
        ScriptedSerialPort& port = pollOn("Kenwood", rig);
        const std::shared_ptr<QByteArray> written = std::make_shared<QByteArray>();
        port.answer = [&rig, written](const QByteArray& q) {
            *written += q;
            return rig.written(q);
        };
        ASSERT_TRUE(w().line().awaiting());
        float mhz = 7.030f;
        w().ChangeFrequency(mhz);
        const QPointer<RigControlfrm> rigWindow(&w());
        if (closeLogging)
            EXPECT_TRUE(t.app().forms().outfrmSlot().peek()->Unload());
        else
            EXPECT_TRUE(w().Unload());
        for (int ticks = 0; ticks < 40; ++ticks) {
            tick();
            QCoreApplication::processEvents();
            if (rigWindow) rig.ticked(port);
        }
        EXPECT_FALSE(written->contains("FA00007030000;"));
        for (const auto& m : t.dialogs().messages())
            EXPECT_FALSE(m.title.startsWith(QLatin1String("Error Changing")))
                << m.text.toStdString();
    }
}

// Noise on the line for ten minutes (a rig at the wrong rate, a GPS on its port): what the line
// keeps stays bounded, a marked rig is still read through it, and a fixed-layout rig is still
// asked at least once every longest wait.
TEST_F(RigPollLineTest, TenMinutesOfNoiseKeepTheLineBoundedAndThePollGoing) {
    struct Row {
        const char* model;
        int bytesPerTick;  // 56000 baud is some 280 bytes each 50 ms
        bool silent;       // the rig says nothing itself
        bool readThrough;
    };
    const Row rows[] = {{"Ten Tec Orion", 280, false, true}, {"Kenwood", 48, false, true},
                        {"Ten Tec Orion", 280, true, false}, {"Icom", 48, true, false},
                        {"Yaesu", 24, false, false},         {"Yaesu 990", 24, true, false}};
    std::map<std::string, Answers> rigs;
    for (const Model& m : models()) rigs.emplace(m.name, m.answers);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.model) + (r.silent ? ", silent" : ""));
        quint32 seed = 12345;
        LineRig rig{r.silent ? LineRig::silent(rigs.at(r.model)) : rigs.at(r.model), Timing{}};
        rig.moveAfter = 1000000;
        rig.chatter = [&seed, &r](int, bool) {
            QByteArray noise(r.bytesPerTick, '\0');
            for (char& c : noise) {
                seed = seed * 1664525u + 1013904223u;
                // Never a marker's letters or a terminator, so the noise holds no answer.
                c = static_cast<char>(0x80 | (seed >> 24));
            }
            return noise;
        };
        ScriptedSerialPort& port = pollOn(r.model, rig);
        qsizetype most = 0;
        int lastAsked = 0;
        for (int ticks = 1; ticks <= 12000; ++ticks) {
            tick();
            rig.ticked(port);
            most = std::max(most, w().line().heldBytes());
            if (!rig.askedAt.empty()) lastAsked = rig.askedAt.back();
            ASSERT_LE((rig.ticks - lastAsked) * 50, rig::RigLine::kLongestWaitMs + 1100)
                << "tick " << ticks;
        }
        EXPECT_LE(most, rig::RigLine::kKeptBytes + 2 * r.bytesPerTick);
        if (r.readThrough) {
            EXPECT_EQ(w().lblFreq->Caption(), QStringLiteral("14.02500"));
            EXPECT_GT(rig.given, 5000);
        }
        w().Command2_Click();
    }
}

// A slow answer raises the wait, prompt ones bring it back down; an answer that trickles in over
// 3.5 s never raises it past the longest wait; Test starts it again from the base wait.
TEST_F(RigPollLineTest, TheWaitFollowsTheRigWithinItsBounds) {
    std::map<std::string, Answers> rigs;
    for (const Model& m : models()) rigs.emplace(m.name, m.answers);
    for (const char* model : {"Yaesu 990", "Kenwood 2"}) {
        SCOPED_TRACE(model);
        // The first answer comes 1.05 s late, after the poll gave up on it and before it asked
        // again (so it can be no later query's), the rest at once.
        LineRig rig{rigs.at(model), Timing{}};
        rig.lateOne = 1;
        rig.lateBy = 21;
        rig.moveAfter = 1000;
        ScriptedSerialPort& port = pollOn(model, rig);
        qint64 highest = 0;
        for (int ticks = 1; ticks <= 600; ++ticks) {
            tick();
            rig.ticked(port);
            highest = std::max(highest, w().line().waitMs());
        }
        EXPECT_GT(highest, rig::RigLine::kBaseWaitMs);
        EXPECT_LE(w().line().waitMs(), rig::RigLine::kBaseWaitMs + 20);
        EXPECT_EQ(w().lblFreq->Caption(), QStringLiteral("14.02500"));
        // Test while the wait is raised starts it again from the base wait at once.
        rig.lateOne = rig.given + 1;
        while (w().line().waitMs() == rig::RigLine::kBaseWaitMs && rig.ticks < 2000) {
            tick();
            rig.ticked(port);
        }
        ASSERT_GT(w().line().waitMs(), rig::RigLine::kBaseWaitMs);
        w().Command1_Click();
        EXPECT_EQ(w().line().waitMs(), rig::RigLine::kBaseWaitMs);

        // Every answer trickling in over 3.5 s, a piece every 350 ms.
        LineRig slow{rigs.at(model), Timing{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 7}};
        slow.moveAfter = 1000;
        ScriptedSerialPort& slowPort = pollOn(model, slow);
        EXPECT_EQ(w().line().waitMs(), rig::RigLine::kBaseWaitMs);  // Test starts afresh
        for (int ticks = 1; ticks <= 600; ++ticks) {
            tick();
            slow.ticked(slowPort);
            ASSERT_LE(w().line().waitMs(), rig::RigLine::kLongestWaitMs);
        }
        w().Command2_Click();
    }
}

// Test pressed at 5 ms steps while a status block is coming in: the rest of the old block is
// never read as the head of a new one.
TEST_F(RigPollLineTest, TestWhileABlockIsComingNeverReadsItsRestAsANewBlock) {
    const Answers answers = models()[4].answers;  // the 990 at 14.025 CW, then 7.030 phone
    for (int at = 0; at < 200; at += 5) {
        SCOPED_TRACE(std::to_string(at) + " ms after the query");
        // A block in four pieces, 50 ms apart, from the tick after its query.
        LineRig rig{answers, Timing{1, {8, 16, 24}, 1}};
        rig.moveAfter = 3;
        ScriptedSerialPort& port = pollOn("Yaesu 990", rig);
        while (rig.askedAt.empty()) {
            tick();
            rig.ticked(port);
        }
        // The first block is read whole; the second is asked, and Test is pressed partway.
        while (rig.askedAt.size() < 2) {
            tick();
            rig.ticked(port);
        }
        t.clock().advance(at);
        rig.deliver(port, rig.clockTicks());
        w().Command1_Click();
        for (int ticks = 1; ticks <= 200 && rig.given <= rig.moveAfter + 6; ++ticks) {
            tick();
            rig.ticked(port);
            const QString f = w().lblFreq->Caption();
            // The wake-up bytes Test sends move this rig, as any bytes but its query do.
            ASSERT_TRUE(f == u"No Response" || f == u"14.02500" || (rig.moved() && f == u"7.03000"))
                << f.toStdString() << " at tick " << ticks;
            ASSERT_TRUE(toLog().isEmpty() || toLog() == u"14.025" ||
                        (rig.moved() && toLog() == u"7.030"))
                << toLog().toStdString();
        }
        expectFollowedTheMove();
        w().Command2_Click();
    }
}

// The command test's Send on a fixed-layout rig while a block is coming: the text goes out once
// the block is in, and the next query only once the line has been quiet after it.
TEST_F(RigPollLineTest, TheCommandTestsSendWaitsForABlockOnAFixedLayout) {
    LineRig rig{models()[4].answers, Timing{2, {16}, 2}};
    rig.moveAfter = 1000;
    ScriptedSerialPort& port = pollOn("Yaesu 990", rig);
    while (rig.askedAt.empty()) {
        tick();
        rig.ticked(port);
    }
    ASSERT_TRUE(w().line().awaiting());
    port.written.clear();
    w().line().command(QByteArray::fromHex("000000000E"));
    const qint64 clicked = t.clock().tickMs();
    qint64 sentAt = -1, askedAt = -1;
    for (int ticks = 1; ticks <= 40; ++ticks) {
        tick();
        rig.ticked(port);
        if (sentAt < 0 && port.written.startsWith(QByteArray::fromHex("000000000E")))
            sentAt = t.clock().tickMs();
        if (sentAt >= 0 && askedAt < 0 && port.written.size() > 5) askedAt = t.clock().tickMs();
    }
    ASSERT_GE(sentAt, 0);
    EXPECT_GE(sentAt - clicked, 4 * 50 - 50);  // after the block's last piece
    ASSERT_GE(askedAt, 0);
    EXPECT_GE(askedAt - sentAt, rig::RigLine::kQuietMs);
    // The command moved this rig: its block after it is the new one.
    EXPECT_EQ(w().lblFreq->Caption(), QStringLiteral("7.03000"));
}

// One answer lost costs one poll, whatever the family and whether or not the rig's promptness
// is known yet: after the lost one, the next reading comes within the wait and two ticks of the
// lost query. A rig asked one value an exchange hands on its first reading after Test only once
// it has both, so there the first lost costs its other value's exchange too; the second lost is
// asked again at once. A rig switched on
// 3 s after Test gives its first reading within a wait of its first answer.
TEST_F(RigPollLineTest, OneLostAnswerCostsOnePoll) {
    std::map<std::string, Answers> rigs;
    for (const Model& m : models()) rigs.emplace(m.name, m.answers);
    const int waitTicks = static_cast<int>(rig::RigLine::kBaseWaitMs / 50);
    for (const char* model : {"Yaesu", "Yaesu 757 GX II", "Yaesu 990", "Kenwood", "Kenwood 2",
                              "Icom", "Ten Tec Fnt Pnl"}) {
        struct Row {
            const char* what;
            int silentOne;
            int switchedOnAt;
        };
        for (const Row& r :
             {Row{"one lost after five clean", 6, 0}, Row{"the first after Test lost", 1, 0},
              Row{"the second after Test lost", 2, 0}, Row{"switched on 3 s after Test", 0, 60}}) {
            SCOPED_TRACE(std::string(model) + ", " + r.what);
            LineRig rig{rigs.at(model), Timing{}};
            rig.moveAfter = 1000;
            rig.silentOne = r.silentOne;
            rig.switchedOnAt = r.switchedOnAt;
            ScriptedSerialPort& port = pollOn(model, rig);
            const std::vector<int> readAt = readingsOver(200, rig, port);
            if (r.silentOne > 0) {
                ASSERT_GT(rig.askedAt.size(), static_cast<size_t>(r.silentOne));
                const int lostAsked = rig.askedAt[static_cast<size_t>(r.silentOne - 1)];
                const auto next = std::upper_bound(readAt.begin(), readAt.end(), lostAsked);
                ASSERT_NE(next, readAt.end());
                const bool pairFirst =
                    r.silentOne == 1 &&
                    (std::string(model) == "Icom" || std::string(model) == "Ten Tec Fnt Pnl");
                EXPECT_LE(*next - lostAsked, waitTicks + 2 + (pairFirst ? 2 : 0));
            } else {
                // The first query the rig heard, and the reading its answer gave.
                const auto heard =
                    std::lower_bound(rig.askedAt.begin(), rig.askedAt.end(), r.switchedOnAt);
                ASSERT_NE(heard, rig.askedAt.end());
                ASSERT_FALSE(readAt.empty());
                EXPECT_LE(readAt.front() - *heard, waitTicks);
            }
            // And it goes on at the poll's rate: about one reading each two ticks, less 3 s for
            // the rig switched on late, and less the time an exchange that may have lost its
            // answer to the one before is settled (its bound, after the answer).
            EXPECT_GE(readAt.size(), r.switchedOnAt > 0 ? 30u : 50u);
            w().Command2_Click();
        }
    }
}

// A prompt rig answers one query 1.5 to 2.8 s late while the operator clicks a spot: the late
// answer, asked before the tune, is never read after it, at the fast and the medium poll.
TEST_F(RigPollLineTest, AnAnswerAskedBeforeATuneIsNeverReadAfterIt) {
    std::map<std::string, Answers> rigs;
    for (const Model& m : models()) rigs.emplace(m.name, m.answers);
    using Rate = OptionButton* RigControlfrm::*;
    const std::pair<Rate, int> rates[] = {{&RigControlfrm::optPollFast, 50},
                                          {&RigControlfrm::optPollMed, 250}};
    // A Kenwood with auto-information on: its own frequency reports every 150 ms.
    auto reports = [](int tick, bool moved) {
        return tick % 3 ? QByteArray() : FakeRig::kenwoodFrequency(moved ? 7030000 : 14025000);
    };
    for (const char* model : {"Kenwood", "Kenwood 2", "Icom"}) {
        for (const auto& [rate, tickMs] : rates) {
            // 0: reports, and the 6th exchange's mode answer lost (the Kenwood only).
            for (const int lateMs : {1500, 2000, 2800, 0}) {
                if (lateMs == 0 && QByteArray(model) != "Kenwood") continue;
                SCOPED_TRACE(std::string(model) + ", " + std::to_string(tickMs) + " ms ticks, " +
                             (lateMs ? std::to_string(lateMs) + " ms late"
                                     : std::string("reports, a mode answer lost")));
                LineRig rig{rigs.at(model), Timing{}};
                rig.moveAfter = 1000;  // only the tune moves it
                if (lateMs > 0) {
                    rig.lateOne = 6;
                    rig.lateBy = lateMs / tickMs;
                } else {
                    rig.chatter = reports;
                    rig.modeLostOf = 6;
                }
                ScriptedSerialPort& port = pollOn(model, rig, rate);
                bool tuned = false;
                for (int ticks = 1; ticks <= 400 && rig.given < 20; ++ticks) {
                    // The late one's query given up on, the next asked: the spot is clicked.
                    if (!tuned && rig.askedAt.size() == 7) {
                        float mhz = 7.030f;
                        w().ChangeFrequency(mhz);
                        tuned = true;
                    }
                    tick();
                    rig.ticked(port);
                    // Once the rig has the tune, no reading is of the old frequency: the reply
                    // shown (text, or hexadecimal for CI-V) never holds it.
                    const QString shown = w().lblUnProcess->Caption();
                    if (rig.tunedAt > 0) {
                        ASSERT_FALSE(shown.contains(QLatin1String("14025000")) ||
                                     shown.contains(QLatin1String("00 50 02 14")))
                            << "tick " << ticks << ": " << shown.toStdString();
                    }
                    w().lblUnProcess->setCaption(QString());
                }
                ASSERT_TRUE(tuned);
                EXPECT_GT(rig.tunedAt, 0);
                EXPECT_EQ(toLog(), QStringLiteral("7.030"));
                w().Command2_Click();
            }
        }
    }
}

// A stray byte before every third answer of a Yaesu, or one byte lost: a reply that cannot be
// read costs the wait and the quiet time at most, never the longest wait.
TEST_F(RigPollLineTest, AFixedReplyThatReadsNothingCostsNoMoreThanTheWait) {
    struct Row {
        const char* what;
        int every;
        std::optional<char> inserted;
        size_t atLeast;  // readings in the 10 s watched
        int longestGap;  // ticks
    };
    const Row rows[] = {
        {"a stray byte before every third answer", 3, '\0', 50, 30},
        // The reply cut short is owed, and the next query's bytes cannot be told from its
        // rest: neither is read, and that query's own reply is taken in its turn, or its
        // bound passes, before the poll goes on.
        {"one byte lost", 0, std::nullopt, 45, 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LineRig rig{models()[0].answers, Timing{}};
        rig.moveAfter = 100000;
        rig.lossy = 5;
        rig.lossyEvery = r.every;
        rig.lostAt = r.inserted ? 0 : 2;
        rig.inserted = r.inserted;
        ScriptedSerialPort& port = pollOn("Yaesu", rig);
        const std::vector<int> readAt = readingsOver(200, rig, port);
        EXPECT_GE(readAt.size(), r.atLeast);
        int gap = 0;
        for (size_t i = 1; i < readAt.size(); ++i) gap = std::max(gap, readAt[i] - readAt[i - 1]);
        EXPECT_LE(gap, r.longestGap);
        EXPECT_EQ(w().lblFreq->Caption(), QStringLiteral("14.02500"));
        w().Command2_Click();
    }
}

}  // namespace
}  // namespace qf::test
