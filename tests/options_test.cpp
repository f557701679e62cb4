// The options window: opening it and the setting options.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/optionswindow.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

using namespace optionstest;

// --- Opening ----------------------------------------------------------------------------------

using OptionsOpening = Options;

// The bank is raised after start to stand for a win not yet saved. Opening must write it to slot 1
// before reloading, or the reload would bring back 500.
TEST_F(OptionsOpening, SavesTheSettingsInForceBeforeReloadingTheSlot) {
    start(profile({{"bank", "500"}}));
    g.bank = 777;  // won since the last save
    open();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(m.stored("player1", "bank"), "777");
    EXPECT_EQ(g.bank, 777) << "the reload reads back what was just saved";
    EXPECT_EQ(t.PANELBANK.caption, "777");
}

TEST_F(OptionsOpening, ShowsEachSlotsNameInUpperCaseAndVacantSlotsAsVacant) {
    m.storeProfile(2, profile({{"currentplayer", "Bob Ray"}}));
    m.storeProfile(4, profile({{"currentplayer", "x"}}));
    // Upper-casing covers the non-ASCII ë as well.
    m.storeProfile(5, profile({{"currentplayer", "zoë"}}));
    start(profile({{"currentplayer", "ann"}}));
    open();
    // Index 0 is left empty so the array is read by slot number. Slots 3 and 6 were never stored,
    // so they show as Vacant.
    const std::array<std::string, 7> expected{"", "ANN", "BOB RAY", "Vacant", "X", "ZOË", "Vacant"};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(o.machine[at(n)].caption, expected[at(n)]) << "slot " << n;
    EXPECT_EQ(chosen(o.machine), std::vector<int>{1});
}

// Every slot is named, so reading all the slots for their captions must not leave the current
// player set to the last name read.
TEST_F(OptionsOpening, KeepsTheCurrentSlotsPlayerAlthoughEverySlotIsNamed) {
    const std::array<const char*, 7> names{"", "ann", "bob", "cy", "dora", "ed", "flo"};
    for (int n = 2; n <= 6; ++n) m.storeProfile(n, profile({{"currentplayer", names[at(n)]}}));
    start(profile({{"currentplayer", "ann"}}));
    open();
    // Choosing slot 4 and pressing OK makes it the current slot before the window is opened again.
    click(o.machine[4]);
    click(o.btnokplayer);

    open();
    EXPECT_EQ(g.playerslot, "4");
    EXPECT_EQ(g.currentplayer, "dora") << "not the name of slot 6, read last";
    EXPECT_EQ(o.lblcurrentplayer.caption, text("Current Player", 4, "DORA"));
    EXPECT_EQ(t.window.caption, text("Current Player", 7, "DORA"));
    EXPECT_EQ(m.stored("player4", "currentplayer"), "dora");
    EXPECT_EQ(chosen(o.machine), std::vector<int>{4});
}

// Stored setting strings and the option index each group should show for them. An empty vector
// means no option in that group is chosen, and speedlab is the expected speed caption.
struct ShownSettings {
    const char* machinepay;
    const char* reelspeed;
    const char* winroll;
    const char* soundonoff;
    std::vector<int> payout, speed, counter, sound;  // the options chosen
    const char* speedlab;
    friend std::ostream& operator<<(std::ostream& os, const ShownSettings& c) {
        return os << "machinepay " << c.machinepay << ", reelspeed " << c.reelspeed << ", winroll "
                  << c.winroll << ", soundonoff " << c.soundonoff;
    }
};

class OpeningChoices : public Options, public ::testing::WithParamInterface<ShownSettings> {};

TEST_P(OpeningChoices, ChooseTheOptionOfEachSettingInForce) {
    const auto& c = GetParam();
    start(profile({{"machinepay", c.machinepay},
                   {"reelspeed", c.reelspeed},
                   {"winroll", c.winroll},
                   {"soundonoff", c.soundonoff}}));
    open();
    EXPECT_EQ(chosen(o.Amtpayout), c.payout);
    EXPECT_EQ(chosen(o.setspeed), c.speed);
    EXPECT_EQ(chosen(o.wincounter), c.counter);
    EXPECT_EQ(chosen(o.sounds), c.sound);
    EXPECT_EQ(o.speedlab.caption, c.speedlab);
    // A setting outside its table keeps its value until the player chooses.
    EXPECT_EQ(std::to_string(g.machinepay), c.machinepay);
    EXPECT_EQ(std::to_string(g.reelspeed), c.reelspeed);
    EXPECT_EQ(std::to_string(g.soundonoff), c.soundonoff);
}

