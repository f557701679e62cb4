// A long autoplay session, headless on the virtual clock: how many paid spins a second the
// game plays, and the machine's own return to player (total won / total staked) at each payout
// level.  243 ways, 1 coin, free-spin features included, no gamble.
#include <benchmark/benchmark.h>

#include "frame/frame.h"
#include "support/fakes.h"

namespace {

using namespace tilvo;

void AutoplaySession(benchmark::State& state) {
    const auto level = static_cast<std::int16_t>(state.range(0));
    constexpr std::int32_t kSpins = 1'000'000;
    double rtp = 0;
    std::int64_t spins = 0;
    std::int64_t features = 0;
    for (auto _ : state) {
        test::SeededMachine s(20261214u + static_cast<unsigned>(level));
        Game& game = s.game;
        game.dispatch([&] { frame::Form_Load(game); });
        game.g.machinepay = level;
        game.g.bank = 1'000'000'000;
        s.settings.recordWrites = false;  // the profile is saved after every spin
        game.dispatch([&] { game.tilvo.autoplayon.press(); });
        while (game.g.games < kSpins) {
            s.pump.advance(600'000);
            s.sound.events.clear();
        }
        rtp = static_cast<double>(game.g.total.value()) / game.g.wager.value();
        spins = game.g.games;
        features = game.g.howmanyspins;
    }
    state.counters["spins_per_s"] =
        benchmark::Counter(static_cast<double>(spins), benchmark::Counter::kIsRate);
    state.counters["rtp"] = rtp;
    state.counters["features"] = static_cast<double>(features);
}
BENCHMARK(AutoplaySession)->Arg(5)->Arg(3)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
