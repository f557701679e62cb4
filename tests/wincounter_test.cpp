// The win counter: the roll-up of a paid win, its step table, its final tick and the display of
// the feature total during free spins.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "presentation/presentation.h"
#include "support/paramname.h"
#include "support/spinning.h"

namespace tilvo {
namespace {

using test::FakeMachine;
using test::scriptAttempt;
namespace stops = test::stops;

using Shown = std::vector<std::string>;

// Drives the win counter directly through its fields and timer. Bank 1234 gives a recognisable
// credit, and the "stale" captions reveal whether a tick has redrawn the credit.
class WinCounter : public ::testing::Test {
protected:
    void SetUp() override {
        m.start();
        g.bank = 1234;
        g.winroll = 1;
        f.freespinmode = kFalse;
        t.PANELBANK.caption = "stale";
        t.Lblcredit.caption = "stale";
    }
    // The evaluation's hand-over for a winning spin: countstep 1, then the timer started.
    void startRollUp(std::int32_t win) {
        // Sets the fields the counter reads without playing a spin. With countedwin 0 and
        // countstep 1, the first tick shows 1 cent.
        f.spinwin = win;
        f.countedwin = 0;
        f.countstep = 1;
        t.Timerwincounter.setEnabled(true);
    }
    // Lets 100 ms pass: one tick of the counter.
    void tick() { m.pump.advance(100); }
    // Ticks until the counter stops; LABWIN after each tick.
    Shown runToEnd(int limit = 5000) {
        Shown shown;
        // The limit ends the loop if the counter never disables its own timer, so a faulty counter
        // fails the test instead of hanging it.
        while (t.Timerwincounter.enabled() && static_cast<int>(shown.size()) < limit) {
            tick();
            shown.push_back(t.LABWIN.caption);
        }
        return shown;
    }
    // Counts the ticks from the start of a roll-up until the timer stops.
    int ticksFor(std::int32_t win) {
        startRollUp(win);
        return static_cast<int>(runToEnd().size());
    }

    FakeMachine m;
    Globals& g = m.game.g;
    TilvoFields& f = m.game.f;
    TilvoControls& t = m.game.tilvo;
};

// --- The roll-up --------------------------------------------------------------------------------

TEST_F(WinCounter, AWinOf120CentsShowsOneToOneHundredAndOneThen115Then120) {
    // Trace for a 120-cent win: ticks 1 to 100 add 1 cent each, tick 101 shows 101 and picks step
    // 14, tick 102 shows 115, then 115 + 14 = 129 reaches 120, so tick 103 shows the win itself.
    startRollUp(120);
    Shown expected;
    for (int i = 1; i <= 101; ++i) expected.push_back(std::to_string(i));
    expected.push_back("115");
    expected.push_back("120");
    EXPECT_EQ(runToEnd(), expected);
    EXPECT_FALSE(t.Timerwincounter.enabled());
    // 103 ticks of 100 ms each.
    EXPECT_EQ(m.pump.now(), 103 * 100) << "one value per 100 ms tick";
}

TEST_F(WinCounter, EachTickShowsTheSameAmountInBothDisplays) {
    startRollUp(120);
    std::vector<std::string> money;
    Shown plain;
    while (t.Timerwincounter.enabled()) {
        tick();
        plain.push_back(t.LABWIN.caption);
        money.push_back(t.lblwin.caption);
    }
    ASSERT_EQ(plain.size(), 103u);
    // dollarText writes cents as dollars with trailing zeros dropped: 10 becomes "$ 0.1" and 100
    // becomes "$ 1".
    EXPECT_EQ(money[0], "$ 0.01");
    EXPECT_EQ(money[9], "$ 0.1");
    EXPECT_EQ(money[99], "$ 1");
    EXPECT_EQ(money[100], "$ 1.01");
    EXPECT_EQ(money[101], "$ 1.15");
    EXPECT_EQ(money[102], "$ 1.2");
    // On every tick, the dollar label must match dollarText of the plain label.
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(money[i], dollarText(std::stoi(plain[i]))) << "tick " << i + 1;
}

TEST_F(WinCounter, AboveOneHundredTheStepsGrowWithTheAmountShown) {
    startRollUp(3000);
    const Shown shown = runToEnd();
    ASSERT_GE(shown.size(), 100u);
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i - 1)], std::to_string(i));
    const Shown after(shown.begin() + 100, shown.end());
    // Each value is the previous one plus rollupstep of it: 101 + 14 = 115, 115 + 14 = 129, then
    // 129 + 20 = 149. This continues until 2649 + 500 reaches 3000, which shows the win instead of
    // 3149.
    EXPECT_EQ(after, (Shown{"101", "115", "129", "149", "169", "199", "229", "269", "309", "369",
                            "429", "489", "569", "649", "749", "899", "1049", "1249", "1449",
                            "1649", "2149", "2649", "3000"}));
}

