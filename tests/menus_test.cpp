// The menus that open the side windows, the about and pay-table windows, the link opener and
// the display mode.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "gamble/gamble.h"
#include "options/options.h"
#include "support/paramname.h"
#include "support/spinning.h"

namespace tilvo {
namespace {

using Event = test::RecordingSound::Event;
namespace stops = test::stops;

// The three menus that open a side window; each test names one, and the helpers below turn it into
// its menu entry and its window.
enum class Side { About, Paytable, Options };

// Streams a Side as its menu caption, ampersand included, so a failure message that names a side
// reads like "&Options".
std::ostream& operator<<(std::ostream& os, Side s) {
    return os << (s == Side::About ? "&About" : s == Side::Paytable ? "&Paytable" : "&Options");
}

class Menus : public test::PlayingMachine {
protected:
    // Anything that is neither About nor Paytable falls through to the options entry, t.mnuplayer;
    // window() below maps the same way.
    MenuEntry& menu(Side s) {
        return s == Side::About ? t.mnuabout : s == Side::Paytable ? t.mnuptble : t.mnuplayer;
    }
    Window& window(Side s) {
        return s == Side::About ? m.game.about.window
               : s == Side::Paytable ? m.game.pays.window
                                     : m.game.options.window;
    }
    void choose(Side s) { m.game.playerMenu(menu(s)); }
    // Open means both loaded and visible: a window that is loaded but hidden counts as shut.
    bool isOpen(Side s) { return window(s).loaded && window(s).visible; }
    // Counts only Play events whose buffer is g.sndclick, compared by address; the bool adds as 0
    // or 1, so stops and other sounds add nothing.
    int clicksPlayed() const {
        int n = 0;
        for (const auto& e : m.sound.events) n += e.kind == Event::Play && e.image == &g.sndclick;
        return n;
    }
    // A paid spin that wins and stands.
    void win() {
        // Scripts the kKWithWild stops for the next attempt before pressing the first bet button,
        // so the paid spin lands on them.
        test::scriptAttempt(m, stops::kKWithWild, 1);
        press(1);
    }
};

class SideWindowMenus : public Menus, public ::testing::WithParamInterface<Side> {};

// With freespinmode set, a menu choice must load nothing, play no sound and keep the main window
// enabled.
TEST_P(SideWindowMenus, DoNothingDuringFreeSpins) {
    f.freespinmode = kTrue;
    choose(GetParam());
    EXPECT_FALSE(window(GetParam()).loaded);
    EXPECT_TRUE(m.sound.events.empty());
    EXPECT_TRUE(t.window.enabled);
}

TEST_P(SideWindowMenus, OpenTheirWindowWithAClickAndDisableTheMainWindow) {
    choose(GetParam());
    EXPECT_TRUE(isOpen(GetParam()));
    EXPECT_FALSE(t.window.enabled);
    // The options window clicks once more as it opens.
    EXPECT_EQ(clicksPlayed(), GetParam() == Side::Options ? 2 : 1);
}

// While the first window is open, each other menu is chosen in turn and must not load its window;
// streaming `other` names the side that failed.
TEST_P(SideWindowMenus, CannotOpenASecondWindowWhileOneIsOpen) {
    choose(GetParam());
    for (const Side other : {Side::About, Side::Paytable, Side::Options}) {
        if (other != GetParam()) {
            choose(other);
            EXPECT_FALSE(window(other).loaded) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Each, SideWindowMenus,
                         ::testing::Values(Side::About, Side::Paytable, Side::Options),
                         test::PrintedName{});

struct Closing {
    Side side;
    const char* way;  // "button" or "close box"
    friend std::ostream& operator<<(std::ostream& os, const Closing& c) {
        return os << c.side << " by its " << c.way;
    }
};

class SideWindowClosing : public Menus, public ::testing::WithParamInterface<Closing> {
protected:
    void close(const Closing& c) {
        // Any text but "button" counts as the close box; for that way the window's close handler
        // runs inside m.run instead of a click on its button.
        const bool button = std::string(c.way) == "button";
        auto& game = m.game;
        switch (c.side) {
        case Side::About:
            if (button) {
                game.playerClick(game.about.window, game.about.cmdOK);
            } else {
                m.run([&] { options::closeAbout(game); });
            }
            break;
        case Side::Paytable:
            if (button) {
                game.playerClick(game.pays.window, game.pays.Command1);
            } else {
                m.run([&] { options::closePays(game); });
            }
            break;
        case Side::Options:
            if (button) {
                game.playerClick(game.options.window, game.options.btnokplayer);
            } else {
                m.run([&] { options::unload(game); });
            }
            break;
        }
    }
};

// After the close the main window is enabled again, and the same menu must open once more, so the
// close has cleared whatever blocks a second window.
TEST_P(SideWindowClosing, EnablesTheMainWindowAgain) {
    const auto& c = GetParam();
    choose(c.side);
    ASSERT_FALSE(t.window.enabled);
    close(c);
    EXPECT_FALSE(window(c.side).loaded);
    EXPECT_FALSE(window(c.side).visible);
    EXPECT_TRUE(t.window.enabled);
    // It can be opened again.
    choose(c.side);
    EXPECT_TRUE(isOpen(c.side));
}

INSTANTIATE_TEST_SUITE_P(Ways, SideWindowClosing,
                         ::testing::Values(Closing{Side::About, "button"},
                                           Closing{Side::About, "close box"},
                                           Closing{Side::Paytable, "button"},
                                           Closing{Side::Paytable, "close box"},
                                           Closing{Side::Options, "button"},
                                           Closing{Side::Options, "close box"}),
                         test::PrintedName{});

TEST_F(Menus, OptionsStayShutWhileTheGambleIsOpenButTheOtherWindowsOpen) {
    // A 250 win and an enabled gamble button, then one click, open the gamble panel; the events
    // are cleared so the options choice below can be checked for no sound at all.
    f.spinwin = 250;
    t.doublebutton.enabled = true;
    click(t.doublebutton);
    ASSERT_TRUE(t.pandouble.visible);
    m.sound.events.clear();

    choose(Side::Options);
    EXPECT_FALSE(m.game.options.window.loaded);
    EXPECT_TRUE(m.sound.events.empty()) << "not even a click";
    EXPECT_TRUE(t.window.enabled);

    choose(Side::About);
    EXPECT_TRUE(isOpen(Side::About));
    m.game.playerClick(m.game.about.window, m.game.about.cmdOK);
    choose(Side::Paytable);
    EXPECT_TRUE(isOpen(Side::Paytable));
    m.game.playerClick(m.game.pays.window, m.game.pays.Command1);

    // The gamble goes on.
    m.random.script({gamble::hearts});
    // Hearts on red doubles the 250 stake to 500, showing that opening and closing About and
    // Paytable left the gamble as it was.
    click(t.betred);
    EXPECT_EQ(f.atrisk, 500);
}

// Choosing options after a win turns the gamble button off at once, it stays off after OK, and a
// click on it then leaves the gamble panel hidden.
TEST_F(Menus, OptionsAfterAWinEndTheChanceToGambleIt) {
    win();
    ASSERT_TRUE(t.doublebutton.enabled);
    choose(Side::Options);
    EXPECT_FALSE(t.doublebutton.enabled);
    m.game.playerClick(m.game.options.window, m.game.options.btnokplayer);
    EXPECT_FALSE(t.doublebutton.enabled);
    click(t.doublebutton);
    EXPECT_FALSE(t.pandouble.visible);
}

TEST_F(Menus, AWinThatEndsBehindTheOptionsWindowCannotBeGambledAfterItCloses) {
    // The menus stay live while the reels turn: the window opens inside the spin and the
    // spin finishes behind it.
    m.pump.post([&] { choose(Side::Options); });
    win();
    ASSERT_TRUE(m.game.options.window.loaded);
    ASSERT_TRUE(t.doublebutton.enabled) << "the end of the spin offers the gamble again";
    // Closing through the close-box handler, not the OK button, is what takes back the gamble that
    // the end of the spin offered.
    m.run([&] { options::unload(m.game); });
    EXPECT_FALSE(t.doublebutton.enabled);
}

TEST_F(Menus, ThePaytableHidesTheNotEnoughCreditPanel) {
    // A credit of 24 is too little for the press, so the not-enough-credit panel shows before the
    // paytable is chosen.
    g.bank = 24;
    press(1);
    ASSERT_TRUE(t.pannomoney.visible);
    choose(Side::Paytable);
    EXPECT_FALSE(t.pannomoney.visible);
}

TEST_F(Menus, TheOptionsWindowOpensAtTheTopLeftCorner) {
    // The stored 600,450 must be replaced by 0,0 as the window opens.
    m.game.options.window.left = 600;
    m.game.options.window.top = 450;
    choose(Side::Options);
    EXPECT_EQ(m.game.options.window.left, 0);
    EXPECT_EQ(m.game.options.window.top, 0);
}

// --- The about window -------------------------------------------------------------------------

TEST_F(Menus, TheAboutWindowNamesTheGameInItsCaption) {
    choose(Side::About);
    // Checks the caption text, that the title label shows, and a client height of 1815.
    EXPECT_EQ(m.game.about.window.caption, "About slots_tilvo");
    EXPECT_TRUE(m.game.about.lblTitle.visible);
    EXPECT_EQ(m.game.about.window.clientHeight, 1815);
}

TEST_F(Menus, TheMakerLinkOpensTheSiteAndLeavesTheAboutWindowOpen) {
    choose(Side::About);
    // The maker button opens kMakerSite through the link opener, and the about window stays open
    // with the main window still disabled.
    m.game.playerClick(m.game.about.window, m.game.about.cmdkavonislots);
    EXPECT_EQ(m.links.opened, std::vector<std::string>{options::kMakerSite});
    EXPECT_TRUE(isOpen(Side::About));
    EXPECT_FALSE(t.window.enabled);
    EXPECT_TRUE(m.messages.shown.empty());
}

TEST_F(Menus, CentreformMovesAWindowToTheCornerOnlyWhileTheMainWindowIsHidden) {
    Window& about = m.game.about.window;
    about.left = 1500;
    about.top = 900;
    // With the main window visible the window keeps 1500,900; only once the main window is hidden
    // does centreform move it to 0,0.
    options::centreform(m.game, about);
    EXPECT_EQ(about.left, 1500);
    EXPECT_EQ(about.top, 900);
    t.window.visible = false;
    options::centreform(m.game, about);
    EXPECT_EQ(about.left, 0);
    EXPECT_EQ(about.top, 0);
}

// --- Link opener and display mode -------------------------------------------------------------

using LinkOpening = Menus;

TEST_F(LinkOpening, AnOpenedLinkShowsNoMessageAndLeavesTheDefaultPointer) {
    // The pointer is set to Hourglass first, so a Default pointer afterwards shows ExecuteLink put
    // it back.
    g.mousePointer = Pointer::Hourglass;  // whatever it was before
    m.run([&] { frame::ExecuteLink(m.game, "https://example.org/x"); });
    EXPECT_EQ(m.links.opened, std::vector<std::string>{"https://example.org/x"});
    EXPECT_TRUE(m.messages.shown.empty());
    EXPECT_EQ(g.mousePointer, Pointer::Default);
}

TEST_F(LinkOpening, AFailureNamesTheLinkAndTheSystemError) {
    // Setting links.error makes the open fail; the queued Ok answers the one message box that
    // follows.
    m.links.error = 1155;
    m.messages.answers.push_back(MessageAnswer::Ok);
    m.run([&] { frame::ExecuteLink(m.game, "mailto:sea@example.org"); });
    ASSERT_EQ(m.messages.shown.size(), 1u);
    const auto& shown = m.messages.shown[0];
    EXPECT_EQ(shown.title, "ExecuteLink");
    // The message joins the link and the error number with two CRLF pairs.
    EXPECT_EQ(shown.text, "error Opening Link to mailto:sea@example.org\r\n\r\n1155");
    EXPECT_EQ(shown.icon, MessageIcon::None);
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    EXPECT_EQ(g.mousePointer, Pointer::Default);
}

// A restore after a change is logged as a bare "restore" with no size.
TEST(DisplayMode, RestoringWithoutValuesAsksForTheDefaultMode) {
    test::FakeMachine m;
    frame::changeresolution(m.game, 800, 600);
    frame::restoreresolution(m.game);
    EXPECT_EQ(m.display.log, (std::vector<std::string>{"change 800x600", "restore"}));
}

TEST(DisplayMode, AChangeAsksForTheNearestWholeSize) {
    test::FakeMachine m;
    // 799.6 and 600.4 round to the nearest whole sizes, so the log shows "change 800x600".
    frame::changeresolution(m.game, 799.6, 600.4);
    EXPECT_EQ(m.display.log, std::vector<std::string>{"change 800x600"});
}

}  // namespace
}  // namespace tilvo
