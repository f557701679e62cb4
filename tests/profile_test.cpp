/*
 * Checks how a player's profile is saved to and loaded from a settings store, how a failed save is
 * reported, and how the autoplay notice flag is read and written, all through a fake machine whose
 * store records writes, flushes and kept copies. Saving writes one text value per field under the
 * group "sailing", in a section named from the player slot. Loading reads one slot back into the
 * globals and fills in no defaults for what is missing. A failed flush brings one message box per
 * run, held back until the outermost handler has returned. The autoplay flag is kept apart, under
 * "tilvoslot".
 */
#include <gtest/gtest.h>

#include <ostream>

#include "frame/frame.h"
#include "support/fakes.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

TEST(ProfileStore, SaveWritesEveryValueAsPlainDecimalText) {
    test::FakeMachine m;
    auto& g = m.game.g;
    // The slot is text; with "3" every write goes to the section "player3".
    g.playerslot = "3";
    g.howmanyspins = 12;
    // kTrue is written as "-1", as the expected writes show for each flag set true.
    g.soundonoff = kTrue;
    g.machinepay = 2;
    g.winroll = 1;
    g.reelspeed = 10;
    g.amountinvested = 5025;
    // A negative wager and, below it, the largest 32-bit int show that the sign and the full range
    // are written as plain decimal.
    g.wager = -25;
    g.total = 2147483647;
    g.bank = 1250;
    g.games = 0;
    // Leading and trailing blanks, a comma and both kinds of quote must be stored as given, with
    // no trimming or escaping.
    g.currentplayer = "  Cap'n, \"Jo\" ";
    auto& f = m.game.f;  // a feature in its free spins
    f.freespinsawarded = 30;
    f.freespinsplayed = 12;
    f.freespinmode = kTrue;
    f.freespinsready = kTrue;
    f.coinbet = 5;
    f.linecost = 15;
    frame::saveprofile(m.game);

    // The order is fixed: the globals come first, then the feature's fields. raceprize is never
    // set here, yet it is still written as "0".
    const std::vector<test::FakeSettingsStore::Write> expected{
        {"sailing", "player3", "howmanyspins", "12"},
        {"sailing", "player3", "soundonoff", "-1"},
        {"sailing", "player3", "machinepay", "2"},
        {"sailing", "player3", "winroll", "1"},
        {"sailing", "player3", "reelspeed", "10"},
        {"sailing", "player3", "amountinvested", "5025"},
        {"sailing", "player3", "wager", "-25"},
        {"sailing", "player3", "total", "2147483647"},
        {"sailing", "player3", "bank", "1250"},
        {"sailing", "player3", "games", "0"},
        {"sailing", "player3", "currentplayer", "  Cap'n, \"Jo\" "},
        {"sailing", "player3", "freespinsawarded", "30"},
        {"sailing", "player3", "freespinsplayed", "12"},
        {"sailing", "player3", "freespinmode", "-1"},
        {"sailing", "player3", "freespinsready", "-1"},
        {"sailing", "player3", "raceprize", "0"},
        {"sailing", "player3", "coinbet", "5"},
        {"sailing", "player3", "linecost", "15"},
    };
    EXPECT_EQ(m.settings.writes, expected);
    // The whole save ends with exactly one flush, not one flush per value.
    EXPECT_EQ(m.settings.flushes, 1);
}

TEST(ProfileStore, LoadingASlotReadsBackWhatWasSaved) {
    test::FakeMachine m;
    auto& g = m.game.g;
    g.playerslot = "4";
    g.bank = 777;
    g.currentplayer = "Mo";
    g.reelspeed = 2;
    frame::saveprofile(m.game);

    // Resetting the globals shows that the values come from the store and not from what
    // saveprofile left behind.
    g = Globals{};
    frame::loadprofile(m.game, 4);
    EXPECT_EQ(g.bank, 777);
    EXPECT_EQ(g.currentplayer, "Mo");
    EXPECT_EQ(g.reelspeed, 2);
}

TEST(ProfileStore, LoadingSetsNoDefaultsAndAFailedValueKeepsWhatTheGlobalHeld) {
    test::FakeMachine m;
    // Slot 2 holds an unreadable bank and a readable machinepay; reelspeed and currentplayer are
    // not stored at all.
    m.storeProfile(2, {{"bank", "lots"}, {"machinepay", "3"}});
    auto& g = m.game.g;
    g.bank = 4000;
    g.reelspeed = 8;
    g.currentplayer = "Previous";
    frame::loadprofile(m.game, 2);
    EXPECT_EQ(g.bank, 4000);
    EXPECT_EQ(g.reelspeed, 8) << "a missing value keeps the global";
    EXPECT_EQ(g.machinepay, 3);
    EXPECT_EQ(g.currentplayer, "") << "the name is taken as read, empty when missing";
}

