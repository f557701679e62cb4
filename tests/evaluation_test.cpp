// The stop draw, the symbol grid and the evaluation stages up to the settlement.
#include <gtest/gtest.h>

#include <ostream>

#include "support/paramname.h"
#include "support/spinning.h"

namespace tilvo {
namespace {

using namespace literals;
using namespace reels;
using test::cells;
using test::evaluate;
using test::FakeMachine;
using test::Stops;
namespace stops = test::stops;

// Each test starts the fake machine and then clears the spin, so grid records, scatter bookkeeping
// and wild flags begin at zero. Reel r covers cells 3r-2 to 3r from top to bottom, as the
// expectations below show: reel 1 is cells 1 to 3 and reel 5 is cells 13 to 15.
class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        m.start();
        reels::resetSpin(m.game);
    }
    FakeMachine m;
    TilvoFields& f = m.game.f;
};

TEST_F(Grid, ReelOneAtStopOneShowsLighthouseJAndKAndCountsTheScatter) {
    placeReel(m.game, 1, 1);
    EXPECT_EQ(cells(m, symlighthouse, 1), 1_fx);
    EXPECT_EQ(cells(m, symj, 2), 8_fx);
    EXPECT_EQ(cells(m, symk, 3), 8_fx);
    EXPECT_EQ(f.scattercell[1], 1);
    EXPECT_EQ(f.scattercount, 1);
    // The reel's top offset falls by 1875 per stop. Stop 1 gives -1875, and stop 22 gives 22 ×
    // -1875 = -41250, as the next test expects.
    EXPECT_EQ(f.reeltop[1], -1875);
}

// A stop shows its own position and the next two. So stop 22 shows positions 22, 23 and 24 in
// cells 7, 8 and 9 of reel 3.
TEST_F(Grid, AtStopTwentyTwoAReelShowsItsLastThreePositions) {
    placeReel(m.game, 3, 22);
    EXPECT_EQ(cells(m, symk, 7), 6_fx);   // position 22
    EXPECT_EQ(cells(m, symlifebuoy, 8), 6_fx);  // position 23
    EXPECT_EQ(cells(m, symbinoculars, 9), 6_fx);  // position 24
    EXPECT_EQ(f.reeltop[3], -41250);
}

// One lighthouse placement. cell is the grid cell it lands in, and counted says whether the given
// linecost plays that cell, so that scattercell and scattercount pick it up.
struct ScatterCase {
    int reel, stop, linecost;
    int cell;     // where the lighthouse stands
    bool counted;
    friend std::ostream& operator<<(std::ostream& os, const ScatterCase& c) {
        return os << "reel " << c.reel << " stop " << c.stop << " linecost " << c.linecost;
    }
};

class ScatterCounting : public Grid, public ::testing::WithParamInterface<ScatterCase> {};

TEST_P(ScatterCounting, ALighthouseCountsOnlyOnAPlayedCell) {
    const auto& c = GetParam();
    f.linecost = static_cast<std::int16_t>(c.linecost);
    placeReel(m.game, c.reel, c.stop);
    EXPECT_EQ(cells(m, symlighthouse, c.cell), 1_fx) << "the grid marks it either way";
    EXPECT_EQ(f.scattercell[static_cast<std::size_t>(c.reel)], c.counted ? c.cell : 0);
    EXPECT_EQ(f.scattercount, c.counted ? 1 : 0);
}

// The pairs show the played rows growing with linecost. Reel 2's top cell 4 counts from 3 on, reel
// 3's bottom cell 9 from 7, and reel 4's bottom cell 12 from 15. Reel 5's top cell 13 and bottom
// cell 15 count at 25 but not at 15. The middle cells 5 and 14, and cells 1 to 3 of reel 1, count
// even at linecost 1.
INSTANTIATE_TEST_SUITE_P(
    Reels, ScatterCounting,
    ::testing::Values(ScatterCase{1, 21, 1, 3, true}, ScatterCase{1, 22, 1, 2, true},
                      ScatterCase{1, 1, 1, 1, true}, ScatterCase{2, 9, 1, 4, false},
                      ScatterCase{2, 9, 3, 4, true}, ScatterCase{2, 8, 1, 5, true},
                      ScatterCase{3, 6, 3, 9, false}, ScatterCase{3, 6, 7, 9, true},
                      ScatterCase{4, 5, 7, 12, false}, ScatterCase{4, 5, 15, 12, true},
                      ScatterCase{5, 7, 15, 15, false}, ScatterCase{5, 7, 25, 15, true},
                      ScatterCase{5, 9, 15, 13, false}, ScatterCase{5, 8, 1, 14, true}),
    test::PrintedName{});

