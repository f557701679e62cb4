// Every stop combination at every ways setting, through the game's own grid and evaluation,
// against the ways and scatter rules worked out here straight from the strip letters.  The grid
// pays by summed cell weights and run signatures, so a weight or a signature that collides with
// another run only shows up on the particular stops that produce it; hence all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "reels/reels.h"
#include "support/fakes.h"

namespace tilvo::reels {
namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The five ways settings: linecost, and how many reels (from reel 1) play all three rows.
struct WaysSetting {
    int linecost;
    int fullReels;
};
constexpr std::array<WaysSetting, 5> kWaysSettings{{{1, 1}, {3, 2}, {7, 3}, {15, 4}, {25, 5}}};

// The symbol ids by strip letter; the anchor is the wild and has no id.
constexpr std::string_view kLetters = "LJKBWRVQCY";
constexpr char kWildLetter = 'A';
constexpr int kLighthouse = 0;
constexpr int kBinoculars = 3;

// The pay for one way, by symbol id and run length 2 to 5.
constexpr std::array<std::array<int, 6>, 10> kPay{{
    {0, 0, 0, 0, 0, 0},         // lighthouse: paid as a scatter
    {0, 0, 0, 10, 20, 40},      // J
    {0, 0, 0, 20, 40, 100},     // K
    {0, 0, 2, 10, 15, 50},      // binoculars
    {0, 0, 0, 5, 10, 20},       // wheel
    {0, 0, 0, 30, 120, 450},    // lifebuoy
    {0, 0, 0, 40, 100, 300},    // lifejacket
    {0, 0, 0, 15, 20, 60},      // Q
    {0, 0, 0, 20, 40, 100},     // compass
    {0, 0, 0, 100, 350, 2500},  // yacht
}};

int scatterMultiple(int scatters) {
    switch (scatters) {
        case 2: return 1;
        case 3: return 2;
        case 4: return 10;
        case 5: return 100;
        default: return 0;
    }
}

// What one reel at one stop shows on its played cells.
struct ReelView {
    std::array<int, 10> shows{};  // played cells showing each symbol id
    int wilds = 0;                // played cells showing the anchor
};

// By ways setting, reel (1 to 5) and stop (1 to 22).
using Views = std::array<std::array<std::array<ReelView, kStops + 1>, kReels + 1>,
                         kWaysSettings.size()>;

const Views& views() {
    static const Views table = [] {
        Views v{};
        for (std::size_t w = 0; w < kWaysSettings.size(); ++w) {
            for (int reel = 1; reel <= kReels; ++reel) {
                const bool allRows = reel <= kWaysSettings[w].fullReels;
                for (int stop = 1; stop <= kStops; ++stop) {
                    ReelView& view = v[w][at(reel)][at(stop)];
                    for (int row = 1; row <= 3; ++row) {
                        if (row != 2 && !allRows) continue;
                        const char letter = kStrips[at(reel - 1)][at(stop + row - 2)];
                        if (letter == kWildLetter) {
                            ++view.wilds;
                        } else {
                            ++view.shows[kLetters.find(letter)];
                        }
                    }
                }
            }
        }
        return v;
    }();
    return table;
}

struct Result {
    std::int64_t line = 0;  // coins per coin bet
    int scatters = 0;       // lighthouses on played cells
    std::int64_t scatterwin = 0;
    bool operator==(const Result&) const = default;
};

// The ways rule: a run starts on reel 1 with the symbol itself and goes on while each next reel
// shows the symbol or, on reels 2 to 4, the wild; its ways are the product of those counts.
Result expected(std::size_t w, const std::array<int, 6>& stops) {
    const Views& v = views();
    const auto view = [&](int reel) -> const ReelView& {
        return v[w][at(reel)][at(stops[at(reel)])];
    };
    Result r;
    for (int symbol = 1; symbol <= 9; ++symbol) {
        std::int64_t ways = view(1).shows[at(symbol)];
        if (ways == 0) continue;
        int reels = 1;
        for (int reel = 2; reel <= kReels; ++reel) {
            const int wild = reel <= 4 ? view(reel).wilds : 0;
            const int count = view(reel).shows[at(symbol)] + wild;
            if (count == 0) break;
            ways *= count;
            ++reels;
        }
        if (reels >= 3 || (reels == 2 && symbol == kBinoculars)) {
            r.line += kPay[at(symbol)][at(reels)] * ways;
        }
    }
    for (int reel = 1; reel <= kReels; ++reel) r.scatters += view(reel).shows[kLighthouse];
    r.scatterwin = std::int64_t{scatterMultiple(r.scatters)} * kWaysSettings[w].linecost;
    return r;
}

// The grid part of the game's reset before a spin; the rest of that reset (overlays, sound,
// pending events) is nothing the evaluation reads.
void clearGrid(TilvoFields& f) {
    for (int r = 1; r <= kReels; ++r) f.scattercell[at(r)] = 0;
    for (int c = 4; c <= 12; ++c) f.wildcell[at(c)] = 0;
    for (auto& record : f.cells) std::fill(record.begin() + 1, record.end(), Fixed4{});
    f.scattercount = 0;
}

// One test per ways setting and stop of reel 1, so that ctest spreads the work over the cores.
struct Slice {
    std::size_t ways;  // index into kWaysSettings
    int firstStop;
};

void PrintTo(const Slice& s, std::ostream* out) {
    *out << "linecost " << kWaysSettings[s.ways].linecost << ", reel 1 at stop " << s.firstStop;
}

class ExhaustiveEvaluation : public ::testing::TestWithParam<Slice> {
protected:
    // The game's own placement and evaluation stages, as a spin runs them up to settlement.
    Result evaluate(const std::array<int, 6>& stops) {
        Game& game = m.game;
        clearGrid(game.f);
        for (int reel = 1; reel <= kReels; ++reel) placeReel(game, reel, stops[at(reel)]);
        openEvaluation(game);
        maskRows(game);
        sumCells(game);
        payScatter(game);
        payWays(game);
        Result r;
        r.line = std::int64_t{game.f.spinwin} - game.f.scatterwin;
        r.scatters = game.f.scattercount;
        r.scatterwin = game.f.scatterwin;
        return r;
    }