// A win and the ticks of its roll-up: a cent a tick up to 101 cents, then steps that grow with
// the amount shown, the last tick showing the win itself.
struct TickCase {
    std::int32_t win;
    int ticks;
    friend std::ostream& operator<<(std::ostream& os, const TickCase& c) {
        return os << c.win << " cents";
    }
};

// Reuses the WinCounter fixture with a win and its tick count as the parameter.
class WinCounterTicks : public WinCounter, public ::testing::WithParamInterface<TickCase> {};

TEST_P(WinCounterTicks, TakesAsManyTicksAsTheRollUpStepsGive) {
    const auto& c = GetParam();
    startRollUp(c.win);
    const Shown shown = runToEnd();
    EXPECT_EQ(static_cast<int>(shown.size()), c.ticks);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), std::to_string(c.win)) << "the last tick shows the win itself";
    // Every tick before the last one must stay below the win, so the counter never overshoots.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_LT(std::stoi(shown[i]), c.win) << "tick " << i + 1;
}

// Trace for 1000: after 100 one-cent ticks it shows 101, 115, 129, 149, 169, 199, 229, 269, 309,
// 369, 429, 489, 569, 649, 749 and 899. Then 899 + 150 reaches 1000, giving 117 ticks. For 102,
// the step 14 taken at 101 overshoots, so tick 102 is the last.
INSTANTIATE_TEST_SUITE_P(ByWin, WinCounterTicks,
                         ::testing::Values(TickCase{50, 50}, TickCase{120, 103},
                                           TickCase{250, 108}, TickCase{1000, 117},
                                           TickCase{1500, 120}, TickCase{5000, 127},
                                           TickCase{10000, 137}, TickCase{1, 1},
                                           TickCase{100, 100}, TickCase{101, 101},
                                           TickCase{102, 102}),
                         test::PrintedName{});

TEST_F(WinCounter, AnyNonZeroWinCounterSettingRollsUp) {
    g.winroll = 2;
    // Both a positive and a negative setting count as on.
    EXPECT_EQ(ticksFor(120), 103);
    g.winroll = -1;
    EXPECT_EQ(ticksFor(50), 50);
}

TEST_F(WinCounter, WithTheCounterOffTheFirstTickShowsTheWinAndTheCreditAndStops) {
    // A winroll of 0 turns the counter off.
    g.winroll = 0;
    startRollUp(5000);
    tick();
    EXPECT_EQ(t.LABWIN.caption, "5000");
    EXPECT_EQ(t.lblwin.caption, "$ 50");
    EXPECT_EQ(t.PANELBANK.caption, "1234");
    EXPECT_EQ(t.Lblcredit.caption, "$ 12.34");
    EXPECT_FALSE(t.Timerwincounter.enabled());
    EXPECT_EQ(f.countedwin, 0);
    EXPECT_EQ(f.countstep, 500) << "the step that follows 5001";
    tick();
    EXPECT_EQ(t.LABWIN.caption, "5000");
}

TEST_F(WinCounter, WithTheCounterOffAPartlyCountedWinIsStillShownAtOnce) {
    g.winroll = 0;
    startRollUp(120);
    // With the counter off, a win that is already partly counted is also shown in full at once.
    f.countedwin = 37;
    f.countstep = 1;
    tick();
    EXPECT_EQ(t.LABWIN.caption, "120");
    EXPECT_FALSE(t.Timerwincounter.enabled());
}

TEST_F(WinCounter, AOneCentWinEndsAtTheFirstTick) {
    startRollUp(1);
    // 0 + 1 already reaches the win, so the first tick is also the last.
    tick();
    EXPECT_EQ(t.LABWIN.caption, "1");
    EXPECT_EQ(t.lblwin.caption, "$ 0.01");
    EXPECT_EQ(t.PANELBANK.caption, "1234");
    EXPECT_FALSE(t.Timerwincounter.enabled());
    EXPECT_EQ(f.countedwin, 0);
}

