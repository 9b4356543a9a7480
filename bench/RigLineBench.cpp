// One poll tick of the rig's line (the read, the look for the asked answers and for those of
// queries given up on) on a line that never falls quiet: 56000 baud of noise, some 280 bytes a
// 50 ms tick, with a rig that answers nothing, so the line keeps its given-up queries' bytes
// longest. The tick after an hour of it must cost what the tick after a second costs: the line
// keeps a bounded tail, whatever has come.
#include "rig/RigLine.h"
#include "rig/RigModels.h"
#include "support/ScriptedSerialPort.h"
#include "support/TestClock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

constexpr int kTickMs = 50;
constexpr int kBytesPerTick = 280;

struct NoisyLine {
    qf::TestClock clock;
    std::unique_ptr<qf::SerialPort> port = std::make_unique<qf::test::ScriptedSerialPort>();
    qf::rig::RigLine line{port, clock};
    std::vector<qf::rig::Question> questions;
    qf::rig::CatQueries queries{QStringLiteral("?AF"), QStringLiteral("?RMM")};
    quint32 seed = 12345;

    explicit NoisyLine(const char* model) {
        port->setCommPort(1);
        port->setPortOpen(true);
        const qf::rig::RigModelRow* row = qf::rig::FindRigModel(QLatin1String(model));
        questions = {{"?AF\r", row->frequencyReply, row->frequencyDecoder},
                     {"?RMM\r", row->modeReply, row->modeDecoder}};
    }
    // One tick: the noise that came meanwhile, then a send or a receive tick as the poll runs.
    void tick() {
        auto& scripted = static_cast<qf::test::ScriptedSerialPort&>(*port);
        QByteArray noise(kBytesPerTick, '\0');
        for (char& c : noise) {
            seed = seed * 1664525u + 1013904223u;
            c = static_cast<char>(0x80 | (seed >> 24));
        }
        scripted.input += noise;
        clock.advance(kTickMs);
        if (!line.awaiting()) {
            if (line.mayAsk()) line.ask(questions, queries);
        } else {
            qf::rig::LineReading out;
            benchmark::DoNotOptimize(line.receive(out));
        }
        scripted.written.clear();
    }
};

void Tick(benchmark::State& state) {
    NoisyLine n("Ten Tec Orion");
    // Seconds of noise before the ticks measured.
    const int ticks = static_cast<int>(state.range(0)) * 1000 / kTickMs;
    for (int i = 0; i < ticks; ++i) n.tick();
    for (auto _ : state) n.tick();
    state.counters["held bytes"] = static_cast<double>(n.line.heldBytes());
}

// A prompt rig on a clean line, as a contest runs most of the time: a Kenwood asked its
// frequency and mode each send tick, both answers in by the receive tick. One cycle is a send
// tick and a receive tick that reads (the fast poll's ten readings a second).
struct PromptRig {
    qf::TestClock clock;
    std::unique_ptr<qf::SerialPort> port = std::make_unique<qf::test::ScriptedSerialPort>();
    qf::rig::RigLine line{port, clock};
    std::vector<qf::rig::Question> questions;
    qf::rig::CatQueries queries{QStringLiteral("FA;"), QStringLiteral("MD;")};
    QByteArray answer = "FA00014025000;MD3;";

    PromptRig() {
        port->setCommPort(1);
        port->setPortOpen(true);
        const qf::rig::RigModelRow* row = qf::rig::FindRigModel(QStringLiteral("Kenwood"));
        questions = {{"FA;", row->frequencyReply, row->frequencyDecoder},
                     {"MD;", row->modeReply, row->modeDecoder}};
    }
    // Returns whether the cycle read.
    bool cycle() {
        auto& scripted = static_cast<qf::test::ScriptedSerialPort&>(*port);
        clock.advance(kTickMs);
        if (!line.mayAsk()) return false;
        line.ask(questions, queries);
        scripted.written.clear();
        scripted.input += answer;
        clock.advance(kTickMs);
        qf::rig::LineReading out;
        return line.receive(out) == qf::rig::RigLine::Outcome::Read;
    }
};

void PromptCycle(benchmark::State& state) {
    PromptRig r;
    int read = 0, cycles = 0;
    for (auto _ : state) {
        read += r.cycle() ? 1 : 0;
        ++cycles;
    }
    // Every cycle reads: the fast poll's rate holds.
    state.counters["read per cycle"] = cycles ? static_cast<double>(read) / cycles : 0;
}

}  // namespace

BENCHMARK(PromptCycle)->Name("PromptRigPollCycle");

// The baseline: a second of noise before.
BENCHMARK(Tick)->Name("Baseline_TickAfterOneSecond")->Arg(1);
BENCHMARK(Tick)->Name("TickAfterOneHour")->Arg(3600);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
