// The free-spin feature's screens from the trigger to the release, the free spins, and the
// take-win button.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "presentation/presentation.h"
#include "support/paramname.h"
#include "support/spinning.h"

namespace tilvo {
namespace {

using test::FakeMachine;
using test::scriptAttempt;
using test::Stops;
using Event = test::RecordingSound::Event;
namespace stops = test::stops;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

using Machine = test::PlayingMachine;

// --- The free-spin feature ---------------------------------------------------------------

constexpr std::array<int, 4> kLaneTop{0, -50, 1800, 3700};
constexpr Colour kBannerRed = 255;
constexpr Colour kBannerYellow = 65535;

// Helpers that walk the feature one screen at a time. Each one checks its own screen and ends with
// the next screen's timer running, so a test calls them in order: trigger, banner, course, race,
// blinkAndRelease, then freeSpin for each spin.
class FreeSpinFeature : public Machine {
protected:
    void SetUp() override {
        // The base setup runs first so that the timers already have their handlers when they are
        // wrapped below.
        Machine::SetUp();
        // Counts the ticks of the feature's timers, so each step below knows it saw one.
        for (Timer* timer : {&t.tmrhavespin, &t.tmrcounter, &t.tmrrace, &t.tmrflashfreespins}) {
            // The existing handler is copied into the wrapper, so the game's own tick still runs
            // after the count goes up.
            auto inner = timer->onTick;
            timer->onTick = [this, timer, inner] {
                // The count goes up before the game's handler runs, so a tick that disables its
                // own timer is still counted.
                ++ticksOf[timer];
                inner();
            };
        }
    }

    // Lets one interval of `timer` pass, in which it ticks exactly once.
    void tickOnce(Timer& timer) {
        // Advancing by exactly one interval must give exactly one tick. The assertion fails if the
        // timer is disabled or ticks twice. Because it is an ASSERT inside a void helper, it only
        // leaves the helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        const int before = ticksOf[&timer];
        m.pump.advance(timer.interval());
        ASSERT_EQ(ticksOf[&timer], before + 1) << timer.name();
    }

    // A paid spin of one coin with three lighthouses and no line win: 50 cents.
    void trigger() {
        // Queues the three-lighthouse stops for the next spin; press(1) then plays them as a
        // one-coin spin.
        scriptAttempt(m, stops::kThreeScatters, 1);
        press(1);
        // The trigger enters free-spin mode at once and starts tmrhavespin, which drives the
        // banner.
        ASSERT_EQ(f.freespinmode, kTrue);
        ASSERT_TRUE(t.tmrhavespin.enabled());
    }

    // Before the first tick the course and all three yachts are hidden, and each yacht is at left
    // 0 on its own lane top.
    void banner(const std::string& caption, Colour colour) {
        EXPECT_FALSE(t.pictrace.visible) << "the course is hidden until the banner has shown";
        for (int k = 1; k <= 3; ++k) {
            EXPECT_FALSE(t.yacht[at(k)].visible);
            EXPECT_EQ(t.yacht[at(k)].left, 0) << "yacht " << k << " at its start";
            EXPECT_EQ(t.yacht[at(k)].top, kLaneTop[at(k)]);
        }
        // The caption blinks over 39 ticks: shown on 1–9, hidden on 10–15, shown on 16–24, hidden
        // on 25–30 and shown on 31–39. For example, tick 12 is hidden. The course timer stays off
        // the whole time.
        for (int tick = 1; tick <= 39; ++tick) {
            SCOPED_TRACE("banner tick " + std::to_string(tick));
            ASSERT_NO_FATAL_FAILURE(tickOnce(t.tmrhavespin));
            EXPECT_EQ(t.spinsleft.caption, caption);
            EXPECT_EQ(t.spinsleft.foreColour, colour);
            EXPECT_EQ(t.spinsleft.left, 3200);
            EXPECT_EQ(t.spinsleft.top, 7500);
            const bool shown = tick <= 9 || (tick >= 16 && tick <= 24) || tick >= 31;
            EXPECT_EQ(t.spinsleft.visible, shown);
            EXPECT_FALSE(t.tmrcounter.enabled());
        }
        // The 40th tick ends the banner. It hides the caption, stops its own timer, starts
        // tmrcounter and shows the course at top 970 with width 0.
        ASSERT_NO_FATAL_FAILURE(tickOnce(t.tmrhavespin));
        EXPECT_FALSE(t.spinsleft.visible);
        EXPECT_FALSE(t.tmrhavespin.enabled());
        EXPECT_TRUE(t.tmrcounter.enabled());
        EXPECT_TRUE(t.pictrace.visible);
        EXPECT_EQ(t.pictrace.top, 970);
        EXPECT_EQ(t.pictrace.width, 0);
    }

