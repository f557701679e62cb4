/*
 * Pins down how the fake machine's event pump runs timers and how player input reaches handlers.
 * Timers tick at their intervals in time order, and ticks due at the same moment come in
 * declaration order. A sleep lets time pass silently, and the next event point then runs what fell
 * due, once. Re-enabling a timer restarts its interval, a running handler is not re-entered, and
 * posted closures wait for doEvents. Clicks count only on visible, enabled controls in an enabled
 * window, and input taken under an InputHold is replayed through the event loop afterwards if it
 * is still clickable.
 */
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "support/fakes.h"

namespace tilvo {
namespace {

// The virtual clock is what every timing rule of the game is tested against, so its own rules
// are pinned down here.
class VirtualClock : public ::testing::Test {
protected:
    test::FakeMachine m;
    TilvoControls& t = m.game.tilvo;
    std::vector<std::string> ticks;
    // Makes the timer log its name and the pump time on every tick, for example "tmrcounter@50".
    void record(Timer& timer) {
        timer.onTick = [this, &timer] {
            ticks.push_back(timer.name() + "@" + std::to_string(m.pump.now()));
        };
    }
};

TEST_F(VirtualClock, TimersTickAtTheirIntervalsInTimeOrder) {
    record(t.tmrcounter);   // 50 ms
    record(t.Timerscatter); // 200 ms
    t.Timerscatter.setEnabled(true);
    t.tmrcounter.setEnabled(true);
    // At 200 both timers fall due, and Timerscatter comes before tmrcounter, following declaration
    // order.
    m.pump.advance(200);
    EXPECT_EQ(ticks, (std::vector<std::string>{"tmrcounter@50", "tmrcounter@100",
                                               "tmrcounter@150", "Timerscatter@200",
                                               "tmrcounter@200"}));
}

TEST_F(VirtualClock, ASleepLetsTimePassWithoutTicksAndADisabledTimerStaysQuiet) {
    record(t.tmrtick);
    t.tmrtick.setEnabled(true);
    // tmrtick's 100 ms interval passes ten times during the sleep, yet the following doEvents
    // delivers a single tick.
    m.pump.sleep(1000);
    EXPECT_TRUE(ticks.empty());
    m.pump.doEvents();  // what fell due during the sleep runs once
    EXPECT_EQ(ticks.size(), 1u);
    t.tmrtick.setEnabled(false);
    m.pump.advance(1000);
    EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(VirtualClock, SwitchingATimerOnAgainRestartsItsInterval) {
    record(t.Timerrespin);
    t.Timerrespin.setEnabled(true);
    // 1500 ms pass without a tick. Re-enabling restarts the 2000 ms interval, so the tick comes at
    // 1500 + 2000 = 3500 rather than at 2000.
    m.pump.advance(1500);
    t.Timerrespin.setEnabled(false);
    t.Timerrespin.setEnabled(true);
    m.pump.advance(1999);
    EXPECT_TRUE(ticks.empty());
    m.pump.advance(1);
    EXPECT_EQ(ticks, std::vector<std::string>{"Timerrespin@3500"});
}

TEST_F(VirtualClock, ATimerDoesNotTickInsideItsOwnHandler) {
    int depth = 0;
    int maxDepth = 0;
    // The handler sleeps past its own interval and pumps events. If the timer were re-entered,
    // depth would reach 2.
    t.tmrtick.onTick = [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        m.pump.sleep(500);
        m.game.doEvents();
        --depth;
    };
    t.tmrtick.setEnabled(true);
    m.pump.advance(1000);
    EXPECT_EQ(maxDepth, 1);
}

TEST_F(VirtualClock, TimersFirstStartedInsideAHandlerTickInTurnAndTheRunningOneGoesOn) {
    // The pump hears of tmrtick and Timerscatter, declared before tmrrace, only inside
    // tmrrace's handler; ticks due at the same moment come in the order the timers are declared.
    record(t.tmrtick);       // 100 ms
    record(t.Timerscatter);  // 200 ms
    t.tmrrace.onTick = [&] {  // 100 ms
        ticks.push_back("tmrrace@" + std::to_string(m.pump.now()));
        t.tmrtick.setEnabled(true);
        t.Timerscatter.setEnabled(true);
    };
    // tmrrace ticks at 100 and switches the others on, so tmrtick first falls due at 200 and
    // Timerscatter at 300. At each shared moment they come before tmrrace.
    t.tmrrace.setEnabled(true);
    m.pump.advance(300);
    EXPECT_EQ(ticks, (std::vector<std::string>{"tmrrace@100", "tmrtick@200", "tmrrace@200",
                                               "tmrtick@300", "Timerscatter@300",
                                               "tmrrace@300"}));
}

TEST_F(VirtualClock, QueuedInputIsDeliveredAtTheNextEventPoint) {
    bool clicked = false;
    m.pump.post([&] { clicked = true; });
    EXPECT_FALSE(clicked);
    m.game.doEvents();
    EXPECT_TRUE(clicked);
}

TEST(PlayerInput, AClickReachesItsHandlerOnlyOnAVisibleEnabledControl) {
    test::FakeMachine m;
    int clicks = 0;
    Control button;
    button.onClick = [&] { ++clicks; };
    // Of the four clicks, only this first one is handled: the control is visible and enabled, and
    // the window is enabled.
    m.game.playerClick(button);
    button.enabled = false;
    m.game.playerClick(button);
    button.enabled = true;
    button.visible = false;
    m.game.playerClick(button);
    button.visible = true;
    m.game.tilvo.window.enabled = false;  // a side window is open
    m.game.playerClick(button);
    EXPECT_EQ(clicks, 1);

    button.enabled = false;
    button.press();  // a press by program works whatever the state
    EXPECT_EQ(clicks, 2);
}

TEST(PlayerInput, InputThatComesWhileHeldIsHandledAfterwardsInOrderIfStillClickable) {
    test::FakeMachine m;
    std::vector<std::string> ran;
    Control first, second, goneBy;
    MenuEntry menu;
    first.onClick = [&] { ran.push_back("first"); };
    second.onClick = [&] { ran.push_back("second"); };
    goneBy.onClick = [&] { ran.push_back("goneBy"); };
    menu.onClick = [&] { ran.push_back("menu"); };
    {
        // Input taken while either hold is alive waits. When the outer hold ends it goes back to
        // the event loop, and the next doEvents runs it in arrival order while dropping goneBy,
        // which was hidden meanwhile.
        Game::InputHold outer(m.game);
        {
            Game::InputHold inner(m.game);
            m.game.playerClick(second);
            m.game.playerMenu(menu);
            m.game.playerClick(goneBy);
        }
        m.game.playerClick(first);
        m.game.doEvents();
        EXPECT_TRUE(ran.empty()) << "nothing is handled while input is held";
        goneBy.visible = false;  // hidden before the hold ends
    }
    EXPECT_TRUE(ran.empty()) << "held input goes back to the event loop, not into the handler";
    m.game.doEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "menu", "first"}));
    m.game.playerClick(first);
    EXPECT_EQ(ran.size(), 4u) << "without a hold a click is handled at once";
}

TEST(PlayerInput, AKeyHeldBackCountsOnlyIfTheWindowStillTakesKeys) {
    test::FakeMachine m;
    m.start();
    // Gives the bank credit so that the space bar can start a spin once the key is handled.
    m.game.g.bank = 1000;
    auto& t = m.game.tilvo;
    {
        Game::InputHold hold(m.game);
        m.run([&] { m.game.playerKey(' '); });
        // The window stops taking keys while the space bar is still held back, so the key is
        // dropped when it is delivered.
        t.window.keyPreview = false;
    }
    // Advancing by zero reaches an event point without moving the clock.
    m.pump.advance(0);
    EXPECT_EQ(m.game.g.games, 0) << "the window stopped taking keys before the key was handled";
    t.window.keyPreview = true;
    {
        Game::InputHold hold(m.game);
        m.run([&] { m.game.playerKey(' '); });
        EXPECT_EQ(m.game.g.games, 0);
    }
    m.pump.advance(0);
    EXPECT_EQ(m.game.g.games, 1) << "the space bar spins once the hold has ended";
}

}  // namespace
}  // namespace tilvo
