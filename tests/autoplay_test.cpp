// Autoplay: its notice, switching it on and off, and the timers that press the next bet and
// the next free spin.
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

// Casts a control or cell number to the size type the control arrays are indexed by; the numbers
// used here start at 1.
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

using Machine = test::PlayingMachine;

// --- Autoplay ----------------------------------------------------------------------------

using Autoplay = Machine;

// Builds the notice text the game is expected to show: the six lines joined by one carriage return
// each, with none before the first line or after the last.
std::string noticeText() {
    const char* const lines[] = {" ..............PLEASE READ.................",
                                 " When you use this function all other Functions are",
                                 "   unavailable to you until you turn the Autoplay OFF ",
                                 " To turn Autoplay OFF Click on the Autoplayoff button.",
                                 "  ",
                                 "  This message will not appear again"};
    std::string text;
    for (const char* line : lines) {
        if (!text.empty()) text += '\r';
        text += line;
    }
    return text;
}

// Counts the settings writes that store "True" under the autoplay key; the whole write is
// compared, so a write of any other value, key or section is not counted.
int noticeWrites(const FakeMachine& m) {
    int n = 0;
    for (const auto& w : m.settings.writes)
        if (w == test::FakeSettingsStore::Write{"tilvoslot", "bins", "autoplay", "True"}) ++n;
    return n;
}

// Two rounds of switch-on and switch-off: the notice must appear once in all, while the stored
// flag is written at each switch-on.
TEST_F(Autoplay, TheNoticeShowsAtTheFirstSwitchOnOnlyAndTrueIsWrittenEveryTime) {
    for (int i = 0; i < 2; ++i) {
        // Each round needs scripted stops, because switching on makes the first autoplay spin at
        // once.
        scriptAttempt(m, stops::kLose);
        click(t.autoplayon);
        m.run([&] { frame::autoplayoff_Click(m.game); });
        // The switch-off can leave the on button disabled until its wait ends, as a later test
        // shows, so it is enabled by hand for the second round's click to act.
        t.autoplayon.enabled = true;
    }
    ASSERT_EQ(m.messages.shown.size(), 1u);
    const auto& notice = m.messages.shown[0];
    EXPECT_EQ(notice.title, "Slots Tilvo");
    EXPECT_EQ(notice.text, noticeText());
    EXPECT_EQ(notice.icon, MessageIcon::Information);
    EXPECT_EQ(notice.buttons, MessageButtons::Ok);
    EXPECT_EQ(noticeWrites(m), 2);
    EXPECT_EQ(g.games, 2) << "each switch-on makes the first autoplay spin";
}

struct StoredNotice {
    const char* stored;
    bool shows;
    friend std::ostream& operator<<(std::ostream& os, const StoredNotice& c) {
        return os << '"' << c.stored << '"';
    }
};

class StoredNoticeFlag : public Autoplay, public ::testing::WithParamInterface<StoredNotice> {};

// Seeds the stored flag before the first switch-on; whatever was stored, the flag reads "True"
// afterwards.
TEST_P(StoredNoticeFlag, DecidesWhetherTheNoticeShowsAgain) {
    const test::FakeSettingsStore::Key notice{"tilvoslot", "bins", "autoplay"};
    m.settings.values[notice] = GetParam().stored;
    scriptAttempt(m, stops::kLose);
    click(t.autoplayon);
    EXPECT_EQ(m.messages.shown.size(), GetParam().shows ? 1u : 0u);
    EXPECT_EQ(m.settings.values[notice], "True");
}

// Only "True", "true" and "-1" keep the notice away; "0", "False", an empty value and any other
// word let it show.
INSTANTIATE_TEST_SUITE_P(Values, StoredNoticeFlag,
                         ::testing::Values(StoredNotice{"True", false}, StoredNotice{"true", false},
                                           StoredNotice{"-1", false}, StoredNotice{"0", true},
                                           StoredNotice{"False", true}, StoredNotice{"", true},
                                           StoredNotice{"shown", true}),
                         test::PrintedNameAsWritten{"Stored"});

