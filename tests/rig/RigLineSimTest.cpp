// The poll loop against a simulated rig (SimRig) on a simulated serial line, on the test clock,
// over fixed scenarios that reproduce what real lines did and over seeds: the line's speed (a
// byte every 10 or 11 bit times, so a look finds a reply in pieces), the poll, delays up to the
// longest answer time, one question at a time or pipelined, lost and cut answers, a byte lost,
// a pause inside a reply, copies, echo, stray bytes, garbage, a rig switched on late, its own
// reports, bus chatter, and the operator's and the rig's moves at random ticks; some runs last
// minutes. Judged as an operator would, from the rig's own records and this test's own bounds:
// (a) every reading handed on, and the band and mode the logging window holds, is a state the
//     rig was at no earlier than 250 ms before the question it is read as was written (the
//     rig's record of the write), never one from before a command written earlier, and the
//     values of two questions are states in the order asked;
// (b) while polling, a rig that answers is read at least once in every two of its exchanges,
//     and again soon after a fault;
// (c) "No Response" shows once the line has been silent for the longest answer time and a
//     second after a question, and only then;
// (d) questions written and not yet wholly answered are at most two exchanges, and the line's
//     held bytes stay bounded.
// A failure prints its seed, the scenario and the line's timeline. QUILLFEN_RIG_SIM_SEEDS=N
// runs N more seeds drawn at random, QUILLFEN_RIG_SIM_SEED=n one seed with its whole timeline
// (n,m,... several).
#include "logging/LoggingFixture.h"
#include "rig/RigControlfrm.h"
#include "rig/RigModels.h"
#include "support/RigStart.h"
#include "support/ScriptedSerialPort.h"
#include "support/SimRig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace qf::test {
namespace {

// This test's own bounds, in ms: what an operator expects of a rig line.
constexpr qint64 kLongestAnswerMs = 3000;               // a rig answers within this, or not at all
constexpr qint64 kSilenceMs = kLongestAnswerMs + 1000;  // then "No Response"
constexpr qint64 kCopySlackMs = 250;     // a copy may be read once as the next answer
constexpr qint64 kAfterFaultMs = 1500;   // one fault costs a prompt rig at most this between readings
constexpr qint64 kPromptRigMs = 500;     // a rig whose every answer comes within this is prompt
constexpr qint64 kRepeatingRigMs = 300;  // a rig that repeats itself: an exchange at least
constexpr qint64 kCommandWaitMs = 8000;  // a command waits no longer than this
constexpr qsizetype kHeldBytes = 1024;

struct Move {
    enum class Kind { Spot, Mode, Dial, Raw, Test, Done, EndTest, Model } kind;
    qint64 atMs;
    SimState to = {};  // Spot, Raw: the frequency; Mode: the mode; Dial: both
};

struct Scenario {
    std::string name;
    const char* model;
    SimBehaviour rig;
    int pollMs = 50;
    qint64 lengthMs = 15000;
    std::vector<Move> moves;
    unsigned seed = 0;
};

const char* kindName(Move::Kind k) {
    static const char* const names[] = {"spot", "mode", "dial",     "raw",
                                        "Test", "Done", "End Test", "model"};
    return names[static_cast<int>(k)];
}

const char* ruleName(SimAnswerRule::Kind k) {
    static const char* const names[] = {"lose",   "cut",  "lose byte", "pause",
                                        "garble", "late", "copy",      "stray"};
    return names[static_cast<int>(k)];
}

std::string hexOf(const QByteArray& b) {
    return b.toHex(' ').toStdString();
}

std::string describe(const Scenario& s) {
    std::ostringstream o;
    const SimBehaviour& b = s.rig;
    o << s.model << (b.blockLength ? " (" + std::to_string(b.blockLength) + "-byte blocks)" : "")
      << ", " << b.baud << " baud " << (b.twoStopBits ? "8N2" : "8N1") << ", poll " << s.pollMs
      << " ms, " << (b.pipelined ? "pipelined" : "one at a time") << ", delays";
    for (qint64 d : b.delaysMs) o << ' ' << d;
    o << " ms, loss " << b.lossRate << ", cut " << b.cutRate << ", byte loss " << b.byteLossRate
      << ", pause " << b.pauseRate << " (" << b.pauseMinMs << "-" << b.pauseMaxMs << " ms), copy "
      << b.copyRate << " (" << b.copyMinMs << "-" << b.copyMaxMs << " ms), stray " << b.strayRate
      << ", garbage " << b.garbageRate << (b.echo ? ", echo" : "") << ", on at " << b.onAtMs
      << " ms"
      << (b.offToMs > b.offFromMs
              ? ", off " + std::to_string(b.offFromMs) + "-" + std::to_string(b.offToMs) + " ms"
              : "")
      << (b.reports ? ", frequency reports" : "") << (b.modeReports ? ", mode reports" : "")
      << (b.reports || b.modeReports ? " after " + std::to_string(b.reportDelayMs) + " ms" : "")
      << (b.civBroadcast && (b.reports || b.modeReports) ? " to all" : "")
      << (b.chatter ? ", bus chatter" : "") << ", " << s.lengthMs << " ms;";
    for (const SimAnswerRule& r : b.rules)
        o << " rule " << ruleName(r.kind) << " [" << r.fromMs << "," << r.toMs << "] " << r.value
          << (r.pauseMs ? " " + std::to_string(r.pauseMs) + " ms" : "") << ";";
    o << " moves:";
    for (const Move& m : s.moves)
        o << ' ' << m.atMs << ' ' << kindName(m.kind) << ' ' << m.to.hz << ' '
          << m.to.mode.toStdString() << ';';
    return o.str();
}

// Models whose answers the same rig gives: a model change picks the other one, or the same.
QString partnerOf(const QString& model, int blockLength) {
    if (model == u"Kenwood") return QStringLiteral("Elecraft");
    if (model == u"Elecraft") return QStringLiteral("Kenwood");
    if (model == u"Yaesu 990" && blockLength == 16) return QStringLiteral("Yaesu 1000 D");
    if (model == u"Yaesu 1000 D") return QStringLiteral("Yaesu 990");
    return model;
}

bool isCiv(const QString& m) {
    return m == u"Icom" || m == u"Icom 735" || m == u"Ten Tec Omni VI";
}
bool isText(const QString& m) {
    return m == u"Kenwood" || m == u"Elecraft" || m == u"Kenwood 2" || m == u"Yaesu FTdx9000";
}

// The band a contact on this frequency is logged on, as this test reads the band plan; empty
// within a kHz of an edge or outside the bands, where the logging window keeps its band.
QString bandOf(qint64 hz) {
    struct Band {
        const char* name;
        qint64 low, high;
    };
    static const Band bands[] = {{"160", 1800000, 2000000},  {"80", 3500000, 4000000},
                                 {"40", 7000000, 7300000},   {"30", 10100000, 10150000},
                                 {"20", 14000000, 14350000}, {"17", 18068000, 18168000},
                                 {"15", 21000000, 21450000}, {"10", 28000000, 29700000}};
    for (const Band& b : bands)
        if (hz > b.low + 1000 && hz < b.high - 1000) return QLatin1String(b.name);
    return {};
}

// The mode a contact is logged with; empty for a mode the logging window does not take.
QString loggedMode(const QByteArray& mode) {
    if (mode == "LSB" || mode == "USB") return QStringLiteral("PH");
    if (mode == "CW") return QStringLiteral("CW");
    return {};
}

const char* const kModels[] = {
    "Kenwood",   "Elecraft",        "Kenwood 2",  "Yaesu FTdx9000",  "Ten Tec Orion", "Icom",
    "Icom 735",  "Ten Tec Omni VI", "Yaesu",      "Yaesu 757 GX II", "Yaesu 890",     "Yaesu 920",
    "Yaesu 990", "Yaesu 1000 D",    "Yaesu 1000", "Ten Tec Fnt Pnl"};
const char* const kModes[] = {"LSB", "USB", "CW", "AM", "FM"};

void slowLine(SimBehaviour& b) {
    b.baud = 4800;
    b.twoStopBits = true;
}

// A scenario drawn from a seed.
Scenario draw(unsigned seed) {
    std::mt19937 g(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(g) < p; };
    auto between = [&](qint64 lo, qint64 hi) {
        return std::uniform_int_distribution<qint64>(lo, hi)(g);
    };
    auto rate = [&](double p, double lo, double hi) {
        return chance(p) ? std::uniform_real_distribution<double>(lo, hi)(g) : 0.0;
    };
    Scenario s;
    s.seed = seed;
    s.name = "seed " + std::to_string(seed);
    s.model = kModels[between(0, std::size(kModels) - 1)];
    const QString model = QLatin1String(s.model);
    SimBehaviour& b = s.rig;
    static const std::pair<int, bool> speeds[] = {
        {1200, false}, {4800, true}, {9600, false}, {19200, false}, {38400, false}};
    std::tie(b.baud, b.twoStopBits) = speeds[between(0, std::size(speeds) - 1)];
    const qint64 poll = between(0, 9);
    s.pollMs = poll < 6 ? 50 : poll < 9 ? 250 : 1000;
    // One run in ten lasts minutes, so that what grows slowly shows.
    const bool minutes = chance(0.1);
    s.lengthMs = minutes ? between(120000, 300000) : between(15000, 20000);
    b.pipelined = chance(0.6);
    // Real lines most often: a rig answering within 100 ms, with one fault or a few.
    if (chance(0.55)) {
        b.delaysMs = {between(0, 100)};
        if (chance(0.3)) b.delaysMs.push_back(between(0, 100));
        using K = SimAnswerRule::Kind;
        const int faults = static_cast<int>(between(1, minutes ? 8 : 4));
        for (int i = 0; i < faults; ++i) {
            SimAnswerRule r;
            r.kind = static_cast<K>(between(0, 7));
            r.fromMs = between(300, s.lengthMs - 1000);
            r.toMs = r.fromMs + 1000;
            r.value = r.kind == K::Late   ? between(1050, kLongestAnswerMs)
                      : r.kind == K::Copy ? between(0, 200)
                                          : -1;
            // A pause shorter or longer than the line's quiet time.
            if (r.kind == K::Pause) r.pauseMs = chance(0.5) ? between(5, 190) : between(210, 900);
            if (r.kind == K::Garble) r.value = between(0, 4);
            b.rules.push_back(r);
        }
    } else {
        auto delay = [&] { return chance(0.5) ? between(0, 300) : between(0, kLongestAnswerMs); };
        switch (between(0, 2)) {
            case 0:
                b.delaysMs = {delay()};
                break;
            case 1:
                b.delaysMs = {delay(), delay()};
                break;
            default: {
                b.delaysMs = {between(0, 200)};
                const qint64 at = between(0, s.lengthMs - 3000);
                b.rules.push_back({SimAnswerRule::Kind::Late, at, at + 1000,
                                   SimAnswerRule::Which::Any, between(500, kLongestAnswerMs), 1});
            }
        }
        b.lossRate = rate(0.3, 0.02, 0.2);
        b.cutRate = rate(0.2, 0.02, 0.15);
        b.byteLossRate = rate(0.2, 0.02, 0.15);
        b.pauseRate = rate(0.2, 0.02, 0.15);
        b.pauseMinMs = between(5, 190);
        b.pauseMaxMs = b.pauseMinMs + between(0, 800);
        b.copyRate = rate(0.2, 0.05, 0.5);
        b.copyMinMs = between(0, 100);
        b.copyMaxMs = b.copyMinMs + between(0, 100);
        b.strayRate = rate(0.15, 0.05, 0.2);
        b.garbageRate = rate(0.15, 0.05, 0.2);
        b.onAtMs = chance(0.15) ? between(500, 5000) : 0;
    }
    // Switched off for a while, or its cable pulled: long enough for "No Response", or not.
    if (chance(0.1)) {
        b.offFromMs = between(2000, s.lengthMs - 6000);
        b.offToMs = b.offFromMs + (chance(0.5) ? between(500, 3500) : between(4500, 8000));
    }
    b.echo = isCiv(model) ? chance(0.5) : !isText(model) && chance(0.25);
    b.reports = (isText(model) || isCiv(model)) && chance(0.3);
    b.modeReports = (isText(model) || isCiv(model)) && chance(0.2);
    b.reportDelayMs = between(0, 500);
    b.civBroadcast = chance(0.5);
    b.chatter = isCiv(model) && chance(0.3);
    if (model == u"Yaesu 990" && chance(0.5)) b.blockLength = 16;

    static const std::pair<int, int> bands[] = {{1800, 2000},   {3500, 4000},   {7000, 7300},
                                                {14000, 14350}, {21000, 21450}, {28000, 29700}};
    auto frequency = [&] {
        const auto& band = bands[between(0, std::size(bands) - 1)];
        return between(band.first, band.second - 1) * 1000 + between(0, 9) * 100;
    };
    SimState rig;
    const qint64 spread = minutes ? 20000 : 3000;
    for (qint64 at = between(300, spread); at < s.lengthMs - 500; at += between(300, spread)) {
        const qint64 pick = between(0, 99);
        Move m{Move::Kind::Spot, at};
        if (pick < 40) {
            m.to.hz = frequency();
        } else if (pick < 52) {
            m.kind = Move::Kind::Mode;
            m.to.mode = kModes[between(0, 4)];
        } else if (pick < 72) {
            m.kind = Move::Kind::Dial;
            rig.hz = std::max<qint64>(1000000, rig.hz + between(-50, 50) * 1000 + 500);
            if (chance(0.2)) rig.mode = kModes[between(0, 4)];
            m.to = rig;
        } else if (pick < 76) {
            m.kind = Move::Kind::Raw;
            m.to.hz = frequency();
        } else if (pick < 82) {
            m.kind = Move::Kind::Test;
        } else if (pick < 87) {
            m.kind = Move::Kind::Done;
        } else if (pick < 93) {
            m.kind = Move::Kind::EndTest;
            s.moves.push_back(m);
            at += between(300, 3000);
            m = {Move::Kind::Test, at};
        } else {
            m.kind = Move::Kind::Model;
        }
        s.moves.push_back(m);
    }
    return s;
}

// ---- the fixed rows: what real lines did

using K = SimAnswerRule::Kind;
using W = SimAnswerRule::Which;

Move spot(qint64 at, double mhz) {
    return {Move::Kind::Spot, at, {std::llround(mhz * 1e6), "CW"}};
}
Move dial(qint64 at, double mhz, const char* mode) {
    return {Move::Kind::Dial, at, {std::llround(mhz * 1e6), mode}};
}
Move simple(Move::Kind k, qint64 at) {
    return {k, at};
}

std::string squeezed(std::string n) {
    std::erase_if(n, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return n;
}

std::vector<Scenario> fixedRows() {
    std::vector<Scenario> rows;
    auto row = [&](std::string name, const char* model, SimBehaviour b, std::vector<Move> moves,
                   qint64 length = 12000) {
        Scenario s;
        s.name = std::move(name);
        s.model = model;
        s.rig = std::move(b);
        s.moves = std::move(moves);
        s.lengthMs = length;
        rows.push_back(s);
    };
    SimBehaviour b;
    b.rules = {{K::Lose, 0, 600, W::Frequency, 0, 1}};
    row("PanelLosesFrequencyAnswerSpotAt601", "Ten Tec Fnt Pnl", b, {spot(601, 7.025)});
    for (const char* m : {"Yaesu 890", "Yaesu 990", "Yaesu 1000"}) {
        b = {};
        b.rules = {{K::Cut, 0, 2000, W::Any, 1, 1}};
        row(std::string(m).substr(6) + "BlockCutAfterFirstByteThenTune", m, b,
            {spot(300, 7.025), spot(2500, 14.2)});
    }
    for (int k = 1; k <= 4; ++k) {
        b = {};
        b.rules = {{K::Cut, 0, 2000, W::Any, k, 1}};
        row("757BlockCutAfter" + std::to_string(k) + "Bytes", "Yaesu 757 GX II", b,
            {spot(300, 7.025), spot(2500, 14.2)});
    }
    for (const char* m : {"Yaesu 990", "Yaesu 757 GX II", "Yaesu 920", "Yaesu 1000"}) {
        b = {};
        b.echo = true;
        b.onAtMs = 4000;
        row(std::string(m).substr(6) + "EchoRigOffAtSpot", m, b,
            {spot(1000, 7.025), spot(6000, 14.2)});
    }
    for (const auto& [name, pipelined, delay] :
         std::vector<std::tuple<const char*, bool, qint64>>{{"KenwoodOneAtATime1200", false, 1200},
                                                            {"KenwoodOneAtATime2500", false, 2500},
                                                            {"KenwoodPipelined2500", true, 2500}}) {
        b = {};
        b.pipelined = pipelined;
        b.delaysMs = {delay};
        row(name, "Kenwood", b, {spot(2000, 7.025), dial(6000, 14.2, "USB"), spot(9000, 21.05)},
            16000);
    }
    // A slow rig asked one question at a time, for minutes, moved half way: never asked faster
    // than it answers, and followed within two of its exchanges.
    for (qint64 delay : {1200, 1800, 2500}) {
        b = {};
        b.pipelined = false;
        b.delaysMs = {delay};
        row("KenwoodOneAtATime" + std::to_string(delay) + "ForTwoMinutesMovedHalfWay", "Kenwood", b,
            {dial(60000, 7.03, "CW")}, 120000);
    }
    // A 990 whose ROM sends 16-byte blocks, answering past the wait: its first blocks come to
    // questions already given up, and are read there, once each stops.
    for (const bool pipelined : {false, true}) {
        b = {};
        b.blockLength = 16;
        b.pipelined = pipelined;
        b.delaysMs = {2000};
        row(std::string("990ShortBlocks2000Late") + (pipelined ? "Pipelined" : "OneAtATime"),
            "Yaesu 990", b, {spot(3000, 7.025), dial(9000, 14.2, "USB")}, 16000);
    }
    b = {};
    b.rules = {{K::Late, 0, 20000, W::Mode, 1500, 100}};
    row("KenwoodModeAnswer1500Late", "Kenwood", b, {dial(3000, 7.25, "LSB")});
    b = {};
    b.delaysMs = {2800};
    row("YaesuEveryAnswer2800Late", "Yaesu", b,
        {spot(2000, 7.025), dial(6000, 14.2, "USB"), spot(9000, 21.05)}, 16000);
    for (const char* m : {"Icom", "Yaesu", "Yaesu 990"})
        for (qint64 late : {2600, 2800}) {
            b = {};
            b.rules = {{K::Late, 2000, 2100, W::Any, late, 1}};
            row(squeezed(m) + "OneAnswer" + std::to_string(late) + "LateAcrossSpot", m, b,
                {spot(3000, 7.025)});
        }
    // A prompt status-block rig asked one question at a time, two answers in a row late: the
    // first comes well after the next query's own time, so that query still waits for its own,
    // and the rig is never asked past two.
    b = {};
    b.baud = 19200;
    b.pipelined = false;
    b.delaysMs = {87};
    b.rules = {{K::Late, 1412, 2412, W::Any, 1465, 1}, {K::Late, 2269, 3269, W::Any, 2141, 1}};
    row("Yaesu1000TwoAnswersLateInARowAcrossSpot", "Yaesu 1000", b, {spot(2759, 3.5323)});
    // A slow status-block rig whose answer to a query from before a spot is sent twice, the copy
    // coming inside the query asked after the tune: the copy shows the old frequency, and is not
    // read as that query's own.
    b = {};
    b.baud = 19200;
    b.pipelined = false;
    b.delaysMs = {1694};
    b.rules = {{K::Copy, 0, 400, W::Any, 100, 1}};
    row("Yaesu1000DSlowCopyOfAnAnswerFromBeforeASpot", "Yaesu 1000 D", b, {spot(1168, 21.3566)});
    // A prompt status-block rig at 1200 baud sending one answer twice, the copy beginning as the
    // next query goes out, a quarter of the rig's usual time after it, the dial turned meanwhile.
    b = {};
    b.baud = 1200;
    b.pipelined = false;
    b.delaysMs = {58};
    b.rules = {{K::Copy, 2050, 2150, W::Any, 104, 1}};
    row("Yaesu1000DCopyAsTheNextQueryGoesOut", "Yaesu 1000 D", b, {dial(2130, 14.0015, "CW")});
    // A one-value exchange after a tune to another band and mode, with an answer late before the
    // click: the frequency of one state is never shown with the mode of another.
    for (qint64 late : {1050, 1800, 2800}) {
        b = {};
        b.rules = {{K::Late, 2000, 2100, W::Any, late, 1}};
        row("IcomOneAnswer" + std::to_string(late) + "LateBeforeTuneToAnotherBand", "Icom", b,
            {{Move::Kind::Mode, 3000, {0, "LSB"}}, spot(3000, 7.2)});
    }
    for (const char* m : {"Kenwood", "Kenwood 2", "Yaesu", "Yaesu 990", "Ten Tec Orion"})
        for (qint64 before : {0, 500, 1000}) {
            b = {};
            b.rules = {{K::Lose, 3000 - before - 100, 3000 - before, W::Any, 0, 1}};
            row(squeezed(m) + "LostAnswer" + std::to_string(before) + "BeforeTune", m, b,
                {spot(3000, 7.025)});
        }
    // One lost frequency answer on a prompt rig of each marked family: read again soon.
    for (const char* m :
         {"Kenwood", "Kenwood 2", "Elecraft", "Yaesu FTdx9000", "Ten Tec Orion", "Icom"}) {
        b = {};
        b.rules = {{K::Lose, 3000, 3100, W::Frequency, 0, 1}};
        row(squeezed(m) + "LosesOneFrequencyAnswer", m, b, {dial(6000, 7.025, "CW")}, 8000);
    }
    // A two-question rig with one garbled frequency answer, the dial turned within the next
    // second: the values of one exchange are never read with another's.
    for (const char* m : {"Kenwood", "Elecraft", "Ten Tec Orion"})
        for (const Move& turn : {dial(3400, 7.25, "LSB"), dial(3400, 21.2, "USB")}) {
            b = {};
            b.rules = {{K::Garble, 3000, 3100, W::Frequency, 5, 1}};
            row(squeezed(m) + "GarbledFrequencyAnswerDialTo" + std::to_string(turn.to.hz / 1000) +
                    turn.to.mode.toStdString(),
                m, b, {turn}, 8000);
        }
    // Fixed layouts on a slow line (4800 baud, two stop bits), a prompt rig at the fast poll:
    // one block cut or one byte lost, with and without a tune, the rig moved later on.
    struct ByteFault {
        const char* name;
        K kind;
        qint64 value;
    };
    const ByteFault byteFaults[] = {{"CutAfter1Byte", K::Cut, 1},
                                    {"CutAfter3Bytes", K::Cut, 3},
                                    {"CutAfter10Bytes", K::Cut, 10},
                                    {"LosesByte5", K::LoseByte, 4}};
    for (const char* m : {"Yaesu 990", "Yaesu 920", "Yaesu 757 GX II"})
        for (const ByteFault& f : byteFaults)
            for (bool tune : {false, true}) {
                b = {};
                slowLine(b);
                b.rules = {{f.kind, 400, 20000, W::Any, f.value, 1}};
                std::vector<Move> moves{dial(10000, 14.2, "USB")};
                if (tune) moves.insert(moves.begin(), spot(2000, 7.025));
                row(squeezed(std::string(m).substr(6)) + "Block" + f.name +
                        (tune ? "ThenTune" : ""),
                    m, b, moves, 15000);
            }
    // The same faults where the rig's answer delay puts its reply across a tick.
    for (const char* m : {"Yaesu 890", "Yaesu 1000", "Yaesu 1000 D", "Yaesu", "Ten Tec Fnt Pnl"})
        for (const ByteFault& f : byteFaults)
            for (qint64 delay : {60, 150}) {
                SimRig probe(QLatin1String(m), {}, 0, 0);
                if (f.value >= probe.cleanAnswers({}).front().size()) continue;
                b = {};
                slowLine(b);
                b.delaysMs = {delay};
                b.rules = {{f.kind, 400, 20000, W::Any, f.value, 1}};
                row(squeezed(m) + f.name + "AnswerDelay" + std::to_string(delay), m, b,
                    {dial(10000, 14.2, "USB")}, 15000);
            }
    // At 1200 baud a block comes over several looks: a stray byte ahead of one, after the dial
    // moved, makes its bytes a block long before its last byte is in.
    b = {};
    b.baud = 1200;
    b.rules = {{K::Stray, 3000, 20000, W::Any, 0, 1}};
    row("Yaesu890StrayByteAheadAt1200Baud", "Yaesu 890", b, {dial(2500, 14.0415, "CW")});
    // A block that ends just before the tick comes whole in one look: a stray byte ahead of one,
    // after Done, makes its bytes a block long in that look with its last byte still to come.
    b = {};
    slowLine(b);
    b.delaysMs = {195};
    b.rules = {{K::Stray, 1700, 20000, W::Any, 0, 1}};
    row("Yaesu890StrayByteAheadOfABlockInOneLook", "Yaesu 890", b,
        {simple(Move::Kind::Done, 1200), dial(5000, 14.0415, "CW")});
    rows.back().pollMs = 250;
    // A slow text rig that reports its frequency: two frequency answers ahead of one exchange's
    // mode answer show it sends them unasked, so a later report is not taken as the next
    // exchange's answer, which would read the owed exchange's answer as that one's.
    rows.push_back(draw(1357800013u));
    rows.back().name = "KenwoodSlowFrequencyReportsAheadOfAnOwedExchange";
    // A slow text rig's report of a dial turn ahead of an owed exchange's own answers, with a
    // later exchange asking the same: the report is not read with the owed mode answer.
    rows.push_back(draw(2117656411u));
    rows.back().name = "ElecraftSlowFrequencyReportAheadOfAnOwedAnswer";
    // A rig that answers one question at a time, fast and slow in turn: a stray byte ahead of
    // a reply that came after its wait, on the next query's line; behind an interface that
    // echoes, the owed query's own echo stands ahead of the stray byte.
    for (const auto& [m, echo] : {std::pair{"Yaesu", false}, std::pair{"Yaesu 1000 D", false},
                                  std::pair{"Yaesu 920", true}}) {
        b = {};
        b.pipelined = false;
        b.echo = echo;
        b.delaysMs = {224, 1645};
        b.rules = {{K::Stray, 500, 20000, W::Any, 0, 1}};
        row(squeezed(m) + (echo ? "Echo" : "") + "StrayByteAheadOfAnOwedReply", m, b,
            {dial(9000, 14.0415, "CW")});
    }
    // An interface that echoes, a rig that answers one question at a time and late: a command
    // written while a late reply is still coming is echoed only behind it, and that echo is no
    // part of the reply owed next.
    rows.push_back(draw(2747896727u));
    rows.back().name = "YaesuEchoOfACommandBehindALateReply";
    // A rig that answers one question at a time, fast and slow: after a model change an owed
    // reply comes whole a look after the next query, far sooner than the rig ever answered,
    // and that query still waits for its own.
    rows.push_back(draw(872965293u));
    rows.back().name = "Yaesu920OwedReplyTooSoonForTheQueryAfter";
    // A rig slower than the wait that answers one question at a time and copies its answers,
    // the dial spotted every second or two: every answer comes behind a later question, so its
    // pace is never learnt, and a copy is still not read as the next owed reply.
    rows.push_back(draw(3813954353u));
    rows.back().name = "Yaesu1000DSlowCopiesWithThePaceUnknown";
    // A rig slower than the base wait, at 1200 baud: a model change while a question is out
    // starts the wait again from the base, and the rig, still working on the owed answer, is
    // not asked again until its own time from that question is over.
    rows.push_back(draw(3691851232u));
    rows.back().name = "YaesuSlowOwedAnswerAcrossAModelChange";
    // An interface that echoes, at 1200 baud: Test just after a query, with the answer to the
    // one before it 2.3 s late. The rest of the query's echo is no answer to the late one.
    b = {};
    b.baud = 1200;
    b.echo = true;
    b.delaysMs = {86};
    b.rules = {{K::Late, 3400, 3600, W::Any, 2300, 1}};
    row("Yaesu890EchoTestWhileAnAnswerIsLate", "Yaesu 890", b,
        {simple(Move::Kind::Test, 4763), dial(8000, 14.0415, "CW")});
    rows.back().pollMs = 250;
    for (qint64 after : {60, 100, 150, 192}) {
        b = {};
        b.copyRate = 1;
        b.copyMinMs = b.copyMaxMs = after;
        row("Kenwood2Copies" + std::to_string(after) + "Later", "Kenwood 2", b,
            {spot(2000, 7.025), dial(5000, 14.2, "USB")});
    }
    for (const char* m : {"Kenwood", "Yaesu 990", "Icom"})
        for (qint64 on : {500, 2000, 5000}) {
            b = {};
            b.onAtMs = on;
            row(squeezed(m) + "SwitchedOn" + std::to_string(on) + "AfterTest", m, b,
                {spot(300, 7.025), spot(on + 3000, 14.2)});
        }
    // A prompt rig with nothing wrong, at the slower polls: read at the poll's rate.
    for (const char* m : {"Kenwood", "Icom", "Yaesu", "Yaesu 990"})
        for (int poll : {250, 1000}) {
            row(squeezed(m) + "PromptAtPoll" + std::to_string(poll), m, {},
                {dial(5000, 7.025, "CW")});
            rows.back().pollMs = poll;
        }
    // The rig switched off a while: "No Response" once it has been silent long enough, and only
    // then; read again soon after it is back.
    for (const char* m : {"Kenwood", "Yaesu 990", "Icom"})
        for (qint64 off : {3000, 6000}) {
            b = {};
            b.offFromMs = 3000;
            b.offToMs = 3000 + off;
            row(squeezed(m) + "Off" + std::to_string(off) + "Ms", m, b, {dial(5000, 7.025, "CW")},
                15000);
        }
    b = {};
    b.delaysMs = {2000};
    row("DoneThreeTimesRig2000Late", "Kenwood", b,
        {simple(Move::Kind::Done, 1500), spot(2500, 7.025), simple(Move::Kind::Done, 3500),
         simple(Move::Kind::Done, 5000), dial(7000, 14.2, "USB")});
    // The rig's report of a dial turn comes after the tune and the first query after it, ahead
    // of that query's answer.
    for (qint64 after : {400, 500, 600}) {
        b = {};
        b.delaysMs = {300};
        b.reports = true;
        b.reportDelayMs = after;
        row("KenwoodReport" + std::to_string(after) + "AfterDialFromBeforeTune", "Kenwood", b,
            {dial(2000, 7.2, "LSB"), spot(2010, 14.025), dial(6000, 21.2, "USB"),
             spot(6010, 7.025)});
    }
    return rows;
}

class RigLineSimTest : public LoggingFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        writeLog({});
        openOut();
    }
    RigControlfrm& w() { return t.app().forms().RigControlfrm(); }

