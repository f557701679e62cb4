// Leaving the options window: its OK button, its close box and the screen-size buttons,
// which close it too.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/optionswindow.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

using namespace optionstest;

// --- Closing --------------------------------------------------------------------------------------

using OptionsClosing = Options;

// Besides closing, the OK button empties the typed name, hides every flasher cell and leaves the
// double button disabled. It also plays its click twice and flushes twice, each flush writing all
// eighteen profile values.
TEST_F(OptionsClosing, TheOkButtonClicksAndSavesTwiceAndBringsBackTheMainWindow) {
    start(profile({{"soundonoff", "-1"}}));
    t.doublebutton.enabled = true;
    open();
    // Three cells are lit beforehand, so the check below shows that closing hides them all.
    for (int c : {1, 7, 15}) t.flasher[at(c)].visible = true;
    o.player1.caption = "half typed";
    forget();
    // The count is taken here, so the difference below counts only the OK button's saves.
    const int flushes = m.settings.flushes;

    click(o.btnokplayer);
    EXPECT_EQ(clicksPlayed(), 2);
    EXPECT_EQ(m.settings.flushes - flushes, 2);
    EXPECT_EQ(m.settings.writes.size(), 36u) << "the profile's eighteen values, twice";
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(o.window.loaded);
    EXPECT_TRUE(t.window.enabled);
    EXPECT_TRUE(t.window.visible);
    EXPECT_FALSE(t.doublebutton.enabled);
    for (int c = 1; c <= kCells; ++c) EXPECT_FALSE(t.flasher[at(c)].visible) << "cell " << c;
    EXPECT_EQ(o.player1.caption, "");
}

// Closing through the box plays one click. The payout clicked in the window is already in the
// store as "2" when it closes, and the window and main form end as the OK button leaves them.
TEST_F(OptionsClosing, TheCloseBoxClicksOnceAndKeepsAChangedPayout) {
    start(profile({{"soundonoff", "-1"}, {"machinepay", "3"}}));
    open();
    // A stored machinepay of 3 shows as the button at index 1 chosen.
    EXPECT_EQ(chosen(o.Amtpayout), std::vector<int>{1}) << "Loose";
    click(o.Amtpayout[2]);  // "Dream Machine !!"
    forget();
    closeBox();
    EXPECT_EQ(m.stored("player1", "machinepay"), "2");
    EXPECT_EQ(clicksPlayed(), 1);
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(t.window.enabled);
    EXPECT_FALSE(t.doublebutton.enabled);
}

class ClosingWithSpeedZero : public Options,
                            public ::testing::WithParamInterface<Closing> {};

// Clicking slot 2's machine button loads its stored speed of 0 into g.reelspeed. Both ways of
// closing must end with speed 1, in play and in the store.
TEST_P(ClosingWithSpeedZero, NeverLeavesZeroStoredLast) {
    // Every value is stored, so slot 2 loads its speed 0 as it is.
    m.storeProfile(2, profile({{"reelspeed", "0"}}));
    start();
    open();
    click(o.machine[2]);
    ASSERT_EQ(g.reelspeed, 0);
    forget();
    close(GetParam());
    EXPECT_EQ(g.reelspeed, 1);
    EXPECT_EQ(m.stored("player2", "reelspeed"), "1");
    std::vector<std::string> speeds;
    // Every write of reelspeed is gathered in order, so the test sees the last value and also
    // whether a 0 was written first.
    for (const auto& w : m.settings.writes)
        if (w.key == "reelspeed") speeds.push_back(w.value);
    // The OK button saves before it mends the speed; the close sequence saves after.
    const std::vector<std::string> expected =
        GetParam() == Closing::OkButton ? std::vector<std::string>{"0", "1"}
                                        : std::vector<std::string>{"1"};
    EXPECT_EQ(speeds, expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingWithSpeedZero,
                         ::testing::Values(Closing::OkButton, Closing::CloseBox),
                         test::PrintedName{});

// --- Screen size ------------------------------------------------------------------------------

struct ScreenCase {
    int width, height;
    bool changes;  // asks for 800 x 600; otherwise says it is there already
    friend std::ostream& operator<<(std::ostream& os, const ScreenCase& c) {
        return os << c.width << " x " << c.height;
    }
};

class LargeScreen : public Options, public ::testing::WithParamInterface<ScreenCase> {};

// Only a screen of exactly 800 x 600 counts as already there. Any other size asks for the change
// and moves the main window to 0,0; an 800 x 600 screen gets an information box instead. In every
// case the options window closes and the profile is saved.
TEST_P(LargeScreen, AsksForEightHundredBySixHundredUnlessTheScreenIsThatAlready) {
    const auto& c = GetParam();
    m.screen.width = c.width;
    m.screen.height = c.height;
    start();
    t.window.left = 300;
    t.window.top = 200;
    open();
    click(o.cmdlargescreen);
    if (c.changes) {
        EXPECT_EQ(m.display.log, std::vector<std::string>{"change 800x600"});
        EXPECT_EQ(t.window.left, 0);
        EXPECT_EQ(t.window.top, 0);
        EXPECT_TRUE(m.messages.shown.empty());
    } else {
        EXPECT_TRUE(m.display.log.empty());
        ASSERT_EQ(m.messages.shown.size(), 1u);
        const auto& shown = m.messages.shown[0];
        EXPECT_EQ(shown.text, "Already 800 X 600 resolution !!\r");
        EXPECT_EQ(shown.title, "Slots_Tilvo");
        EXPECT_EQ(shown.icon, MessageIcon::Information);
        EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    }
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(t.window.enabled);
    EXPECT_EQ(m.stored("player1", "reelspeed"), "1") << "the close saves the profile";
}

// 1024 x 600 and 800 x 768 show that width and height are checked separately.
INSTANTIATE_TEST_SUITE_P(Screens, LargeScreen,
                         ::testing::Values(ScreenCase{1024, 768, true}, ScreenCase{800, 600, false},
                                           ScreenCase{1024, 600, true}, ScreenCase{800, 768, true},
                                           ScreenCase{640, 480, true}),
                         test::PrintedName{});

class OriginalScreen : public Options, public ::testing::WithParamInterface<ScreenCase> {};

// The original-screen button restores the display whatever the current size, moves the main window
// to 0,0 and closes without a message.
TEST_P(OriginalScreen, RestoresTheDisplayAndClosesTheWindow) {
    m.screen.width = GetParam().width;
    m.screen.height = GetParam().height;
    start();
    t.window.left = 300;
    t.window.top = 200;
    open();
    click(o.cmdorigonal);
    EXPECT_EQ(m.display.log, std::vector<std::string>{"restore"});
    EXPECT_EQ(t.window.left, 0);
    EXPECT_EQ(t.window.top, 0);
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(t.window.enabled);
    EXPECT_TRUE(m.messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, OriginalScreen,
                         ::testing::Values(ScreenCase{1024, 768, true}, ScreenCase{800, 600, false}),
                         test::PrintedName{});

}  // namespace
}  // namespace tilvo