TEST_F(Autoplay, SwitchedOnWithTooLittleCreditItStopsAtTheFirstRequest) {
    // 24 is too little credit for the current bet, so the first spin request fails and autoplay
    // stops at once.
    g.bank = 24;
    click(t.autoplayon);
    EXPECT_EQ(g.games, 0);
    // An empty list of random ranges means no draw was asked for, so no reels turned.
    EXPECT_TRUE(m.random.ranges.empty()) << "no spin";
    EXPECT_TRUE(played(f.sounds.sndnomoney));
    EXPECT_TRUE(t.pannomoney.visible);
    EXPECT_EQ(f.autoplaymode, 0);
    EXPECT_TRUE(menusEnabled());
    EXPECT_TRUE(bettingEnabled());
    EXPECT_TRUE(t.autoplayoff.visible) << "the player still sees the off button";
    EXPECT_FALSE(t.autoplayon.visible);
    EXPECT_FALSE(t.window.keyPreview);

    // Ten seconds on the clock: the presser timer keeps firing, but with the mode at 0 it presses
    // nothing, as the presser table's first row also shows.
    m.pump.advance(10'000);
    EXPECT_TRUE(t.tmrautospin.enabled());
    EXPECT_EQ(g.games, 0) << "the presser runs on but presses nothing";
}

TEST_F(Autoplay, SwitchedOffBetweenSpinsTheOnButtonComesBackDisabledUntilTheWaitEnds) {
    scriptAttempt(m, stops::kKWithWild, 1);  // a win: its wait presses nothing
    click(t.autoplayon);
    ASSERT_EQ(g.games, 1);
    ASSERT_FALSE(t.autoplayon.enabled);

    click(t.autoplayoff);
    EXPECT_EQ(f.autoplaymode, 0);
    EXPECT_TRUE(t.autoplayon.visible);
    EXPECT_FALSE(t.autoplayon.enabled);
    EXPECT_FALSE(t.autoplayoff.visible);
    EXPECT_TRUE(menusEnabled());
    EXPECT_TRUE(bettingEnabled());
    EXPECT_FALSE(t.tmrautospin.enabled());
    EXPECT_TRUE(t.window.keyPreview);
    EXPECT_EQ(t.window.focus, &t.play[1]);

    // The on button comes back somewhere between 1900 and 3100 ms after the switch-off, when the
    // wait of the last spin request ends.
    m.pump.advance(1900);
    EXPECT_FALSE(t.autoplayon.enabled);
    m.pump.advance(1200);
    EXPECT_TRUE(t.autoplayon.enabled) << "the wait of the last request has ended";
    m.pump.advance(20'000);
    EXPECT_EQ(g.games, 1) << "no further autoplay spin";
}

// One call of the presser: the autoplay mode, the ticks counted so far, the pause it needs, and
// whether a bet is expected.
struct PresserCase {
    int autoplaymode, ticks, autospindelay;
    bool presses;
    friend std::ostream& operator<<(std::ostream& os, const PresserCase& c) {
        return os << "mode " << c.autoplaymode << ", ticks " << c.ticks << ", delay "
                  << c.autospindelay;
    }
};

class AutoplayPresser : public Autoplay, public ::testing::WithParamInterface<PresserCase> {};

// Calls the presser once by hand instead of running the clock, so ticks and delay stay exactly as
// set.
TEST_P(AutoplayPresser, PressesTheCurrentBetOnceThePauseHasPassed) {
    const auto& c = GetParam();
    f.coinbet = 2;
    f.autoplaymode = static_cast<std::int16_t>(c.autoplaymode);
    f.ticks = static_cast<std::int16_t>(c.ticks);
    f.autospindelay = static_cast<std::int16_t>(c.autospindelay);
    scriptAttempt(m, stops::kLose);
    m.run([&] { frame::tmrautospin_Timer(m.game); });
    EXPECT_EQ(g.games, c.presses ? 1 : 0);
    if (c.presses) {
        EXPECT_EQ(g.wager, 50) << "the bet button of coinbet 2";
    } else {
        // Without a press the presser leaves both counters as they were.
        EXPECT_EQ(f.ticks, c.ticks);
        EXPECT_EQ(f.autospindelay, c.autospindelay);
    }
}

// With the mode on, a press needs ticks at least equal to the delay: 14 against 15 waits, 15 and
// 100 press; mode 0 never presses, even at 32767, the largest int16 value.
INSTANTIATE_TEST_SUITE_P(Table, AutoplayPresser,
                         ::testing::Values(PresserCase{0, 32767, 0, false},  // stopped for credit
                                           PresserCase{10, 14, 15, false},
                                           PresserCase{10, 15, 15, true},
                                           PresserCase{10, 100, 15, true}),
                         test::PrintedName{});

struct RespinCase {
    bool ready;
    int ticks;
    bool presses;
    friend std::ostream& operator<<(std::ostream& os, const RespinCase& c) {
        return os << (c.ready ? "ready" : "award screens") << ", ticks " << c.ticks;
    }
};

class FreeSpinPresser : public Autoplay, public ::testing::WithParamInterface<RespinCase> {};

// Calls the free-spin presser once: it presses only when the spins are ready and ticks is above
// 40.
TEST_P(FreeSpinPresser, PressesTheNextFreeSpinOnceTicksHasPassedForty) {
    const auto& c = GetParam();
    f.freespinmode = kTrue;
    f.freespinsready = c.ready ? kTrue : kFalse;
    f.freespinsawarded = 10;
    f.freespinsplayed = 2;
    f.ticks = static_cast<std::int16_t>(c.ticks);
    // The caption and key preview are set beforehand so a press shows up as both being cleared.
    t.lblcurrentwin.caption = "40";
    t.window.keyPreview = true;
    scriptAttempt(m, stops::kLose);
    m.run([&] { frame::Timerrespin_Timer(m.game); });
    EXPECT_EQ(f.freespinsplayed, c.presses ? 3 : 2);
    EXPECT_EQ(t.lblcurrentwin.caption, c.presses ? "" : "40");
    EXPECT_EQ(t.window.keyPreview, !c.presses) << "switched off after the free spin's request";
    EXPECT_EQ(g.bank, 1000) << "a free spin costs nothing";
}

// 40 is not enough and 41 presses; while the award screens run (not ready) even 41 presses
// nothing.
INSTANTIATE_TEST_SUITE_P(Table, FreeSpinPresser,
                         ::testing::Values(RespinCase{true, 40, false}, RespinCase{true, 41, true},
                                           RespinCase{false, 41, false}),
                         test::PrintedName{});

}  // namespace
}  // namespace tilvo
