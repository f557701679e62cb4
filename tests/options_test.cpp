// The options window: opening and closing it, the setting options, the player slots, the
// statistics panel, the name entry, the reset of the current player and the screen size.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "frame/frame.h"
#include "options/options.h"
#include "support/fakes.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

using Event = test::RecordingSound::Event;
using Profile = std::map<std::string, std::string>;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// A complete stored profile, so that nothing fails to load; `changes` replaces or removes
// ("<none>") single values.
Profile profile(const Profile& changes = {}) {
    Profile p{{"howmanyspins", "0"}, {"soundonoff", "0"},      {"machinepay", "5"},
              {"winroll", "0"},      {"reelspeed", "1"},       {"amountinvested", "0"},
              {"wager", "0"},        {"total", "0"},           {"bank", "0"},
              {"games", "0"},        {"currentplayer", ""}};
    for (const auto& [key, value] : changes) {
        if (value == "<none>") {
            p.erase(key);
        } else {
            p[key] = value;
        }
    }
    return p;
}

// A label's fixed text: the words, then `blanks` blanks, then the figure if there is one.
std::string text(const char* words, int blanks, const std::string& figure = "") {
    return words + std::string(at(blanks), ' ') + figure;
}

// The ways the player closes the window.
enum class Closing { OkButton, CloseBox };

std::ostream& operator<<(std::ostream& os, Closing c) {
    return os << (c == Closing::OkButton ? "OK button" : "close box");
}

class Options : public ::testing::Test {
protected:
    // Starts the machine on slot 1, which holds `slot1`.
    void start(const Profile& slot1 = profile()) {
        m.storeProfile(1, slot1);
        m.start();
        forget();
    }
    void open() { m.game.playerMenu(t.mnuplayer); }
    // The player's click on a control of the options window.
    void click(const Control& control) { m.game.playerClick(o.window, control); }
    void closeBox() { m.run([&] { options::unload(m.game); }); }
    void close(Closing way) {
        if (way == Closing::OkButton) {
            click(o.btnokplayer);
        } else {
            closeBox();
        }
    }
    // Types `typed` into the name box and then `key`; returns the key passed on.
    int type(const std::string& typed, int key = 13) {
        o.player1.caption = typed;
        m.run([&] { o.player1.onKeyPress(key); });
        return key;
    }
    void forget() {
        m.settings.writes.clear();
        m.sound.events.clear();
        m.messages.shown.clear();
    }
    int clicksPlayed() const {
        int n = 0;
        for (const auto& e : m.sound.events) n += e.kind == Event::Play && e.image == &g.sndclick;
        return n;
    }
    // The options of a group that are chosen (at most one, when all is well).
    template <std::size_t N>
    static std::vector<int> chosen(const std::array<Control, N>& group) {
        std::vector<int> out;
        for (std::size_t i = 0; i < N; ++i)
            if (group[i].value == 1) out.push_back(static_cast<int>(i));
        return out;
    }
    std::array<std::string, 8> panel() const {
        return {o.lblcurrentplayer.caption, o.lblgames.caption,   o.lblwager.caption,
                o.lbltotalwon.caption,      o.lblwinlose.caption, o.lblreturned.caption,
                o.lblinvested.caption,      o.lblfreespins.caption};
    }
    bool isOpen() const { return o.window.loaded && o.window.visible; }

    test::FakeMachine m;
    Globals& g = m.game.g;
    OptionsWindow& o = m.game.options;
    TilvoControls& t = m.game.tilvo;
};

// --- Opening ----------------------------------------------------------------------------------

using OptionsOpening = Options;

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
    m.storeProfile(5, profile({{"currentplayer", "zoë"}}));
    start(profile({{"currentplayer", "ann"}}));
    open();
    const std::array<std::string, 7> expected{"", "ANN", "BOB RAY", "Vacant", "X", "ZOË", "Vacant"};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(o.machine[at(n)].caption, expected[at(n)]) << "slot " << n;
    EXPECT_EQ(chosen(o.machine), std::vector<int>{1});
}