// The cases put reel 2's wild in its middle cell 5, and the wilds of reels 3 and 4 in each of
// their three rows. The weight is per reel (11.5, 19.3, 22.9) and is the same in every row of that
// reel.
TEST_F(Grid, TheWildWritesItsReelsWildWeightIntoEveryPayingRecord) {
    struct Case {
        int reel, stop, cell;
        Fixed4 weight;
    };
    for (const Case c : {Case{2, 1, 5, 11.5_fx}, Case{3, 16, 9, 19.3_fx}, Case{3, 17, 8, 19.3_fx},
                         Case{3, 18, 7, 19.3_fx}, Case{4, 9, 12, 22.9_fx},
                         Case{4, 10, 11, 22.9_fx}, Case{4, 11, 10, 22.9_fx}}) {
        // The grid is cleared on each round, so the previous case's wild weights and flag do not
        // carry into the next one.
        resetSpin(m.game);
        placeReel(m.game, c.reel, c.stop);
        for (int s = symj; s <= symyacht; ++s)
            EXPECT_EQ(cells(m, s, c.cell), c.weight) << "reel " << c.reel << " stop " << c.stop;
        // The wild leaves the lighthouse record at zero, so it adds nothing to the scatter count.
        EXPECT_EQ(cells(m, symlighthouse, c.cell), 0_fx);
        EXPECT_EQ(f.wildcell[static_cast<std::size_t>(c.cell)], 1);
    }
}

// Stop 3 of reel 4 fills cells 10 to 12 with plain symbols, each at reel 4's weight of 10. The
// middle cell's wild flag stays clear.
TEST_F(Grid, APayingSymbolHoldsItsReelWeight) {
    placeReel(m.game, 4, 3);
    EXPECT_EQ(cells(m, symq, 10), 10_fx);
    EXPECT_EQ(cells(m, symwheel, 11), 10_fx);
    EXPECT_EQ(cells(m, symbinoculars, 12), 10_fx);
    EXPECT_EQ(f.wildcell[11], 0);
}

// Evaluating five scatters first leaves records, counts and timers set, so the reset has real
// state to clear. The sound log is emptied so that only the reset's own events are counted.
TEST_F(Grid, TheResetClearsTheGridTheBookkeepingAndThePresentation) {
    auto& t = m.game.tilvo;
    evaluate(m, stops::kFiveScatters);
    t.pannomoney.visible = true;
    t.doublebutton.enabled = true;
    t.flasher[4].visible = true;
    for (Timer* timer : {&t.Timerscatter, &t.Timerflash, &t.timerballflash, &t.Timerrespin,
                         &t.tmrtick, &t.Timerwincounter})
        timer->setEnabled(true);
    m.sound.events.clear();

    resetSpin(m.game);

    // Entries 1 to 17 of each record are checked. This covers the fifteen cells, the sum in entry
    // 16 and entry 17, which WaysPay reads as the paid mark.
    for (const auto& record : f.cells)
        for (int e = 1; e <= 17; ++e) EXPECT_EQ(record[static_cast<std::size_t>(e)], 0_fx);
    EXPECT_EQ(f.scattercount, 0);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(f.scattercell[static_cast<std::size_t>(r)], 0);
    EXPECT_FALSE(t.pannomoney.visible);
    EXPECT_FALSE(t.doublebutton.enabled);
    EXPECT_FALSE(t.flasher[4].visible);
    for (Timer* timer : {&t.Timerscatter, &t.Timerflash, &t.timerballflash, &t.Timerrespin, &t.tmrtick})
        EXPECT_FALSE(timer->enabled()) << timer->name();
    EXPECT_TRUE(t.Timerwincounter.enabled()) << "the win counter is not the reset's to stop";
    // The reset issues exactly one sound event, and that event is a stop.
    ASSERT_EQ(m.sound.events.size(), 1u);
    EXPECT_EQ(m.sound.events[0].kind, test::RecordingSound::Event::Stop);
}

