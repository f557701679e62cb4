// The spin request, the settlement and the payout-level rule, the ways buttons, the credit
// buttons and the keyboard.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "support/paramname.h"
#include "support/spinning.h"

namespace tilvo {
namespace {

using test::FakeMachine;
using test::scriptAttempt;
using test::Stops;
using Event = test::RecordingSound::Event;
namespace stops = test::stops;

// Adds nothing to PlayingMachine; the parameterised fixtures further down derive from it.
class SpinRequest : public test::PlayingMachine {};

// The last argument of scriptAttempt feeds the payout draw. In these tests 2 cancels a win, 1 lets
// a win stand, and the losses use 3 or 4. The stake of 25 is coinbet 1 times linecost 25, so the
// bank goes from 1000 to 975, and the credit label shows 975 cents as "$ 9.75".
TEST_F(SpinRequest, ALosingPaidSpinTakesTheStakeAndCountsTheGame) {
    scriptAttempt(m, stops::kLose, 4);
    press(1);
    EXPECT_EQ(g.bank, 975);
    EXPECT_EQ(g.wager, 25);
    EXPECT_EQ(g.games, 1);
    EXPECT_EQ(g.total, 0);
    EXPECT_EQ(t.PANELBANK.caption, "975");
    EXPECT_EQ(t.Lblcredit.caption, "$ 9.75");
    EXPECT_EQ(t.LABLAST.caption, "25");
    EXPECT_EQ(t.lbllast.caption, "$ 0.25");
    EXPECT_EQ(t.LABWIN.caption, "No Win");
    EXPECT_EQ(t.lblwin.caption, "");
    // Five draws over 22 stops, one per reel, then the payout draw over 1 to the default level 5.
    EXPECT_EQ(m.random.ranges, (std::vector<int>{22, 22, 22, 22, 22, 5}))
        << "the payout draw is made for a loss too";
    EXPECT_TRUE(played(g.sndclick));
}

// A posted callback runs while the spin pumps events, so it captures the displays mid-spin rather
// than after the result.
TEST_F(SpinRequest, TheBetDisplaysShowGoodLuckWhileTheReelsTurn) {
    std::string during;
    m.pump.post([&] { during = t.LABWIN.caption + "|" + t.lblwin.caption; });
    scriptAttempt(m, stops::kLose);
    press(1);
    EXPECT_EQ(during, "Good Luck| ");
}

// Credit is booked at once: 1000 - 25 + 40 = 1015. The displays roll up under Timerwincounter, so
// the pump is advanced 10 s before they are read and the timer is expected to have stopped itself.
TEST_F(SpinRequest, AWinThatStandsIsCreditedAndRolledUpIntoTheDisplays) {
    scriptAttempt(m, stops::kKWithWild, 1);
    press(1);
    EXPECT_EQ(f.spinwin, 40);
    EXPECT_EQ(g.bank, 1000 - 25 + 40);
    EXPECT_EQ(g.total, 40);
    EXPECT_TRUE(t.doublebutton.enabled);
    m.pump.advance(10'000);
    EXPECT_EQ(t.LABWIN.caption, "40");
    EXPECT_EQ(t.lblwin.caption, "$ 0.4");
    EXPECT_EQ(t.PANELBANK.caption, "1015");
    EXPECT_FALSE(t.Timerwincounter.enabled());
}

// Two attempts are scripted and both are consumed, as the 12 recorded draws show (two sets of
// six). Stake, games and wager are booked once, and the reels end on the second attempt's stops.
TEST_F(SpinRequest, ACancelledWinIsTakenBackAndAFreshDrawReplacesIt) {
    scriptAttempt(m, stops::kKWithWild, 2);  // wins, but the payout level says no
    scriptAttempt(m, stops::kLose, 3);       // the fresh draw loses and stands
    press(1);
    EXPECT_EQ(g.bank, 975) << "the stake is taken once";
    EXPECT_EQ(g.wager, 25);
    EXPECT_EQ(g.games, 1);
    EXPECT_EQ(g.total, 0);
    EXPECT_EQ(f.spinwin, 0);
    EXPECT_EQ(f.reelstop[3], 1) << "the reels show the result that stands";
    EXPECT_EQ(t.reel[3].pictureTop, -1875);
    EXPECT_EQ(m.random.ranges.size(), 12u);
    // The win counter started for the cancelled win runs on into the fresh spin and shows what
    // that spin won.
    EXPECT_EQ(t.LABWIN.caption, "0");
    EXPECT_FALSE(t.Timerwincounter.enabled());
}

// A fresh machine is used for each level so that back() is that spin's payout draw; a bank of 100
// covers the stake of 25.
TEST_F(SpinRequest, EveryPayoutLevelDrawsFromOneToItsLevel) {
    for (int level : {5, 3, 2}) {
        FakeMachine other;
        other.start();
        other.game.g.bank = 100;
        other.game.g.machinepay = static_cast<std::int16_t>(level);
        scriptAttempt(other, stops::kLose);
        other.run([&] { other.game.tilvo.play[1].press(); });
        EXPECT_EQ(other.random.ranges.back(), level);
    }
}

// 24 is one below the stake of 25. The refusal draws nothing, cancels autoplay and frees the menu
// and play(2). A bank of exactly 25 is then accepted, leaves 0 and hides the no-money panel.
TEST_F(SpinRequest, TooLittleCreditRefusesTheSpin) {
    g.bank = 24;
    f.autoplaymode = 10;
    t.mnuplayer.enabled = false;
    t.play[2].enabled = false;
    press(1);
    EXPECT_EQ(g.bank, 24);
    EXPECT_TRUE(m.random.ranges.empty()) << "no spin";
    EXPECT_TRUE(t.pannomoney.visible);
    EXPECT_TRUE(played(f.sounds.sndnomoney));
    EXPECT_EQ(f.autoplaymode, 0);
    EXPECT_TRUE(t.mnuplayer.enabled);
    EXPECT_TRUE(t.play[2].enabled);
    EXPECT_EQ(g.games, 0);

    g.bank = 25;  // exactly the stake
    scriptAttempt(m, stops::kLose);
    press(1);
    EXPECT_EQ(g.bank, 0);
    EXPECT_FALSE(t.pannomoney.visible);
}

// play(5) sets coinbet 20, a stake of 20 × 25 = 500, which a bank of 100 cannot cover. The coin
// choice still sticks.
TEST_F(SpinRequest, ARefusedBetStillChoosesTheCoins) {
    g.bank = 100;
    press(5);
    EXPECT_EQ(f.coinbet, 20);
    EXPECT_EQ(g.bank, 100);
    EXPECT_EQ(frame::betButton(f.coinbet), 5) << "space and autoplay now press play(5)";
}

// The posted check runs mid-spin; every betting control and key preview must be off then and back
// on afterwards.
TEST_F(SpinRequest, TheBettingControlsAreLockedDuringTheSpinAndFreedAfterIt) {
    bool lockedDuring = false;
    m.pump.post([&] {
        lockedDuring = !t.play[1].enabled && !t.payline[3].enabled && !t.COINSIN.enabled &&
                       !t.cmdfastmoney.enabled && !t.doublebutton.enabled && !t.window.keyPreview;
    });
    scriptAttempt(m, stops::kLose);
    press(1);
    EXPECT_TRUE(lockedDuring);
    EXPECT_TRUE(t.play[1].enabled);
    EXPECT_TRUE(t.payline[3].enabled);
    EXPECT_TRUE(t.COINSIN.enabled);
    EXPECT_TRUE(t.cmdfastmoney.enabled);
    EXPECT_TRUE(t.window.keyPreview);
}

// At 2 s autoplay is still locked; by 3 s the wait has ended, freed it and disabled requestwait.
TEST_F(SpinRequest, TheWaitAfterASpinEndsWithinThreeSecondsAndGivesAutoplayBack) {
    t.autoplayon.enabled = false;
    scriptAttempt(m, stops::kLose);
    press(1);
    EXPECT_TRUE(f.requests.waiting);
    m.pump.advance(2000);
    EXPECT_FALSE(t.autoplayon.enabled);
    m.pump.advance(1000);
    EXPECT_TRUE(t.autoplayon.enabled);
    EXPECT_FALSE(f.requests.waiting);
    EXPECT_FALSE(t.requestwait.enabled()) << "nothing keeps running at rest";
}

// Two losing attempts are scripted; the second is the one autoplay starts when the first spin's
// wait runs out, inside 2900 ms.
TEST_F(SpinRequest, UnderAutoplayALosingSpinIsFollowedWhenItsWaitEnds) {
    f.autoplaymode = 10;
    scriptAttempt(m, stops::kLose);
    scriptAttempt(m, stops::kLose);
    press(1);
    EXPECT_FALSE(t.play[1].enabled) << "under autoplay the controls stay locked";
    EXPECT_FALSE(t.window.keyPreview);
    m.pump.advance(2900);
    EXPECT_EQ(g.games, 2);
}

// Four attempts are scripted so that every spin autoplay may start has a result. The second press
// starts a spin at once and restarts the wait, so the third game waits for the second wait rather
// than the first.
TEST_F(SpinRequest, ARequestDuringTheWaitStartsAtOnceAndEndsThatWait) {
    f.autoplaymode = 10;  // a wait that runs out presses the next spin, so it shows
    for (int i = 0; i < 4; ++i) scriptAttempt(m, stops::kLose);
    press(1);
    m.pump.advance(1000);
    press(1);  // during the first request's wait
    EXPECT_EQ(g.games, 2);
    m.pump.advance(1500);  // the first wait would have run out here
    EXPECT_EQ(g.games, 2);
    m.pump.advance(1400);  // the second one does
    EXPECT_EQ(g.games, 3);
}

// The press posted inside the first spin is held, not run nested. requests.serial seen from inside
// stays 1, and advance(0) then runs it as a spin at coinbet 2: 1000 - 25 - 50.
TEST_F(SpinRequest, ABetPressDuringASpinIsCarriedOutOnceTheSpinHasEnded) {
    int deepest = 0;
    m.pump.post([&] {
        t.play[2].press();  // arrives inside the first spin
        deepest = std::max(deepest, f.requests.serial);
    });
    scriptAttempt(m, stops::kLose);
    scriptAttempt(m, stops::kLose);
    press(1);
    EXPECT_EQ(g.games, 1);
    m.pump.advance(0);  // the event loop takes the held press
    EXPECT_EQ(deepest, 1) << "it did not start a spin inside the running one";
    EXPECT_EQ(g.games, 2);
    EXPECT_EQ(f.coinbet, 2);
    EXPECT_EQ(g.bank, 1000 - 25 - 50);
}

// kThreeScatters starts free spins, and the held press is cleared rather than run later.
TEST_F(SpinRequest, ABetPressHeldDuringASpinThatStartsAFeatureIsDropped) {
    m.pump.post([&] { t.play[1].press(); });
    scriptAttempt(m, stops::kThreeScatters);
    press(1);
    EXPECT_EQ(f.freespinmode, kTrue);
    EXPECT_EQ(f.requests.heldBet, 0);
    m.pump.advance(100);
    EXPECT_EQ(g.games, 1) << "no spin may start while the award screens run";
    EXPECT_EQ(f.freespinsplayed, 0);
}

// A free spin takes no stake and counts no game. Its win of 40 goes to total and to featurewin
// (200 + 40), freespinsplayed goes 3 to 4, and the label shows 10 - 4 = 6 remaining.
TEST_F(SpinRequest, AFreeSpinCostsNothingAndLeavesTheBetDisplaysAlone) {
    f.freespinmode = kTrue;
    f.freespinsawarded = 10;
    f.freespinsplayed = 3;
    f.featurewin = 200;
    f.ticks = 17;
    t.LABLAST.caption = "25";
    t.LABWIN.caption = "200";
    scriptAttempt(m, stops::kKWithWild, 1);
    press(1);
    EXPECT_EQ(g.bank, 1000);
    EXPECT_EQ(g.wager, 0);
    EXPECT_EQ(g.games, 0);
    EXPECT_EQ(g.total, 40);
    EXPECT_EQ(f.featurewin, 240);
    EXPECT_EQ(t.LABLAST.caption, "25");
    EXPECT_FALSE(played(g.sndclick));
    EXPECT_EQ(f.freespinsplayed, 4);
    EXPECT_EQ(t.spinsleft.caption, "     Freespins Remaining  6");
}

// settle is called directly with the draw scripted to 2. The cancelled win of 40 must leave
// featurewin and total at their starting values, zero spinwin, stop both timers and leave the bank
// alone.
TEST_F(SpinRequest, ACancelledFreeSpinWinIsTakenOutOfTheFeatureAgain) {
    f.freespinmode = kTrue;
    f.featurewin = 200;
    g.total = 500;
    f.spinwin = 40;
    t.Timerflash.setEnabled(true);
    t.Timerwincounter.setEnabled(true);
    m.random.script({2});
    EXPECT_EQ(reels::settle(m.game), reels::Outcome::Cancelled);
    EXPECT_EQ(f.featurewin, 200);
    EXPECT_EQ(g.total, 500);
    EXPECT_EQ(f.spinwin, 0);
    EXPECT_FALSE(t.Timerflash.enabled());
    EXPECT_FALSE(t.Timerwincounter.enabled());
    EXPECT_EQ(g.bank, 1000);
}

// kMax - 10 + 40 would pass the int32 limit, so only that statistic is skipped; bank and games are
// still booked.
TEST_F(SpinRequest, AnOverflowingStatisticIsSkippedWhileTheRestIsBooked) {
    g.total = std::numeric_limits<std::int32_t>::max() - 10;
    scriptAttempt(m, stops::kKWithWild, 1);
    press(1);
    EXPECT_EQ(g.total, std::numeric_limits<std::int32_t>::max() - 10);
    EXPECT_EQ(g.bank, 1015);
    EXPECT_EQ(g.games, 1);
}

// Values at the edges of their range, where one update of a settled result is skipped.
struct UndoCase {
    const char* name;
    bool freeSpin;
    // Starting values, each of which must be back unchanged after the cancelled settlement.
    std::int32_t total, wager, games, bank, featurewin;
    friend std::ostream& operator<<(std::ostream& os, const UndoCase& c) { return os << c.name; }
};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class CancelledResultAtTheLimits : public SpinRequest,
                                   public ::testing::WithParamInterface<UndoCase> {};

// A booking that would pass an int32 limit is skipped, so the undo must skip it too. In
// paid_only_one_left_out, total kMax - 39 plus the win of 40 passes the limit by one and is the
// only skipped update, while wager kMax - 25 plus the stake of 25 lands exactly on kMax.
TEST_P(CancelledResultAtTheLimits, TakesBackOnlyTheUpdatesThatWereMade) {
    const UndoCase& c = GetParam();
    f.freespinmode = c.freeSpin ? kTrue : kFalse;
    g.total = c.total;
    g.wager = c.wager;
    g.games = c.games;
    g.bank = c.bank;
    f.featurewin = c.featurewin;
    f.spinwin = 40;  // the stake is 25
    m.random.script({2});
    ASSERT_EQ(reels::settle(m.game), reels::Outcome::Cancelled);
    EXPECT_EQ(g.total, c.total);
    EXPECT_EQ(g.wager, c.wager);
    EXPECT_EQ(g.games, c.games);
    EXPECT_EQ(g.bank, c.bank);
    EXPECT_EQ(f.featurewin, c.featurewin);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelledResultAtTheLimits,
    ::testing::Values(
        UndoCase{"paid_total_full", false, kMax - 10, 0, 0, 1000, 0},
        UndoCase{"paid_wager_full", false, 0, kMax - 10, 0, 1000, 0},
        UndoCase{"paid_games_full", false, 0, 0, kMax, 1000, 0},
        UndoCase{"paid_bank_at_the_bottom", false, 0, 0, 0, kMin + 10, 0},
        UndoCase{"paid_everything_at_the_edge", false, kMax, kMax, kMax, kMin, 0},
        UndoCase{"paid_only_one_left_out", false, kMax - 39, kMax - 25, kMax - 1, kMin + 25, 0},
        UndoCase{"free_total_full", true, kMax - 10, 0, 0, 1000, 200},
        UndoCase{"free_featurewin_full", true, 500, 0, 0, 1000, kMax - 10},
        UndoCase{"free_both_full", true, kMax, 0, 0, 1000, kMax}),
    [](const ::testing::TestParamInfo<UndoCase>& param) { return std::string(param.param.name); });

// The stored values are read without any close or exit, so the save follows the settlement
// directly.
TEST_F(SpinRequest, TheProfileIsSavedAsSoonAsTheSpinHasSettled) {
    scriptAttempt(m, stops::kKWithWild, 1);
    press(1);
    EXPECT_EQ(m.stored("player1", "bank"), "1015");
    EXPECT_EQ(m.stored("player1", "games"), "1");
}

// The close is posted into the spin. The test expects the spin to settle and credit 1015 before
// the close saves and ends the game, with a single display restore.
TEST_F(SpinRequest, ClosingTheWindowDuringASpinWaitsUntilTheSpinHasSettled) {
    m.pump.post([&] { frame::Form_QueryUnload(m.game); });
    scriptAttempt(m, stops::kKWithWild, 1);
    press(1);
    EXPECT_TRUE(m.game.ended());
    EXPECT_EQ(m.stored("player1", "bank"), "1015") << "the win is credited before the save";
    EXPECT_EQ(m.display.log, std::vector<std::string>{"restore"});
}

// Exit takes the shutdown path twice, as the startup tests show, hence two restores.
TEST_F(SpinRequest, ExitDuringASpinLikewiseWaits) {
    m.pump.post([&] { t.mnuexit.onClick(); });
    scriptAttempt(m, stops::kKWithWild, 1);
    press(1);
    EXPECT_TRUE(m.game.ended());
    EXPECT_EQ(m.stored("player1", "bank"), "1015");
    EXPECT_EQ(m.display.log, (std::vector<std::string>{"restore", "restore"}));
}

// The counter holds at 32767, the int16 maximum: three ticks from 32766 move it up by one only.
TEST_F(SpinRequest, TheTickCounterHoldsAtTheTopOfItsRange) {
    f.ticks = 32766;
    for (int i = 0; i < 3; ++i) frame::tmrtick_Timer(m.game);
    EXPECT_EQ(f.ticks, 32767);
}

// --- Ways buttons -----------------------------------------------------------------------------

struct WaysButtonCase {
    int button;
    // The line cost the button selects.
    int linecost;
    // Cells whose Shape cover must be visible after the click; every other cell of the eight
    // checked must be hidden.
    std::vector<int> covered;
    friend std::ostream& operator<<(std::ostream& os, const WaysButtonCase& c) {
        return os << "payline(" << c.button << ")";
    }
};

class WaysButtons : public SpinRequest, public ::testing::WithParamInterface<WaysButtonCase> {};

// Checks the covers on eight cells only, and also that no flasher is left showing.
TEST_P(WaysButtons, ChooseTheCostAndCoverTheUnplayedRows) {
    click(t.payline[static_cast<std::size_t>(GetParam().button)]);
    EXPECT_EQ(f.linecost, GetParam().linecost);
    for (int cell : {4, 6, 7, 9, 10, 12, 13, 15}) {
        const bool covered = std::find(GetParam().covered.begin(), GetParam().covered.end(),
                                       cell) != GetParam().covered.end();
        EXPECT_EQ(t.Shape[static_cast<std::size_t>(cell)].visible, covered) << "cell " << cell;
    }
    for (int c = 1; c <= kCells; ++c) EXPECT_FALSE(t.flasher[static_cast<std::size_t>(c)].visible);
}

// Buttons 1 to 5 cost 1, 3, 7, 15 and 25 per coin, covering 8, 6, 4, 2 and 0 of the checked cells.
INSTANTIATE_TEST_SUITE_P(
    Table, WaysButtons,
    ::testing::Values(WaysButtonCase{1, 1, {4, 6, 7, 9, 10, 12, 13, 15}},
                      WaysButtonCase{2, 3, {7, 9, 10, 12, 13, 15}},
                      WaysButtonCase{3, 7, {10, 12, 13, 15}}, WaysButtonCase{4, 15, {13, 15}},
                      WaysButtonCase{5, 25, {}}),
    test::PrintedName{});

// payline(1) sets a line cost of 1, so play(5) at coinbet 20 stakes 20 × 1 = 20.
TEST_F(SpinRequest, FewerWaysCostLess) {
    click(t.payline[1]);
    scriptAttempt(m, stops::kLose);
    press(5);
    EXPECT_EQ(g.bank, 1000 - 20);
    EXPECT_EQ(t.LABLAST.caption, "20");
}

// --- Credit buttons and keyboard -------------------------------------------------------------

TEST_F(SpinRequest, TheCreditButtonAddsTwentyFiveCentsEachTime) {
    // Each click adds 25 to both bank and amountinvested: 3 × 25 = 75.
    g.bank = 0;
    for (int i = 0; i < 3; ++i) click(t.COINSIN);
    EXPECT_EQ(g.bank, 75);
    EXPECT_EQ(g.amountinvested, 75);
    EXPECT_EQ(t.PANELBANK.caption, "75");
    EXPECT_EQ(t.Lblcredit.caption, "$ 0.75");
    EXPECT_TRUE(m.sound.events.empty()) << "credit comes silently";
    EXPECT_EQ(m.stored("player1", "bank"), "75") << "and is kept at once";
}

// kMax - 10 + 25 would overflow, so the bank stays put, yet amountinvested still grows and the
// panel and key preview are reset. Fast money then adds 5000 to amountinvested the same way.
TEST_F(SpinRequest, CreditThatWouldOverflowIsNotAddedButTheRestOfTheClickRuns) {
    g.bank = std::numeric_limits<std::int32_t>::max() - 10;
    t.pannomoney.visible = true;
    t.window.keyPreview = false;
    click(t.COINSIN);
    EXPECT_EQ(g.bank, std::numeric_limits<std::int32_t>::max() - 10);
    EXPECT_EQ(g.amountinvested, 25);
    EXPECT_FALSE(t.pannomoney.visible);
    EXPECT_TRUE(t.window.keyPreview);
    click(t.cmdfastmoney);
    EXPECT_EQ(g.bank, std::numeric_limits<std::int32_t>::max() - 10);
    EXPECT_EQ(g.amountinvested, 5025);
}

// 5000 cents are added to the starting 1000. The sound events are the click, then a stop.
TEST_F(SpinRequest, FastMoneyClicksThenSilencesAndAddsFiftyDollars) {
    click(t.cmdfastmoney);
    EXPECT_EQ(g.bank, 6000);
    EXPECT_EQ(g.amountinvested, 5000);
    ASSERT_EQ(m.sound.events.size(), 2u);
    EXPECT_EQ(m.sound.events[0].image, &g.sndclick);
    EXPECT_EQ(m.sound.events[1].kind, Event::Stop);
}

// A feature awarded but not yet taken blocks the credit after the click; inside a running feature
// even the click is skipped.
TEST_F(SpinRequest, FastMoneyWaitsUntilACompletedFeatureIsTaken) {
    f.freespinsawarded = 10;
    click(t.cmdfastmoney);
    EXPECT_EQ(g.bank, 1000);
    ASSERT_EQ(m.sound.events.size(), 1u) << "only the click";

    m.sound.events.clear();
    f.freespinmode = kTrue;
    m.run([&] { frame::cmdfastmoney_Click(m.game); });
    EXPECT_EQ(g.bank, 1000);
    EXPECT_TRUE(m.sound.events.empty()) << "during a feature nothing at all";
}

// Space presses the button for coinbet 2, so the stake is 2 × 25 = 50.
TEST_F(SpinRequest, TheSpaceBarPressesTheBetButtonOfTheCurrentBet) {
    f.coinbet = 2;
    scriptAttempt(m, stops::kLose);
    key(' ');
    EXPECT_EQ(g.games, 1);
    EXPECT_EQ(g.bank, 950);
    EXPECT_FALSE(t.autoplayon.enabled);
    EXPECT_EQ(f.keycount, 0);
}

// key() returns the character passed on to the focused control.
TEST_F(SpinRequest, AnyOtherKeyStartsNothingAndReachesTheFocusAsABlank) {
    EXPECT_EQ(key('A'), ' ');
    EXPECT_EQ(g.games, 0);
    EXPECT_FALSE(t.autoplayon.enabled);
    EXPECT_EQ(f.keycount, 0);
}

// At coinbet 20 the stake is 500, one more than the bank of 499, so space only shows the warning.
TEST_F(SpinRequest, TheSpaceBarWithTooLittleCreditOnlyWarns) {
    f.coinbet = 20;
    g.bank = 499;
    f.keycount = 0;
    key(' ');
    EXPECT_EQ(g.games, 0);
    EXPECT_TRUE(t.pannomoney.visible);
    EXPECT_TRUE(played(f.sounds.sndnomoney));
    EXPECT_TRUE(t.autoplayon.enabled);
    EXPECT_EQ(f.keycount, 0);
}

// During a feature the key passes through unchanged and nothing is started.
TEST_F(SpinRequest, KeysDoNothingDuringAFeature) {
    f.freespinmode = kTrue;
    EXPECT_EQ(key('A'), 'A');
    EXPECT_TRUE(t.autoplayon.enabled);
    EXPECT_EQ(g.games, 0);
}

}  // namespace
}  // namespace tilvo
