// The options window's player slots: choosing one, and resetting the current player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/optionswindow.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

using namespace optionstest;

// --- Player slots --------------------------------------------------------------------------------

using PlayerSlots = Options;

// Slot 3 is stored before start, so the click has to read Bob's profile rather than keep the one
// the game started with. Ann's different bank of 900 would show up in any assertion that got a
// stale value.
TEST_F(PlayerSlots, ChoosingANamedSlotLoadsItsProfileAndShowsItsPlayer) {
    m.storeProfile(3, profile({{"currentplayer", "Bob"}, {"bank", "1250"}, {"machinepay", "2"},
                               {"reelspeed", "8"}, {"winroll", "1"}, {"games", "4"},
                               {"wager", "100"}}));
    start(profile({{"currentplayer", "ann"}, {"bank", "900"}}));
    open();
    click(o.machine[3]);
    EXPECT_EQ(g.playerslot, "3");
    EXPECT_EQ(g.currentplayer, "Bob");
    EXPECT_EQ(g.bank, 1250);
    EXPECT_EQ(g.machinepay, 2);
    EXPECT_EQ(g.reelspeed, 8);
    EXPECT_EQ(g.winroll, 1);
    EXPECT_EQ(g.games, 4);
    EXPECT_EQ(t.PANELBANK.caption, "1250");
    // The credit label shows the bank in hundredths of a dollar: a bank of 1250 reads as "$ 12.5".
    EXPECT_EQ(t.Lblcredit.caption, "$ 12.5");
    // The name is shown upper-cased in the window caption and on the slot, though the store keeps
    // "Bob".
    EXPECT_EQ(t.window.caption, text("Current Player", 7, "BOB"));
    EXPECT_EQ(o.machine[3].caption, "BOB");
    EXPECT_EQ(chosen(o.machine), std::vector<int>{3});
    // Speed option 3 is the one whose setting is 8, and counter option 1 stands for a win roll of
    // 1.
    EXPECT_EQ(chosen(o.setspeed), std::vector<int>{3});
    EXPECT_EQ(chosen(o.wincounter), std::vector<int>{1});
    EXPECT_EQ(o.window.focus, &o.player1);
    // Every click asks for the name box again, though it was the last one asked for: the
    // player's click has put the focus on the slot meanwhile.
    const int requests = o.window.focusRequests;
    click(o.machine[3]);
    EXPECT_EQ(o.window.focus, &o.player1);
    EXPECT_EQ(o.window.focusRequests, requests + 1);
}

// Runs the vacant-slot test once with sound on and once with it off, to show that the sound value
// survives the change of player.
class VacantSlot : public Options, public ::testing::WithParamInterface<int> {};

TEST_P(VacantSlot, StartsAFreshPlayerWhoKeepsTheSoundInForce) {
    const int sound = GetParam();
    // Every setting starts away from the fresh player's value, so each assertion below catches any
    // value carried over from ann.
    start(profile({{"currentplayer", "ann"}, {"bank", "900"}, {"machinepay", "2"},
                   {"winroll", "1"}, {"reelspeed", "10"}, {"games", "9"}, {"wager", "900"},
                   {"howmanyspins", "3"}, {"soundonoff", std::to_string(sound)}}));
    open();
    // Slot 5 has no stored profile.
    click(o.machine[5]);
    EXPECT_EQ(g.soundonoff, sound);
    EXPECT_EQ(g.reelspeed, 1);
    // A fresh player gets payout 5 and reel speed 1, which select payout option 0 and speed option
    // 0. A win roll of 0 selects counter option 2.
    EXPECT_EQ(g.machinepay, 5);
    EXPECT_EQ(g.winroll, 0);
    EXPECT_EQ(g.bank, 0);
    EXPECT_EQ(g.games, 0);
    EXPECT_EQ(g.wager, 0);
    EXPECT_EQ(g.howmanyspins, 0);
    EXPECT_EQ(g.currentplayer, "");
    EXPECT_EQ(t.PANELBANK.caption, "0");
    EXPECT_EQ(t.Lblcredit.caption, "$ 0");
    EXPECT_EQ(t.window.caption, text("Current Player", 7));
    EXPECT_EQ(o.machine[5].caption, "Vacant");
    EXPECT_EQ(chosen(o.setspeed), std::vector<int>{0});
    EXPECT_EQ(chosen(o.wincounter), std::vector<int>{2});
    EXPECT_EQ(o.lblfreespins.caption, text("Freespins Won", 5));
    // Only pressing OK writes the fresh player to slot 5, and the write carries the sound setting
    // kept from ann.
    click(o.btnokplayer);
    EXPECT_EQ(m.stored("player5", "howmanyspins"), "0");
    EXPECT_EQ(m.stored("player5", "soundonoff"), std::to_string(sound));
}

INSTANTIATE_TEST_SUITE_P(SoundOnAndOff, VacantSlot, ::testing::Values(kTrue, kFalse),
                         [](const auto& p) { return p.param == kTrue ? "SoundOn" : "SoundOff"; });

TEST_F(PlayerSlots, AValueMissingFromTheStoreFallsBackToTheFastestSpeed) {
    m.storeProfile(2, profile({{"reelspeed", "8"}, {"wager", "<none>"}}));
    start(profile({{"reelspeed", "10"}}));
    open();
    ASSERT_EQ(chosen(o.setspeed), std::vector<int>{4});
    click(o.machine[2]);
    EXPECT_EQ(g.reelspeed, 1);
    EXPECT_EQ(chosen(o.setspeed), std::vector<int>{0});
    EXPECT_EQ(o.speedlab.caption, "Current Speed =   1");
}