    test::FakeMachine m;
};

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build is many times slower: a fixed sample of the combinations of reels 2 to 5
// (7 and 22 share no factor, so every stop of every reel still comes up).
constexpr int kStride = 7;
#else
constexpr int kStride = 1;
#endif

TEST_P(ExhaustiveEvaluation, WaysAndScatterPaysMatchTheRulesOnEveryStopCombination) {
    const Slice slice = GetParam();
    const int linecost = kWaysSettings[slice.ways].linecost;
    m.game.f.linecost = static_cast<std::int16_t>(linecost);
    m.game.f.coinbet = 1;

    constexpr int kRest = kStops * kStops * kStops * kStops;  // combinations of reels 2 to 5
    constexpr int kShown = 5;
    std::int64_t differences = 0;
    std::int64_t checked = 0;
    std::array<int, 6> stops{0, slice.firstStop, 1, 1, 1, 1};
    for (int k = 0; k < kRest; k += kStride) {
        for (int reel = 2, rest = k; reel <= kReels; ++reel, rest /= kStops) {
            stops[at(reel)] = rest % kStops + 1;
        }
        const Result want = expected(slice.ways, stops);
        const Result got = evaluate(stops);
        const Fixed4 lighthouseSum = m.game.f.cells[symlighthouse][16];
        ++checked;
        if (got == want && lighthouseSum == Fixed4::whole(want.scatters)) continue;
        if (++differences > kShown) continue;
        std::ostringstream out;
        out << "stops " << stops[1] << ' ' << stops[2] << ' ' << stops[3] << ' ' << stops[4]
            << ' ' << stops[5] << ", linecost " << linecost << ": line win " << got.line
            << " (rules " << want.line << "), scattercount " << got.scatters << " (rules "
            << want.scatters << "), lighthouse sum " << lighthouseSum.toString()
            << ", scatterwin " << got.scatterwin << " (rules " << want.scatterwin << ")";
        ADD_FAILURE() << out.str();
    }
    EXPECT_EQ(differences, 0) << "of " << checked << " combinations with reel 1 at stop "
                              << slice.firstStop << ", linecost " << linecost
                              << " (the first " << kShown << " are listed above)";
}

std::vector<Slice> allSlices() {
    std::vector<Slice> slices;
    for (std::size_t w = 0; w < kWaysSettings.size(); ++w) {
        for (int stop = 1; stop <= kStops; ++stop) slices.push_back({w, stop});
    }
    return slices;
}

INSTANTIATE_TEST_SUITE_P(AllStops, ExhaustiveEvaluation, ::testing::ValuesIn(allSlices()),
                         [](const ::testing::TestParamInfo<Slice>& param) {
                             const Slice& s = param.param;
                             return "linecost" + std::to_string(kWaysSettings[s.ways].linecost) +
                                    "_reel1stop" + std::to_string(s.firstStop);
                         });

}  // namespace
}  // namespace tilvo::reels