// Payouts 5, 3 and 2 pick options 0, 1 and 2. Speeds 1, 4 and 10 pick speed options 0, 2 and 4,
// with the label counting from 1, so option 4 reads "Current Speed =   5". Sound -1 picks option 1
// and sound 0 picks option 2. The last row holds payout 4, speed 3 and sound 1, which no option
// stands for, so nothing is chosen and the speed label is empty.
INSTANTIATE_TEST_SUITE_P(
    Settings, OpeningChoices,
    ::testing::Values(
        ShownSettings{"5", "1", "1", "-1", {0}, {0}, {1}, {1}, "Current Speed =   1"},
        ShownSettings{"3", "4", "0", "0", {1}, {2}, {2}, {2}, "Current Speed =   3"},
        ShownSettings{"2", "10", "1", "0", {2}, {4}, {1}, {2}, "Current Speed =   5"},
        ShownSettings{"4", "3", "0", "1", {}, {}, {2}, {}, ""}),
    test::PrintedName{});

// Only the chosen counter option carries a caption; the other is blank.
TEST_F(OptionsOpening, ShowsTheWinCounterOnWithItsOffOptionBlank) {
    start(profile({{"winroll", "1"}}));
    open();
    EXPECT_EQ(o.wincounter[1].caption, " ON");
    EXPECT_EQ(o.wincounter[2].caption, "");
    EXPECT_EQ(g.winroll, 1);
}

// Any win roll other than 1 is forced to 0 on opening, and that 0 reaches the store once the
// window is closed.
TEST_F(OptionsOpening, ShowsAWinCounterSettingOtherThanOneAsOffAndMakesItZero) {
    start(profile({{"winroll", "5"}}));
    open();
    EXPECT_EQ(g.winroll, 0);
    EXPECT_EQ(chosen(o.wincounter), std::vector<int>{2});
    EXPECT_EQ(o.wincounter[2].caption, " OFF");
    EXPECT_EQ(o.wincounter[1].caption, "");
    closeBox();
    EXPECT_EQ(m.stored("player1", "winroll"), "0");
}

class OpeningAndClosing : public Options, public ::testing::WithParamInterface<Closing> {};

// The profile sets every key to a value other than a fresh player's, so opening and closing at
// once must write each one back unchanged.
TEST_P(OpeningAndClosing, AtOnceChangesNoProfileValue) {
    const Profile before = profile({{"howmanyspins", "2"},   {"soundonoff", "-1"},
                                    {"machinepay", "3"},     {"winroll", "1"},
                                    {"reelspeed", "4"},      {"amountinvested", "5000"},
                                    {"wager", "1500"},       {"total", "1234"},
                                    {"bank", "4734"},        {"games", "60"},
                                    {"currentplayer", "Ann"}});
    start(before);
    open();
    close(GetParam());
    EXPECT_FALSE(isOpen());
    // Each stored key is compared on its own, so a failure names the key.
    for (const auto& [key, value] : before) EXPECT_EQ(m.stored("player1", key), value) << key;
    EXPECT_EQ(g.bank, 4734);
    EXPECT_EQ(g.machinepay, 3);
    EXPECT_EQ(g.reelspeed, 4);
    EXPECT_EQ(g.winroll, 1);
    // The stored "-1" is read back as kTrue.
    EXPECT_EQ(g.soundonoff, kTrue);
    EXPECT_EQ(g.games, 60);
    EXPECT_EQ(g.howmanyspins, 2);
    EXPECT_EQ(g.currentplayer, "Ann");
}

INSTANTIATE_TEST_SUITE_P(Ways, OpeningAndClosing,
                         ::testing::Values(Closing::OkButton, Closing::CloseBox),
                         test::PrintedName{});

// Slot 2's payout 4 and speed 3 become current through the choice and OK. Reopening must clear the
// options the first opening chose rather than leave them selected.
TEST_F(OptionsOpening, AgainShowsNoStaleChoiceForASettingOutsideItsTable) {
    // Slot 2 was stored with settings that no option stands for.
    m.storeProfile(2, profile({{"machinepay", "4"}, {"reelspeed", "3"}}));
    start();
    open();
    click(o.machine[2]);
    click(o.btnokplayer);
    ASSERT_EQ(g.machinepay, 4);
    ASSERT_EQ(g.reelspeed, 3);

    open();
    EXPECT_EQ(chosen(o.Amtpayout), std::vector<int>{});
    EXPECT_EQ(chosen(o.setspeed), std::vector<int>{});
    EXPECT_EQ(o.speedlab.caption, "");
}

