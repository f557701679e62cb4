// How many spin evaluations per second the grid evaluation manages, cycling through every stop
// combination.  Timed per evaluation: openEvaluation, maskRows, sumCells, payScatter and
// payWays, as a spin runs them before settling, plus copying the filled grid in.
//
// The filled grids are prepared outside the timed loop: each reel at each stop is placed once
// with placeReel on a cleared grid and its three cells (every symbol record, the wild marks, its
// scatter cell and scatter count) are kept.  All 22^5 whole grids would not fit in memory, but a
// reel writes only its own three cells, so the timed loop assembles the grid from five such
// slices, which is the same amount of copying as bringing in one whole grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "reels/reels.h"
#include "support/fakes.h"

namespace {

using namespace tilvo;
using namespace tilvo::reels;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// What placeReel wrote for one reel at one stop.
struct ReelSlice {
    std::array<std::array<Fixed4, 3>, kSymbols> cells{};
    std::array<Count, 3> wild{};
    Count scattercell;
    int scatters = 0;
};

// By reel (1 to 5) and stop (1 to 22), at the machine's current linecost.
using Slices = std::array<std::array<ReelSlice, kStops + 1>, kReels + 1>;

void clearGrid(TilvoFields& f) {
    for (int r = 1; r <= kReels; ++r) f.scattercell[at(r)] = 0;
    for (int c = 4; c <= 12; ++c) f.wildcell[at(c)] = 0;
    for (auto& record : f.cells) std::fill(record.begin() + 1, record.end(), Fixed4{});
    f.scattercount = 0;
}

Slices placeAll(Game& game) {
    Slices slices{};
    for (int reel = 1; reel <= kReels; ++reel) {
        for (int stop = 1; stop <= kStops; ++stop) {
            clearGrid(game.f);
            placeReel(game, reel, stop);
            ReelSlice& s = slices[at(reel)][at(stop)];
            for (int row = 0; row < 3; ++row) {
                const int cell = 3 * (reel - 1) + row + 1;
                for (int sym = 0; sym < kSymbols; ++sym) {
                    s.cells[at(sym)][at(row)] = game.f.cells[at(sym)][at(cell)];
                }
                s.wild[at(row)] = game.f.wildcell[at(cell)];
            }
            s.scattercell = game.f.scattercell[at(reel)];
            s.scatters = game.f.scattercount;
        }
    }
    return slices;
}

void EvaluationAllStops(benchmark::State& state) {
    tilvo::test::FakeMachine m;
    Game& game = m.game;
    auto& f = game.f;
    f.linecost = static_cast<std::int16_t>(state.range(0));
    f.coinbet = 1;
    const Slices slices = placeAll(game);

    std::array<int, kReels + 1> stops{0, 1, 1, 1, 1, 1};
    for (auto _ : state) {
        int scatters = 0;
        for (int reel = 1; reel <= kReels; ++reel) {
            const ReelSlice& s = slices[at(reel)][at(stops[at(reel)])];
            const int first = 3 * (reel - 1) + 1;
            for (int sym = 0; sym < kSymbols; ++sym) {
                std::copy(s.cells[at(sym)].begin(), s.cells[at(sym)].end(),
                          f.cells[at(sym)].begin() + first);
            }
            std::copy(s.wild.begin(), s.wild.end(), f.wildcell.begin() + first);
            f.scattercell[at(reel)] = s.scattercell;
            scatters += s.scatters;
        }
        for (auto& record : f.cells) record[16] = record[17] = Fixed4{};
        f.scattercount = static_cast<std::int16_t>(scatters);

        openEvaluation(game);
        maskRows(game);
        sumCells(game);
        payScatter(game);
        payWays(game);
        benchmark::DoNotOptimize(f.spinwin.value());

        // The next combination, reel 5 turning fastest.
        for (int reel = kReels; reel >= 1; --reel) {
            if (++stops[at(reel)] <= kStops) break;
            stops[at(reel)] = 1;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
// One pass over every combination, so each run averages over the whole range of outcomes.
// linecost 25 is 243 ways, linecost 1 is 3 ways.
constexpr benchmark::IterationCount kCombinations = kStops * kStops * kStops * kStops * kStops;
BENCHMARK(EvaluationAllStops)->ArgName("linecost")->Arg(25)->Arg(1)->Iterations(kCombinations);

}  // namespace
