// The text-family reply decoders, one receive tick's work each, on a typical reply and on 1024
// bytes of line noise (no marker: the whole reply is scanned). The baseline scans the same
// bytes for the family's marker and nothing else, the least any decoder must do. The tick
// comes every 50 ms at the fastest; a decoder should stay in the microseconds. Whole is the
// line's look for each asked answer by its marker and length, paid on every receive tick with
// bytes in; Baseline_EndCount is the count of end characters the poll made before it matched
// answers by content, the cost to keep near.
#include "RandomBytes.h"
#include "rig/CatCodec.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using qf::rig::CatDecoder;
using qf::rig::CatQueries;

struct Family {
    const char* name;
    std::vector<CatDecoder> decoders;  // run in order, as the tick does
    QByteArray typical;
    QByteArray marker;
    CatQueries queries;
    std::vector<qf::rig::ReplyShape> answers;  // as the model table has them
    std::vector<QByteArray> asked;             // the queries they answer
};

std::vector<Family> families() {
    using namespace qf::rig;
    using R = ReplyShape;
    const CatQueries kenwood{QStringLiteral("FA;"), QStringLiteral("MD;")};
    return {
        {"Kenwood",
         {ParseKenwoodFreq, ParseKenwoodMode},
         "FA00014074000;MD3;",
         "FA",
         kenwood,
         {R::markedByQuery(2, "DDDDDDDDDDD;"), R::marked("MD", "D;")},
         {"FA;", "MD;"}},
        {"Kenwood2",
         {ParseKenwoodIF},
         "IF00014074000     +0000000000000002000000;",
         "IF",
         CatQueries{QStringLiteral("IF;"), QString()},
         {R::marked("IF", "DDDDDDDDDDD................D.......;")},
         {"IF;"}},
        {"FTdx9000",
         {ParseFTdx9000},
         "FA14074000;",
         "FA",
         CatQueries{QStringLiteral("FA;"), QStringLiteral("MD0;")},
         {R::markedByQuery(2, "DDDDDDDD;")},
         {"FA;"}},
        {"Orion",
         {ParseOrionFreq, ParseOrionMode},
         "@AF14074000\r@RMM3\r",
         "@AF",
         CatQueries{},
         {R::marked("@AF", "DDDDDDDD\r"), R::marked("@RMM", "D\r")},
         {"?AF\r", "?RMM\r"}},
    };
}

// 1024 bytes of every value but the markers' first letters, from a fixed seed.
QByteArray garbled() {
    QByteArray b = qf::bench::randomBytes(1024);
    for (char& c : b)
        if (c == 'F' || c == 'I' || c == 'M' || c == '@') c = '.';
    return b;
}

void Decode(benchmark::State& state, int family, bool noise) {
    const Family f = families()[static_cast<size_t>(family)];
    const QByteArray reply = noise ? garbled() : f.typical;
    for (auto _ : state) {
        for (CatDecoder d : f.decoders) benchmark::DoNotOptimize(d(reply, f.queries));
    }
    state.SetLabel(f.name);
}

void Baseline(benchmark::State& state, int family, bool noise) {
    const Family f = families()[static_cast<size_t>(family)];
    const QByteArray reply = noise ? garbled() : f.typical;
    for (auto _ : state) benchmark::DoNotOptimize(reply.indexOf(f.marker));
    state.SetLabel(f.name);
}

// The line's search for every asked answer by its content, before any decoder runs.
void Whole(benchmark::State& state, int family, bool noise) {
    const Family f = families()[static_cast<size_t>(family)];
    const QByteArray held = noise ? garbled() : f.typical;
    std::vector<qf::rig::AnswerPattern> patterns;
    for (size_t i = 0; i < f.answers.size(); ++i)
        patterns.push_back(qf::rig::PatternFor(f.answers[i], f.asked[i]));
    for (auto _ : state) {
        for (const auto& p : patterns) benchmark::DoNotOptimize(qf::rig::FindAnswer(p, held));
    }
    state.SetLabel(f.name);
}

// The poll's whole-reply test before answers were matched by content: the reply as text turned
// into bytes, and the end character of each answer searched for.
void Baseline_EndCount(benchmark::State& state, int family, bool noise) {
    const Family f = families()[static_cast<size_t>(family)];
    const QString held = QString::fromLatin1(noise ? garbled() : f.typical);
    const char end = f.typical.back();
    const int answers = static_cast<int>(f.typical.count(end));
    for (auto _ : state) {
        const QByteArray bytes = held.toLatin1();
        qsizetype at = -1;
        for (int n = 0; n < answers; ++n) {
            at = bytes.indexOf(end, at + 1);
            if (at < 0) break;
        }
        benchmark::DoNotOptimize(at);
    }
    state.SetLabel(f.name);
}

void registerAll() {
    const char* names[] = {"Kenwood", "Kenwood2", "FTdx9000", "Orion"};
    for (int i = 0; i < 4; ++i) {
        for (bool noise : {false, true}) {
            const std::string tail = std::string(names[i]) + (noise ? "/garbled1024" : "/typical");
            benchmark::RegisterBenchmark(("Baseline_MarkerScan/" + tail).c_str(), Baseline, i,
                                         noise);
            benchmark::RegisterBenchmark(("Decode/" + tail).c_str(), Decode, i, noise);
            benchmark::RegisterBenchmark(("Baseline_EndCount/" + tail).c_str(), Baseline_EndCount,
                                         i, noise);
            benchmark::RegisterBenchmark(("Whole/" + tail).c_str(), Whole, i, noise);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
