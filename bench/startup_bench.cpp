// How long the machine's own start-up and a profile save take on the fake ports, without any
// window system cost.
#include <benchmark/benchmark.h>

#include "frame/frame.h"
#include "support/fakes.h"

namespace {

void StartUpHeadless(benchmark::State& state) {
    for (auto _ : state) {
        tilvo::test::FakeMachine m;
        m.start();
        benchmark::DoNotOptimize(m.game.g.bank.value());
    }
}
BENCHMARK(StartUpHeadless);

void SaveProfile(benchmark::State& state) {
    tilvo::test::FakeMachine m;
    m.start();
    for (auto _ : state) tilvo::frame::saveprofile(m.game);
}
BENCHMARK(SaveProfile);

}  // namespace