// Holds the expected entry-16 sums for symbols 0 to 9 after evaluating the given stops at the
// given linecost.
struct SumsCase {
    const char* name;
    Stops stops;
    int linecost;
    std::array<Fixed4, 10> sums;  // element 16 by symbol id
    friend std::ostream& operator<<(std::ostream& os, const SumsCase& c) {
        return os << c.name << " linecost " << c.linecost;
    }
};

class RowMaskAndSums : public Grid, public ::testing::WithParamInterface<SumsCase> {};

TEST_P(RowMaskAndSums, EachRecordSumsItsPlayedCellsExactly) {
    f.linecost = static_cast<std::int16_t>(GetParam().linecost);
    evaluate(m, GetParam().stops);
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ(cells(m, s, 16), GetParam().sums[static_cast<std::size_t>(s)])
            << "symbol " << s << ": " << cells(m, s, 16).toString();
}

// The losing stops give larger sums at linecost 25 than at 1 for several symbols, because more
// cells are played. For symbol 3 that is 47.5 against 17.5. The five-scatter stops give 5 in the
// first entry.
INSTANTIATE_TEST_SUITE_P(
    Examples, RowMaskAndSums,
    ::testing::Values(
        SumsCase{"Losing", stops::kLose, 25,
                 {1_fx, 19.5_fx, 46.5_fx, 47.5_fx, 18.5_fx, 21.5_fx, 11.5_fx, 27.5_fx, 31.5_fx,
                  17.5_fx}},
        SumsCase{"Losing", stops::kLose, 1,
                 {1_fx, 19.5_fx, 19.5_fx, 17.5_fx, 11.5_fx, 21.5_fx, 11.5_fx, 11.5_fx, 31.5_fx,
                  11.5_fx}},
        SumsCase{"FiveScatters", stops::kFiveScatters, 1,
                 {5_fx, 8_fx, 0_fx, 0_fx, 8_fx, 0_fx, 0_fx, 0_fx, 0_fx, 0_fx}}),
    test::PrintedName{});

TEST_F(Grid, TheWildOfAnUnplayedCellTakesNoPart) {
    f.linecost = 1;
    // Stop 2 puts reel 2's wild in top cell 4, which linecost 1 does not play, so no weights and
    // no wild flag are written. Reel 1 at stop 1 still adds its counted lighthouse to the sum.
    evaluate(m, Stops{1, 2, 1, 1, 1});  // the wild of reel 2 in its top row
    for (int s = symj; s <= symyacht; ++s) EXPECT_EQ(cells(m, s, 4), 0_fx);
    EXPECT_EQ(f.wildcell[4], 0);
    EXPECT_EQ(cells(m, symlighthouse, 16), 1_fx);

    f.linecost = 3;
    // Stop 8 puts reel 3's lighthouse in top cell 7, which linecost 3 leaves unplayed. Only reel
    // 1's lighthouse counts, and a single scatter wins nothing.
    evaluate(m, Stops{1, 1, 8, 1, 1});  // the lighthouse of reel 3 in its top row
    EXPECT_EQ(cells(m, symlighthouse, 7), 0_fx);
    EXPECT_EQ(f.scattercount, 1);
    EXPECT_EQ(f.scatterwin, 0) << "one lighthouse on a played cell pays nothing";
}

// Scatter pay scales with the stake. At coinbet 2 and linecost 25, five lighthouses pay 100 × 2 ×
// 25 = 5000.
TEST_F(Grid, FiveLighthousesCountUnderEveryWaysSetting) {
    for (int linecost : {1, 3, 7, 15, 25}) {
        f.linecost = static_cast<std::int16_t>(linecost);
        f.coinbet = 2;
        evaluate(m, stops::kFiveScatters);
        EXPECT_EQ(f.scattercount, 5);
        EXPECT_EQ(f.scatterwin, 100 * 2 * linecost);
    }
}

struct ScatterPayCase {
    Stops stops;
    int coinbet, linecost;
    int scatterwin;
    friend std::ostream& operator<<(std::ostream& os, const ScatterPayCase& c) {
        return os << c.coinbet << " coins on " << c.linecost << " win " << c.scatterwin;
    }
};