    void course() {
        // The course stays at width 0 up to tick 19 and then grows 500 per tick, so tick 20 gives
        // 500 and tick 39 gives 10000.
        for (int tick = 1; tick <= 39; ++tick) {
            SCOPED_TRACE("course tick " + std::to_string(tick));
            ASSERT_NO_FATAL_FAILURE(tickOnce(t.tmrcounter));
            EXPECT_EQ(t.pictrace.width, tick < 20 ? 0 : 500 * (tick - 19));
            EXPECT_EQ(t.pictrace.top, 970);
            EXPECT_FALSE(t.tmrrace.enabled());
        }
        // The 40th tick sets the final width of 10035 and hands over to the race timer.
        ASSERT_NO_FATAL_FAILURE(tickOnce(t.tmrcounter));
        EXPECT_EQ(t.pictrace.width, 10035);
        EXPECT_FALSE(t.tmrcounter.enabled());
        EXPECT_TRUE(t.tmrrace.enabled());
    }

    // Scripts the race's draws, lane and step per tick; the last one reaches the finish.
    void race(const std::vector<std::pair<int, int>>& draws) {
        // Each tick uses two random draws, lane then step, so the pairs are queued in exactly the
        // order the ticks use them.
        for (const auto& [lane, step] : draws) {
            m.random.queue.push_back(lane);
            m.random.queue.push_back(step);
        }
        // position holds each lane's expected distance without the cap. drawnAt starts from where
        // the yachts stand now, so lanes that never move are compared against their starting left.
        std::array<int, 4> position{};
        std::array<int, 4> drawnAt{0, t.yacht[1].left, t.yacht[2].left, t.yacht[3].left};
        for (std::size_t i = 0; i < draws.size(); ++i) {
            const auto [lane, step] = draws[i];
            SCOPED_TRACE("race tick " + std::to_string(i + 1));
            ASSERT_TRUE(t.tmrrace.enabled()) << "the race was won too early";
            ASSERT_NO_FATAL_FAILURE(tickOnce(t.tmrrace));
            position[at(lane)] += step;
            // A yacht is never drawn past 8500. For example, sail(3, 8799) adds up to 8799 but
            // leaves yacht 3 drawn at 8500.
            drawnAt[at(lane)] = std::min(position[at(lane)], 8500);
            for (int k = 1; k <= 3; ++k) {
                EXPECT_TRUE(t.yacht[at(k)].visible);
                EXPECT_EQ(t.yacht[at(k)].left, drawnAt[at(k)]) << "yacht " << k;
                // Only the lane that moved on this tick has its top checked.
                if (k == lane) {
                    EXPECT_EQ(t.yacht[at(k)].top, kLaneTop[at(k)]);
                }
            }
        }
        // When the last draw lands, the race timer is off and the blink timer is on. The empty
        // queue proves every tick used exactly one lane and one step, and the kept race positions
        // are all back at zero.
        EXPECT_FALSE(t.tmrrace.enabled()) << "the last draw wins";
        EXPECT_TRUE(t.tmrflashfreespins.enabled());
        EXPECT_TRUE(m.random.queue.empty());
        for (const auto& p : f.kept.racePosition) EXPECT_EQ(p, 0);
    }

    // The prize depends on the winning yacht: yacht 1 gives 30 spins, yacht 2 gives 20 and yacht 3
    // gives 10. In a retrigger, awarded adds up, for example 20 + 10 = 30, while remaining counts
    // down the spins already played.
    void finished(int awarded, int prize, const std::string& remaining) {
        EXPECT_EQ(f.freespinsawarded, awarded);
        EXPECT_EQ(f.raceprize, prize);
        EXPECT_EQ(t.spinsleft.caption, "     Freespins Remaining  " + remaining);
        EXPECT_EQ(t.spinsleft.foreColour, kBannerYellow);
        EXPECT_EQ(t.spinsleft.left, 1800);
        EXPECT_EQ(t.spinsleft.top, 7500);
        EXPECT_TRUE(t.spinsleft.visible);
    }

