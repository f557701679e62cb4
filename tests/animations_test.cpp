// The animations of a result: the win-cell blinker, the wild animation and the lighthouse
// animation, tick by tick and together on the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "presentation/presentation.h"
#include "support/spinning.h"

namespace tilvo {
namespace {

using namespace literals;
using test::evaluate;
using test::FakeMachine;
using test::Stops;
namespace stops = test::stops;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Stop sets of the strips with what they show at 243 ways and 1 coin.
namespace grids {
inline constexpr Stops kOnlyJ{1, 11, 12, 1, 1};         // J on reels 1-3 (cells 2 6 9)
inline constexpr Stops kOnlyYacht{8, 19, 1, 1, 1};      // yacht on reels 1-3 (cells 3 6 7)
inline constexpr Stops kOnlyCompass{10, 12, 2, 1, 1};   // compass on reels 1-3 and on reel 5
inline constexpr Stops kKWildTwoScatters{1, 1, 9, 1, 7};  // K with the wild in cell 5, lighthouses 1, 15
inline constexpr Stops kThreeWilds{1, 1, 16, 9, 1};     // J on 4 reels, K on 5, wilds 5 9 12
inline constexpr Stops kScatterTopAndBottom{22, 9, 1, 1, 7};  // lighthouses in cells 2, 4 and 15
inline constexpr Stops kScatterTopAndMiddle{22, 9, 1, 1, 8};  // lighthouses in cells 2, 4 and 14
}  // namespace grids

// The cells whose overlay is visible, as "2 6 9".
std::string shownCells(const TilvoControls& t) {
    std::string shown;
    for (int c = 1; c <= kCells; ++c) {
        if (!t.flasher[at(c)].visible) continue;
        if (!shown.empty()) shown += ' ';
        shown += std::to_string(c);
    }
    return shown;
}

std::string paidSymbols(const TilvoFields& f) {
    std::string paid;
    for (int s = reels::symj; s <= reels::symyacht; ++s) {
        if (f.cells[at(s)][17] < 1_fx) continue;
        if (!paid.empty()) paid += ' ';
        paid += std::to_string(s);
    }
    return paid;
}

// Writes a paying symbol into the grid as reels at rest would, and marks it paid.
void standPaidSymbol(FakeMachine& m, int symbol, std::initializer_list<int> cells) {
    auto& record = m.game.f.cells[at(symbol)];
    for (int c : cells) {
        record[at(c)] = reels::kReelWeight[at((c - 1) / 3 + 1)];
        record[16] += record[at(c)];
    }
    record[17] = 1_fx;
}

class Animations : public ::testing::Test {
protected:
    void SetUp() override {
        m.start();
        f.coinbet = 1;
        f.linecost = 25;
    }
    void blinkerTick() { m.run([&] { presentation::Timerflash_Timer(m.game); }); }
    void wildTick() { m.run([&] { presentation::timerballflash_Timer(m.game); }); }
    void scatterTick() { m.run([&] { presentation::Timerscatter_Timer(m.game); }); }
    void reduceWaysTo(int button) { m.run([&] { frame::payline_Click(m.game, button); }); }

