// How many spin evaluations per second the game manages, cycling through every stop
// combination, beside a reference evaluation written here straight from the ways rule.
//
// Game: what a spin does to its grid before it settles: the grid part of the reset
// (clearGrid), the five reels placed at their stops (placeReel), then openEvaluation, maskRows,
// sumCells, payScatter and payWays.  Reference: the same win worked out from the strip letters
// of the played rows, with no grid at all.  Both pass over every combination once and add up
// the wins they find; the two sums ("win_sum") must agree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reels/reels.h"
#include "support/fakes.h"

namespace {

using namespace tilvo;
using namespace tilvo::reels;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// One pass over every combination, so each run averages over the whole range of outcomes.
constexpr benchmark::IterationCount kCombinations = kStops * kStops * kStops * kStops * kStops;

// The stops of reels 1 to 5, reel 5 turning fastest.
struct Combination {
    std::array<int, kReels + 1> stops{0, 1, 1, 1, 1, 1};
    void next() {
        for (int reel = kReels; reel >= 1; --reel) {
            if (++stops[at(reel)] <= kStops) return;
            stops[at(reel)] = 1;
        }
    }
};

void EvaluationGame(benchmark::State& state) {
    test::FakeMachine m;
    Game& game = m.game;
    auto& f = game.f;
    f.linecost = static_cast<std::int16_t>(state.range(0));
    f.coinbet = 1;

    Combination combination;
    std::int64_t winSum = 0;
    for (auto _ : state) {
        clearGrid(game);
        for (int reel = 1; reel <= kReels; ++reel)
            placeReel(game, reel, combination.stops[at(reel)]);
        openEvaluation(game);
        maskRows(game);
        sumCells(game);
        payScatter(game);
        payWays(game);
        winSum += f.spinwin;
        combination.next();
    }
    benchmark::DoNotOptimize(winSum);
    state.SetItemsProcessed(state.iterations());
    state.counters["win_sum"] = static_cast<double>(winSum);
}

// --- The reference: the ways rule read straight off the strips ---------------------------

constexpr std::string_view kPayingLetters = "JKBWRVQCY";  // symbol ids 1 to 9

// By symbol id and run length, the pay for one way.
constexpr std::array<std::array<int, 6>, 10> kPay{{
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 10, 20, 40},
    {0, 0, 0, 20, 40, 100},
    {0, 0, 2, 10, 15, 50},
    {0, 0, 0, 5, 10, 20},
    {0, 0, 0, 30, 120, 450},
    {0, 0, 0, 40, 100, 300},
    {0, 0, 0, 15, 20, 60},
    {0, 0, 0, 20, 40, 100},
    {0, 0, 0, 100, 350, 2500},
}};

// How many reels, from reel 1, play all three rows at a linecost; the rest play the middle row.
constexpr int fullReels(int linecost) {
    return linecost >= 25 ? 5 : linecost >= 15 ? 4 : linecost >= 7 ? 3 : linecost >= 3 ? 2 : 1;
}

std::int64_t ruleWin(const std::array<int, kReels + 1>& stops, int linecost, int coinbet) {
    // By reel, how many played cells show each letter.
    std::array<std::array<std::uint8_t, 128>, kReels + 1> shows{};
    const int full = fullReels(linecost);
    for (int reel = 1; reel <= kReels; ++reel) {
        const std::string_view strip = kStrips[at(reel - 1)];
        const int stop = stops[at(reel)];
        auto& count = shows[at(reel)];
        if (reel <= full) {
            ++count[at(strip[at(stop - 1)])];
            ++count[at(strip[at(stop + 1)])];
        }
        ++count[at(strip[at(stop)])];
    }
    // A run starts on reel 1 with the symbol and goes on while each next reel shows the symbol
    // or, on reels 2 to 4, the anchor; its ways are the product of those counts.
    std::int64_t line = 0;
    for (int symbol = 1; symbol <= 9; ++symbol) {
        const auto letter = at(kPayingLetters[at(symbol - 1)]);
        std::int64_t ways = 1;
        int length = 0;
        for (int reel = 1; reel <= kReels; ++reel) {
            const int wild = reel >= 2 && reel <= 4 ? shows[at(reel)][at('A')] : 0;
            const int count = shows[at(reel)][letter] + wild;
            if (count == 0) break;
            ways *= count;
            ++length;
        }
        if (length >= 3 || (length == 2 && letter == 'B'))
            line += kPay[at(symbol)][at(length)] * ways;
    }
    int scatters = 0;
    for (int reel = 1; reel <= kReels; ++reel) scatters += shows[at(reel)][at('L')];
    static constexpr std::array<int, 6> kScatterMultiple{0, 0, 1, 2, 10, 100};
    return line * coinbet + std::int64_t{kScatterMultiple[at(scatters)]} * coinbet * linecost;
}

void EvaluationReference(benchmark::State& state) {
    const int linecost = static_cast<int>(state.range(0));
    Combination combination;
    std::int64_t winSum = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(combination.stops);
        winSum += ruleWin(combination.stops, linecost, 1);
        combination.next();
    }
    benchmark::DoNotOptimize(winSum);
    state.SetItemsProcessed(state.iterations());
    state.counters["win_sum"] = static_cast<double>(winSum);
}

// linecost 25 is 243 ways, linecost 1 is 3 ways.
BENCHMARK(EvaluationGame)->ArgName("linecost")->Arg(25)->Arg(1)->Iterations(kCombinations);
BENCHMARK(EvaluationReference)->ArgName("linecost")->Arg(25)->Arg(1)->Iterations(kCombinations);

}  // namespace