    // On port 2.
    void choose(const QString& model) {
        chooseRigModel(w(), model);
        w().optComm[1]->setValue(true);
    }

    // Runs a scenario; what went wrong, if anything, with the line's timeline.
    std::optional<std::string> run(const Scenario& s);
    // Runs each seed; fails once for each failing seed, the first few with their timelines.
    void runSeeds(const std::vector<unsigned>& seeds);
};

// Where a value read stands in the rig's records: the question it is read as, and the span in
// which the rig's state may have been the one read.
struct Source {
    size_t question = 0;  // the rig's record of the write
    qint64 fromUs = 0, toUs = 0;
};

std::optional<std::string> RigLineSimTest::run(const Scenario& s) {
    TestClock& clock = t.clock();
    RigControlfrm& form = w();
    const StationSettings& station = t.app().station();
    const qint64 t0 = clock.tickMs();
    auto now = [&] { return clock.tickMs() - t0; };
    QString model = QLatin1String(s.model);
    SimBehaviour behaviour = s.rig;
    // The scenario's times are counted from Test.
    behaviour.onAtMs += t0;
    behaviour.offFromMs += t0;
    behaviour.offToMs += t0;
    for (SimAnswerRule& r : behaviour.rules) {
        r.fromMs += t0;
        r.toMs += t0;
    }
    SimRig rig(model, behaviour, s.seed * 7919u + 1u, t0);
    const qint64 t0Us = t0 * 1000;
    auto ms = [&](qint64 us) { return (us - t0Us) / 1000.0; };

    // The whole timeline when one scenario is studied; the last events otherwise.
    const bool wholeTimeline =
        std::getenv("QUILLFEN_RIG_SIM_SEED") || std::getenv("QUILLFEN_RIG_SIM_TRACE");
    // Bytes on the line are kept as they are and written out only for a failure: most runs
    // never show their timeline.
    struct Event {
        qint64 atMs;
        std::string text;
        QByteArray bytes;
        qint64 lastUs = -1;  // the last byte's time on the line
    };
    std::deque<Event> events;
    auto note = [&](std::string e, const QByteArray& bytes = {}, qint64 lastUs = -1) {
        events.push_back({now(), std::move(e), bytes, lastUs});
        if (events.size() > 80 && !wholeTimeline) events.pop_front();
    };
    auto timeline = [&] {
        std::ostringstream o;
        for (const Event& e : events) {
            o << "\n    " << e.atMs << " ms " << e.text << hexOf(e.bytes);
            if (e.lastUs >= 0) o << " (last byte at " << ms(e.lastUs) << " ms)";
        }
        return o.str();
    };
    std::optional<std::string> failure;
    auto fail = [&](const std::string& what) {
        if (failure) return;
        failure = what + " (at " + std::to_string(now()) + " ms)\n  " + s.name + ": " +
                  describe(s) + "\n  timeline:" + timeline();
    };

    const rig::RigModelRow* row = nullptr;
    int perExchange = 1;
    bool oneValue = false;  // asked one value an exchange, read as a pair
    auto useModel = [&] {
        row = rig::FindRigModel(model);
        const bool both =
            row->query == rig::QueryStyle::TextBoth || row->query == rig::QueryStyle::TextCrBoth;
        perExchange = both && !row->modeQuery.isEmpty() ? 2 : 1;
        oneValue = rig::AsksOneValueAnExchange(*row);
    };
    useModel();

    // The rig's normal exchange, counted in ticks of the poll: a send tick, and the receive
    // ticks until the answers are in. A rig that repeats itself is read once its repeats are in.
    const qint64 exchangeMs =
        (rig.exchangeUs() + (s.rig.chatter ? 17 * rig.byteUs() : 0) + 999) / 1000;
    const bool repeats = s.rig.copyRate > 0 || s.rig.reports || s.rig.modeReports ||
                         std::any_of(s.rig.rules.begin(), s.rig.rules.end(),
                                     [](const SimAnswerRule& r) { return r.kind == K::Copy; });
    qint64 cycleMs = s.pollMs * ((exchangeMs + s.pollMs - 1) / s.pollMs + 1);
    if (repeats) cycleMs = std::max(cycleMs, kRepeatingRigMs);
    const qint64 afterFaultMs = kAfterFaultMs + cycleMs;

    std::vector<size_t> commands;  // the rig's records of the commands written
    std::optional<size_t> modelChangedAt;  // the rig's first record of a write after the last one
    qint64 lastReadingAt = 0, queueSince = -1, lastCommandAt = -1;
    qint64 readBy = 0;  // when the next reading is due at the latest
    auto allow = [&](qint64 until) { readBy = std::max(readBy, until); };
    auto checkBacklog = [&] {
        const int backlog = rig.backlog(clock.tickMs());
        if (backlog > 2 * perExchange)
            fail("a backlog: " + std::to_string(backlog) +
                 " questions written and not yet wholly answered");
    };

    // The span of the rig's history in which a value asked by question q may have been read at
    // readAt: from 250 ms before the rig had the question, and never before the rig took a
    // command written by then (one still going out has not been taken: nothing read then is
    // after it).
    auto sourceOf = [&](size_t q, qint64 readAt) {
        Source src{q, rig.writes()[q].inUs - kCopySlackMs * 1000, readAt * 1000};
        for (size_t c : commands) src.fromUs = std::max(src.fromUs, rig.writes()[c].takenUs);
        return src;
    };
    // The rig's states held at some time in the span, as indices into its history.
    auto statesIn = [&](const Source& src) {
        const auto& h = rig.history();
        const auto startsAfter = [&](qint64 us) {
            return static_cast<size_t>(
                std::upper_bound(h.begin(), h.end(), us,
                                 [](qint64 t, const SimRig::Held& x) { return t < x.fromUs; }) -
                h.begin());
        };
        // The state held as the span begins, and every one begun by its end.
        const size_t first = std::max<size_t>(startsAfter(src.fromUs), 1) - 1;
        const size_t end = src.fromUs > src.toUs ? first : startsAfter(src.toUs);
        return std::make_tuple(end > first, first, end > first ? end - 1 : first);
    };
    // Whether a frequency value and a mode value (each a test on a state) come from states the
    // rig was at, each in its span, in the order asked: one answer is one state.
    auto inOrder = [&](const Source& f, auto frequencyOk, const Source& m, auto modeOk) {
        const auto [fAny, fFirst, fLast] = statesIn(f);
        const auto [mAny, mFirst, mLast] = statesIn(m);
        if (!fAny || !mAny) return false;
        const auto& h = rig.history();
        if (f.question == m.question) {
            for (size_t i = std::max(fFirst, mFirst); i <= std::min(fLast, mLast); ++i)
                if (frequencyOk(h[i].state) && modeOk(h[i].state)) return true;
            return false;
        }
        std::optional<size_t> fAt, mAt;
        // The frequency's earliest match and the mode's latest, or the other way round.
        const bool frequencyFirst = f.question < m.question;
        for (size_t i = fFirst; i <= fLast; ++i)
            if (frequencyOk(h[i].state) && (!fAt || !frequencyFirst)) fAt = i;
        for (size_t i = mFirst; i <= mLast; ++i)
            if (modeOk(h[i].state) && (!mAt || frequencyFirst)) mAt = i;
        if (!fAt || !mAt) return false;
        return frequencyFirst ? *fAt <= *mAt : *mAt <= *fAt;
    };
    // What the model's own decoders read from the rig's clean answers in a state.
    auto readAs = [&](const SimState& st) {
        rig::CatReading expected;
        const rig::CatQueries queries{row->frequencyQuery, row->modeQuery};
        const std::vector<QByteArray> answers = rig.cleanAnswers(st);
        for (size_t q = 0; q < answers.size(); ++q) {
            const rig::CatDecoder d = q == 0 ? row->frequencyDecoder : row->modeDecoder;
            if (!d) continue;
            const rig::CatReading one = d(answers[q], queries);
            if (one.frequency) expected.frequency = one.frequency;
            if (one.mode) expected.mode = one.mode;
        }
        return expected;
    };

    // (b) A rig that answers is read at least once in every two of its exchanges, and within a
    // fault's bound after a fault, a command or the operator's click. Checked at every reading
    // and every step.
    size_t faultsNoted = 0;
    qint64 lastFaultAt = -1;
    qint64 lostClosedAt = -1;  // when an answer last came to a closed port
    const bool promptRig = std::all_of(s.rig.delaysMs.begin(), s.rig.delaysMs.end(),
                                       [](qint64 d) { return d <= kPromptRigMs; });
    bool readOnce = false;  // since the run began or the model changed
    // Where no line can show an answer lost before the longest an answer takes: one fault's
    // bound counts from then.
    auto allowLongestFrom = [&](qint64 from) { allow(from + kLongestAnswerMs + afterFaultMs); };
    // When the rig last came on: switched on late, or back from a while off.
    auto cameOnAt = [&] {
        return s.rig.offToMs > s.rig.offFromMs && now() >= s.rig.offToMs ? s.rig.offToMs
                                                                         : s.rig.onAtMs;
    };
    // The rig's first whole answer since it came on, or since answers were lost on a port End
    // Test closed, read or not. With questions owed from before, the oldest takes it; where that
    // one was asked before a command or a model change, nothing is read of it, and no line can
    // show the question behind it lost any sooner than where it is read (below).
    size_t afreshScan = 0;
    qint64 answeredSince = -1;  // the coming on or the loss whose first answer counted
    auto checkFirstAnswerAfresh = [&] {
        const qint64 since = std::max(cameOnAt(), lostClosedAt);
        if (since <= 0 || answeredSince == since) return;
        const auto& ws = rig.writes();
        for (; afreshScan < ws.size(); ++afreshScan) {
            const SimRig::Write& w = ws[afreshScan];
            if (w.query < 0) continue;
            if (w.doneUs > clock.tickMs() * 1000) break;
            if (w.whole && ms(w.doneUs) > since) {
                allowLongestFrom(static_cast<qint64>(ms(w.doneUs)));
                answeredSince = since;
                break;
            }
        }
    };
    bool wasPolling = true;
    auto checkReadingDue = [&] {
        checkFirstAnswerAfresh();
        for (; faultsNoted < rig.faults().size(); ++faultsNoted) {
            const SimRig::Fault& f = rig.faults()[faultsNoted];
            note("the rig " + f.what + ", at " + std::to_string(ms(f.atUs)) + " ms");
            const auto at = static_cast<qint64>(ms(f.atUs));
            allow(at + afterFaultMs);
            // A fault before the reading the one before it was owed: the line cannot show that
            // earlier answer lost rather than late before the longest an answer takes, and may
            // not ask a third question past two unanswered meanwhile, so one fault's bound counts
            // from there.
            if (lastFaultAt > lastReadingAt) allowLongestFrom(lastFaultAt);
            // Nor can it show an answer lost before it has read the rig once: how long the rig
            // takes is unknown until then.
            if (!readOnce) allowLongestFrom(at);
            // A rig that is not prompt may answer as late as the longest answer time: no line
            // can show its answer lost sooner. The 1.5 s bound is a prompt rig's.
            if (!promptRig) allowLongestFrom(at);
            lastFaultAt = at;
        }
        if (s.rig.offToMs > s.rig.offFromMs && now() >= s.rig.offFromMs)
            allow(s.rig.offToMs + kSilenceMs + cycleMs);
        const bool polling = form.tmrGetData->Enabled();
        // Polling again after End Test: a rig asked one value an exchange pairs nothing from
        // before, so both values are read anew, as after a command.
        if (polling && !wasPolling) allow(now() + afterFaultMs + (oneValue ? cycleMs : 0));
        wasPolling = polling;
        allow(lastReadingAt + 2 * cycleMs);
        // A slow rig still answering what it was asked before the last command owes nothing
        // the line can read: the bound counts from when it is done with them.
        if (!commands.empty() && rig.openBefore(commands.back(), clock.tickMs()))
            allow(now() + afterFaultMs);
        // So does one still answering what it was asked before a model change: the line drops
        // those answers, as it must.
        if (modelChangedAt && rig.openBefore(*modelChangedAt, clock.tickMs()))
            allow(now() + afterFaultMs);
        if (polling && now() > readBy)
            fail("no reading for " + std::to_string(now() - lastReadingAt) +
                 " ms while the rig answers (two exchanges take " + std::to_string(2 * cycleMs) +
                 " ms)");
    };

    // Where the logging window's band and mode came from: the last reading of each.
    std::optional<Source> bandFrom, modeFrom;
    // The logging window's band and mode: what a contact would be logged with.
    QString loggedBand, loggedAs;
    auto checkLogged = [&] {
        if (!bandFrom || !modeFrom) return;
        if (station.CurrentBand == loggedBand && station.CurrentMode == loggedAs) return;
        loggedBand = station.CurrentBand;
        loggedAs = station.CurrentMode;
        // Values read on either side of a command: the older one must still have been the
        // rig's after the command, with the newer.
        Source band = *bandFrom, mode = *modeFrom;
        Source& older = band.question < mode.question ? band : mode;
        const Source& newer = band.question < mode.question ? mode : band;
        for (size_t c : commands)
            if (c > older.question && c < newer.question) {
                older.fromUs = std::max(older.fromUs, rig.writes()[c].takenUs);
                older.toUs = std::max(older.toUs, newer.toUs);
            }
        const bool ok = inOrder(
            band,
            [&](const SimState& x) {
                const QString b = bandOf(x.hz);
                return b.isEmpty() || b == loggedBand;
            },
            mode,
            [&](const SimState& x) {
                const QString m = loggedMode(x.mode);
                return m.isEmpty() || m == loggedAs;
            });
        if (!ok)
            fail("the logging window holds " + loggedBand.toStdString() + " " +
                 loggedAs.toStdString() + ", no state the rig was at");
    };

    form.onReading = [&](const rig::LineReading& r) {
        const qint64 at = clock.tickMs();
        std::ostringstream o;
        o << "read";
        if (r.reading.frequency) o << ' ' << *r.reading.frequency;
        if (r.reading.mode) o << ' ' << r.reading.mode->toStdString();
        o << " as asked at " << r.askedAt - t0;
        note(o.str());
        checkLogged();
        checkReadingDue();
        // The first reading since the rig came on, with questions owed from while it was off:
        // its answer is taken as the oldest owed one's, and no line can show the question behind
        // it lost rather than late before the longest an answer takes.
        if (const qint64 on = cameOnAt(); on > 0 && lastReadingAt < on) allowLongestFrom(now());
        // The same after End Test closed the port on answers owed: what the rig sent meanwhile
        // is as lost as what it never sent while off.
        if (lostClosedAt >= 0 && lastReadingAt < lostClosedAt) allowLongestFrom(now());
        lastReadingAt = now();
        readOnce = true;
        // The exchange it is read as: the first questions the rig's record has written since the
        // line's label, all at one tick. The label only names the exchange; its time is the
        // rig's. A rig asked one value an exchange is read as a pair of two exchanges, labelled
        // by the older: each value is its kind's first question since the label, in the order
        // asked.
        std::optional<size_t> fq, mq;
        const auto& ws = rig.writes();
        std::optional<qint64> askedAt;
        const auto since =
            std::lower_bound(ws.begin(), ws.end(), r.askedAt,
                             [](const SimRig::Write& x, qint64 t) { return x.writtenMs < t; });
        for (size_t i = static_cast<size_t>(since - ws.begin()); i < ws.size(); ++i) {
            if (ws[i].query < 0) continue;
            if (!askedAt) askedAt = ws[i].writtenMs;
            if (oneValue && r.reading.frequency && r.reading.mode) {
                if (fq && mq) break;
            } else if (ws[i].writtenMs != *askedAt) {
                break;
            }
            const bool frequency = rig.asksFrequency(ws[i].query);
            if (frequency && !fq) fq = i;
            if (!frequency && !mq) mq = i;
        }
        if (!fq) fq = mq;
        if (!mq) mq = fq;
        // A reading with no question written since its label (the rig's own report) is judged
        // as if asked at the label.
        Source f{ws.size(), r.askedAt * 1000 - kCopySlackMs * 1000, at * 1000};
        for (size_t c : commands) f.fromUs = std::max(f.fromUs, ws[c].takenUs);
        Source m = f;
        if (fq) {
            f = sourceOf(*fq, at);
            m = sourceOf(*mq, at);
        }
        const bool ok = inOrder(
            f,
            [&](const SimState& st) {
                if (!r.reading.frequency) return true;
                const auto e = readAs(st).frequency;
                return e && std::fabs(*e - *r.reading.frequency) < 0.00002f;
            },
            m,
            [&](const SimState& st) {
                return !r.reading.mode || readAs(st).mode == r.reading.mode;
            });
        if (!ok)
            return fail(
                "a reading of no state the rig was at since 250 ms before its question and the "
                "last command, in the order asked");
        if (r.reading.frequency) bandFrom = f;
        if (r.reading.mode) modeFrom = m;
    };
    auto* port = new ScriptedSerialPort;
    form.comComm1.reset(port);
    port->answer = [&](const QByteArray& bytes) {
        if (bytes.isEmpty()) return QByteArray();
        const bool question = rig.written(clock.tickMs(), bytes);
        port->pending = rig.pendingOutput(clock.tickMs());
        const SimRig::Write& wr = rig.writes().back();
        note(question ? "asked " : "wrote ", bytes, wr.inUs);
        checkLogged();
        if (!question && bytes != row->wakeUp) {
            commands.push_back(rig.writes().size() - 1);
            lastCommandAt = now();
            // A rig asked one value an exchange is read after a command only once both values
            // were asked since: a pair of its exchanges.
            allow(now() + afterFaultMs + (oneValue ? cycleMs : 0));
        }
        checkBacklog();
        return QByteArray();
    };
    // What the rig sent reaches the port's input as it comes; while the port is closed it is
    // lost, and Test's flush drops what came before it.
    // (c) "No Response": the line silent since a question for the longest answer time and a
    // second, and only then. How long it was silent is judged as it stood at the last read, the
    // last time the line could have seen the rig's bytes before the window changed: a byte that
    // comes later in a step tells nothing of what the line could know then.
    const QString noResponse = QStringLiteral("No Response");
    auto silentFor = [&] {
        std::optional<qint64> since;
        const auto& ws = rig.writes();
        for (size_t i = ws.size(); i-- > 0 && ws[i].writtenMs * 1000 > rig.lastByteUs();)
            if (ws[i].query >= 0) since = ws[i].writtenMs - t0;
        return since ? now() - *since : 0;
    };
    std::optional<QString> shownAtRead;  // from Test on
    qint64 silentAtRead = 0;
    auto judgeNoResponse = [&] {
        const QString shown = form.lblFreq->Caption();
        if (shownAtRead && shown == noResponse && *shownAtRead != noResponse) {
            note("the rig window says No Response");
            if (silentAtRead < kSilenceMs)
                fail("\"No Response\" after " + std::to_string(silentAtRead) + " ms of silence");
        }
        if (shownAtRead) shownAtRead = shown;
    };
    auto deliver = [&] {
        judgeNoResponse();
        const QByteArray came = rig.due(clock.tickMs());
        silentAtRead = silentFor();
        port->pending = rig.pendingOutput(clock.tickMs());
        if (came.isEmpty()) return;
        if (!port->device().open) {
            lostClosedAt = now();
            return note("lost on a closed port ", came);
        }
        note("came ", came, rig.lastByteUs());
        port->input += came;
    };
    port->beforeRead = deliver;

    form.Show();
    choose(model);
    (s.pollMs == 1000  ? form.optPollSlow
     : s.pollMs == 250 ? form.optPollMed
                       : form.optPollFast)
        ->setValue(true);
    form.FrequencyQueried = 0;
    // A new rig: nothing the last scenario's rig was asked is owed by this one, so each
    // scenario runs the same whatever ran before it.
    form.line().reset(false);
    note("Test");
    // Test (and Done, which tests again) shows "No Response" until the rig is read: no silence
    // of the rig's.
    auto click = [&](void (RigControlfrm::*button)()) {
        shownAtRead.reset();
        (form.*button)();
        shownAtRead = form.lblFreq->Caption();
    };
    auto test = [&] { click(&RigControlfrm::Command1_Click); };
    test();
    allow(afterFaultMs);
    if (s.rig.onAtMs > 0) allow(s.rig.onAtMs + kSilenceMs + cycleMs);

    size_t next = 0;
    // Coarse steps: the poll's timer and the rig's bytes keep their own times within a step
    // (every look at the line takes what is in by its own tick), and what a reading or a write
    // shows is checked as it happens, so a step only sets how often the checks below run.
    const qint64 step = 200;
    while (!failure && now() < s.lengthMs) {
        for (size_t i = next; i < s.moves.size() && s.moves[i].atMs <= now() && !failure;
             i = ++next) {
            const Move& m = s.moves[i];
            note(std::string("move ") + kindName(m.kind) + " " + std::to_string(m.to.hz) + " " +
                 m.to.mode.toStdString());
            // A model change ends the test and tests again in one step: as when polling resumes
            // after End Test, a rig asked one value an exchange reads both anew.
            if (m.kind != Move::Kind::Dial)
                allow(now() + afterFaultMs +
                      (m.kind == Move::Kind::Model && oneValue ? cycleMs : 0));
            switch (m.kind) {
                case Move::Kind::Spot: {
                    float mhz = static_cast<float>(m.to.hz) / 1e6f;
                    form.ChangeFrequency(mhz);
                    break;
                }
                case Move::Kind::Mode: {
                    float mhz = static_cast<float>(rig.state().hz) / 1e6f;
                    QString mode = QString::fromLatin1(m.to.mode);
                    form.ChangeMode(mhz, mode);
                    break;
                }
                case Move::Kind::Dial:
                    rig.turn(clock.tickMs(), m.to);
                    break;
                case Move::Kind::Raw:
                    if (form.tmrGetData->Enabled()) form.line().command(rig.tuneCommand(m.to.hz));
                    break;
                case Move::Kind::Test:
                    test();
                    break;
                case Move::Kind::Done:
                    click(&RigControlfrm::cmdDone_Click);
                    form.Show();  // the operator watches the rig window again
                    break;
                case Move::Kind::EndTest:
                    form.Command2_Click();
                    break;
                case Move::Kind::Model:
                    model = partnerOf(model, behaviour.blockLength);
                    modelChangedAt = rig.writes().size();
                    choose(model);
                    useModel();
                    readOnce = false;
                    test();
                    break;
            }
        }
        qint64 to = now() + step;
        if (next < s.moves.size()) to = std::min(to, std::max(now() + 1, s.moves[next].atMs));
        clock.advance(to - now());
        deliver();
        checkReadingDue();
        if (failure) break;
        const bool polling = form.tmrGetData->Enabled();
        judgeNoResponse();
        const qint64 silent = silentFor();
        if (polling && silent > kSilenceMs + s.pollMs + step &&
            form.lblFreq->Caption() != noResponse)
            fail("no \"No Response\" after " + std::to_string(silent) + " ms of silence");
        // (a) What a contact would be logged with.
        checkLogged();
        // (d) Bounded.
        checkBacklog();
        if (form.line().heldBytes() >= kHeldBytes)
            fail("the line holds " + std::to_string(form.line().heldBytes()) + " bytes");
        if (form.line().commandsWaiting() > 0) {
            if (queueSince < 0) queueSince = now();
            if (polling && now() - std::max(queueSince, lastCommandAt) > kCommandWaitMs)
                fail("a command waited over 8 s");
        } else {
            queueSince = -1;
        }
    }

    // To study a scenario that passes.
    if (!failure && std::getenv("QUILLFEN_RIG_SIM_TRACE")) std::cout << timeline() << '\n';
    form.Command2_Click();
    form.onReading = nullptr;
    port->answer = nullptr;
    port->beforeRead = nullptr;
    return failure;
}