TEST_F(OptionsOpening, KeepsTheCurrentSlotsPlayerAlthoughEverySlotIsNamed) {
    const std::array<const char*, 7> names{"", "ann", "bob", "cy", "dora", "ed", "flo"};
    for (int n = 2; n <= 6; ++n) m.storeProfile(n, profile({{"currentplayer", names[at(n)]}}));
    start(profile({{"currentplayer", "ann"}}));
    open();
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

INSTANTIATE_TEST_SUITE_P(
    Settings, OpeningChoices,
    ::testing::Values(
        ShownSettings{"5", "1", "1", "-1", {0}, {0}, {1}, {1}, "Current Speed =   1"},
        ShownSettings{"3", "4", "0", "0", {1}, {2}, {2}, {2}, "Current Speed =   3"},
        ShownSettings{"2", "10", "1", "0", {2}, {4}, {1}, {2}, "Current Speed =   5"},
        ShownSettings{"4", "3", "0", "1", {}, {}, {2}, {}, ""}),
    test::PrintedName{});

TEST_F(OptionsOpening, ShowsTheWinCounterOnWithItsOffOptionBlank) {
    start(profile({{"winroll", "1"}}));
    open();
    EXPECT_EQ(o.wincounter[1].caption, " ON");
    EXPECT_EQ(o.wincounter[2].caption, "");
    EXPECT_EQ(g.winroll, 1);
}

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
    for (const auto& [key, value] : before) EXPECT_EQ(m.stored("player1", key), value) << key;
    EXPECT_EQ(g.bank, 4734);
    EXPECT_EQ(g.machinepay, 3);
    EXPECT_EQ(g.reelspeed, 4);
    EXPECT_EQ(g.winroll, 1);
    EXPECT_EQ(g.soundonoff, kTrue);
    EXPECT_EQ(g.games, 60);
    EXPECT_EQ(g.howmanyspins, 2);
    EXPECT_EQ(g.currentplayer, "Ann");
}

INSTANTIATE_TEST_SUITE_P(Ways, OpeningAndClosing,
                         ::testing::Values(Closing::OkButton, Closing::CloseBox),
                         test::PrintedName{});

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
    int setting(const std::string& group) const {
        if (group == "Amtpayout") return g.machinepay;
        if (group == "setspeed") return g.reelspeed;
        if (group == "wincounter") return g.winroll;
        return g.soundonoff;
    }
};

TEST_P(SettingOptions, TakeEffectAtOnceWithoutSavingOrSound) {
    const auto& c = GetParam();
    click(option(c.group, c.index));
    EXPECT_EQ(setting(c.group), c.setting);
    EXPECT_EQ(chosenIn(c.group), std::vector<int>{c.index});
    EXPECT_TRUE(m.settings.writes.empty()) << "a choice is kept only at the next save";
    EXPECT_EQ(clicksPlayed(), 0);
    EXPECT_TRUE(isOpen());
}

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

TEST_F(OptionCaptions, TheSpeedLabelNamesTheChosenSpeedOption) {
    start();
    open();
    click(o.setspeed[3]);
    EXPECT_EQ(g.reelspeed, 8);
    EXPECT_EQ(o.speedlab.caption, "Current Speed =   4");
}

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

// --- Closing --------------------------------------------------------------------------------------

using OptionsClosing = Options;

TEST_F(OptionsClosing, TheOkButtonClicksAndSavesTwiceAndBringsBackTheMainWindow) {
    start(profile({{"soundonoff", "-1"}}));
    t.doublebutton.enabled = true;
    open();
    for (int c : {1, 7, 15}) t.flasher[at(c)].visible = true;
    o.player1.caption = "half typed";
    forget();
    const int flushes = m.settings.flushes;

    click(o.btnokplayer);
    EXPECT_EQ(clicksPlayed(), 2);
    EXPECT_EQ(m.settings.flushes - flushes, 2);
    EXPECT_EQ(m.settings.writes.size(), 22u) << "eleven values, twice";
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(o.window.loaded);
    EXPECT_TRUE(t.window.enabled);
    EXPECT_TRUE(t.window.visible);
    EXPECT_FALSE(t.doublebutton.enabled);
    for (int c = 1; c <= kCells; ++c) EXPECT_FALSE(t.flasher[at(c)].visible) << "cell " << c;
    EXPECT_EQ(o.player1.caption, "");
}