    FakeMachine m;
    TilvoFields& f = m.game.f;
    TilvoControls& t = m.game.tilvo;
};

// --- Win-cell blinker --------------------------------------------------------------------

using Shows = std::vector<std::pair<int, std::string>>;  // show tick, cells shown

Shows showsAt(std::initializer_list<int> ticks, const std::string& cells) {
    Shows shows;
    for (int tick : ticks) shows.emplace_back(tick, cells);
    return shows;
}

Shows everyThirdTick(int from, int to, const std::string& cells) {
    Shows shows;
    for (int tick = from; tick <= to; tick += 3) shows.emplace_back(tick, cells);
    return shows;
}

Shows both(Shows a, const Shows& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

struct BlinkCase {
    const char* name;
    std::function<void(FakeMachine&)> grid;
    int flashstep;
    int flashphase;  // the kept values the first tick finds
    Shows shows;
    int ticks;
    friend std::ostream& operator<<(std::ostream& os, const BlinkCase& c) { return os << c.name; }
};

class BlinkPattern : public Animations, public ::testing::WithParamInterface<BlinkCase> {};

// A blink is shown at a show tick, stays through the rest tick and is gone at the hide tick.
TEST_P(BlinkPattern, ShowsEachPaidSymbolsCellsAtItsTurns) {
    const auto& c = GetParam();
    c.grid(m);
    f.kept.flashstep = static_cast<std::int16_t>(c.flashstep);
    f.kept.flashphase = static_cast<std::int16_t>(c.flashphase);
    for (int tick = 1; tick <= c.ticks; ++tick) {
        blinkerTick();
        std::string expected;
        for (const auto& [shownAt, cells] : c.shows)
            if (tick == shownAt || tick == shownAt + 1) expected = cells;
        EXPECT_EQ(shownCells(t), expected) << "tick " << tick;
        EXPECT_GE(f.kept.flashstep, 0);
        EXPECT_LE(f.kept.flashstep, 37);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wins, BlinkPattern,
    ::testing::Values(
        // Every second start-over falls on a show tick: a 400 ms pause before each group of
        // four blinks.
        BlinkCase{"OnlyJ",
                  [](FakeMachine& m) { evaluate(m, grids::kOnlyJ); },
                  1, 0,
                  showsAt({1, 4, 10, 13, 16, 19, 25, 28, 31, 34, 40, 43, 46, 49}, "2 6 9"), 54},
        // Step 0 belongs to J: its very first turn has five advancing ticks.
        BlinkCase{"OnlyJOnAFreshMachine",
                  [](FakeMachine& m) { evaluate(m, grids::kOnlyJ); },
                  0, 0,
                  showsAt({1, 4, 7, 10, 13, 19, 22, 25, 28, 34, 37, 40, 43, 49, 52}, "2 6 9"),
                  54},
        BlinkCase{"OnlyTheYachtBlinksSteadily",
                  [](FakeMachine& m) { evaluate(m, grids::kOnlyYacht); },
                  1, 0, everyThirdTick(1, 52, "3 6 7"), 54},
        // The strips never pay J and the yacht together, so this grid is laid by hand.
        BlinkCase{"JAndTheYachtTakeTurnsWithoutAPause",
                  [](FakeMachine& m) {
                      reels::resetSpin(m.game);
                      standPaidSymbol(m, reels::symj, {2, 5, 8});
                      standPaidSymbol(m, reels::symyacht, {3, 6, 9});
                  },
                  1, 0,
                  both(showsAt({1, 4, 13, 16, 25, 28, 37, 40, 49, 52}, "2 5 8"),
                       showsAt({7, 10, 19, 22, 31, 34, 43, 46}, "3 6 9")),
                  54}),
    [](const ::testing::TestParamInfo<BlinkCase>& param) { return std::string(param.param.name); });

struct RunCellsCase {
    const char* name;
    Stops stops;
    std::string paid;   // the paid symbols' ids, as a precondition
    std::string shown;  // every cell the blinker ever shows
    friend std::ostream& operator<<(std::ostream& os, const RunCellsCase& c) { return os << c.name; }
};

class BlinkedCells : public Animations, public ::testing::WithParamInterface<RunCellsCase> {};

TEST_P(BlinkedCells, AreTheSymbolsOwnCellsOfThePaidRunOnly) {
    const auto& c = GetParam();
    evaluate(m, c.stops);
    ASSERT_EQ(paidSymbols(f), c.paid);
    std::vector<bool> ever(kCells + 1, false);
    for (int tick = 1; tick <= 80; ++tick) {
        blinkerTick();
        for (int cell = 1; cell <= kCells; ++cell) ever[at(cell)] = ever[at(cell)] || t.flasher[at(cell)].visible;
    }
    std::string shown;
    for (int cell = 1; cell <= kCells; ++cell) {
        if (!ever[at(cell)]) continue;
        if (!shown.empty()) shown += ' ';
        shown += std::to_string(cell);
    }
    EXPECT_EQ(shown, c.shown);
    for (int cell = 1; cell <= kCells; ++cell)
        EXPECT_EQ(t.flasher[at(cell)].picture, "ImageList3/21") << "the blinker never changes a picture";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BlinkedCells,
    ::testing::Values(
        // Binoculars in cells 3 and 6 pay as a pair; those in cells 10 and 13 are no part of it.
        RunCellsCase{"BinocularsPairOnReelsOneAndTwo", {2, 3, 3, 1, 1}, "3", "3 6"},
        // K in cells 3, 4, 9 pays on three reels; the K of cell 15 on reel 5 does not blink.
        RunCellsCase{"ThreeReelRunWithTheSymbolAlsoOnReelFive", stops::kKPlain, "2", "3 4 9"},
        RunCellsCase{"CompassOnThreeReelsAndOnReelFive", grids::kOnlyCompass, "8", "3 6 9"},
        // The wilds of cells 5, 9 and 12 stand in both runs and are left to their animation.
        RunCellsCase{"WildsInsideThePaidRunsAreNeverCovered", grids::kThreeWilds, "1 2",
                     "2 3 6 8 15"},
        RunCellsCase{"AWildPairingTheBinocularsIsNotCovered", stops::kPairWildOnReel4, "3", "3"}),
    [](const ::testing::TestParamInfo<RunCellsCase>& param) { return std::string(param.param.name); });

TEST_F(Animations, AWinOfScatterPaysAloneShowsNothingAndHidesAllButWildAndLighthouseCells) {
    evaluate(m, stops::kTwoScatters);  // lighthouses in cells 1 and 15, the wild in cell 5
    ASSERT_GT(f.spinwin, 0);
    ASSERT_TRUE(t.Timerflash.enabled()) << "the blinker runs for a scatter win too";
    for (int tick = 1; tick <= 40; ++tick) {
        blinkerTick();
        EXPECT_EQ(shownCells(t), "") << "tick " << tick;
    }

    f.kept.flashstep = 1;
    f.kept.flashphase = 0;
    for (int c = 1; c <= kCells; ++c) t.flasher[at(c)].visible = true;
    blinkerTick();  // a show tick that finds nothing paid: the order starts over
    EXPECT_EQ(shownCells(t), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    blinkerTick();  // rest
    EXPECT_EQ(shownCells(t), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    blinkerTick();  // hide
    EXPECT_EQ(shownCells(t), "1 5 15");
}

TEST_F(Animations, TheOrderGoesOnAcrossWinsSoJWaitsUntilItStartsOver) {
    evaluate(m, grids::kOnlyCompass);
    std::vector<std::string> compass;
    for (int tick = 1; tick <= 6; ++tick) {
        blinkerTick();
        compass.push_back(shownCells(t));
    }
    ASSERT_EQ(compass, (std::vector<std::string>{"3 6 9", "3 6 9", "", "3 6 9", "3 6 9", ""}))
        << "the compass's turn, from a fresh machine";

    evaluate(m, grids::kOnlyJ);  // the next win, with the compass's turn behind it
    std::vector<std::string> j;
    for (int tick = 1; tick <= 5; ++tick) {
        blinkerTick();
        j.push_back(shownCells(t));
    }
    EXPECT_EQ(j, (std::vector<std::string>{"", "", "", "2 6 9", "2 6 9"}));
}

TEST_F(Animations, TheStartOfASpinStopsTheBlinkerWhereItStands) {
    m.game.g.bank = 1000;
    evaluate(m, grids::kOnlyJ);
    for (int tick = 0; tick < 5; ++tick) blinkerTick();
    const int step = f.kept.flashstep;
    const int phase = f.kept.flashphase;
    test::scriptAttempt(m, stops::kLose);
    m.run([&] { t.play[1].press(); });
    EXPECT_FALSE(t.Timerflash.enabled());
    EXPECT_EQ(f.kept.flashstep, step);
    EXPECT_EQ(f.kept.flashphase, phase);
}

// --- Wild animation ----------------------------------------------------------------------

TEST_F(Animations, TheWildFramesRunOneToNineteenThenOneInEveryWildCellAlike) {
    evaluate(m, grids::kThreeWilds);
    ASSERT_TRUE(t.timerballflash.enabled());
    for (int tick = 1; tick <= 40; ++tick) {
        wildTick();
        const std::string frame = "ImageList3/" + std::to_string((tick - 1) % 19 + 1);
        for (int c : {5, 9, 12}) {
            EXPECT_EQ(t.flasher[at(c)].picture, frame) << "tick " << tick << " cell " << c;
            EXPECT_TRUE(t.flasher[at(c)].visible) << "tick " << tick << " cell " << c;
        }
        EXPECT_EQ(shownCells(t), "5 9 12") << "tick " << tick;
        EXPECT_NE(t.flasher[5].picture, "ImageList3/20");
    }
}

TEST_F(Animations, ANewWildAnimationContinuesFromTheLastFrameShown) {
    evaluate(m, grids::kThreeWilds);
    for (int tick = 0; tick < 7; ++tick) wildTick();
    evaluate(m, stops::kKWithWild);  // the next win puts the highlight back into every overlay
    ASSERT_EQ(t.flasher[5].picture, "ImageList3/21");
    wildTick();
    EXPECT_EQ(t.flasher[5].picture, "ImageList3/8");

    for (int tick = 0; tick < 11; ++tick) wildTick();  // up to frame 19
    ASSERT_EQ(t.flasher[5].picture, "ImageList3/19");
    evaluate(m, stops::kKWithWild);
    wildTick();
    EXPECT_EQ(t.flasher[5].picture, "ImageList3/1");
}

struct StillWildCase {
    const char* name;
    Stops stops;
    int linecost;
    std::string animated;  // the cells that show the frames
    int still;             // a wild cell that must not
    friend std::ostream& operator<<(std::ostream& os, const StillWildCase& c) { return os << c.name; }
};

class StillWilds : public Animations, public ::testing::WithParamInterface<StillWildCase> {};

TEST_P(StillWilds, AreNotAnimated) {
    const auto& c = GetParam();
    f.linecost = static_cast<std::int16_t>(c.linecost);
    evaluate(m, c.stops);
    const int reel = (c.still - 1) / 3 + 1;
    const int row = (c.still - 1) % 3;
    ASSERT_EQ(reels::stripFace(reel, c.stops[at(reel - 1)] + row), reels::Face::Anchor)
        << "cell " << c.still << " holds the wild";
    ASSERT_TRUE(t.timerballflash.enabled());
    for (int tick = 0; tick < 3; ++tick) wildTick();
    EXPECT_EQ(shownCells(t), c.animated);
    EXPECT_EQ(t.flasher[at(c.still)].picture, "ImageList3/21");
}

INSTANTIATE_TEST_SUITE_P(
    Cells, StillWilds,
    ::testing::Values(
        // 81 ways leave the top and bottom rows of reel 4 unplayed.
        StillWildCase{"AWildOnAnUnplayedRow", grids::kThreeWilds, 7, "5 9", 12},
        // A binoculars pair pays 2 per coin, so the wild of reel 4 is no part of any win.
        StillWildCase{"AWildOnReelFourAfterAPairAlone", stops::kPairWildOnReel4, 25, "5", 12}),
    [](const ::testing::TestParamInfo<StillWildCase>& param) { return std::string(param.param.name); });

// --- Scatter animation -------------------------------------------------------------------

TEST_F(Animations, TheLighthouseFramesRunOneToSixInEveryCountedCellAlike) {
    evaluate(m, stops::kFiveScatters);
    ASSERT_TRUE(t.Timerscatter.enabled());
    for (int tick = 1; tick <= 14; ++tick) {
        scatterTick();
        const std::string frame = "ImageList1/" + std::to_string((tick - 1) % 6 + 1);
        for (int c : {2, 5, 8, 11, 14})
            EXPECT_EQ(t.flasher[at(c)].picture, frame) << "tick " << tick << " cell " << c;
        EXPECT_EQ(shownCells(t), "2 5 8 11 14") << "tick " << tick;
    }
}

TEST_F(Animations, ANewLighthouseAnimationContinuesFromTheLastFrameShown) {
    evaluate(m, stops::kFiveScatters);
    for (int tick = 0; tick < 6; ++tick) scatterTick();
    ASSERT_EQ(t.flasher[2].picture, "ImageList1/6");
    evaluate(m, stops::kTwoScatters);
    scatterTick();
    EXPECT_EQ(t.flasher[1].picture, "ImageList1/1") << "1 after 6";
    scatterTick();
    evaluate(m, stops::kFiveScatters);
    scatterTick();
    EXPECT_EQ(t.flasher[2].picture, "ImageList1/3");
}

TEST_F(Animations, AnAnimatedTopOrBottomLighthouseLosesItsCoverAgainWhenTheWaysAreReduced) {
    evaluate(m, grids::kScatterTopAndBottom);
    ASSERT_EQ(f.scattercount, 3);
    reduceWaysTo(1);  // covers every top and bottom cell of reels 2 to 5, hides the overlays
    ASSERT_TRUE(t.Shape[4].visible);
    ASSERT_EQ(shownCells(t), "");
    scatterTick();
    EXPECT_EQ(shownCells(t), "2 4 15");
    EXPECT_FALSE(t.Shape[4].visible);
    EXPECT_FALSE(t.Shape[15].visible);
    for (int cover : {6, 7, 9, 10, 12, 13})
        EXPECT_TRUE(t.Shape[at(cover)].visible) << "cell " << cover << " has no lighthouse";
}

TEST_F(Animations, ALighthouseOnAnUnplayedRowIsNotAnimated) {
    reduceWaysTo(1);
    evaluate(m, grids::kScatterTopAndMiddle);
    ASSERT_EQ(f.scattercount, 2) << "the lighthouse of cell 4 stands on an unplayed row";
    ASSERT_TRUE(t.Timerscatter.enabled());
    for (int tick = 0; tick < 7; ++tick) scatterTick();
    EXPECT_EQ(shownCells(t), "2 14");
    EXPECT_TRUE(t.Shape[4].visible);
    EXPECT_EQ(t.flasher[4].picture, "ImageList3/21");
}

// --- The three together on the clock ------------------------------------------------------

TEST_F(Animations, TheThreeAnimationsNeverTouchOneAnothersCells) {
    evaluate(m, grids::kKWildTwoScatters);  // K in 3 6 9 with the wild in 5; lighthouses 1, 15
    ASSERT_TRUE(t.Timerflash.enabled());
    ASSERT_TRUE(t.timerballflash.enabled());
    ASSERT_TRUE(t.Timerscatter.enabled());
    bool kBlinked = false;
    for (int ms = 100; ms <= 6000; ms += 100) {
        m.pump.advance(100);
        SCOPED_TRACE("at " + std::to_string(ms) + " ms");
        EXPECT_TRUE(t.flasher[5].visible);
        EXPECT_EQ(t.flasher[5].picture.rfind("ImageList3/", 0), 0u);
        EXPECT_NE(t.flasher[5].picture, "ImageList3/21");
        if (ms >= 200) {
            for (int c : {1, 15}) {
                EXPECT_TRUE(t.flasher[at(c)].visible) << "cell " << c;
                EXPECT_EQ(t.flasher[at(c)].picture.rfind("ImageList1/", 0), 0u) << "cell " << c;
            }
        }
        for (int c : {3, 6, 9}) EXPECT_EQ(t.flasher[at(c)].picture, "ImageList3/21");
        for (int c : {2, 4, 7, 8, 10, 11, 12, 13, 14})
            EXPECT_FALSE(t.flasher[at(c)].visible) << "cell " << c;
        kBlinked = kBlinked || t.flasher[3].visible;
    }
    EXPECT_TRUE(kBlinked);
}

TEST_F(Animations, HidingTheOverlaysElsewhereStopsNoAnimation) {
    evaluate(m, grids::kKWildTwoScatters);
    m.pump.advance(1000);
    reduceWaysTo(5);  // the ways buttons hide every overlay
    ASSERT_EQ(shownCells(t), "");
    for (Timer* timer : {&t.Timerflash, &t.timerballflash, &t.Timerscatter})
        EXPECT_TRUE(timer->enabled()) << timer->name();
    m.pump.advance(100);
    EXPECT_TRUE(t.flasher[5].visible) << "the wild shows again at the next tick";
    m.pump.advance(100);
    EXPECT_TRUE(t.flasher[1].visible && t.flasher[15].visible)
        << "the lighthouses within 200 ms";
    bool kAgain = false;
    for (int tick = 0; tick < 3; ++tick) {
        m.pump.advance(100);
        kAgain = kAgain || (t.flasher[3].visible && t.flasher[6].visible && t.flasher[9].visible);
    }
    EXPECT_TRUE(kAgain) << "the paid cells at the blinker's next show tick";
}

}  // namespace
}  // namespace tilvo