class ScatterPay : public Grid, public ::testing::WithParamInterface<ScatterPayCase> {};

TEST_P(ScatterPay, PaysAMultipleOfTheStakeAndStartsTheAnimationFromTwo) {
    const auto& c = GetParam();
    f.coinbet = static_cast<std::int16_t>(c.coinbet);
    f.linecost = static_cast<std::int16_t>(c.linecost);
    evaluate(m, c.stops);
    EXPECT_EQ(f.scatterwin, c.scatterwin);
    EXPECT_EQ(m.game.tilvo.Timerscatter.enabled(), c.scatterwin > 0);
}

// Every lighthouse in these stops lands in a middle-row cell (2, 5, 8, 11, 14). The multiples of
// coinbet × linecost are 1 for two scatters (1 → 1), 2 for three (35 → 70), 10 for four (50 → 500)
// and 100 for five (500 → 50000).
INSTANTIATE_TEST_SUITE_P(
    Table, ScatterPay,
    ::testing::Values(ScatterPayCase{{22, 1, 1, 1, 1}, 20, 25, 0},    // one scatter
                      ScatterPayCase{{22, 8, 1, 1, 1}, 1, 1, 1},      // two
                      ScatterPayCase{{22, 8, 7, 1, 1}, 5, 7, 70},     // three
                      ScatterPayCase{{22, 8, 7, 6, 1}, 2, 25, 500},   // four
                      ScatterPayCase{{22, 8, 7, 6, 8}, 20, 25, 50000}),  // five
    test::PrintedName{});

// Describes one ways result at coinbet 5. line is the line win per coin, ballflash says whether
// the wild animation timer runs, and paidSymbol is the one symbol whose entry 17 is marked.
struct WaysCase {
    const char* name;
    Stops stops;
    int line;            // line win per coin
    bool ballflash;      // the wild animation starts
    int paidSymbol;      // -1 none
    friend std::ostream& operator<<(std::ostream& os, const WaysCase& c) { return os << c.name; }
};

class WaysPay : public Grid, public ::testing::WithParamInterface<WaysCase> {};

TEST_P(WaysPay, PaysTheRunAndStartsTheWildAnimationByItsRule) {
    const auto& c = GetParam();
    f.coinbet = 5;
    evaluate(m, c.stops);
    // The line win is the spin win less the scatter part, so the scatter-only stops expect 0 here.
    EXPECT_EQ(f.spinwin - f.scatterwin, c.line * 5);
    EXPECT_EQ(m.game.tilvo.timerballflash.enabled(), c.ballflash);
    for (int s = symj; s <= symyacht; ++s)
        EXPECT_EQ(cells(m, s, 17), s == c.paidSymbol ? 1_fx : 0_fx) << "symbol " << s;
}