// --- The setting options ------------------------------------------------------------------------

struct OptionCase {
    const char* group;  // "Amtpayout", "setspeed", "wincounter" or "sounds"
    int index;
    int setting;  // what the option sets its global to
    friend std::ostream& operator<<(std::ostream& os, const OptionCase& c) {
        return os << c.group << "(" << c.index << ")";
    }
};

class SettingOptions : public Options, public ::testing::WithParamInterface<OptionCase> {
protected:
    // Sound on, and every group showing an option other than the one the test chooses.
    void SetUp() override {
        start(profile({{"soundonoff", "-1"}, {"machinepay", "5"}, {"reelspeed", "10"}}));
        open();
        forget();
    }
    // Maps a group name to its option controls. Any name other than the first three falls through
    // to sounds, as it does in option and setting below.
    std::vector<int> chosenIn(const std::string& group) const {
        if (group == "Amtpayout") return chosen(o.Amtpayout);
        if (group == "setspeed") return chosen(o.setspeed);
        if (group == "wincounter") return chosen(o.wincounter);
        return chosen(o.sounds);
    }
    const Control& option(const std::string& group, int i) const {
        if (group == "Amtpayout") return o.Amtpayout[at(i)];
        if (group == "setspeed") return o.setspeed[at(i)];
        if (group == "wincounter") return o.wincounter[at(i)];
        return o.sounds[at(i)];
    }
    // The global that the group's options write.
    int setting(const std::string& group) const {
        if (group == "Amtpayout") return g.machinepay;
        if (group == "setspeed") return g.reelspeed;
        if (group == "wincounter") return g.winroll;
        return g.soundonoff;
    }
};

// A click changes the global at once, but nothing reaches the store, no click sound plays, and the
// window stays open.
TEST_P(SettingOptions, TakeEffectAtOnceWithoutSavingOrSound) {
    const auto& c = GetParam();
    click(option(c.group, c.index));
    EXPECT_EQ(setting(c.group), c.setting);
    EXPECT_EQ(chosenIn(c.group), std::vector<int>{c.index});
    EXPECT_TRUE(m.settings.writes.empty()) << "a choice is kept only at the next save";
    EXPECT_EQ(clicksPlayed(), 0);
    EXPECT_TRUE(isOpen());
}

// Win counter and sound options are numbered from 1, payout and speed options from 0. Sound option
// 1 sets kTrue and option 2 sets kFalse.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingOptions,
    ::testing::Values(OptionCase{"Amtpayout", 0, 5}, OptionCase{"Amtpayout", 1, 3},
                      OptionCase{"Amtpayout", 2, 2}, OptionCase{"setspeed", 0, 1},
                      OptionCase{"setspeed", 1, 2}, OptionCase{"setspeed", 2, 4},
                      OptionCase{"setspeed", 3, 8}, OptionCase{"setspeed", 4, 10},
                      OptionCase{"wincounter", 1, 1}, OptionCase{"wincounter", 2, 0},
                      OptionCase{"sounds", 1, kTrue}, OptionCase{"sounds", 2, kFalse}),
    test::PrintedName{});

using OptionCaptions = Options;

// Speed option 3 sets a reel speed of 8, and the label shows the option number counted from 1, so
// it reads 4.
TEST_F(OptionCaptions, TheSpeedLabelNamesTheChosenSpeedOption) {
    start();
    open();
    click(o.setspeed[3]);
    EXPECT_EQ(g.reelspeed, 8);
    EXPECT_EQ(o.speedlab.caption, "Current Speed =   4");
}

// Switching the counter moves the caption to the newly chosen option and blanks the other one.
TEST_F(OptionCaptions, OnlyTheChosenWinCounterOptionHasACaption) {
    start(profile({{"winroll", "1"}}));
    open();
    click(o.wincounter[2]);
    EXPECT_EQ(o.wincounter[2].caption, " OFF");
    EXPECT_EQ(o.wincounter[1].caption, "");
    click(o.wincounter[1]);
    EXPECT_EQ(o.wincounter[1].caption, " ON");
    EXPECT_EQ(o.wincounter[2].caption, "");
}

}  // namespace
}  // namespace tilvo
