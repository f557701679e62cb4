// The pay math pinned by the pay tables: the strips the game puts on the grid, the exact
// return to player at each payout level, and the race that decides a feature's free spins.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "frame/frame.h"
#include "reels/reels.h"
#include "support/fakes.h"
#include "support/paymath.h"

namespace tilvo {
namespace {

using namespace literals;
using test::paymath::stripLetter;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The letters of the grid records, by symbol id.
constexpr std::string_view kRecordLetters = "LJKBWRVQCY";
const std::array<Fixed4, 6> kOwnWeight{0_fx, 8_fx, 7_fx, 6_fx, 10_fx, 20_fx};
const std::array<Fixed4, 6> kWildWeight{0_fx, 0_fx, 11.5_fx, 19.3_fx, 22.9_fx, 0_fx};

// What the game put into one cell of the grid, as a strip letter; '?' when the cell holds no
// single symbol at the weight its reel gives.
char letterInCell(const Game& game, int reel, int cell) {
    const auto& f = game.f;
    if (f.wildcell[at(cell)] == 1) {
        for (int s = 1; s <= 9; ++s)
            if (f.cells[at(s)][at(cell)] != kWildWeight[at(reel)]) return '?';
        return 'A';
    }
    char found = 0;
    for (int s = 0; s <= 9; ++s) {
        const Fixed4 value = f.cells[at(s)][at(cell)];
        if (value == Fixed4{}) continue;
        const Fixed4 expected = s == reels::symlighthouse ? 1_fx : kOwnWeight[at(reel)];
        if (found != 0 || value != expected) return '?';
        found = kRecordLetters[at(s)];
    }
    return found == 0 ? '?' : found;
}

TEST(Strips, EveryStopPutsTheLettersOfTheStripsOnTheGrid) {
    test::FakeMachine m;
    m.start();
    int differences = 0;
    for (int reel = 1; reel <= 5; ++reel) {
        for (int stop = 1; stop <= 22; ++stop) {
            reels::resetSpin(m.game);
            reels::placeReel(m.game, reel, stop);
            for (int row = 1; row <= 3; ++row) {
                const int cell = 3 * (reel - 1) + row;
                const char want = stripLetter(reel, stop + row - 1);
                const char got = letterInCell(m.game, reel, cell);
                if (got != want && ++differences <= 10)
                    ADD_FAILURE() << "reel " << reel << " stop " << stop << " row " << row
                                  << " (position " << stop + row - 1 << "): " << got
                                  << ", the strip has " << want;
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

char pictureLetter(reels::Face face) {
    using reels::Face;
    switch (face) {
        case Face::Lighthouse: return 'L';
        case Face::J: return 'J';
        case Face::K: return 'K';
        case Face::Binoculars: return 'B';
        case Face::Wheel: return 'W';
        case Face::Lifebuoy: return 'R';
        case Face::Lifejacket: return 'V';
        case Face::Q: return 'Q';
        case Face::Compass: return 'C';
        case Face::Yacht: return 'Y';
        case Face::Anchor: return 'A';
    }
    return '?';
}

TEST(Strips, TheReelPicturesCarryTheStripsRowForRow) {
    for (int reel = 1; reel <= 5; ++reel) {
        std::string pictured;
        std::string strip;
        for (int p = 1; p <= 24; ++p) {
            pictured += pictureLetter(reels::pictureRow(reel, p + 1));
            strip += stripLetter(reel, p);
        }
        EXPECT_EQ(pictured, strip) << "reel " << reel;
    }
}

// The exact returns, as worked out by enumerating every stop combination at 243 ways with
// the pay tables (tests/support/paymath): a change of any table, or of the payout rule or
// the feature as the model reads them, changes these fractions.
struct Level {
    int machinepay;
    std::int64_t numerator, denominator;
};

class ReturnToPlayer : public ::testing::TestWithParam<Level> {};

TEST_P(ReturnToPlayer, IsExactlyWhatThePayTablesGiveAt243Ways) {
    const auto& counts = test::paymath::countsAt243Ways();
    ASSERT_EQ(counts.combinations, 22 * 22 * 22 * 22 * 22);
    ASSERT_EQ(counts.losses + counts.wins, counts.combinations);
    const Level level = GetParam();
    const auto r = test::paymath::returnAt(level.machinepay);
    std::printf("[ paymath ] payout level %d: return to player %.6f (%lld/%lld), standard "
                "deviation of one paid spin %.4f stakes, a feature every %.1f paid spins\n",
                level.machinepay, r.toPlayer, static_cast<long long>(r.numerator),
                static_cast<long long>(r.denominator), r.deviation, 1 / r.featureChance);
    EXPECT_EQ(r.numerator, level.numerator);
    EXPECT_EQ(r.denominator, level.denominator);
}

INSTANTIATE_TEST_SUITE_P(PayoutLevels, ReturnToPlayer,
                         ::testing::Values(Level{5, 411766552067, 984963069750},
                                           Level{3, 261944959419849, 398648782928425},
                                           Level{2, 90629596324898, 98433152661025}),
                         [](const ::testing::TestParamInfo<Level>& param) {
                             return "Level" + std::to_string(param.param.machinepay);
                         });

TEST(YachtRace, EachLaneWinsAboutAThirdOfTheRaces) {
    test::SeededMachine machine(0x7ace'2026u);
    Game& game = machine.game;
    game.dispatch([&] { frame::Form_Load(game); });
    auto& t = game.tilvo;
    auto& f = game.f;

    constexpr int kRaces = 3000;
    std::array<int, 31> wins{};
    for (int race = 0; race < kRaces; ++race) {
        f.freespinmode = kTrue;
        f.freespinsawarded = 0;
        t.tmrrace.setEnabled(true);
        for (int tick = 0; t.tmrrace.enabled(); ++tick) {
            ASSERT_LT(tick, 10'000) << "a race that never ends";
            machine.pump.advance(t.tmrrace.interval());
        }
        ASSERT_EQ(f.freespinsawarded, f.raceprize);
        ++wins[at(f.raceprize)];
        t.tmrflashfreespins.setEnabled(false);
        f.raceprize = 0;
    }
    // Each count is binomial, n = 3000 and p = 1/3: mean 1000, standard deviation 25.8; four
    // of them either side.
    const double mean = kRaces / 3.0;
    const double band = 4 * std::sqrt(kRaces * (1 / 3.0) * (2 / 3.0));
    std::printf("[ race     ] %d races: 30 won %d, 20 won %d, 10 won %d\n", kRaces, wins[30],
                wins[20], wins[10]);
    EXPECT_EQ(wins[10] + wins[20] + wins[30], kRaces);
    for (int prize : {10, 20, 30}) EXPECT_NEAR(wins[at(prize)], mean, band) << prize;
}

}  // namespace
}  // namespace tilvo