    void blinkAndRelease(const Control& prize, const std::string& remaining) {
        // Over 39 ticks the prize label and caption show when (tick-1)/5 is odd. For example,
        // ticks 1–5 are hidden, 6–10 shown and 11–15 hidden again. The other prize labels stay
        // hidden and freespinsready stays false.
        for (int tick = 1; tick <= 39; ++tick) {
            SCOPED_TRACE("blink tick " + std::to_string(tick));
            ASSERT_NO_FATAL_FAILURE(tickOnce(t.tmrflashfreespins));
            const bool shown = (tick - 1) / 5 % 2 == 1;
            EXPECT_EQ(prize.visible, shown);
            EXPECT_EQ(t.spinsleft.visible, shown);
            for (const Control* other : {&t.spins10, &t.spins20, &t.spins30})
                if (other != &prize) {
                    EXPECT_FALSE(other->visible) << other->name;
                }
            EXPECT_EQ(f.freespinsready, kFalse);
        }
        // The free spins take over from the wild animation and from autoplay's presser.
        t.timerballflash.setEnabled(true);
        t.tmrautospin.setEnabled(true);
        // The redraw count is taken just before the release tick, so the difference counts only
        // that tick's 21 steps of closing the course.
        const int redraws = m.pump.redraws;
        m.sound.events.clear();
        ASSERT_NO_FATAL_FAILURE(tickOnce(t.tmrflashfreespins));
        EXPECT_EQ(m.pump.redraws - redraws, 21) << "the course closes in 21 steps";
        // With sound on, the release starts exactly one loop of the free-spins music. With sound
        // off, it plays nothing.
        if (g.soundonoff == kTrue) {
            ASSERT_EQ(m.sound.events.size(), 1u);
            EXPECT_EQ(m.sound.events[0].kind, Event::Loop);
            EXPECT_EQ(m.sound.events[0].image, &f.sounds.sndfreespins);
        } else {
            EXPECT_TRUE(m.sound.events.empty());
        }
        // After the release, the free spins are ready and Timerrespin and Timerscatter run. The
        // course is hidden but keeps its 10035 width, the race prize is zeroed and every yacht is
        // back at its start.
        EXPECT_EQ(f.freespinsready, kTrue);
        EXPECT_FALSE(t.tmrflashfreespins.enabled());
        EXPECT_TRUE(t.Timerrespin.enabled());
        EXPECT_TRUE(t.Timerscatter.enabled());
        EXPECT_FALSE(t.tmrautospin.enabled());
        EXPECT_FALSE(t.timerballflash.enabled());
        EXPECT_FALSE(t.pictrace.visible);
        EXPECT_EQ(t.pictrace.width, 10035);
        EXPECT_EQ(f.raceprize, 0);
        for (const Control* label : {&t.spins10, &t.spins20, &t.spins30})
            EXPECT_FALSE(label->visible) << label->name;
        for (int k = 1; k <= 3; ++k) {
            EXPECT_FALSE(t.yacht[at(k)].visible);
            EXPECT_EQ(t.yacht[at(k)].left, 0) << "yacht " << k << " back at its start";
            EXPECT_EQ(t.yacht[at(k)].top, kLaneTop[at(k)]);
        }
        EXPECT_TRUE(t.spinsleft.visible);
        EXPECT_EQ(t.spinsleft.caption, "     Freespins Remaining  " + remaining);
    }

    // Lets the clock run until the next free spin has been pressed; it shows `s`.
    void freeSpin(const Stops& s, int payout = 1) {
        // Queues the stops for the coming free spin. payout is handed to scriptAttempt unchanged.
        scriptAttempt(m, s, payout);
        const int serial = f.requests.serial;
        // Steps the clock by 100 up to 200 times, stopping at the first new request. The next
        // assertion then checks that exactly one press happened and that every scripted draw was
        // used.
        for (int i = 0; i < 200 && f.requests.serial == serial; ++i) m.pump.advance(100);
        ASSERT_EQ(f.requests.serial, serial + 1) << "the free spin was pressed";
        ASSERT_TRUE(m.random.queue.empty());
    }

    // A lane's draws that bring its yacht to `distance`, in steps of at most 400.
    static std::vector<std::pair<int, int>> sail(int lane, int distance) {
        // For example, sail(2, 8500) gives 21 steps of 400, which make 8400, and a last step of
        // 100, so 22 draws in all. A distance of 400 or less gives a single draw.
        std::vector<std::pair<int, int>> draws;
        for (; distance > 400; distance -= 400) draws.emplace_back(lane, 400);
        draws.emplace_back(lane, distance);
        return draws;
    }

