// The store always holds the player's whole money: a feature's win and a gamble's stake are in
// the saved credit at every save, a lost card is saved as it is drawn, and closing the machine
// during a feature plays it out and banks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gamble/gamble.h"
#include "support/spinning.h"

namespace tilvo {
namespace {

using test::FakeMachine;
using test::scriptAttempt;
using Event = test::RecordingSound::Event;
namespace stops = test::stops;
using namespace gamble;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The statistics and the credit as the store holds them for slot 1.
struct Stored {
    std::int64_t bank = 0, amountinvested = 0, wager = 0, total = 0, games = 0, howmanyspins = 0;
    bool operator==(const Stored&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Stored& s) {
        return os << "bank " << s.bank << ", invested " << s.amountinvested << ", wager "
                  << s.wager << ", total " << s.total << ", games " << s.games << ", features "
                  << s.howmanyspins;
    }
};

Stored stored(const FakeMachine& m) {
    auto number = [&](const char* key) { return std::stoll(m.stored("player1", key)); };
    return {number("bank"), number("amountinvested"), number("wager"),
            number("total"), number("games"),          number("howmanyspins")};
}

// The credit is what was put in, less what was staked, plus what was won; a stake lost to a
// card came out of winnings already counted.
testing::AssertionResult moneyKept(const Stored& s, std::int64_t lostStakes = 0) {
    const std::int64_t expected = s.amountinvested - s.wager + s.total - lostStakes;
    if (s.bank == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << s << ": the credit should be " << expected;
}

// A lane's race draws that bring its yacht to the finish in steps of 400.
std::vector<int> raceTo(int lane) {
    std::vector<int> draws;
    for (int distance = 8500; distance > 0; distance -= 400) {
        draws.push_back(lane);
        draws.push_back(distance > 400 ? 400 : distance);
    }
    return draws;
}

class StoredMoney : public test::PlayingMachine {
protected:
    void SetUp() override {
        PlayingMachine::SetUp();
        g.amountinvested = 1000;
        // Every save is what a program killed right after it would leave.
        m.settings.onFlush = [this] {
            ++saves;
            if (m.stored("player1", "bank") != "<missing>") {
                EXPECT_TRUE(moneyKept(stored(m), lostStakes)) << "at save " << saves;
            }
        };
    }
    // Lets the clock run until `done` holds.
    bool runUntil(const std::function<bool()>& done, int maxSteps = 20'000) {
        for (int i = 0; i < maxSteps && !m.game.ended(); ++i) {
            if (done()) return true;
            m.pump.advance(100);
        }
        return done();
    }
    void close() { m.run([&] { frame::Form_QueryUnload(m.game); }); }

    int saves = 0;
    std::int64_t lostStakes = 0;
};

// --- A feature ------------------------------------------------------------------------------

// A feature with wins, a cancelled win and an extra award: a trigger of 50 cents, 10 free
// spins from the first race, 20 more from the second, 140 cents in all.
void scriptFeature(FakeMachine& m) {
    scriptAttempt(m, stops::kThreeScatters, 1);
    for (int d : raceTo(3)) m.random.script({d});
    scriptAttempt(m, stops::kKWithWild, 1);      // wins 40
    scriptAttempt(m, stops::kKWithWild, 2);      // the payout level cancels it ...
    scriptAttempt(m, stops::kLose, 1);           // ... and a loss stands
    scriptAttempt(m, stops::kThreeScatters, 1);  // 50 and an extra award
    for (int d : raceTo(2)) m.random.script({d});
    // Every draw after the script is 1: the remaining free spins lose.
}

constexpr std::int64_t kFeatureWin = 140;

bool featureOver(const FakeMachine& m) {
    return m.game.f.freespinmode != kTrue && m.game.f.freespinsawarded < 1;
}

TEST_F(StoredMoney, EverySaveDuringAFeatureHoldsTheFeaturesWinSoFar) {
    scriptFeature(m);
    press(1);
    ASSERT_EQ(f.freespinmode, kTrue);
    EXPECT_EQ(g.bank, 975) << "the credit in play does not hold the feature's win";
    EXPECT_EQ(stored(m).bank, 975 + 50) << "the store does";

    // While the award screens show, the store keeps what the trigger saved.
    ASSERT_TRUE(runUntil([&] { return t.tmrrace.enabled(); }));
    EXPECT_EQ(stored(m).bank, 1025);
    EXPECT_TRUE(moneyKept(stored(m)));

    ASSERT_TRUE(runUntil([&] { return f.freespinsplayed == 1; }));
    EXPECT_EQ(stored(m).bank, 1025 + 40);
    ASSERT_TRUE(runUntil([&] { return f.freespinsawarded == 30; }));
    EXPECT_EQ(stored(m).bank, 1025 + 40 + 50) << "the extra award's win is in the store";
    EXPECT_EQ(stored(m).howmanyspins, 2);

    ASSERT_TRUE(runUntil([&] { return t.takewin.visible; }));
    EXPECT_EQ(stored(m).bank, 975 + kFeatureWin) << "the completed feature waits for the player";
    click(t.takewin);
    EXPECT_EQ(stored(m).bank, 975 + kFeatureWin);
    EXPECT_EQ(g.bank, 975 + kFeatureWin);
    EXPECT_GE(saves, 30) << "a save after the trigger and after every free spin";
}

// Closing the machine at a moment of a feature plays the rest of it out at once and banks it:
// the store then holds exactly what playing the feature to its end and taking the win would.
struct CloseMoment {
    const char* name;
    bool autoplay;
    std::function<bool(const Game&)> reached;
    friend std::ostream& operator<<(std::ostream& os, const CloseMoment& c) { return os << c.name; }
};

class ClosingDuringAFeature : public StoredMoney,
                              public ::testing::WithParamInterface<CloseMoment> {
protected:
    void startFeature(FakeMachine& machine) {
        scriptFeature(machine);
        machine.run([&] {
            if (GetParam().autoplay) {
                machine.game.tilvo.autoplayon.press();
            } else {
                machine.game.tilvo.play[1].press();
            }
        });
        ASSERT_EQ(machine.game.f.freespinmode, kTrue);
    }
};

TEST_P(ClosingDuringAFeature, PlaysItOutUnseenAndBanksItAsTheTakeWinWould) {
    // The same feature played to its end as the player sees it.
    FakeMachine played;
    played.start();
    played.game.g.bank = 1000;
    played.game.g.amountinvested = 1000;
    ASSERT_NO_FATAL_FAILURE(startFeature(played));
    for (int i = 0; i < 20'000 && !featureOver(played); ++i) {
        if (played.game.tilvo.takewin.visible) played.run([&] { played.game.playerClick(played.game.tilvo.takewin); });
        played.pump.advance(100);
    }
    ASSERT_TRUE(featureOver(played));
    played.run([&] { frame::Form_QueryUnload(played.game); });
    const Stored whole = stored(played);
    EXPECT_EQ(whole.bank, 975 + kFeatureWin);
    EXPECT_EQ(whole.howmanyspins, 2);

    ASSERT_NO_FATAL_FAILURE(startFeature(m));
    ASSERT_TRUE(runUntil([&] { return GetParam().reached(m.game); }));
    EXPECT_EQ(stored(m).bank, g.bank + f.featurewin) << "a kill now keeps the win so far";

    const auto sounds = m.sound.events.size();
    const auto slept = m.pump.sleptMs;
    const auto redraws = m.pump.redraws;
    const auto events = m.pump.doEventsCalls;
    close();
    EXPECT_TRUE(m.game.ended());
    EXPECT_EQ(stored(m), whole);
    EXPECT_EQ(m.stored("player1", "freespinsawarded"), "0") << "no feature is left in the store";
    EXPECT_EQ(m.stored("player1", "freespinsplayed"), "0");
    EXPECT_EQ(g.bank, 975 + kFeatureWin);
    EXPECT_EQ(f.featurewin, 0);
    EXPECT_TRUE(m.random.queue.empty()) << "every scripted draw was made";

    EXPECT_EQ(m.pump.sleptMs, slept) << "nothing is waited for";
    EXPECT_EQ(m.pump.redraws, redraws);
    EXPECT_EQ(m.pump.doEventsCalls, events) << "no event is handled on the way out";
    std::vector<test::Heard> heard;
    for (auto i = sounds; i < m.sound.events.size(); ++i)
        if (m.sound.events[i].kind != Event::Stop) heard.push_back(m.sound.events[i].image);
    ASSERT_EQ(heard.size(), 1u) << "only the close's click";
    EXPECT_EQ(heard[0], &g.sndclick);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ClosingDuringAFeature,
    ::testing::Values(
        CloseMoment{"banner", false, [](const Game& g) { return g.tilvo.tmrhavespin.enabled(); }},
        CloseMoment{"course", false, [](const Game& g) { return g.tilvo.tmrcounter.enabled(); }},
        CloseMoment{"race", false,
                    [](const Game& g) { return g.tilvo.tmrrace.enabled() && g.tilvo.yacht[3].left > 0; }},
        CloseMoment{"prize_blink", false,
                    [](const Game& g) { return g.tilvo.tmrflashfreespins.enabled(); }},
        CloseMoment{"free_spins", false, [](const Game& g) { return g.f.freespinsplayed == 2; }},
        CloseMoment{"extra_award_race", false,
                    [](const Game& g) { return g.tilvo.tmrrace.enabled() && g.f.freespinsawarded > 0; }},
        CloseMoment{"after_the_extra_award", false,
                    [](const Game& g) { return g.f.freespinsplayed == 5; }},
        CloseMoment{"take_win_pending", false, [](const Game& g) { return g.tilvo.takewin.visible; }},
        CloseMoment{"autoplay_race", true, [](const Game& g) { return g.tilvo.tmrrace.enabled(); }},
        CloseMoment{"autoplay_free_spins", true,
                    [](const Game& g) { return g.f.freespinsplayed == 7; }}),
    [](const ::testing::TestParamInfo<CloseMoment>& param) { return std::string(param.param.name); });

TEST_F(StoredMoney, ExitDuringAFeatureLikewiseBanksIt) {
    scriptFeature(m);
    press(1);
    ASSERT_TRUE(runUntil([&] { return f.freespinsplayed == 3; }));
    m.run([&] { t.mnuexit.onClick(); });
    EXPECT_TRUE(m.game.ended());
    EXPECT_EQ(stored(m).bank, 975 + kFeatureWin);
    EXPECT_EQ(m.display.log, (std::vector<std::string>{"restore", "restore"}));
}

TEST_F(StoredMoney, AClosePendingOnAFreeSpinPlaysTheRestOutOnceItHasSettled) {
    scriptFeature(m);
    press(1);
    ASSERT_TRUE(runUntil([&] { return f.freespinsplayed == 1 && !t.Timerwincounter.enabled(); }));
    // The close comes while the next free spin turns.
    m.pump.onSleep = [&](int) {
        if (f.requests.inSpin) {
            m.pump.onSleep = nullptr;
            m.pump.post([&] { frame::Form_QueryUnload(m.game); });
        }
    };
    ASSERT_TRUE(runUntil([&] { return m.game.ended(); }));
    EXPECT_EQ(stored(m).bank, 975 + kFeatureWin);
    EXPECT_EQ(f.freespinmode, kFalse);
}

// --- A feature left unfinished by a program that was killed ------------------------------------

// The moment of a feature at which the program is killed.
struct KillMoment {
    const char* name;
    bool autoplay;
    std::function<bool(const Game&)> reached;
    friend std::ostream& operator<<(std::ostream& os, const KillMoment& k) { return os << k.name; }
};

class KilledDuringAFeature : public StoredMoney, public ::testing::WithParamInterface<KillMoment> {};

// The next start finds the feature in the store and plays the rest of it out before the machine
// is shown: every free spin still owed (and the race, when it had not finished) and nothing that
// the saved credit already holds.  Here each owed free spin wins 40 cents.
TEST_P(KilledDuringAFeature, TheNextStartPlaysTheRestOutAndBanksOnlyWhatWasNotCounted) {
    scriptFeature(m);
    m.run([&] {
        if (GetParam().autoplay) {
            t.autoplayon.press();
        } else {
            t.play[1].press();
        }
    });
    ASSERT_TRUE(runUntil([&] { return GetParam().reached(m.game); }));
    // What the player owns at the kill, and what the feature still owes.
    const Stored atKill = stored(m);
    ASSERT_EQ(atKill.bank, g.bank + f.featurewin);
    const bool raceUnfinished = f.freespinmode == kTrue && f.freespinsready != kTrue && f.raceprize == 0;
    const int owed = f.freespinsawarded - f.freespinsplayed + (raceUnfinished ? 10 : 0);

    FakeMachine next;
    next.settings.values = m.settings.values;
    if (raceUnfinished)
        for (int d : raceTo(3)) next.random.script({d});
    for (int spin = 0; spin < owed; ++spin) scriptAttempt(next, stops::kKWithWild, 1);
    const auto scripted = next.random.queue.size();
    next.start();

    Stored banked = atKill;
    banked.bank += 40 * owed;
    banked.total += 40 * owed;
    EXPECT_EQ(stored(next), banked) << "the owed free spins are banked, the win so far only once";
    EXPECT_TRUE(moneyKept(stored(next)));
    EXPECT_EQ(next.stored("player1", "freespinsawarded"), "0");
    EXPECT_EQ(next.stored("player1", "freespinsplayed"), "0");
    EXPECT_EQ(next.random.ranges.size(), scripted) << "exactly the owed free spins are played";
    EXPECT_EQ(next.game.g.bank, banked.bank) << "the machine starts with the feature banked";
    EXPECT_EQ(next.game.tilvo.PANELBANK.caption, std::to_string(banked.bank));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, KilledDuringAFeature,
    ::testing::Values(
        KillMoment{"banner", false, [](const Game& g) { return g.tilvo.tmrhavespin.enabled(); }},
        KillMoment{"race", false,
                   [](const Game& g) { return g.tilvo.tmrrace.enabled() && g.tilvo.yacht[3].left > 0; }},
        KillMoment{"prize_blink", false,
                   [](const Game& g) { return g.tilvo.tmrflashfreespins.enabled(); }},
        KillMoment{"free_spins", false, [](const Game& g) { return g.f.freespinsplayed == 2; }},
        KillMoment{"extra_award_race", false,
                   [](const Game& g) { return g.tilvo.tmrrace.enabled() && g.f.freespinsawarded > 0; }},
        KillMoment{"after_the_extra_award", false,
                   [](const Game& g) { return g.f.freespinsplayed == 5; }},
        KillMoment{"take_win_pending", false, [](const Game& g) { return g.tilvo.takewin.visible; }},
        KillMoment{"autoplay_free_spins", true,
                   [](const Game& g) { return g.f.freespinsplayed == 7; }}),
    [](const ::testing::TestParamInfo<KillMoment>& param) { return std::string(param.param.name); });

// A player's section as a program killed during free spins leaves it.
std::map<std::string, std::string> killedInFreeSpins(const std::string& bank) {
    return {{"howmanyspins", "4"},     {"soundonoff", "-1"},   {"machinepay", "5"},
            {"winroll", "1"},          {"reelspeed", "1"},     {"amountinvested", "5000"},
            {"wager", "4000"},         {"total", "0"},         {"bank", bank},
            {"games", "80"},           {"currentplayer", "Jo"}, {"freespinsawarded", "20"},
            {"freespinsplayed", "17"}, {"freespinmode", "-1"}, {"freespinsready", "-1"},
            {"raceprize", "0"},        {"coinbet", "2"},       {"linecost", "25"}};
}

TEST(FeatureLeftInTheStore, AnySlotsFeatureIsBankedIntoItsSlotUnseenAndTheMachineStartsAsAlways) {
    FakeMachine m;
    m.storeProfile(1, {{"bank", "700"}, {"currentplayer", "Ann"}});
    m.storeProfile(3, killedInFreeSpins("1000"));
    // The three owed free spins, at the feature's own bet of 2 coins: 80 cents each.
    for (int spin = 0; spin < 3; ++spin) scriptAttempt(m, stops::kKWithWild, 1);
    m.start();

    EXPECT_EQ(m.stored("player3", "bank"), "1240");
    EXPECT_EQ(m.stored("player3", "total"), "240");
    EXPECT_EQ(m.stored("player3", "games"), "80") << "free spins are not paid spins";
    EXPECT_EQ(m.stored("player3", "currentplayer"), "Jo");
    EXPECT_EQ(m.stored("player3", "freespinsawarded"), "0");
    EXPECT_EQ(m.stored("player3", "freespinsplayed"), "0");
    EXPECT_TRUE(m.random.queue.empty());

    auto& t = m.game.tilvo;
    EXPECT_EQ(m.game.g.bank, 700) << "slot 1 is the machine's player, as always";
    EXPECT_EQ(m.game.g.playerslot, "1");
    EXPECT_EQ(t.window.caption, "Current Player       Ann");
    EXPECT_EQ(m.game.f.coinbet, 1);
    EXPECT_EQ(m.game.f.linecost, 25);
    EXPECT_EQ(m.game.f.freespinmode, kFalse);
    EXPECT_EQ(m.game.f.freespinsawarded, 0);
    EXPECT_EQ(m.game.f.featurewin, 0);
    EXPECT_EQ(m.game.f.takenwin, 0) << "nothing banked elsewhere may be gambled here";
    for (Timer* timer : t.timers()) EXPECT_FALSE(timer->enabled()) << timer->name();
    EXPECT_FALSE(t.takewin.visible);
    EXPECT_FALSE(t.doublebutton.enabled);
    EXPECT_FALSE(t.picthiswin.visible);
    EXPECT_TRUE(t.play[1].visible);
    EXPECT_TRUE(t.mnuplayer.enabled);
    EXPECT_EQ(t.window.focus, &t.play[1]);
    EXPECT_TRUE(m.sound.events.empty() || std::all_of(m.sound.events.begin(), m.sound.events.end(),
                                                      [](const auto& e) { return e.kind == Event::Stop; }))
        << "unheard";
    EXPECT_EQ(m.pump.sleptMs, 0) << "unseen";
    EXPECT_EQ(m.pump.redraws, 0);
}

// Values the game never writes are not played on (a feature that could never end, a bet with no
// button); the slot is loaded as it is.
struct DamagedFeature {
    const char* name;
    const char* key;
    const char* value;
    friend std::ostream& operator<<(std::ostream& os, const DamagedFeature& d) { return os << d.name; }
};

class DamagedFeatureInTheStore : public ::testing::TestWithParam<DamagedFeature> {};

TEST_P(DamagedFeatureInTheStore, IsNotPlayed) {
    FakeMachine m;
    auto slot = killedInFreeSpins("1000");
    slot[GetParam().key] = GetParam().value;
    m.storeProfile(1, slot);
    m.start();
    EXPECT_TRUE(m.random.ranges.empty()) << "no spin was played";
    EXPECT_EQ(m.game.g.bank, 1000);
    EXPECT_FALSE(m.game.ended());
}

INSTANTIATE_TEST_SUITE_P(
    Values, DamagedFeatureInTheStore,
    ::testing::Values(DamagedFeature{"more_played_than_awarded", "freespinsplayed", "21"},
                      DamagedFeature{"negative_played", "freespinsplayed", "-1"},
                      DamagedFeature{"awarded_out_of_range", "freespinsawarded", "40000"},
                      DamagedFeature{"a_bet_without_a_button", "coinbet", "3"},
                      DamagedFeature{"no_bet", "coinbet", "0"},
                      DamagedFeature{"unknown_ways", "linecost", "4"},
                      DamagedFeature{"text", "freespinsplayed", "seventeen"},
                      DamagedFeature{"missing", "raceprize", ""}),
    [](const ::testing::TestParamInfo<DamagedFeature>& param) { return std::string(param.param.name); });

// --- The gamble -------------------------------------------------------------------------------

class StoredGamble : public StoredMoney {
protected:
    // A paid spin has won 40 cents (credit 1015); the gamble is entered with it.
    void SetUp() override {
        StoredMoney::SetUp();
        scriptAttempt(m, stops::kKWithWild, 1);
        press(1);
        ASSERT_EQ(g.bank, 1015);
        click(t.doublebutton);
        ASSERT_TRUE(t.pandouble.visible);
        ASSERT_EQ(g.bank, 975);
    }
    void bet(Control& button, int card) {
        m.random.script({card});
        click(button);
    }
};

TEST_F(StoredGamble, EveryCardIsSavedAsItIsBookedAndALostStakeIsNeverWrittenBack) {
    EXPECT_EQ(stored(m).bank, 1015) << "the stake is still the player's";
    const int before = saves;
    bet(t.betred, hearts);
    EXPECT_GT(saves, before) << "the won card is saved";
    EXPECT_EQ(stored(m).bank, 975 + 80);
    EXPECT_EQ(stored(m).total, 80) << "as a collect would book it";
    EXPECT_TRUE(moneyKept(stored(m)));

    bet(t.suitbet[1], hearts);
    EXPECT_EQ(stored(m).bank, 975 + 320);

    // The losing card: the panel shows it for three seconds, and a kill then keeps the loss.
    lostStakes = 40;
    std::vector<std::int64_t> whileShown;
    m.pump.onSleep = [&](int) { whileShown.push_back(stored(m).bank); };
    bet(t.betblack, diamonds);
    EXPECT_EQ(whileShown, std::vector<std::int64_t>{975});
    EXPECT_EQ(stored(m).bank, 975);
    EXPECT_EQ(stored(m).total, 40) << "a lost card leaves the winnings as they were";
    EXPECT_EQ(g.bank, 975);
    EXPECT_EQ(f.atrisk, 320) << "the stake in play is left as the card found it";
}

TEST_F(StoredGamble, ClosingWhileALostCardIsShownDoesNotGiveTheStakeBack) {
    lostStakes = 40;
    m.pump.post([&] { m.game.playerClose(); });
    bet(t.betred, spades);
    m.pump.advance(0);  // a close that came during the card waits until it is booked
    EXPECT_TRUE(m.game.ended());
    EXPECT_EQ(stored(m).bank, 975);
    EXPECT_EQ(g.bank, 975);
}

TEST_F(StoredGamble, ABetPressedWhileALostCardIsShownDoesNotGiveTheStakeBack) {
    lostStakes = 40;
    m.random.script({clubs});
    scriptAttempt(m, stops::kLose);
    m.pump.post([&] { m.game.playerClick(t.play[1]); });
    click(t.betred);
    m.pump.advance(10'000);
    EXPECT_EQ(g.games, 2);
    EXPECT_EQ(g.bank, 975 - 25);
    EXPECT_TRUE(moneyKept(stored(m), lostStakes));
}

}  // namespace
}  // namespace tilvo