// In these cases the wild animation starts with a wild in the run and also for a four-reel run
// without one. It does not start for a three-reel run alone or for a loss.
INSTANTIATE_TEST_SUITE_P(
    Runs, WaysPay,
    ::testing::Values(WaysCase{"three reels alone", stops::kKPlain, 20, false, symk},
                      WaysCase{"three reels with a wild", stops::kKWithWild, 40, true, symk},
                      WaysCase{"four reels without a wild", stops::kKFourReels, 40, true, symk},
                      WaysCase{"binoculars pair", stops::kPairWildOnReel4, 2, true, symbinoculars},
                      WaysCase{"a loss", stops::kLose, 0, false, -1},
                      WaysCase{"scatter only", stops::kTwoScatters, 0, false, -1}),
    [](const ::testing::TestParamInfo<WaysCase>& param) {
        std::string name = param.param.name;
        // Googletest parameter names may hold only letters, digits and underscores, so the spaces
        // in names such as "three reels alone" become underscores.
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// After a pair win and after a loss, all three wild flags of reel 4 (cells 10 to 12) are clear.
TEST_F(Grid, ALineWinOfFourOrLessUnflagsTheWildOfReelFour) {
    evaluate(m, stops::kPairWildOnReel4);
    EXPECT_EQ(f.wildcell[10] + f.wildcell[11] + f.wildcell[12], 0);
    evaluate(m, stops::kLoseWildOnReel4);
    EXPECT_EQ(f.wildcell[10] + f.wildcell[11] + f.wildcell[12], 0);
    evaluate(m, Stops{1, 1, 1, 9, 1});
    evaluate(m, stops::kKFourReels);  // a real win keeps what reel 4 shows
    // Wheel (2 ways), life jacket and lifebuoy over four reels, each through the wild of reel 4:
    // 20 + 100 + 120 per coin.
    evaluate(m, Stops{16, 1, 17, 11, 1});
    // The win is asserted first, because the flag check below means nothing unless the run was
    // paid as traced.
    ASSERT_EQ(f.spinwin, 240);
    // Stop 11 puts reel 4's wild in cell 10. With a win of 240, well above four, the flag stays
    // set.
    EXPECT_EQ(f.wildcell[10], 1);
}

// Two scatters alone give spinwin 25 and countstep 1. Flashing, the gamble button and the win
// counter start, but the wild animation does not.
TEST_F(Grid, AWinningSpinStartsThePresentationAndOffersTheGamble) {
    auto& t = m.game.tilvo;
    evaluate(m, stops::kTwoScatters);  // a win from the scatter alone
    EXPECT_EQ(f.spinwin, 25);
    EXPECT_EQ(f.countstep, 1);
    EXPECT_TRUE(t.Timerflash.enabled());
    EXPECT_TRUE(t.doublebutton.enabled);
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_FALSE(t.timerballflash.enabled());

    resetSpin(m.game);
    // The reset leaves the win counter running, as the reset test shows, so it is switched off by
    // hand to prove that a loss does not restart it.
    t.Timerwincounter.setEnabled(false);
    evaluate(m, stops::kLose);
    EXPECT_EQ(f.spinwin, 0);
    EXPECT_FALSE(t.Timerflash.enabled());
    EXPECT_FALSE(t.doublebutton.enabled);
    EXPECT_FALSE(t.Timerwincounter.enabled());
}

// With autoplaymode 10, even a losing spin clears winroll. With autoplaymode 0, winroll stays as
// it was.
TEST_F(Grid, AutoplaySwitchesTheWinCounterOffForGood) {
    m.game.g.winroll = 1;
    f.autoplaymode = 10;
    evaluate(m, stops::kLose);
    EXPECT_EQ(m.game.g.winroll, 0);
    f.autoplaymode = 0;
    m.game.g.winroll = 1;
    evaluate(m, stops::kLose);
    EXPECT_EQ(m.game.g.winroll, 1);
}

// runcode needs an exact match. 41 gives a three-reel run with one way, but 41.0001, one raw unit
// above, gives no run.
TEST(RunCodes, EachSignatureNamesOneRun) {
    EXPECT_EQ(runcode(41_fx).reels, 3);  // K on reels 1, 2, 3 and 5
    EXPECT_EQ(runcode(41_fx).ways, 1);
    EXPECT_EQ(runcode(84.7_fx).ways, 8);
    EXPECT_EQ(runcode(104.7_fx).reels, 5);
    EXPECT_EQ(runcode(15_fx).reels, 2);
    EXPECT_EQ(runcode(8_fx).reels, 0);
    EXPECT_EQ(runcode(41.0001_fx).reels, 0);
}

// Fixed4 keeps four decimals, so fromRaw(-410000) is -41. Values near table entries, a negative,
// zero, small offsets and a tenfold value all give reels 0 and ways 0.
TEST(RunCodes, ValuesBesideTheTableNameNoRun) {
    struct Case {
        Fixed4 signature;
        int reels, ways;
    };
    for (const Case c : {Case{104.7_fx, 5, 8},             // the largest signature
                         Case{104.8_fx, 0, 0},             // one tenth past it
                         Case{Fixed4::fromRaw(-410000), 0, 0},  // minus 41
                         Case{0_fx, 0, 0},
                         Case{0.0008_fx, 0, 0},            // a multiple of 8 ten-thousandths
                         Case{41.0008_fx, 0, 0},
                         Case{21.0125_fx, 0, 0},           // 21 and a multiple of 125
                         Case{1041_fx, 0, 0}}) {          // ten times a signature
        const reels::Run run = runcode(c.signature);
        EXPECT_EQ(run.reels, c.reels) << c.signature.toString();
        EXPECT_EQ(run.ways, c.ways) << c.signature.toString();
    }
}

}  // namespace
}  // namespace tilvo