void RigLineSimTest::runSeeds(const std::vector<unsigned>& seeds) {
    int failed = 0;
    std::map<std::string, int> byWhat;
    std::string failing;
    for (unsigned seed : seeds) {
        const Scenario s = draw(seed);
        const auto f = run(s);
        if (!f) continue;
        failing += (failing.empty() ? "" : ",") + std::to_string(seed);
        const std::string what = f->substr(0, f->find(" (at "));
        ++byWhat[what.substr(0, what.find_first_of("0123456789")) + "(" + s.model + ")"];
        if (++failed <= 3)
            ADD_FAILURE() << *f;
        else
            // What failed and the scenario, so that failures can be grouped by what they share.
            ADD_FAILURE() << "seed " << seed << ": " << f->substr(0, f->find("\n  timeline:"));
    }
    for (const auto& [what, n] : byWhat) std::cout << n << " seeds: " << what << '\n';
    // The failures as a list that QUILLFEN_RIG_SIM_SEED runs again.
    if (!failing.empty()) std::cout << "failing seeds: " << failing << '\n';
}

class RigLineSimRows : public RigLineSimTest {};

// Each reproduction of a real line's fault.
TEST_P(RigLineSimRows, ReadAsAnOperatorWould) {
    const Scenario s = fixedRows()[static_cast<size_t>(GetParam())];
    if (const auto f = run(s)) ADD_FAILURE() << *f;
}