TEST_F(OptionsClosing, TheCloseBoxClicksOnceAndKeepsAChangedPayout) {
    start(profile({{"soundonoff", "-1"}, {"machinepay", "3"}}));
    open();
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

// --- Player slots --------------------------------------------------------------------------------

using PlayerSlots = Options;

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
    EXPECT_EQ(t.Lblcredit.caption, "$ 12.5");
    EXPECT_EQ(t.window.caption, text("Current Player", 7, "BOB"));
    EXPECT_EQ(o.machine[3].caption, "BOB");
    EXPECT_EQ(chosen(o.machine), std::vector<int>{3});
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

class VacantSlot : public Options, public ::testing::WithParamInterface<int> {};

TEST_P(VacantSlot, StartsAFreshPlayerWhoKeepsTheSoundInForce) {
    const int sound = GetParam();
    start(profile({{"currentplayer", "ann"}, {"bank", "900"}, {"machinepay", "2"},
                   {"winroll", "1"}, {"reelspeed", "10"}, {"games", "9"}, {"wager", "900"},
                   {"howmanyspins", "3"}, {"soundonoff", std::to_string(sound)}}));
    open();
    click(o.machine[5]);
    EXPECT_EQ(g.soundonoff, sound);
    EXPECT_EQ(g.reelspeed, 1);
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

// --- Statistics panel -------------------------------------------------------------------------------

// The figures of a player who has played.
Profile played(const Profile& changes = {}) {
    Profile p = profile({{"currentplayer", "ann"}, {"games", "7"}, {"wager", "1500"},
                         {"total", "1234"}, {"bank", "200"}, {"amountinvested", "500"},
                         {"howmanyspins", "3"}});
    for (const auto& [key, value] : changes) p[key] = value;
    return p;
}

enum class Writer { Opening, SlotChoice, Reset };

struct PanelCase {
    const char* name;
    Writer writer;
    const char* games;
    std::array<std::string, 8> texts;
    friend std::ostream& operator<<(std::ostream& os, const PanelCase& c) { return os << c.name; }
};

class Statistics : public Options {
protected:
    // Shows the player through the writer: the opening reads slot 1, the slot choice slot 2,
    // the reset clears slot 1.
    void show(Writer writer, const Profile& player) {
        switch (writer) {
        case Writer::Opening:
            start(player);
            open();
            break;
        case Writer::SlotChoice:
            m.storeProfile(2, player);
            start();
            open();
            click(o.machine[2]);
            break;
        case Writer::Reset:
            start(player);
            open();
            m.messages.answers.push_back(MessageAnswer::Yes);
            click(o.Btndeletedetails);
            break;
        }
    }
};

class StatisticsPanel : public Statistics, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(StatisticsPanel, WritesItsTextsAndFigures) {
    const auto& c = GetParam();
    show(c.writer, played({{"games", c.games}}));
    EXPECT_EQ(panel(), c.texts);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, StatisticsPanel,
    ::testing::Values(
        PanelCase{"OpeningWithoutGames", Writer::Opening, "0",
                  {text("Current Player", 4, "ANN"), text("Games Played", 6),
                   text("Total Wagered", 5), text("Total Won", 6), text("Winning/Losing", 5),
                   text("Returned To Player", 5), text("Total Invested", 6),
                   text("Freespins Won", 5)}},
        PanelCase{"OpeningAfterGames", Writer::Opening, "7",
                  {text("Current Player", 4, "ANN"), text("Games Played", 12, "7"),
                   text("Total Wagered", 11, "1500"), text("Total Won", 19, "1234"),
                   text("Winning/Losing", 11, "-300"), text("Returned To Player", 5, "% 82"),
                   text("Total Invested", 13, "500"), text("Freespins Won", 12, "3")}},
        PanelCase{"SlotChoiceWithoutGames", Writer::SlotChoice, "0",
                  {text("Current Player", 4, "ANN"), text("Games Played", 10),
                   text("Total Wagered", 9), text("Total Won", 10), text("Winning/Losing", 6),
                   text("Returned To Player", 1), text("Total Invested", 5),
                   text("Freespins Won", 5)}},
        PanelCase{"SlotChoiceAfterGames", Writer::SlotChoice, "7",
                  {text("Current Player", 3, "ANN"), text("Games Played", 12, "7"),
                   text("Total Wagered", 11, "1500"), text("Total Won", 19, "1234"),
                   text("Winning/Losing", 11, "-300"), text("Returned To Player", 5, "% 82"),
                   text("Total Invested", 13, "500"), text("Freespins Won", 5, "3")}},
        PanelCase{"Reset", Writer::Reset, "7",
                  {text("Current Player", 3, "ANN"), text("Games Played", 12, "0"),
                   text("Total Wagered", 11, "0"), text("Total Won", 19, "0"),
                   text("Winning/Losing", 11, "0"), text("Returned To Player", 5, "% "),
                   text("Total Invested", 13, "0"), text("Freespins Won", 5, "0")}}),
    [](const auto& p) { return std::string(p.param.name); });

struct FigureCase {
    const char* total;
    const char* wager;
    const char* bank;
    const char* invested;
    const char* returned;
    const char* winlose;
    friend std::ostream& operator<<(std::ostream& os, const FigureCase& c) {
        return os << "total " << c.total << ", wager " << c.wager << ", bank " << c.bank
                  << ", invested " << c.invested;
    }
};

std::ostream& operator<<(std::ostream& os, Writer w) {
    return os << (w == Writer::Opening ? "opening" : w == Writer::SlotChoice ? "slot choice" : "reset");
}

class StatisticsFigures
    : public Statistics,
      public ::testing::WithParamInterface<std::tuple<Writer, FigureCase>> {};

TEST_P(StatisticsFigures, ReturnedToPlayerIsTheWholePercentBelowAndWinningLosingTheDifference) {
    const auto& [writer, c] = GetParam();
    show(writer, played({{"total", c.total}, {"wager", c.wager}, {"bank", c.bank},
                         {"amountinvested", c.invested}}));
    EXPECT_EQ(o.lblreturned.caption, text("Returned To Player", 5, "% ") + c.returned);
    EXPECT_EQ(o.lblwinlose.caption, text("Winning/Losing", 11, c.winlose));
}

INSTANTIATE_TEST_SUITE_P(
    Figures, StatisticsFigures,
    ::testing::Combine(
        ::testing::Values(Writer::Opening, Writer::SlotChoice),
        ::testing::Values(FigureCase{"1234", "1500", "200", "500", "82", "-300"},
                          FigureCase{"0", "1500", "0", "0", "0", "0"},
                          FigureCase{"2", "3", "500", "200", "66", "300"},
                          FigureCase{"3000", "1000", "-2147483648", "0", "300", "-2147483648"})),
    test::PrintedName{});

struct FailingFigure {
    const char* name;
    Profile values;  // over a played profile stored with reel speed 8
    friend std::ostream& operator<<(std::ostream& os, const FailingFigure& c) { return os << c.name; }
};

class UnworkableFigures : public Statistics, public ::testing::WithParamInterface<FailingFigure> {};

TEST_P(UnworkableFigures, MakeTheSlotChoiceFallBackToTheFastestSpeed) {
    const auto& c = GetParam();
    Profile player = played({{"reelspeed", "8"}});
    for (const auto& [key, value] : c.values) player[key] = value;
    show(Writer::SlotChoice, player);
    EXPECT_EQ(g.reelspeed, 1);
    EXPECT_EQ(chosen(o.setspeed), std::vector<int>{0});
    EXPECT_EQ(o.lblgames.caption, text("Games Played", 12, player["games"]))
        << "the figures that can be worked out are shown";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, UnworkableFigures,
    ::testing::Values(FailingFigure{"GamesWithoutWager", {{"games", "5"}, {"wager", "0"}}},
                      FailingFigure{"WinningLosingOutOfRange",
                                    {{"bank", "2147483647"}, {"amountinvested", "-1"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Statistics, AReturnThatCannotBeWorkedOutLeavesItsLabelAsItWas) {
    m.storeProfile(2, played({{"games", "5"}, {"wager", "0"}}));
    start();
    open();
    const std::string before = o.lblreturned.caption;
    click(o.machine[2]);
    EXPECT_EQ(o.lblreturned.caption, before);
    EXPECT_EQ(o.lblwager.caption, text("Total Wagered", 11, "0"));
}

// --- Name entry ----------------------------------------------------------------------------------

class NameEntry : public Options {
protected:
    void SetUp() override {
        m.storeProfile(3, profile({{"currentplayer", "old"}, {"bank", "1250"}}));
        start();
        open();
        click(o.machine[3]);
        forget();
    }
};

struct AcceptedName {
    const char* name;
    const char* typed;
    const char* shown;  // in capitals, by the full Unicode case mapping
    friend std::ostream& operator<<(std::ostream& os, const AcceptedName& c) {
        os << '"';
        for (const char ch : std::string(c.typed)) {
            const auto byte = static_cast<unsigned char>(ch);
            if (byte < 0x80) {
                os << ch;
            } else {
                os << "\\x" << std::hex << int{byte} << std::dec;
            }
        }
        return os << '"';
    }
};

class AcceptedNames : public NameEntry, public ::testing::WithParamInterface<AcceptedName> {};

TEST_P(AcceptedNames, NameTheCurrentSlotAsTypedAndShowItInUpperCase) {
    const std::string name = GetParam().typed;
    const std::string shown = GetParam().shown;
    t.PANELBANK.caption = "";
    t.Lblcredit.caption = "";
    EXPECT_EQ(type(name), 0) << "Enter is swallowed";
    EXPECT_EQ(g.currentplayer, name);
    EXPECT_EQ(m.stored("player3", "currentplayer"), name);
    EXPECT_EQ(m.stored("player3", "bank"), "1250") << "the whole profile is saved";
    EXPECT_EQ(o.machine[3].caption, shown);
    EXPECT_EQ(o.lblcurrentplayer.caption, text("Current Player", 2, shown));
    EXPECT_EQ(t.window.caption, text("Current Player", 7, shown));
    EXPECT_EQ(t.PANELBANK.caption, "1250");
    EXPECT_EQ(t.Lblcredit.caption, "$ 12.5");
    EXPECT_EQ(o.player1.caption, "");
    EXPECT_TRUE(m.messages.shown.empty());
    EXPECT_TRUE(isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Names, AcceptedNames,
    ::testing::Values(AcceptedName{"OneLetter", "j", "J"},
                      AcceptedName{"TwoWords", "captain jack", "CAPTAIN JACK"},
                      AcceptedName{"FiguresAndATrailingBlank", "Sea Dog 12 ", "SEA DOG 12 "},
                      AcceptedName{"LeadingBlank", " a", " A"},
                      AcceptedName{"Diaeresis", "zoë", "ZOË"},
                      AcceptedName{"RingAndUmlaut", "Ångström", "ÅNGSTRÖM"},
                      // Twelve characters, though more bytes; the stored name keeps its ß.
                      AcceptedName{"SharpSInTwelveCharacters", "kapitänstraß", "KAPITÄNSTRASS"}),
    [](const auto& p) { return std::string(p.param.name); });

struct RefusedName {
    const char* typed;
    const char* message;
    friend std::ostream& operator<<(std::ostream& os, const RefusedName& c) {
        return os << '"' << c.typed << '"';
    }
};

class RefusedNames : public NameEntry, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(RefusedNames, ShowWhyAndChangeNothing) {
    const auto& c = GetParam();
    const std::string caption = t.window.caption;
    EXPECT_EQ(type(c.typed), 0);
    ASSERT_EQ(m.messages.shown.size(), 1u);
    const auto& shown = m.messages.shown[0];
    EXPECT_EQ(shown.title, "Slots_Tilvo");
    EXPECT_EQ(shown.text, c.message);
    EXPECT_EQ(shown.icon, MessageIcon::Information);
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    EXPECT_EQ(g.currentplayer, "old");
    EXPECT_EQ(o.machine[3].caption, "OLD");
    EXPECT_EQ(t.window.caption, caption);
    EXPECT_EQ(o.player1.caption, "");
    EXPECT_EQ(o.lblcurrentplayer.caption, text("Current Player", 2, "OLD"));
    EXPECT_TRUE(m.settings.writes.empty());
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedNames,
                         ::testing::Values(RefusedName{"", "Nothing Entered"},
                                           RefusedName{"abcdefghijklm", "Name Too Long"},
                                           RefusedName{"Sea Dog 1234 ", "Name Too Long"}),
                         test::PrintedName{});

TEST_F(NameEntry, EveryOtherKeyPassesUnchangedAndDoesNothing) {
    for (const int key : {int{'a'}, int{'Z'}, int{' '}, int{'7'}, 8, 9, 10, 27, 127}) {
        const std::string before = o.lblcurrentplayer.caption;
        EXPECT_EQ(type("jo", key), key);
        EXPECT_EQ(o.player1.caption, "jo");
        EXPECT_EQ(o.lblcurrentplayer.caption, before);
    }
    EXPECT_EQ(g.currentplayer, "old");
    EXPECT_TRUE(m.messages.shown.empty());
    EXPECT_TRUE(m.settings.writes.empty());
}

// --- Reset of the current player ---------------------------------------------------------------

class PlayerReset : public Options {
protected:
    void SetUp() override {
        start(played({{"soundonoff", "0"}, {"winroll", "1"}, {"reelspeed", "4"},
                      {"machinepay", "2"}}));
        open();
        forget();
    }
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
    EXPECT_FALSE(t.doublebutton.enabled);
}

// --- Screen size ------------------------------------------------------------------------------

struct ScreenCase {
    int width, height;
    bool changes;  // asks for 800 x 600; otherwise says it is there already
    friend std::ostream& operator<<(std::ostream& os, const ScreenCase& c) {
        return os << c.width << " x " << c.height;
    }
};

class LargeScreen : public Options, public ::testing::WithParamInterface<ScreenCase> {};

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

INSTANTIATE_TEST_SUITE_P(Screens, LargeScreen,
                         ::testing::Values(ScreenCase{1024, 768, true}, ScreenCase{800, 600, false},
                                           ScreenCase{1024, 600, true}, ScreenCase{800, 768, true},
                                           ScreenCase{640, 480, true}),
                         test::PrintedName{});

class OriginalScreen : public Options, public ::testing::WithParamInterface<ScreenCase> {};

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