TEST_F(WinCounter, OnlyTheFinalTickRefreshesTheCreditAndStopsTheTimer) {
    startRollUp(120);
    // Every tick before the final one leaves the credit captions untouched and keeps the timer
    // running.
    for (int i = 1; i <= 102; ++i) {
        tick();
        ASSERT_TRUE(t.Timerwincounter.enabled()) << "tick " << i;
        EXPECT_EQ(t.PANELBANK.caption, "stale") << "tick " << i;
        EXPECT_EQ(t.Lblcredit.caption, "stale") << "tick " << i;
        EXPECT_EQ(f.countedwin, std::stoi(t.LABWIN.caption)) << "tick " << i;
    }
    EXPECT_EQ(f.countedwin, 115);
    EXPECT_EQ(f.countstep, 14);
    tick();
    EXPECT_EQ(t.LABWIN.caption, "120");
    EXPECT_EQ(t.lblwin.caption, "$ 1.2");
    EXPECT_EQ(t.PANELBANK.caption, "1234");
    EXPECT_EQ(t.Lblcredit.caption, "$ 12.34");
    EXPECT_FALSE(t.Timerwincounter.enabled());
    EXPECT_EQ(f.countedwin, 0);
    EXPECT_EQ(f.countstep, 20) << "keeps the step chosen for 129";
}

TEST_F(WinCounter, TheFinalTickShowsTheCreditOfThatMoment) {
    startRollUp(3);
    tick();
    tick();
    // The bank changes before the third and final tick, which then shows 99. The credit is read
    // when the roll-up ends, not when it starts.
    g.bank = 99;
    tick();
    EXPECT_EQ(t.PANELBANK.caption, "99");
    EXPECT_EQ(t.Lblcredit.caption, "$ 0.99");
}

TEST_F(WinCounter, ATickWithNothingToCountShowsZeroAndStops) {
    // A cancelled paid win leaves the timer running into a losing fresh spin.
    f.spinwin = 0;
    // With a win of 0 and a step of 0, 0 + 0 already reaches the win, so one tick shows 0 and
    // stops.
    f.countstep = 0;
    f.countedwin = 0;
    t.LABWIN.caption = "No Win";
    t.Timerwincounter.setEnabled(true);
    tick();
    EXPECT_EQ(t.LABWIN.caption, "0");
    EXPECT_EQ(t.lblwin.caption, "$ 0");
    EXPECT_EQ(t.PANELBANK.caption, "1234");
    EXPECT_FALSE(t.Timerwincounter.enabled());
}