    // a is taken by value, so b is appended to a copy and the caller's vector is left as it was.
    static std::vector<std::pair<int, int>> concat(std::vector<std::pair<int, int>> a,
                                                   const std::vector<std::pair<int, int>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // A first feature of ten free spins that all lose, taken by the player.
    void shortFeature() {
        // Used to run a complete feature before a second trigger, so that feature's leftovers are
        // in place when the second one starts.
        ASSERT_NO_FATAL_FAILURE(trigger());
        ASSERT_NO_FATAL_FAILURE(banner("     Freespins Awarded", kBannerYellow));
        ASSERT_NO_FATAL_FAILURE(course());
        ASSERT_NO_FATAL_FAILURE(race(sail(3, 8500)));
        ASSERT_NO_FATAL_FAILURE(blinkAndRelease(t.spins10, "10"));
        for (int i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(freeSpin(stops::kLose));
        ASSERT_EQ(f.freespinmode, kFalse);
        click(t.takewin);
        ASSERT_EQ(f.featurewin, 0);
    }

    // Keyed by timer address; operator[] starts each timer at zero the first time it is read.
    std::map<const Timer*, int> ticksOf;
};

TEST_F(FreeSpinFeature, RunsFromATriggerThroughTheRacesAndTheFreeSpinsToTheTakeWin) {
    // The trigger spin costs 25 of the starting 1000, leaving 975. The 50 it wins is held in
    // featurewin instead of the bank.
    ASSERT_NO_FATAL_FAILURE(trigger());
    EXPECT_EQ(f.featurewin, 50);
    EXPECT_EQ(g.bank, 975) << "the feature's win waits for the take-win";
    EXPECT_EQ(f.freespinsready, kFalse);

    ASSERT_NO_FATAL_FAILURE(banner("     Freespins Awarded", kBannerYellow));
    ASSERT_NO_FATAL_FAILURE(course());
    // Yachts 1 and 3 make a move, then yacht 2 reaches the finish exactly.
    ASSERT_NO_FATAL_FAILURE(race(concat({{1, 123}, {3, 7}}, sail(2, 8500))));
    // Yacht 2 wins, so 20 spins are awarded with a prize of 20.
    finished(20, 20, "20");
    EXPECT_EQ(t.yacht[2].left, 8500);
    EXPECT_EQ(t.yacht[1].left, 123) << "the others stay where they are until the release";
    EXPECT_EQ(t.yacht[3].left, 7);
    ASSERT_NO_FATAL_FAILURE(blinkAndRelease(t.spins20, "20"));

    // Free spins cost nothing and do not count as games, so bank stays at 975 and games stays at
    // 1.
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NO_FATAL_FAILURE(freeSpin(stops::kLose));
        EXPECT_EQ(f.freespinsplayed, n);
        EXPECT_EQ(t.spinsleft.caption, "     Freespins Remaining  " + std::to_string(20 - n));
        EXPECT_EQ(t.lblcurrentwin.caption, "") << "emptied by the press";
        EXPECT_EQ(g.bank, 975);
        EXPECT_EQ(g.games, 1);
    }

    // The fourth free spin shows three lighthouses again: more free spins, not counted.
    ASSERT_NO_FATAL_FAILURE(freeSpin(stops::kThreeScatters));
    // howmanyspins counts triggers, so it is 2 here. freespinsplayed stays at 3 because the
    // retriggering spin is not counted, while its 50 lifts featurewin to 100.
    EXPECT_EQ(g.howmanyspins, 2);
    EXPECT_EQ(f.freespinsplayed, 3);
    EXPECT_EQ(f.featurewin, 100);
    ASSERT_NO_FATAL_FAILURE(banner("Extra Freespins Awarded", kBannerRed));
    ASSERT_NO_FATAL_FAILURE(course());
    // Yacht 1 stops one twip short; yacht 3 overshoots and is drawn on the finish.
    ASSERT_NO_FATAL_FAILURE(race(concat(sail(1, 8499), sail(3, 8799))));
    // Yacht 3 wins this time, adding 10 to make 30 awarded. With 3 already played, 27 remain.
    finished(30, 10, "27");
    EXPECT_EQ(t.yacht[1].left, 8499);
    EXPECT_EQ(t.yacht[3].left, 8500);
    ASSERT_NO_FATAL_FAILURE(blinkAndRelease(t.spins10, "27"));

    ASSERT_NO_FATAL_FAILURE(freeSpin(stops::kKWithWild));
    // The K win adds 40 to featurewin, giving 100 + 40 = 140.
    EXPECT_EQ(f.featurewin, 140);
    // Spins 5 to 29 lose. One spin then remains, and that last one completes the feature.
    for (int n = 5; n <= 29; ++n) ASSERT_NO_FATAL_FAILURE(freeSpin(stops::kLose));
    EXPECT_EQ(t.spinsleft.caption, "     Freespins Remaining  1");
    ASSERT_NO_FATAL_FAILURE(freeSpin(stops::kLose));

    EXPECT_EQ(f.freespinmode, kFalse);
    EXPECT_EQ(t.spinsleft.caption, "Freespins Completed          ");
    EXPECT_TRUE(t.takewin.visible);
    EXPECT_TRUE(t.takewin.enabled);
    EXPECT_EQ(g.bank, 975);
    EXPECT_EQ(t.LABWIN.caption, "140");

    m.sound.events.clear();
    click(t.takewin);
    // The take-win banks the whole feature: 975 + 140 = 1115. Only the trigger spin's 25 counts as
    // wager.
    EXPECT_EQ(g.bank, 1115);
    EXPECT_EQ(f.takenwin, 140);
    EXPECT_EQ(f.featurewin, 0);
    EXPECT_EQ(f.freespinsawarded, 0);
    EXPECT_EQ(f.freespinsplayed, 0);
    EXPECT_EQ(t.PANELBANK.caption, "1115");
    EXPECT_TRUE(t.doublebutton.enabled);
    EXPECT_FALSE(t.takewin.visible);
    EXPECT_TRUE(t.window.keyPreview);
    EXPECT_EQ(t.window.focus, &t.play[1]);
    EXPECT_EQ(g.total, 140);
    EXPECT_EQ(g.wager, 25);
}

TEST_F(FreeSpinFeature, WithSoundOffTheReleasePlaysNoMusic) {
    // Sound is switched off before the trigger, so blinkAndRelease takes its no-music branch.
    g.soundonoff = kFalse;
    ASSERT_NO_FATAL_FAILURE(trigger());
    ASSERT_NO_FATAL_FAILURE(banner("     Freespins Awarded", kBannerYellow));
    ASSERT_NO_FATAL_FAILURE(course());
    // Yacht 1 wins, which gives the 30-spin prize.
    ASSERT_NO_FATAL_FAILURE(race(sail(1, 8500)));
    finished(30, 30, "30");
    ASSERT_NO_FATAL_FAILURE(blinkAndRelease(t.spins30, "30"));
    ASSERT_NO_FATAL_FAILURE(freeSpin(stops::kLose));
    EXPECT_EQ(f.freespinsplayed, 1);
}

TEST_F(FreeSpinFeature, ASecondFeatureStartsEveryScreenFromItsFirstTick) {
    // Each helper in the second run counts its ticks from 1 again, so any screen left part-way by
    // the first feature fails here.
    ASSERT_NO_FATAL_FAILURE(shortFeature());
    ASSERT_NO_FATAL_FAILURE(trigger());
    // The second trigger makes howmanyspins 2.
    EXPECT_EQ(g.howmanyspins, 2);
    ASSERT_NO_FATAL_FAILURE(banner("     Freespins Awarded", kBannerYellow));
    ASSERT_NO_FATAL_FAILURE(course());
    ASSERT_NO_FATAL_FAILURE(race(concat({{3, 5}}, sail(2, 8500))));
    finished(20, 20, "20");
    ASSERT_NO_FATAL_FAILURE(blinkAndRelease(t.spins20, "20"));
}

TEST_F(FreeSpinFeature, UnderAutoplayTheCompletionTakesTheWinAndAutoplayGoesOn) {
    scriptAttempt(m, stops::kThreeScatters, 1);
    // Turning autoplay on plays the scripted trigger spin as its first paid spin.
    click(t.autoplayon);
    ASSERT_EQ(f.freespinmode, kTrue);
    EXPECT_FALSE(t.tmrautospin.enabled()) << "the trigger stops autoplay's presser";
    EXPECT_EQ(f.autoplaymode, 10);
    ASSERT_NO_FATAL_FAILURE(banner("     Freespins Awarded", kBannerYellow));
    ASSERT_NO_FATAL_FAILURE(course());
    ASSERT_NO_FATAL_FAILURE(race(sail(3, 8500)));
    ASSERT_NO_FATAL_FAILURE(blinkAndRelease(t.spins10, "10"));
    for (int n = 1; n <= 10; ++n) ASSERT_NO_FATAL_FAILURE(freeSpin(stops::kLose));

    EXPECT_EQ(f.freespinmode, kFalse);
    // Under autoplay the win is taken on completion: 975 + 50 = 1025. Autoplay's layout comes back
    // with its presser running.
    EXPECT_EQ(g.bank, 1025) << "the take-win was pressed at the completion";
    EXPECT_EQ(f.takenwin, 50);
    EXPECT_EQ(f.featurewin, 0);
    EXPECT_EQ(f.freespinsawarded, 0);
    EXPECT_TRUE(t.autoplayoff.visible);
    EXPECT_TRUE(t.autoplayoff.enabled);
    EXPECT_FALSE(t.autoplayon.visible);
    EXPECT_TRUE(menusDisabled());
    EXPECT_FALSE(t.takewin.visible);
    EXPECT_FALSE(t.window.keyPreview);
    EXPECT_TRUE(t.tmrautospin.enabled());

    // The next paid spin, pressed by autoplay, loses 25, leaving 1025 - 25 = 1000.
    scriptAttempt(m, stops::kLose);
    for (int i = 0; i < 100 && g.games < 2; ++i) m.pump.advance(100);
    EXPECT_EQ(g.games, 2) << "autoplay goes on with paid spins";
    EXPECT_EQ(g.bank, 1000);
}

// How a feature's win reaches the credit.
enum class Banking { TakeWin, AutoplayCompletion, CloseDuringFreeSpins };

// One case of the store check: the key to read back and how the feature's win reached the bank.
struct BankedKeyCase {
    const char* key;
    Banking banking;
    // Prints the key and how the win was banked, so each instance reads as its own case.
    friend std::ostream& operator<<(std::ostream& os, const BankedKeyCase& c) {
        const char* how = c.banking == Banking::TakeWin ? "after the take-win"
                          : c.banking == Banking::AutoplayCompletion
                              ? "after autoplay completes"
                              : "after a close in free spins";
        return os << c.key << " " << how;
    }
};

// The feature helpers combined with a parameter of one store key and one way of banking.
class BankedFeature : public FreeSpinFeature,
                      public ::testing::WithParamInterface<BankedKeyCase> {};

// Once a feature is banked nothing of it is left to play, so the store must not hold any of
// its state: a start after a kill reads a stored flag or counter as a feature still owed.
TEST_P(BankedFeature, LeavesEveryFeatureKeyOfTheStoreAtZero) {
    // All three ways start with the same trigger and the same race won by yacht 3, so ten spins
    // are awarded and 50 is won.
    const Banking banking = GetParam().banking;
    scriptAttempt(m, stops::kThreeScatters, 1);
    if (banking == Banking::AutoplayCompletion) {
        click(t.autoplayon);
    } else {
        press(1);
    }
    ASSERT_EQ(f.freespinmode, kTrue);
    ASSERT_NO_FATAL_FAILURE(banner("     Freespins Awarded", kBannerYellow));
    ASSERT_NO_FATAL_FAILURE(course());
    ASSERT_NO_FATAL_FAILURE(race(sail(3, 8500)));
    ASSERT_NO_FATAL_FAILURE(blinkAndRelease(t.spins10, "10"));
    // Plays one free spin, queues losing stops for the other nine, and then closes the game.
    // Closing still banks the 50, as the bank check below shows.
    if (banking == Banking::CloseDuringFreeSpins) {
        ASSERT_NO_FATAL_FAILURE(freeSpin(stops::kLose));
        for (int i = 2; i <= 10; ++i) scriptAttempt(m, stops::kLose);
        m.run([&] { frame::Form_QueryUnload(m.game); });
        ASSERT_TRUE(m.game.ended());
    } else {
        for (int i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(freeSpin(stops::kLose));
        if (banking == Banking::TakeWin) click(t.takewin);
    }
    ASSERT_EQ(f.freespinsawarded, 0) << "banked";
    ASSERT_EQ(g.bank, 1025);

    // The key is read back from the player1 profile in the store and must hold 0 after banking.
    EXPECT_EQ(m.stored("player1", GetParam().key), "0");
}

std::vector<BankedKeyCase> bankedKeyCases() {
    // Builds the 3 bankings × 7 keys = 21 cases.
    std::vector<BankedKeyCase> cases;
    for (Banking banking :
         {Banking::TakeWin, Banking::AutoplayCompletion, Banking::CloseDuringFreeSpins})
        for (const char* key : {"freespinsawarded", "freespinsplayed", "freespinmode",
                                "freespinsready", "raceprize", "coinbet", "linecost"})
            cases.push_back({key, banking});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Store, BankedFeature, ::testing::ValuesIn(bankedKeyCases()),
                         test::PrintedName{});

// --- Take win ----------------------------------------------------------------------------

// A feature completed with 1234 cents, waiting for the take-win.
class TakeWin : public Machine {
protected:
    // Sets a completed feature with every counter non-zero and the controls hidden or disabled, so
    // that expectBankedAndCleared shows each one being reset and restored.
    void SetUp() override {
        Machine::SetUp();
        f.featurewin = 1234;
        f.freespinsawarded = 10;
        f.freespinsplayed = 10;
        f.keycount = 3;
        f.countedwin = 7;
        f.countstep = 14;
        f.ticks = 55;
        for (int k = 1; k <= 5; ++k) {
            t.play[at(k)].visible = false;
            t.payline[at(k)].visible = false;
            t.play[at(k)].enabled = false;
            t.payline[at(k)].enabled = false;
        }
        for (Control* c : {&t.LABLAST, &t.lbllast, &t.COINSIN, &t.doublebutton, &t.cmdfastmoney,
                           &t.autoplayon, &t.autoplayoff}) {
            c->visible = false;
            c->enabled = false;
        }
        t.picthiswin.visible = true;
        t.lblcurrentwin.visible = true;
        t.spinsleft.visible = true;
        t.mnuplayer.enabled = t.mnuabout.enabled = t.mnuptble.enabled = false;
        t.window.keyPreview = false;
        t.window.focus = nullptr;
        t.takewin.visible = true;
        t.takewin.enabled = true;
    }
    void takeWin() {
        // Calls the handler directly, so the button's state does not matter. The autoplay case has
        // the button hidden and disabled.
        m.run([&] { presentation::takewin_Click(m.game); });
    }
    void expectBankedAndCleared() {
        // 1000 + 1234 = 2234, shown in cents on the panel and as $ 22.34 on the credit label.
        EXPECT_EQ(g.bank, 2234);
        EXPECT_EQ(t.PANELBANK.caption, "2234");
        EXPECT_EQ(t.Lblcredit.caption, "$ 22.34");
        EXPECT_EQ(t.LABWIN.caption, "1234");
        EXPECT_EQ(t.lblwin.caption, "$ 12.34");
        EXPECT_EQ(f.takenwin, 1234);
        EXPECT_EQ(f.featurewin, 0);
        EXPECT_EQ(f.freespinsawarded, 0);
        EXPECT_EQ(f.freespinsplayed, 0);
        EXPECT_EQ(f.freespinmode, kFalse);
        EXPECT_EQ(f.keycount, 0);
        EXPECT_EQ(f.countedwin, 0);
        EXPECT_EQ(f.countstep, 0);
        EXPECT_EQ(f.ticks, 0);
        for (int k = 1; k <= 5; ++k) {
            EXPECT_TRUE(t.play[at(k)].visible && t.play[at(k)].enabled) << "play(" << k << ")";
            EXPECT_TRUE(t.payline[at(k)].visible && t.payline[at(k)].enabled) << "payline(" << k << ")";
        }
        EXPECT_TRUE(t.LABLAST.visible);
        EXPECT_TRUE(t.lbllast.visible);
        EXPECT_FALSE(t.picthiswin.visible);
        EXPECT_FALSE(t.lblcurrentwin.visible);
        EXPECT_FALSE(t.spinsleft.visible);
        EXPECT_TRUE(t.COINSIN.visible);
        EXPECT_TRUE(t.cmdfastmoney.visible);
        EXPECT_TRUE(t.doublebutton.visible);
    }
};

TEST_F(TakeWin, TheBankedFeatureIsKeptInTheProfileAtOnce) {
    takeWin();
    // The bank is written to the profile during the take-win itself.
    EXPECT_EQ(m.stored("player1", "bank"), "2234");
}

TEST_F(TakeWin, WithoutAutoplayItBanksTheFeatureAndRestoresTheIdleLayout) {
    // Even though autoplayoff was left showing, the take-win shows autoplayon and hides
    // autoplayoff.
    t.autoplayoff.visible = true;  // as autoplay, switched off during the feature, left it
    click(t.takewin);
    expectBankedAndCleared();
    EXPECT_TRUE(menusEnabled());
    EXPECT_TRUE(t.autoplayon.visible && t.autoplayon.enabled);
    EXPECT_FALSE(t.autoplayoff.visible);
    EXPECT_TRUE(t.COINSIN.enabled);
    EXPECT_TRUE(t.cmdfastmoney.enabled);
    EXPECT_TRUE(t.doublebutton.enabled) << "the feature total can be gambled now";
    EXPECT_FALSE(t.takewin.visible);
    EXPECT_FALSE(t.tmrautospin.enabled());
    EXPECT_TRUE(t.window.keyPreview);
    EXPECT_EQ(t.window.focus, &t.play[1]);
    // Two sounds play in order: the click first, then the win sound.
    ASSERT_EQ(m.sound.events.size(), 2u);
    EXPECT_EQ(m.sound.events[0].image, &g.sndclick);
    EXPECT_EQ(m.sound.events[1].image, &f.sounds.sndwin1500);
}

TEST_F(TakeWin, UnderAutoplayItBanksTheFeatureAndKeepsTheAutoplayLayout) {
    g.soundonoff = kFalse;
    // With autoplaymode set, the take-win keeps autoplay's layout and leaves its presser running.
    f.autoplaymode = 10;
    t.takewin.visible = false;  // the completion never shows it under autoplay
    t.takewin.enabled = false;
    t.tmrautospin.setEnabled(true);
    t.autoplayon.visible = true;
    takeWin();
    expectBankedAndCleared();
    EXPECT_TRUE(menusDisabled());
    EXPECT_TRUE(t.autoplayoff.visible && t.autoplayoff.enabled);
    EXPECT_FALSE(t.autoplayon.visible);
    EXPECT_FALSE(t.takewin.visible);
    EXPECT_FALSE(t.window.keyPreview);
    EXPECT_TRUE(t.tmrautospin.enabled());
    EXPECT_FALSE(t.COINSIN.enabled) << "left as autoplay has them";
    EXPECT_FALSE(t.cmdfastmoney.enabled);
    EXPECT_FALSE(t.doublebutton.enabled);
    EXPECT_EQ(t.window.focus, nullptr);
    EXPECT_TRUE(m.sound.events.empty()) << "sound is off";
}

// Each coin bet and the index of its play button: 1→1, 2→2, 5→3, 10→4 and 20→5.
struct FocusCase {
    int coinbet;
    int button;
    friend std::ostream& operator<<(std::ostream& os, const FocusCase& c) {
        return os << c.coinbet << " coins";
    }
};

class TakeWinFocus : public TakeWin, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(TakeWinFocus, GoesToTheBetButtonOfTheCurrentBet) {
    // Focus goes to the play button whose index matches the bet in the table above.
    f.coinbet = static_cast<std::int16_t>(GetParam().coinbet);
    takeWin();
    EXPECT_EQ(t.window.focus, &t.play[at(GetParam().button)]);
}

INSTANTIATE_TEST_SUITE_P(Bets, TakeWinFocus,
                         ::testing::Values(FocusCase{1, 1}, FocusCase{2, 2}, FocusCase{5, 3},
                                           FocusCase{10, 4}, FocusCase{20, 5}),
                         test::PrintedName{});

TEST_F(TakeWin, ABetWithoutAButtonKeepsTheFocusOfThePreviousTakeWin) {
    // A bet of 3 has no button, and with no earlier take-win the focus stays at the nullptr set in
    // SetUp.
    f.coinbet = 3;
    takeWin();
    EXPECT_EQ(t.window.focus, nullptr) << "no take-win before: no button to focus";

    // featurewin is set again because the take-win just above cleared it.
    f.featurewin = 100;
    f.coinbet = 5;
    takeWin();
    ASSERT_EQ(t.window.focus, &t.play[3]);
    t.window.focus = &t.play[1];
    // With a bet of 3 again, the focus goes back to play[3], the button of the last take-win that
    // had one, not to where the focus stood.
    f.coinbet = 3;
    takeWin();
    EXPECT_EQ(t.window.focus, &t.play[3]);
}

}  // namespace
}  // namespace tilvo
