/*
 * Drives a FakeMachine through start-up and shutdown. Start-up is checked for the empty-store
 * defaults, the controls' first state, the order the sounds load, a stored profile and the
 * fallbacks for values that cannot be read. Shutdown is checked for the profile save on close and
 * on exit, and for a system close over a waiting message. Two refusals to start are also checked:
 * 120 dpi, and a store lock held by another copy. The fakes record resource requests, settings
 * writes and flushes, messages, display restores and sound events, and the tests read those
 * records. Shutdown starts from a stored profile and clears what start-up recorded, so only the
 * close's effects are counted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "frame/frame.h"
#include "support/fakes.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

using test::FakeMachine;
using test::RecordingSound;

// Every save writes all of these keys in this order, feature keys included; the Exit test expects
// the list twice over.
const std::vector<std::string> kProfileKeys{
    "howmanyspins", "soundonoff", "machinepay", "winroll", "reelspeed", "amountinvested",
    "wager",        "total",      "bank",       "games",   "currentplayer",
    // and the state of a feature, all 0 when none runs
    "freespinsawarded", "freespinsplayed", "freespinmode", "freespinsready", "raceprize",
    "coinbet",      "linecost"};

// The fixture does not start the machine; each test arranges the store or the fakes first and then
// calls m.start().
class StartUp : public ::testing::Test {
protected:
    FakeMachine m;
    // Binds into m, which must stay declared first.
    Game& game = m.game;
};

// With an empty store, soundonoff 0 means sound is off, so no start-up sound plays. machinepay 5
// and reelspeed 1 come from start-up replacing zero values, as the StoredValues cases show.
TEST_F(StartUp, FirstStartWithAnEmptyStoreShowsAVacantMachineWithDefaults) {
    m.start();

    EXPECT_FALSE(game.ended());
    // The caption is the label with the player's name appended; here the name is empty.
    EXPECT_EQ(game.tilvo.window.caption, "Current Player       ");
    EXPECT_EQ(game.tilvo.PANELBANK.caption, "0");
    EXPECT_EQ(game.tilvo.Lblcredit.caption, "$ 0");
    EXPECT_EQ(game.g.bank, 0);
    EXPECT_EQ(game.g.soundonoff, 0);
    EXPECT_EQ(game.g.machinepay, 5);
    EXPECT_EQ(game.g.reelspeed, 1);
    EXPECT_EQ(game.g.winroll, 0);
    EXPECT_EQ(game.g.playerslot, "1");
    EXPECT_EQ(game.g.currentplayer, "");
    EXPECT_EQ(game.f.coinbet, 1);
    EXPECT_EQ(game.f.linecost, 25);
    EXPECT_TRUE(m.sound.events.empty()) << "sound is off, so there is no start-up sound";
    EXPECT_TRUE(m.messages.shown.empty());
    EXPECT_TRUE(m.settings.writes.empty()) << "start-up reads the profile, it does not save";
}

TEST_F(StartUp, TheWindowIsShownAtTheTopLeftWithTheFocusOnTheFirstBetButton) {
    m.start();
    const auto& t = game.tilvo;
    EXPECT_TRUE(t.window.visible);
    EXPECT_TRUE(t.window.loaded);
    EXPECT_EQ(t.window.left, 0);
    EXPECT_EQ(t.window.top, 0);
    EXPECT_EQ(t.window.focus, &t.play[1]);
    EXPECT_TRUE(t.window.keyPreview);
    // The fake screen reports 96 dpi unless a test changes it, and start-up records the value.
    EXPECT_EQ(game.g.screendpi, 96);
}

TEST_F(StartUp, EveryControlKeepsItsCreationStateAndNoTimerRuns) {
    m.start();
    auto& t = game.tilvo;
    EXPECT_TRUE(t.autoplayon.visible);
    EXPECT_FALSE(t.autoplayoff.visible);
    EXPECT_FALSE(t.takewin.visible);
    EXPECT_FALSE(t.takewin.enabled);
    EXPECT_TRUE(t.doublebutton.visible);
    EXPECT_FALSE(t.doublebutton.enabled);
    EXPECT_FALSE(t.pannomoney.visible);
    EXPECT_FALSE(t.pandouble.visible);
    EXPECT_FALSE(t.pictrace.visible);
    EXPECT_FALSE(t.lblcurrentwin.visible);
    EXPECT_FALSE(t.spinsleft.visible);
    EXPECT_FALSE(t.picthiswin.visible);
    EXPECT_TRUE(t.piclastbet.visible);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(t.play[static_cast<std::size_t>(i)].enabled);
        EXPECT_TRUE(t.payline[static_cast<std::size_t>(i)].enabled);
    }
    for (int c = 1; c <= kCells; ++c) {
        EXPECT_FALSE(t.flasher[static_cast<std::size_t>(c)].visible);
        EXPECT_FALSE(t.Shape[static_cast<std::size_t>(c)].visible);
    }
    // Streaming the timer's name makes a failure say which timer was left running.
    for (Timer* timer : t.timers()) EXPECT_FALSE(timer->enabled()) << timer->name();
    EXPECT_EQ(t.LABLAST.caption, "");
    EXPECT_EQ(t.LABWIN.caption, " ");
    for (const MenuEntry* menu : {&t.mnuabout, &t.mnuptble, &t.mnuplayer, &t.mnuexit})
        EXPECT_TRUE(menu->enabled) << menu->name;
}

// The fake resource source hands back the ID's own text as the image, so the bytes of a buffer
// show which resource filled it: sndclick got RESOURCE_ID_124, and sndfreespins got
// RESOURCE_ID_117, the last one loaded.
TEST_F(StartUp, LoadsTheTwentyThreeSoundsInBankOrder) {
    m.start();
    const std::vector<std::string> order{
        "RESOURCE_ID_101", "RESOURCE_ID_102", "RESOURCE_ID_103", "RESOURCE_ID_104",
        "RESOURCE_ID_106", "RESOURCE_ID_107", "RESOURCE_ID_108", "RESOURCE_ID_109",
        "RESOURCE_ID_110", "RESOURCE_ID_111", "RESOURCE_ID_112", "RESOURCE_ID_113",
        "RESOURCE_ID_114", "RESOURCE_ID_116", "RESOURCE_ID_118", "RESOURCE_ID_119",
        "RESOURCE_ID_120", "RESOURCE_ID_121", "RESOURCE_ID_122", "RESOURCE_ID_123",
        "RESOURCE_ID_124", "RESOURCE_ID_125", "RESOURCE_ID_117"};
    EXPECT_EQ(m.resources.requested, order);
    EXPECT_EQ(std::string(game.g.sndclick.begin(), game.g.sndclick.end()), "RESOURCE_ID_124");
    const auto& freespins = game.f.sounds.sndfreespins;
    EXPECT_EQ(std::string(freespins.begin(), freespins.end()), "RESOURCE_ID_117");
}

// Each stored key loads into its global. The credit label drops the trailing zero of 1250 cents
// ("$ 12.5"), and soundonoff -1 turns sound on, so the start-up sound sndwin15 plays.
TEST_F(StartUp, AStoredProfileLoadsIntoTheGlobals) {
    m.storeProfile(1, {{"howmanyspins", "3"},
                       {"soundonoff", "-1"},
                       {"machinepay", "2"},
                       {"winroll", "1"},
                       {"reelspeed", "8"},
                       {"amountinvested", "10000"},
                       {"wager", "7525"},
                       {"total", "6000"},
                       {"bank", "1250"},
                       {"games", "301"},
                       {"currentplayer", "Skipper Ann"}});
    m.start();

    EXPECT_EQ(game.g.howmanyspins, 3);
    EXPECT_EQ(game.g.soundonoff, -1);
    EXPECT_EQ(game.g.machinepay, 2);
    EXPECT_EQ(game.g.winroll, 1);
    EXPECT_EQ(game.g.reelspeed, 8);
    EXPECT_EQ(game.g.amountinvested, 10000);
    EXPECT_EQ(game.g.wager, 7525);
    EXPECT_EQ(game.g.total, 6000);
    EXPECT_EQ(game.g.bank, 1250);
    EXPECT_EQ(game.g.games, 301);
    EXPECT_EQ(game.g.currentplayer, "Skipper Ann");
    EXPECT_EQ(game.tilvo.window.caption, "Current Player       Skipper Ann");
    EXPECT_EQ(game.tilvo.PANELBANK.caption, "1250");
    EXPECT_EQ(game.tilvo.Lblcredit.caption, "$ 12.5");

    ASSERT_EQ(m.sound.events.size(), 1u) << "with sound on the start-up sound plays";
    EXPECT_EQ(m.sound.events[0].kind, RecordingSound::Event::Play);
    EXPECT_EQ(m.sound.events[0].image, &game.f.sounds.sndwin15);
}

struct StoredValueCase {
    const char* key;
    const char* stored;
    // Widened to int64 so one field can hold both the 16-bit and the 32-bit globals.
    std::int64_t expected;  // the global after start-up
    friend std::ostream& operator<<(std::ostream& os, const StoredValueCase& c) {
        return os << c.key << " stored as '" << c.stored << "'";
    }
};

class StoredValues : public ::testing::TestWithParam<StoredValueCase> {};

// The second storeProfile overrides only the key under test within the four-key base profile. That
// is why games still reads 9, unless games itself is the key under test.
TEST_P(StoredValues, AValueThatCannotBeReadKeepsItsStartValueAndTheRestLoad) {
    FakeMachine m;
    m.storeProfile(1, {{"bank", "700"}, {"games", "9"}, {"machinepay", "3"}, {"reelspeed", "4"}});
    m.storeProfile(1, {{GetParam().key, GetParam().stored}});
    m.start();
    auto& g = m.game.g;
    // Gathers the globals by key so that one lookup serves every case.
    const std::map<std::string, std::int64_t> actual{
        {"bank", g.bank},         {"games", g.games},          {"machinepay", g.machinepay},
        {"reelspeed", g.reelspeed}, {"winroll", g.winroll},    {"soundonoff", g.soundonoff},
        {"howmanyspins", g.howmanyspins}, {"wager", g.wager}, {"total", g.total}};
    EXPECT_EQ(actual.at(GetParam().key), GetParam().expected);
    if (std::string(GetParam().key) != "games") {
        EXPECT_EQ(g.games, 9) << "other keys still load";
    }
}

// A value that does not fit its field reads as 0, then start-up's fixes apply. 2147483648 is one
// past the int32 maximum and 32768 one past the int16 maximum; reelspeed 70000 becomes 0 and then
// 1.
INSTANTIATE_TEST_SUITE_P(
    Profile, StoredValues,
    ::testing::Values(StoredValueCase{"bank", "12a", 0},          // letters: not a number
                      StoredValueCase{"bank", "", 0},             // empty
                      StoredValueCase{"bank", "-500", -500},      // converts: taken as it is
                      StoredValueCase{"bank", "2147483648", 0},   // beyond 32 bits
                      StoredValueCase{"bank", " 25 ", 25},        // blanks around a number
                      StoredValueCase{"bank", "12.50", 0},        // not a whole number
                      StoredValueCase{"reelspeed", "70000", 1},   // beyond 16 bits, then fixed
                      StoredValueCase{"reelspeed", "0", 1},       // fixed to the fastest
                      StoredValueCase{"reelspeed", "-3", 1},      // below 1, fixed
                      StoredValueCase{"machinepay", "0", 5},      // fixed to the default level
                      StoredValueCase{"machinepay", "7", 7},      // out of the game's range: kept
                      StoredValueCase{"machinepay", "abc", 5},    // unreadable: 0, then fixed
                      StoredValueCase{"soundonoff", "-1", -1},
                      StoredValueCase{"winroll", "x1", 0},
                      StoredValueCase{"games", "-0", 0},
                      StoredValueCase{"howmanyspins", "32768", 0}),
    test::PrintedName{});

class Shutdown : public StartUp {
protected:
    // Starts from a profile with bank 1250, sound on and player Ann, then clears sound events and
    // settings writes so only the close's effects are recorded.
    void SetUp() override {
        m.storeProfile(1, {{"bank", "1250"}, {"soundonoff", "-1"}, {"currentplayer", "Ann"}});
        m.start();
        m.sound.events.clear();
        m.settings.writes.clear();
    }
    // Keys in the order they were written, duplicates kept, so a doubled save shows up.
    std::vector<std::string> writtenKeys() const {
        std::vector<std::string> keys;
        for (const auto& w : m.settings.writes) keys.push_back(w.key);
        return keys;
    }
};

// The close writes every key to application "sailing", section "player1", and flushes. It plays
// one click, restores the display once, requests quit and hides the window.
TEST_F(Shutdown, ClosingTheWindowSavesTheProfileInOrderAndEndsTheProgram) {
    game.g.bank = 4321;
    m.run([&] { frame::Form_QueryUnload(game); });

    EXPECT_EQ(writtenKeys(), kProfileKeys);
    for (const auto& w : m.settings.writes) {
        EXPECT_EQ(w.app, "sailing");
        EXPECT_EQ(w.section, "player1");
    }
    EXPECT_EQ(m.stored("player1", "bank"), "4321");
    EXPECT_EQ(m.stored("player1", "machinepay"), "5") << "the start-up's fix is saved";
    EXPECT_EQ(m.stored("player1", "reelspeed"), "1");
    EXPECT_EQ(m.stored("player1", "soundonoff"), "-1");
    EXPECT_EQ(m.stored("player1", "currentplayer"), "Ann");
    EXPECT_GE(m.settings.flushes, 1) << "the save is on disk when it returns";

    ASSERT_EQ(m.sound.events.size(), 1u);
    EXPECT_EQ(m.sound.events[0].image, &game.g.sndclick);
    EXPECT_EQ(m.display.log, std::vector<std::string>{"restore"});
    EXPECT_TRUE(game.ended());
    EXPECT_TRUE(m.pump.quitRequested);
    EXPECT_FALSE(game.tilvo.window.visible);
}

// Exit runs the shutdown, and the close request then runs it again: two full key sequences, two
// clicks and two restores.
TEST_F(Shutdown, ExitRunsTheShutdownTwiceThroughTheCloseRequest) {
    m.run([&] { game.tilvo.mnuexit.onClick(); });

    std::vector<std::string> twice = kProfileKeys;
    twice.insert(twice.end(), kProfileKeys.begin(), kProfileKeys.end());
    EXPECT_EQ(writtenKeys(), twice);
    EXPECT_EQ(m.sound.events.size(), 2u) << "a click for each run";
    EXPECT_EQ(m.display.log, (std::vector<std::string>{"restore", "restore"}));
    EXPECT_TRUE(game.ended());
}

TEST_F(Shutdown, WithSoundOffTheShutdownIsSilent) {
    game.g.soundonoff = 0;
    m.run([&] { frame::Form_QueryUnload(game); });
    EXPECT_TRUE(m.sound.events.empty());
    EXPECT_EQ(m.stored("player1", "soundonoff"), "0");
}

// Only slots "1" to "6" give a numbered section. Each other slot tried, empty and non-numeric
// included, saves to "player" and leaves "player1" untouched. Slot 6 saves the fresh machine's
// bank of 0.
TEST_F(Shutdown, ASlotOtherThanOneToSixSavesToTheBareSection) {
    for (const char* slot : {"0", "7", "", "12", "a"}) {
        FakeMachine other;
        other.start();
        other.game.g.playerslot = slot;
        other.game.g.bank = 99;
        other.run([&] { frame::Form_QueryUnload(other.game); });
        EXPECT_EQ(other.stored("player", "bank"), "99") << "slot '" << slot << "'";
        EXPECT_EQ(other.stored("player1", "bank"), "<missing>");
    }
    FakeMachine sixth;
    sixth.start();
    sixth.game.g.playerslot = "6";
    sixth.run([&] { frame::Form_QueryUnload(sixth.game); });
    EXPECT_EQ(sixth.stored("player6", "bank"), "0");
}

// Once the game has ended, the rest of the callback that closed it does not run, and a timer
// enabled afterwards never fires.
TEST_F(Shutdown, NothingRunsAfterTheProgramHasEnded) {
    bool ranAfterEnd = false;
    m.run([&] {
        frame::Form_QueryUnload(game);
        ranAfterEnd = true;
    });
    EXPECT_FALSE(ranAfterEnd);
    game.tilvo.tmrtick.onTick = [&] { ranAfterEnd = true; };
    game.tilvo.tmrtick.setEnabled(true);
    m.pump.advance(1000);
    EXPECT_FALSE(ranAfterEnd);
}

// doEvents runs the posted close inside the handler, and control does not come back to that
// handler after the end.
TEST_F(Shutdown, AnEndInsideAHandlerThatPumpsEventsEndsThatHandlerToo) {
    bool resumed = false;
    m.pump.post([&] { frame::Form_QueryUnload(game); });
    m.run([&] {
        game.doEvents();  // the close request arrives here
        resumed = true;
    });
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(game.ended());
}

// A close the system asks for (a logout) while a message of the running machine waits: the
// message gets the answer of its close button, and the machine closes as soon as it has gone,
// before the handler that showed it goes on.
struct WaitingMessageCase {
    const char* message;
    // Puts the machine into the state where the message is showing.
    std::function<void(FakeMachine&)> bringUp;
    std::int32_t bank;  // the credit saved at the close
    friend std::ostream& operator<<(std::ostream& os, const WaitingMessageCase& c) {
        return os << c.message;
    }
};

class ASystemCloseOverAMessage : public Shutdown,
                                 public ::testing::WithParamInterface<WaitingMessageCase> {};

// The whileShown hook makes the system close while the message is up. The message must be
// dismissed, the game ended, the bank saved, and no spin started.
TEST_P(ASystemCloseOverAMessage, AnswersItAsItsCloseButtonAndClosesBeforeTheHandlerGoesOn) {
    m.messages.whileShown = [&] { game.systemClose(); };
    GetParam().bringUp(m);

    ASSERT_EQ(m.messages.shown.size(), 1u);
    EXPECT_TRUE(m.messages.dismissed);
    EXPECT_TRUE(game.ended());
    EXPECT_EQ(m.stored("player1", "bank"), std::to_string(GetParam().bank));
    EXPECT_EQ(m.stored("player1", "games"), "0") << "no spin was started after the message";
    EXPECT_EQ(m.display.log, std::vector<std::string>{"restore"});
}

// In the failed-save case the credit click has already added 25 before the flush fails, so the
// close saves 1250 + 25 = 1275.
INSTANTIATE_TEST_SUITE_P(
    Shutdown, ASystemCloseOverAMessage,
    ::testing::Values(
        WaitingMessageCase{"the autoplay notice",
                           [](FakeMachine& m) { m.game.playerClick(m.game.tilvo.autoplayon); },
                           1250},
        WaitingMessageCase{"the delete question",
                           [](FakeMachine& m) {
                               m.game.playerMenu(m.game.tilvo.mnuplayer);
                               m.game.playerClick(m.game.options.window,
                                                  m.game.options.Btndeletedetails);
                           },
                           1250},
        WaitingMessageCase{"a link that would not open",
                           [](FakeMachine& m) {
                               // Any nonzero error from the fake link opener makes the link fail
                               // and a message appear.
                               m.links.error = 1155;
                               m.run([&] { frame::ExecuteLink(m.game, "mailto:sea@example.org"); });
                           },
                           1250},
        WaitingMessageCase{"a failed save",
                           [](FakeMachine& m) {
                               m.settings.failFlush = true;
                               m.game.playerClick(m.game.tilvo.COINSIN);
                           },
                           1275}),
    test::PrintedName{});

// At 120 dpi, start-up shows the message and ends with exit status 1 before loading, saving or
// restoring anything. The measured dpi is still recorded.
TEST(LargeFonts, AtOneHundredTwentyDpiTheMachineRefusesToStart) {
    FakeMachine m;
    m.screen.dpi = 120;
    m.start();

    ASSERT_EQ(m.messages.shown.size(), 1u);
    const auto& box = m.messages.shown[0];
    EXPECT_EQ(box.title, "               LARGE FONTS BEING USED !!!");
    EXPECT_EQ(box.text,
              "You are still using Large Fonts!!,This Game Will Not Run Correctly.\r"
              "There is no facility in this software to change them.\r"
              "To Change Manually :-\r"
              "Right Click On DeskTop\r"
              "Select Properties\r"
              "Select Settings\r"
              "Click Advanced Button\r"
              "Select SMALL Fonts (or 96 DPI)\r"
              "A Re-Boot Is Then Required\r"
              "\r"
              "To Change Back After Do The Reverse :-\r");
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    // Besides the box, a single-line version of the message is recorded separately.
    EXPECT_EQ(m.messages.lines,
              std::vector<std::string>{
                  "Slots Tilvo does not run at 120 dots per inch: set the desktop to 96 (small fonts)."});

    EXPECT_TRUE(m.game.ended());
    EXPECT_EQ(m.game.exitStatus(), 1) << "a launcher sees that the game did not run";
    EXPECT_TRUE(m.pump.quitRequested);
    EXPECT_FALSE(m.game.tilvo.window.visible);
    EXPECT_TRUE(m.resources.requested.empty()) << "nothing is loaded";
    EXPECT_TRUE(m.settings.writes.empty()) << "nothing is saved";
    EXPECT_TRUE(m.display.log.empty()) << "nothing is restored";
    EXPECT_EQ(m.game.g.screendpi, 120);
}

// A lock held by another copy ends start-up before the profile is read, so the bank stays 0
// although 500 is stored.
TEST(StoreLock, ASecondCopyOnTheSameStoreSaysSoAndEndsWithoutTouchingAnything) {
    FakeMachine m;
    m.storeProfile(1, {{"bank", "500"}, {"soundonoff", "-1"}});
    m.lock.outcome = InstanceLock::Outcome::HeldElsewhere;
    m.start();

    ASSERT_EQ(m.messages.shown.size(), 1u);
    const auto& box = m.messages.shown[0];
    EXPECT_EQ(box.title, "Slots Tilvo");
    EXPECT_EQ(box.text, "Slots Tilvo is already running.");
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    EXPECT_EQ(m.lock.reported, std::vector<std::string>{"Slots Tilvo is already running."});

    EXPECT_TRUE(m.game.ended());
    EXPECT_EQ(m.game.exitStatus(), 1) << "a launcher sees that the game did not run";
    EXPECT_TRUE(m.pump.quitRequested);
    EXPECT_FALSE(m.game.tilvo.window.visible);
    EXPECT_TRUE(m.resources.requested.empty()) << "nothing is loaded";
    EXPECT_EQ(m.game.g.bank, 0) << "the profile is not read";
    EXPECT_TRUE(m.sound.events.empty()) << "no start-up sound";
    EXPECT_TRUE(m.settings.writes.empty()) << "nothing is saved";
    EXPECT_TRUE(m.display.log.empty()) << "the display is left alone";
}

// A lock that cannot be taken is reported on one line and start-up carries on, loading the stored
// bank of 500.
TEST(StoreLock, ALockThatCannotBeTakenIsReportedAndTheGamePlaysOn) {
    FakeMachine m;
    m.storeProfile(1, {{"bank", "500"}});
    m.lock.outcome = InstanceLock::Outcome::Unavailable;
    m.start();

    EXPECT_FALSE(m.game.ended());
    EXPECT_EQ(m.game.exitStatus(), 0);
    EXPECT_TRUE(m.game.tilvo.window.visible);
    EXPECT_EQ(m.game.g.bank, 500);
    EXPECT_TRUE(m.messages.shown.empty());
    ASSERT_EQ(m.lock.reported.size(), 1u);
    EXPECT_NE(m.lock.reported[0].find("no access to /store"), std::string::npos);
    EXPECT_EQ(m.lock.reported[0].find('\n'), std::string::npos) << "one line";
}

// The dpi test runs first: a machine refused at 120 dpi never takes the lock, so only the
// large-fonts message appears.
TEST(StoreLock, TheLockIsTakenOnceAtStartUpAndOnlyAfterTheDpiTest) {
    FakeMachine m;
    m.start();
    EXPECT_EQ(m.lock.takes, 1);
    EXPECT_TRUE(m.lock.reported.empty());

    FakeMachine refused;
    refused.screen.dpi = 120;
    refused.lock.outcome = InstanceLock::Outcome::HeldElsewhere;
    refused.start();
    EXPECT_EQ(refused.lock.takes, 0);
    ASSERT_EQ(refused.messages.shown.size(), 1u) << "only the large-fonts message";
}

}  // namespace
}  // namespace tilvo