// A value the game cannot read is replaced by the next save, so the store is told to keep the
// file as it is first; a value that is missing or reads has nothing to lose.
struct StoredValueCase {
    // Used by the naming lambda at instantiation as the generated case's name.
    const char* name;
    const char* key;
    const char* stored;
    // Whether loading must first ask the store to keep a copy of the file.
    bool kept;
};

class UnreadableValue : public ::testing::TestWithParam<StoredValueCase> {};

TEST_P(UnreadableValue, OneTheGameCannotReadKeepsTheFileBeforeItIsWritten) {
    test::FakeMachine m;
    // games reads as 7 in every case, so one unreadable value must not stop the others from
    // loading.
    m.storeProfile(1, {{"games", "7"}, {GetParam().key, GetParam().stored}});
    frame::loadprofile(m.game, 1);
    // keptCopies lists the files the store was asked to keep: one unreadable value asks for
    // "sailing", and any other case asks for nothing.
    EXPECT_EQ(m.settings.keptCopies,
              GetParam().kept ? std::vector<std::string>{"sailing"} : std::vector<std::string>{});
    EXPECT_EQ(m.game.g.games, 7) << "the values that read are read";
}

// 2147483648 is one past the largest 32-bit int, while 2147483647 still reads. Blanks around a
// number are accepted, and an empty value counts as missing, so neither of those keeps a copy.
INSTANTIATE_TEST_SUITE_P(
    Store, UnreadableValue,
    ::testing::Values(
        StoredValueCase{"CreditPastTheLargestAmount", "bank", "2147483648", true},
        StoredValueCase{"AHundredDigits", "bank", "1000000000000000000000000000000000000000000000000"
                                                  "000000000000000000000000000000000000000000000000"
                                                  "000", true},
        StoredValueCase{"AFraction", "bank", "12.5", true},
        StoredValueCase{"ACountBelowTheSmallest", "howmanyspins", "-40000", true},
        StoredValueCase{"AWord", "reelspeed", "fast", true},
        StoredValueCase{"TheLargestAmount", "bank", "2147483647", false},
        StoredValueCase{"BlanksAroundANumber", "bank", " 1250 ", false},
        StoredValueCase{"NothingStored", "bank", "", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ProfileStore, AnUnreadableValueOfASlotNotLoadedIsLeftAlone) {
    test::FakeMachine m;
    m.storeProfile(3, {{"bank", "12.5"}});
    // Slot 3's bad value is never read because slot 1 is loaded, so no copy is kept and the save
    // leaves player3's text as it was.
    frame::loadprofile(m.game, 1);
    frame::saveprofile(m.game);
    EXPECT_TRUE(m.settings.keptCopies.empty());
    EXPECT_EQ(m.stored("player3", "bank"), "12.5");
}

// A save that fails is shown to the player once in a run, after the handler that saved.
const char* const kFailedSaveText =
    "Your credit could not be saved to /home/skipper/.config/SlotsTilvo/sailing.conf (No space "
    "left on device). The game goes on, but what you win now may not be kept.";

TEST(FailedSave, TheFirstOfARunIsShownOnceWithTheFileAndTheSystemsReason) {
    test::FakeMachine m;
    m.start();
    m.settings.failFlush = true;
    // run executes the lambda as a handler and returns after it; the first failure's box appears
    // at that point.
    m.run([&] { m.game.playerClick(m.game.tilvo.COINSIN); });
    ASSERT_EQ(m.messages.shown.size(), 1u);
    const auto& box = m.messages.shown[0];
    EXPECT_EQ(box.title, "Slots Tilvo");
    EXPECT_EQ(box.text, kFailedSaveText);
    EXPECT_EQ(box.icon, MessageIcon::Critical);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);

    // A second failure, then a save that works, then another failure: none of these brings a
    // second box, so a save that succeeds does not reset the once-per-run rule.
    m.run([&] { m.game.playerClick(m.game.tilvo.COINSIN); });
    m.settings.failFlush = false;
    m.run([&] { m.game.playerClick(m.game.tilvo.COINSIN); });
    m.settings.failFlush = true;
    m.run([&] { m.game.playerClick(m.game.tilvo.COINSIN); });
    EXPECT_EQ(m.messages.shown.size(), 1u) << "later failures are not shown";
    // The credit still reaches 100 after the four clicks, so a failed save does not stop play.
    EXPECT_EQ(m.game.g.bank, 100) << "the game goes on";
}

TEST(FailedSave, AfterASpinTheBoxWaitsUntilTheSpinsHandlerHasReturned) {
    test::FakeMachine m;
    m.start();
    m.run([&] { m.game.playerClick(m.game.tilvo.COINSIN); });
    m.settings.failFlush = true;
    std::size_t shownInside = 0;
    // Both hooks add the number of boxes shown so far at every sleep and every event pump, so a
    // box shown during the spin's waits makes shownInside non-zero.
    m.pump.onSleep = [&](int) { shownInside += m.messages.shown.size(); };
    m.pump.onDoEvents = [&](int) { shownInside += m.messages.shown.size(); };
    bool clicked = false;
    m.run([&] {
        m.game.playerClick(m.game.tilvo.play[1]);
        clicked = true;
        // Checked inside the run, after playerClick has returned but before the run itself ends.
        EXPECT_TRUE(m.messages.shown.empty()) << "not before the handler has returned";
    });
    ASSERT_TRUE(clicked);
    // Without a wait the spin would never have pumped events, and the check that follows would
    // prove nothing.
    EXPECT_GT(m.pump.sleptMs, 0) << "the spin waited";
    EXPECT_EQ(shownInside, 0u) << "nothing is shown inside the spin's waits";
    ASSERT_EQ(m.messages.shown.size(), 1u);
    EXPECT_EQ(m.messages.shown[0].text, kFailedSaveText);
}

TEST(FailedSave, OneInAHandlerStartedInsideAnotherWaitsForTheOuterOne) {
    test::FakeMachine m;
    m.start();
    m.settings.failFlush = true;
    m.run([&] {
        // The save is dispatched as a separate handler inside this one. Even after the 1000 ms
        // sleep, while the outer handler has not yet returned, no box may be shown.
        m.game.dispatch([&] { frame::saveprofile(m.game); });
        m.game.sleep(1000);
        EXPECT_TRUE(m.messages.shown.empty());
    });
    EXPECT_EQ(m.messages.shown.size(), 1u);
}

TEST(FailedSave, TheSaveAtTheCloseShowsNothingOnceTheProgramHasEnded) {
    test::FakeMachine m;
    m.start();
    m.settings.failFlush = true;
    // Closing through Form_QueryUnload ends the game, and a failed flush during the close must
    // then bring no box.
    m.run([&] { frame::Form_QueryUnload(m.game); });
    EXPECT_TRUE(m.game.ended());
    EXPECT_TRUE(m.messages.shown.empty());
}

struct NoticeCase {
    const char* stored;
    bool shown;
    // Lets gtest print the stored text in quotes when a case fails, so that an empty value is
    // still visible.
    friend std::ostream& operator<<(std::ostream& os, const NoticeCase& c) {
        return os << "'" << c.stored << "'";
    }
};

class AutoplayNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(AutoplayNotice, ReadsTheStoredTextAsATruthValue) {
    test::FakeMachine m;
    // The flag is stored under group "tilvoslot", section "bins", key "autoplay".
    m.settings.values[{"tilvoslot", "bins", "autoplay"}] = GetParam().stored;
    EXPECT_EQ(frame::autoplayNoticeShown(m.game), GetParam().shown)
        << "stored '" << GetParam().stored << "'";
}

// Case does not matter for "true", and any integer other than 0 counts as true. Text that only
// starts like "True", or that means yes in other words, counts as false.
INSTANTIATE_TEST_SUITE_P(
    Store, AutoplayNotice,
    ::testing::Values(NoticeCase{"True", true}, NoticeCase{"true", true},
                      NoticeCase{"TRUE", true}, NoticeCase{"-1", true}, NoticeCase{"1", true},
                      NoticeCase{"42", true}, NoticeCase{"False", false},
                      NoticeCase{"false", false}, NoticeCase{"0", false}, NoticeCase{"", false},
                      NoticeCase{"yes", false}, NoticeCase{"Truely", false}),
    test::PrintedNameAsWritten{"Stored"});

TEST(AutoplayNoticeWrite, WritesTrueEveryTime) {
    test::FakeMachine m;
    // With nothing stored, the notice counts as not shown.
    EXPECT_FALSE(frame::autoplayNoticeShown(m.game));
    frame::markAutoplayNoticeShown(m.game);
    // A second mark writes again rather than skipping a value that is already true.
    frame::markAutoplayNoticeShown(m.game);
    const test::FakeSettingsStore::Write write{"tilvoslot", "bins", "autoplay", "True"};
    EXPECT_EQ(m.settings.writes, (std::vector{write, write}));
    EXPECT_TRUE(frame::autoplayNoticeShown(m.game));
}

}  // namespace
}  // namespace tilvo