INSTANTIATE_TEST_SUITE_P(Fixed, RigLineSimRows,
                         ::testing::Range(0, static_cast<int>(fixedRows().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return squeezed(fixedRows()[static_cast<size_t>(info.param)].name);
                         });

// The fixed seeds in blocks, so the program's shards share them. Every one runs: a seed the
// line fails is a fault to mend, never one to leave out. A run of minutes costs as much as ten
// short ones, so CI runs 320 seeds (about 20 s of CPU with the sanitizers);
// QUILLFEN_RIG_SIM_SEEDS runs thousands more.
constexpr int kBlocks = 8;
constexpr unsigned kSeedsPerBlock = 40;

class RigLineSimSeeds : public RigLineSimTest {};

TEST_P(RigLineSimSeeds, ReadAsAnOperatorWould) {
    std::vector<unsigned> seeds;
    for (unsigned i = 0; i < kSeedsPerBlock; ++i)
        seeds.push_back(static_cast<unsigned>(GetParam()) * kSeedsPerBlock + i + 1);
    runSeeds(seeds);
}

INSTANTIATE_TEST_SUITE_P(Block, RigLineSimSeeds, ::testing::Range(0, kBlocks));

// More seeds, drawn afresh, when QUILLFEN_RIG_SIM_SEEDS asks for them; QUILLFEN_RIG_SIM_SEED
// runs one seed again, with its whole timeline.
TEST_F(RigLineSimTest, MoreRandomSeedsOnRequest) {
    std::vector<unsigned> seeds;
    if (const char* n = std::getenv("QUILLFEN_RIG_SIM_SEEDS")) {
        std::random_device device;
        for (long i = 0; i < std::atol(n); ++i) seeds.push_back(device());
    }
    // One seed, or several apart by commas (a list of failures to run again).
    if (const char* list = std::getenv("QUILLFEN_RIG_SIM_SEED")) {
        std::istringstream in(list);
        for (std::string one; std::getline(in, one, ',');)
            if (!one.empty()) seeds.push_back(static_cast<unsigned>(std::stoul(one)));
    }
    runSeeds(seeds);
}

}  // namespace
}  // namespace qf::test
