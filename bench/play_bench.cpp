// A long autoplay session, headless on the virtual clock: how many paid spins a second the
// game plays, and the machine's own return to player (total won / total staked) at each payout
// level.  243 ways, 1 coin, free-spin features included, no gamble.
#include <benchmark/benchmark.h>

#include <random>

#include "frame/frame.h"
#include "support/fakes.h"

namespace {

using namespace tilvo;

class SeededRandom final : public Random {
public:
    explicit SeededRandom(unsigned seed) : engine_(seed) {}
    int draw(int n) override { return std::uniform_int_distribution<int>(1, n)(engine_); }

private:
    std::mt19937_64 engine_;
};

struct Session {
    explicit Session(unsigned seed) : random(seed) {}
    test::FakeSettingsStore settings;
    test::FakeResources resources;
    test::RecordingSound sound;
    test::FakeScreen screen;
    test::FakeDisplayMode display;
    test::FakeMessageBoxes messages;
    test::FakeEventPump pump;
    SeededRandom random;
    Game game{Ports{settings, resources, sound, screen, display, messages, pump, random}};
};

void AutoplaySession(benchmark::State& state) {
    const auto level = static_cast<std::int16_t>(state.range(0));
    constexpr std::int32_t kSpins = 1'000'000;
    double rtp = 0;
    std::int64_t spins = 0;
    std::int64_t features = 0;
    for (auto _ : state) {
        Session s(20261214u + static_cast<unsigned>(level));
        Game& game = s.game;
        game.dispatch([&] { frame::Form_Load(game); });
        game.g.machinepay = level;
        game.g.bank = 1'000'000'000;
        game.dispatch([&] { game.tilvo.autoplayon.press(); });
        while (game.g.games < kSpins) {
            s.pump.advance(600'000);
            s.settings.writes.clear();  // the profile is saved after every spin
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