TEST_F(WinCounter, ARollUpStartedByAWinningSpinEndsWithTheCreditedBank) {
    g.bank = 1000;
    scriptAttempt(m, stops::kKWithWild);
    // Each press on play[1] costs 25 here: 1000 − 25 + 40 = 1015. The later test's second press
    // gives 1015 − 25 = 990.
    m.run([this] { t.play[1].press(); });
    EXPECT_EQ(f.spinwin, 40);
    EXPECT_EQ(g.bank, 1015);
    // Ten seconds is 100 ticks, more than the 40 one-cent ticks a 40-cent roll-up needs.
    m.pump.advance(10'000);
    EXPECT_EQ(t.LABWIN.caption, "40");
    EXPECT_EQ(t.lblwin.caption, "$ 0.4");
    EXPECT_EQ(t.PANELBANK.caption, "1015");
    EXPECT_EQ(t.Lblcredit.caption, "$ 10.15");
    EXPECT_FALSE(t.Timerwincounter.enabled());
}

TEST_F(WinCounter, APaidSpinRequestStopsTheRollUpBetweenTwoTicks) {
    g.bank = 1000;
    scriptAttempt(m, stops::kKWithWild);
    m.run([this] { t.play[1].press(); });
    // Advances one second so the roll-up is partway through when the next spin is requested.
    m.pump.advance(1000);
    ASSERT_TRUE(t.Timerwincounter.enabled());
    const int shownBefore = std::stoi(t.LABWIN.caption);
    EXPECT_GT(shownBefore, 0);
    EXPECT_LT(shownBefore, 40);
    EXPECT_EQ(f.countedwin, shownBefore);

    bool runningDuringSpin = true;
    std::int32_t countedDuringSpin = -1;
    // This event stays queued until the press's handler processes events, so it records the
    // counter's state while the new spin is being played.
    m.pump.post([&] {
        runningDuringSpin = t.Timerwincounter.enabled();
        countedDuringSpin = f.countedwin;
    });
    scriptAttempt(m, stops::kLose);
    m.run([this] { t.play[1].press(); });
    EXPECT_FALSE(runningDuringSpin);
    EXPECT_EQ(countedDuringSpin, 0);
    EXPECT_EQ(t.LABWIN.caption, "No Win");
    EXPECT_EQ(t.lblwin.caption, "");
    EXPECT_EQ(t.PANELBANK.caption, "990");
    m.pump.advance(10'000);
    // The new losing spin's captions must survive a further 10 seconds of pump time.
    EXPECT_FALSE(t.Timerwincounter.enabled()) << "a stopped roll-up is not resumed";
    EXPECT_EQ(t.LABWIN.caption, "No Win");
}

TEST_F(WinCounter, AFreeSpinRequestLeavesTheRollUpAlone) {
    startRollUp(120);
    for (int i = 0; i < 5; ++i) tick();
    // Free-spin mode is switched on in the middle of a paid roll-up, after 5 one-cent ticks.
    f.freespinmode = kTrue;
    f.freespinsawarded = 10;
    f.freespinsplayed = 3;
    bool runningDuringSpin = false;
    std::int32_t countedDuringSpin = -1;
    m.pump.post([&] {
        runningDuringSpin = t.Timerwincounter.enabled();
        countedDuringSpin = f.countedwin;
    });
    scriptAttempt(m, stops::kLose);
    m.run([this] { t.play[1].press(); });
    EXPECT_TRUE(runningDuringSpin);
    // The 5 cents counted so far are kept, so the roll-up is neither stopped nor reset.
    EXPECT_EQ(countedDuringSpin, 5);
}

// --- During a feature -------------------------------------------------------------------------

TEST_F(WinCounter, DuringAFeatureOneTickShowsTheTotalAndHandsOverToTheRePress) {
    // A feature total of 300 alongside a partly counted 40-cent spin win: the tick ignores the
    // spin-win count and shows the total.
    f.freespinmode = kTrue;
    f.featurewin = 300;
    f.spinwin = 40;
    f.countedwin = 12;
    f.countstep = 14;
    t.takewin.enabled = true;
    t.LABWIN.caption = "x";
    t.Timerwincounter.setEnabled(true);
    ASSERT_FALSE(t.Timerrespin.enabled());
    tick();
    EXPECT_EQ(t.LABWIN.caption, "300");
    EXPECT_EQ(t.lblwin.caption, "$ 3");
    EXPECT_EQ(t.lblcurrentwin.caption, "40");
    EXPECT_FALSE(t.Timerwincounter.enabled());
    EXPECT_EQ(f.countedwin, 0);
    EXPECT_EQ(f.countstep, 0);
    EXPECT_FALSE(t.takewin.enabled);
    EXPECT_TRUE(t.Timerrespin.enabled());
    EXPECT_EQ(t.PANELBANK.caption, "stale") << "the credit is not redrawn";
}

TEST_F(WinCounter, DuringAFeatureTheTotalIsShownAtOnceWhateverTheSetting) {
    // The same single-tick display is checked with the counter setting both off and on.
    for (int roll : {0, 1}) {
        g.winroll = static_cast<std::int16_t>(roll);
        f.freespinmode = kTrue;
        f.featurewin = 2500;
        f.spinwin = 1500;
        f.countstep = 1;
        t.Timerwincounter.setEnabled(true);
        tick();
        EXPECT_EQ(t.LABWIN.caption, "2500") << roll;
        EXPECT_EQ(t.lblwin.caption, "$ 25") << roll;
        EXPECT_FALSE(t.Timerwincounter.enabled()) << roll;
    }
}

TEST_F(WinCounter, ALosingFreeSpinStillTakesOneTick) {
    // The spin win of 0 still replaces the earlier "25" in lblcurrentwin and hands over to the
    // re-spin timer.
    f.freespinmode = kTrue;
    f.featurewin = 75;
    f.spinwin = 0;
    t.takewin.enabled = true;
    t.lblcurrentwin.caption = "25";
    t.Timerwincounter.setEnabled(true);
    tick();
    EXPECT_EQ(t.LABWIN.caption, "75");
    EXPECT_EQ(t.lblwin.caption, "$ 0.75");
    EXPECT_EQ(t.lblcurrentwin.caption, "0");
    EXPECT_FALSE(t.takewin.enabled);
    EXPECT_TRUE(t.Timerrespin.enabled());
    EXPECT_FALSE(t.Timerwincounter.enabled());
}

// Posts `event` just before the counter's handler runs, so that the handler's own event
// processing at the start of the tick is what delivers it.
void postAtTick(FakeMachine& m, std::function<void()> event) {
    // Replaces the timer's tick action, so every later tick posts `event` and then runs the real
    // handler.
    auto& timer = m.game.tilvo.Timerwincounter;
    // Captures the machine by reference; the fixture's machine outlives every tick of the test.
    timer.onTick = [&m, event] {
        m.pump.post(event);
        presentation::Timerwincounter_Timer(m.game);
    };
}

TEST_F(WinCounter, TheBranchIsChosenAfterTheTicksFirstEventProcessing) {
    startRollUp(120);
    f.featurewin = 500;
    // Free-spin mode is switched on only by the event processed inside the tick, yet the tick
    // still takes the feature branch.
    postAtTick(m, [this] { f.freespinmode = kTrue; });
    tick();
    EXPECT_EQ(t.LABWIN.caption, "500") << "the free-spin display, not the roll-up's 1";
    EXPECT_TRUE(t.Timerrespin.enabled());
    EXPECT_FALSE(t.Timerwincounter.enabled());
}

TEST_F(WinCounter, AFeatureThatEndsInTheTicksEventProcessingGetsTheRollUp) {
    f.freespinmode = kTrue;
    f.featurewin = 500;
    startRollUp(120);
    // The reverse case: the feature ends inside the tick's event processing, so the paid roll-up
    // runs and shows 1 cent.
    postAtTick(m, [this] { f.freespinmode = kFalse; });
    tick();
    EXPECT_EQ(t.LABWIN.caption, "1");
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_FALSE(t.Timerrespin.enabled());
}

TEST_F(WinCounter, TheWinIsReadAfterTheTicksEventProcessing) {
    g.winroll = 0;
    startRollUp(40);
    // With the counter off, the tick shows 70, the win set during its event processing, not the 40
    // it was started with.
    postAtTick(m, [this] { f.spinwin = 70; });
    tick();
    EXPECT_EQ(t.LABWIN.caption, "70");
    EXPECT_FALSE(t.Timerwincounter.enabled());
}

TEST_F(WinCounter, AfterTheLastFreeSpinTheWinIsRolledUpAsAnOrdinaryWin) {
    // The feature was completed by the evaluation before the tick comes.
    f.freespinmode = kFalse;
    // The feature total of 300 is ignored once free-spin mode is off; only the 3-cent spin win is
    // counted.
    f.featurewin = 300;
    startRollUp(3);
    Shown shown = runToEnd();
    EXPECT_EQ(shown, (Shown{"1", "2", "3"}));
    EXPECT_EQ(t.PANELBANK.caption, "1234");
    EXPECT_FALSE(t.Timerrespin.enabled());
}

// --- The step table -----------------------------------------------------------------------------

struct StepCase {
    // The amount counted so far and the step rollupstep must return for it.
    std::int32_t counted;
    int step;
    friend std::ostream& operator<<(std::ostream& os, const StepCase& c) {
        return os << "counted " << c.counted;
    }
};

// Calls rollupstep directly, with no machine.
class RollUpSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(RollUpSteps, FollowTheTable) {
    EXPECT_EQ(presentation::rollupstep(GetParam().counted), GetParam().step);
}

// Each band is checked at both of its ends. Zero and any negative amount give step 0, and
// everything above 1500, up to the largest int32, gives 500.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, RollUpSteps,
    ::testing::Values(StepCase{std::numeric_limits<std::int32_t>::min(), 0}, StepCase{-1, 0},
                      StepCase{0, 0}, StepCase{1, 1}, StepCase{100, 1}, StepCase{101, 14},
                      StepCase{120, 14}, StepCase{121, 20}, StepCase{150, 20}, StepCase{151, 30},
                      StepCase{200, 30}, StepCase{201, 40}, StepCase{300, 40}, StepCase{301, 60},
                      StepCase{450, 60}, StepCase{451, 80}, StepCase{600, 80}, StepCase{601, 100},
                      StepCase{700, 100}, StepCase{701, 150}, StepCase{1000, 150},
                      StepCase{1001, 200}, StepCase{1500, 200}, StepCase{1501, 500},
                      StepCase{100000, 500},
                      StepCase{std::numeric_limits<std::int32_t>::max(), 500}),
    test::PrintedName{});

TEST_F(WinCounter, TheStepOfEachTickIsTakenFromTheAmountCountedAfterIt) {
    startRollUp(1000);
    for (int i = 0; i < 100; ++i) tick();
    EXPECT_EQ(f.countedwin, 100);
    EXPECT_EQ(f.countstep, 1);
    // After 100 the step stays 1. Counting to 101 moves into the 101–120 band, so step 14 applies
    // from the next tick.
    tick();
    EXPECT_EQ(f.countedwin, 101);
    EXPECT_EQ(f.countstep, 14);
    tick();
    EXPECT_EQ(f.countedwin, 115);
    EXPECT_EQ(f.countstep, 14);
    // 115 + 14 = 129, which lies in the 121–150 band, so the step becomes 20.
    tick();
    EXPECT_EQ(f.countedwin, 129);
    EXPECT_EQ(f.countstep, 20);
}

}  // namespace
}  // namespace tilvo