// The choice loads payout 3 and sound 0 into the globals. The option groups keep showing the
// options for ann's payout 5 (option 0) and sound -1 (option 1).
TEST_F(PlayerSlots, LeaveThePayoutAndSoundOptionsShowingTheEarlierChoice) {
    m.storeProfile(2, profile({{"machinepay", "3"}, {"soundonoff", "0"}}));
    start(profile({{"machinepay", "5"}, {"soundonoff", "-1"}}));
    open();
    click(o.machine[2]);
    EXPECT_EQ(g.machinepay, 3);
    EXPECT_EQ(g.soundonoff, kFalse);
    EXPECT_EQ(chosen(o.Amtpayout), std::vector<int>{0}) << "Realistic";
    EXPECT_EQ(chosen(o.sounds), std::vector<int>{1}) << "ON";
}

// Picking payout option 2 changes only the in-memory payout of slot 1. Leaving for slot 2 must
// neither write nor flush, so returning to slot 1 reloads its stored payout 5.
TEST_F(PlayerSlots, ChoosingASlotSavesNothingAndDropsTheEarlierSlotsChanges) {
    m.storeProfile(2, profile({{"currentplayer", "bob"}}));
    start(profile({{"currentplayer", "ann"}, {"machinepay", "5"}}));
    open();
    click(o.Amtpayout[2]);
    forget();
    const int flushes = m.settings.flushes;
    click(o.machine[2]);
    EXPECT_TRUE(m.settings.writes.empty());
    EXPECT_EQ(m.settings.flushes, flushes);
    EXPECT_EQ(m.stored("player1", "machinepay"), "5");
    click(o.machine[1]);
    EXPECT_EQ(g.machinepay, 5) << "the Dream Machine choice was never saved";
}

// --- Reset of the current player ---------------------------------------------------------------

class PlayerReset : public Options {
protected:
    // The stored settings differ from a fresh player's (payout 5, speed 1), so the tests can tell
    // whether a reset kept them or dropped them.
    void SetUp() override {
        start(played({{"soundonoff", "0"}, {"winroll", "1"}, {"reelspeed", "4"},
                      {"machinepay", "2"}}));
        open();
        forget();
    }
    // The answer is queued before the click, because the confirmation box takes its reply from the
    // fake's queue while the click is handled.
    void answer(MessageAnswer a) {
        m.messages.answers.push_back(a);
        click(o.Btndeletedetails);
    }
};

TEST_F(PlayerReset, AsksFirstWithAStopIconAndYesOrNo) {
    answer(MessageAnswer::No);
    ASSERT_EQ(m.messages.shown.size(), 1u);
    const auto& shown = m.messages.shown[0];
    EXPECT_EQ(shown.title, "Slots_Tilvo");
    EXPECT_EQ(shown.text, "Are you sure you want to Delete Current Player's Details ?");
    EXPECT_EQ(shown.icon, MessageIcon::Critical);
    EXPECT_EQ(shown.buttons, MessageButtons::YesNo);
}

// A reset returns the payout to 5 but keeps sound, win roll and reel speed, and it writes slot 1
// before the window closes.
TEST_F(PlayerReset, YesClearsCreditAndStatisticsButKeepsThePlayersSettings) {
    const int flushes = m.settings.flushes;
    answer(MessageAnswer::Yes);
    EXPECT_EQ(g.machinepay, 5);
    EXPECT_EQ(g.bank, 0);
    EXPECT_EQ(g.amountinvested, 0);
    EXPECT_EQ(g.wager, 0);
    EXPECT_EQ(g.total, 0);
    EXPECT_EQ(g.games, 0);
    EXPECT_EQ(g.howmanyspins, 0);
    EXPECT_EQ(g.currentplayer, "ann");
    EXPECT_EQ(g.soundonoff, kFalse);
    EXPECT_EQ(g.winroll, 1);
    EXPECT_EQ(g.reelspeed, 4);
    EXPECT_EQ(m.settings.flushes - flushes, 2) << "the reset's own save and the close's";
    EXPECT_EQ(m.stored("player1", "bank"), "0");
    EXPECT_EQ(m.stored("player1", "games"), "0");
    EXPECT_EQ(m.stored("player1", "machinepay"), "5");
    EXPECT_EQ(m.stored("player1", "currentplayer"), "ann");
    EXPECT_EQ(t.PANELBANK.caption, "") << "the credit displays stay empty until next written";
    EXPECT_EQ(t.Lblcredit.caption, "");
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(t.window.enabled);
    EXPECT_TRUE(t.window.visible);
}

// The bank of 200 and the 7 games come from the played profile. Declining leaves memory, the store
// and the displays untouched.
TEST_F(PlayerReset, NoOnlyClosesTheWindow) {
    answer(MessageAnswer::No);
    EXPECT_EQ(g.bank, 200);
    EXPECT_EQ(g.games, 7);
    EXPECT_EQ(g.machinepay, 2);
    EXPECT_EQ(m.stored("player1", "bank"), "200");
    EXPECT_EQ(m.stored("player1", "machinepay"), "2");
    EXPECT_EQ(t.PANELBANK.caption, "200");
    EXPECT_EQ(o.lblgames.caption, text("Games Played", 12, "7"));
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(t.window.enabled);
    // The double button stays disabled after the window closes.
    EXPECT_FALSE(t.doublebutton.enabled);
}

}  // namespace
}  // namespace tilvo
