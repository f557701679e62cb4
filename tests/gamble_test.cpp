// The card gamble: entering it with a win, betting on red, black or a suit, the history strip,
// and collecting or losing the stake.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "gamble/gamble.h"
#include "support/paramname.h"
#include "support/spinning.h"

namespace tilvo {
namespace {

using namespace gamble;
using Event = test::RecordingSound::Event;
namespace stops = test::stops;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

class Gamble : public test::PlayingMachine {
protected:
    // A paid spin has won 250 cents and the win has been credited.
    void SetUp() override {
        PlayingMachine::SetUp();
        f.spinwin = 250;
        g.total = 250;
        t.doublebutton.enabled = true;
    }
    void enter() {
        click(t.doublebutton);
        m.sound.events.clear();
    }
    // A bet with the card that the draw will give.
    void bet(Control& button, int card) {
        m.random.script({card});
        click(button);
    }
    bool panelOpen() const { return t.pandouble.visible; }
    test::Heard lastSound() const {
        for (auto it = m.sound.events.rbegin(); it != m.sound.events.rend(); ++it)
            if (it->kind == Event::Play) return it->image;
        return {};
    }
};

TEST_F(Gamble, EnteringStakesTheWinAndShowsWhatEachBetWouldPay) {
    click(t.doublebutton);
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(f.atrisk, 250);
    EXPECT_EQ(g.bank, 750);
    EXPECT_EQ(t.PANELBANK.caption, "750");
    EXPECT_EQ(t.LABWIN.caption, "250");
    EXPECT_EQ(t.lblwin.caption, "$ 2.5");
    EXPECT_EQ(t.risklab.caption, "At Risk  250");
    EXPECT_EQ(t.lblblackred.caption, "Black/Red Win = 500");
    EXPECT_EQ(t.lblsuit.caption, "Suit Win = 1000");
    EXPECT_TRUE(t.lblsuit.visible);
    EXPECT_EQ(t.piccardholder.picture, "imagelistcards/5") << "the card is face down";
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(t.suitbet[at(k)].picture, "imagelistcards/" + std::to_string(k + 5));
    EXPECT_FALSE(t.gamblewin.visible);
    EXPECT_FALSE(t.gamblelose.visible);
    EXPECT_TRUE(played(g.sndclick));
}

TEST_F(Gamble, WhileItIsOpenOnlyTheBetButtonsAndTheGambleTakeInput) {
    t.Timerwincounter.setEnabled(true);
    t.flasher[7].visible = true;
    for (int k = 1; k <= 5; ++k) t.play[at(k)].enabled = false;
    enter();
    for (int k = 1; k <= 5; ++k) {
        EXPECT_FALSE(t.payline[at(k)].enabled);
        EXPECT_TRUE(t.play[at(k)].enabled);
    }
    EXPECT_FALSE(t.COINSIN.enabled);
    EXPECT_FALSE(t.doublebutton.enabled);
    EXPECT_TRUE(t.cmdfastmoney.enabled) << "the gamble leaves fast money alone";
    EXPECT_TRUE(t.betred.enabled && t.betblack.enabled && t.cancelbet.enabled);
    EXPECT_FALSE(t.window.keyPreview);
    EXPECT_FALSE(t.Timerwincounter.enabled()) << "the roll-up stops where it stands";
    EXPECT_FALSE(t.flasher[7].visible);
}

TEST_F(Gamble, CollectingAtOnceGivesTheCreditBackAndLeavesTheWinningsAlone) {
    enter();
    click(t.cancelbet);
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(g.bank, 1000);
    EXPECT_EQ(g.total, 250);
    EXPECT_EQ(t.PANELBANK.caption, "1000");
    EXPECT_EQ(t.LABWIN.caption, "250");
    EXPECT_EQ(t.lblwin.caption, "$ 2.5");
    EXPECT_EQ(lastSound(), &f.sounds.sndwin60);
    EXPECT_FALSE(played(g.sndclick)) << "collect makes no click";
    EXPECT_FALSE(t.doublebutton.enabled);
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(t.payline[at(k)].enabled && t.play[at(k)].enabled);
    EXPECT_TRUE(t.COINSIN.enabled);
    EXPECT_TRUE(t.window.keyPreview);
    EXPECT_EQ(m.stored("player1", "bank"), "1000") << "the credit is kept at once";
}

TEST_F(Gamble, TwoWinningRedBetsQuadrupleTheStakeAndCollectBooksTheGain) {
    enter();
    bet(t.betred, hearts);
    bet(t.betred, diamonds);
    EXPECT_EQ(f.atrisk, 1000);
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(t.LABWIN.caption, "250") << "the win displays keep the amount of the entry";
    click(t.cancelbet);
    EXPECT_EQ(g.bank, 1750);
    EXPECT_EQ(g.total, 1000);
}

TEST_F(Gamble, ABankedFeatureIsStakedInsteadOfTheLastSpinsWin) {
    f.spinwin = 40;
    f.takenwin = 1200;
    g.bank = 2200;
    enter();
    EXPECT_EQ(f.atrisk, 1200);
    EXPECT_EQ(f.takenwin, 0);
    EXPECT_EQ(g.bank, 1000);
    click(t.cancelbet);
    EXPECT_EQ(g.bank, 2200);
    // The feature's wins were counted when its free spins were booked: taking the same money
    // back out of the gamble wins nothing more.
    EXPECT_EQ(g.total, 250);
}

TEST_F(Gamble, AWonFeatureGambleCountsOnlyWhatTheCardsAdded) {
    f.spinwin = 40;
    f.takenwin = 1200;
    enter();
    bet(t.betblack, spades);
    click(t.cancelbet);
    EXPECT_EQ(g.total, 250 + 1200);
}

struct BetCase {
    const char* button;  // "red", "black" or "suit1".."suit4"
    int card;
    int stakeAfter;      // 250 lost, or multiplied
    const char* sound;   // the bank's buffer the bet ends with
    friend std::ostream& operator<<(std::ostream& os, const BetCase& c) {
        return os << c.button << " drawing card " << c.card;
    }
};

class Bets : public Gamble, public ::testing::WithParamInterface<BetCase> {
protected:
    Control& button(const std::string& name) {
        if (name == "red") return t.betred;
        if (name == "black") return t.betblack;
        return t.suitbet[at(name.back() - '0')];
    }
    const SoundBuffer* sound(const std::string& name) {
        if (name == "win300") return &f.sounds.sndwin300;
        if (name == "win150") return &f.sounds.sndwin150;
        if (name == "win400") return &f.sounds.sndwin400;
        if (name == "win200") return &f.sounds.sndwin200;
        if (name == "win60") return &f.sounds.sndwin60;
        return &f.sounds.sndnomoney;
    }
};

TEST_P(Bets, PayTheirMultipleOnAWinningCardAndLoseTheStakeOnAnyOther) {
    const auto& c = GetParam();
    enter();
    bet(button(c.button), c.card);
    const bool won = std::string(c.sound) != "nomoney";
    EXPECT_EQ(f.atrisk, c.stakeAfter);
    EXPECT_EQ(lastSound(), sound(c.sound));
    EXPECT_EQ(panelOpen(), won);
    EXPECT_EQ(t.piccardholder.picture, "imagelistcards/" + std::to_string(c.card));
    EXPECT_EQ(g.bank, 750) << "a bet never touches the credit";
    EXPECT_EQ(g.total, 250);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, Bets,
    ::testing::Values(BetCase{"red", hearts, 500, "win300"}, BetCase{"red", clubs, 250, "nomoney"},
                      BetCase{"red", diamonds, 500, "win300"}, BetCase{"red", spades, 250, "nomoney"},
                      BetCase{"black", hearts, 250, "nomoney"}, BetCase{"black", clubs, 500, "win150"},
                      BetCase{"black", diamonds, 250, "nomoney"},
                      BetCase{"black", spades, 500, "win150"},
                      BetCase{"suit1", hearts, 1000, "win400"}, BetCase{"suit2", clubs, 1000, "win200"},
                      BetCase{"suit3", diamonds, 1000, "win200"}, BetCase{"suit4", spades, 1000, "win60"},
                      BetCase{"suit2", spades, 250, "nomoney"}, BetCase{"suit1", diamonds, 250, "nomoney"}),
    test::PrintedName{});

TEST_F(Gamble, AWinningBetShowsTheNewStakeAndTheWinBanner) {
    enter();
    bet(t.betred, diamonds);
    EXPECT_EQ(t.risklab.caption, "At Risk  500");
    EXPECT_EQ(t.lblblackred.caption, "Black/Red Win = 1000");
    EXPECT_EQ(t.lblsuit.caption, "Suit Win = 2000");
    EXPECT_TRUE(t.gamblewin.visible);
    EXPECT_EQ(t.gamblewin.left, 700);
    EXPECT_EQ(t.gamblewin.top, 4800);
    EXPECT_FALSE(t.window.keyPreview) << "the keyboard stays off while the gamble is open";
    m.random.script({hearts});
    m.pump.post([&] { EXPECT_FALSE(t.gamblewin.visible) << "the next bet hides the banner"; });
    click(t.betred);
}

TEST_F(Gamble, ALosingBetClosesTheGambleAfterThreeSeconds) {
    enter();
    std::vector<int> sleeps;
    m.pump.onSleep = [&](int ms) {
        sleeps.push_back(ms);
        EXPECT_TRUE(panelOpen()) << "the panel stays while the loss is shown";
        EXPECT_TRUE(t.gamblelose.visible);
    };
    bet(t.betblack, diamonds);
    EXPECT_EQ(sleeps, std::vector<int>{3000});
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(t.gamblelose.top, 4800);
    EXPECT_EQ(t.risklab.caption, "No Win  ");
    EXPECT_FALSE(t.lblblackred.visible);
    EXPECT_FALSE(t.lblsuit.visible);
    EXPECT_FALSE(t.betred.enabled || t.betblack.enabled || t.cancelbet.enabled);
    EXPECT_EQ(t.LABWIN.caption, "No Win");
    EXPECT_EQ(t.lblwin.caption, " ");
    EXPECT_EQ(t.PANELBANK.caption, "750");
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(t.payline[at(k)].enabled && t.play[at(k)].enabled);
    EXPECT_TRUE(t.COINSIN.enabled);
    EXPECT_FALSE(t.doublebutton.enabled);
    EXPECT_TRUE(t.window.keyPreview);
    EXPECT_EQ(g.bank, 750);
    EXPECT_EQ(g.total, 250) << "a lost gamble leaves the win it gambled in the winnings";
}

TEST_F(Gamble, AFailedSaveOfALostCardIsShownOnlyOnceTheLossHasBeenShown) {
    enter();
    m.settings.failFlush = true;
    std::vector<std::size_t> shownAtSleeps;
    m.pump.onSleep = [&](int) { shownAtSleeps.push_back(m.messages.shown.size()); };
    bet(t.betblack, diamonds);
    EXPECT_EQ(shownAtSleeps, std::vector<std::size_t>{0}) << "nothing in the card's reveal";
    ASSERT_EQ(m.messages.shown.size(), 1u);
    EXPECT_EQ(m.messages.shown[0].icon, MessageIcon::Critical);
    EXPECT_FALSE(panelOpen());
}

TEST_F(Gamble, ABetPressedWhileTheGambleIsOpenTakesTheStakeBackFirst) {
    enter();
    bet(t.betred, hearts);  // the stake is 500 now
    scriptAttempt(m, stops::kLose);
    click(t.play[1]);
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(f.atrisk, 0);
    EXPECT_EQ(g.bank, 750 + 500 - 25) << "the gambled stake is not lost";
    EXPECT_EQ(g.total, 250 + 250);
    EXPECT_EQ(g.games, 1);
}

TEST_F(Gamble, ClosingTheMachineWithTheGambleOpenKeepsTheStake) {
    enter();
    bet(t.betred, hearts);  // the stake is 500 now
    m.run([&] { frame::Form_QueryUnload(m.game); });
    EXPECT_TRUE(m.game.ended());
    EXPECT_EQ(m.stored("player1", "bank"), "1250");
    EXPECT_EQ(m.stored("player1", "total"), "500");
}

TEST_F(Gamble, AStakeTooLargeToMultiplyKeepsItsValueAndItsPayLines) {
    enter();
    click(t.cancelbet);  // a first gamble leaves its pay lines
    f.spinwin = std::numeric_limits<std::int32_t>::max() / 3;
    g.bank = std::numeric_limits<std::int32_t>::max();
    t.doublebutton.enabled = true;
    enter();
    EXPECT_EQ(t.lblblackred.caption, "Black/Red Win = 1431655764");
    EXPECT_EQ(t.lblsuit.caption, "Suit Win = 1000") << "4 x the stake is past the range";
    bet(t.suitbet[1], hearts);
    EXPECT_EQ(f.atrisk, std::numeric_limits<std::int32_t>::max() / 3);
}

// --- Clicks while a card is being settled -------------------------------------------------------

// A click that comes at one of a bet's event points (after the card is shown, or before the
// pause of a loss) is handled once the bet has ended, and only if its button can still be
// clicked then.
struct SettlingCase {
    const char* clicked;  // "TAKE WIN", "RED", "HEARTS" or "play(1)"
    int card;             // drawn for the red bet being settled
    int point;            // the bet's event point: 1 after the card, 2 before a loss's pause
    int atrisk, bank, total, games;
    const char* strip;    // the suit icons in the history strip
    bool panelOpen;
    friend std::ostream& operator<<(std::ostream& os, const SettlingCase& c) {
        return os << c.clicked << " at point " << c.point << " of a red bet drawing card " << c.card;
    }
};

class ClickDuringSettlement : public Gamble, public ::testing::WithParamInterface<SettlingCase> {
protected:
    Control& clicked(const std::string& name) {
        if (name == "TAKE WIN") return t.cancelbet;
        if (name == "RED") return t.betred;
        if (name == "HEARTS") return t.suitbet[at(hearts)];
        return t.play[1];
    }
    // Counts how deep the player's handlers run inside one another.
    void watchNesting(Control& control) {
        control.onClick = [this, inner = control.onClick] {
            maxDepth_ = std::max(maxDepth_, ++depth_);
            inner();
            --depth_;
        };
    }
    std::string strip() const {
        std::string icons;
        for (int k = 1; k <= 5; ++k) {
            if (!t.historypic[at(k)].visible) continue;
            if (!icons.empty()) icons += ",";
            icons += t.historypic[at(k)].picture.substr(std::string("imagelistcards/").size());
        }
        return icons;
    }
    int depth_ = 0;
    int maxDepth_ = 0;
};

TEST_P(ClickDuringSettlement, IsHandledAfterTheCardIsBookedAndOnlyIfStillClickable) {
    const auto& c = GetParam();
    enter();
    for (Control* control : {&t.betred, &t.betblack, &t.cancelbet}) watchNesting(*control);
    for (int k = 1; k <= 5; ++k) watchNesting(t.play[at(k)]);
    Control& button = clicked(c.clicked);
    const int before = m.pump.doEventsCalls;
    bool sent = false;
    m.pump.onDoEvents = [&](int call) {
        if (sent || call != before + c.point) return;
        sent = true;
        m.game.playerClick(button);
    };
    m.random.script({c.card});
    if (&button == &t.betred) m.random.script({diamonds});  // the second red bet wins
    if (&button == &t.suitbet[at(hearts)]) m.random.script({hearts});  // and so does a suit bet
    if (&button == &t.play[1]) scriptAttempt(m, stops::kLose);
    click(t.betred);
    ASSERT_TRUE(sent);
    m.pump.advance(0);  // the event loop takes the held click

    EXPECT_EQ(maxDepth_, 1) << "no handler ran inside another";
    EXPECT_EQ(f.atrisk, c.atrisk);
    EXPECT_EQ(g.bank, c.bank);
    EXPECT_EQ(g.total, c.total);
    EXPECT_EQ(g.games, c.games);
    EXPECT_EQ(strip(), c.strip);
    EXPECT_EQ(panelOpen(), c.panelOpen);
}

INSTANTIATE_TEST_SUITE_P(
    WonAndLostCards, ClickDuringSettlement,
    ::testing::Values(
        // A won card doubles the stake first; TAKE WIN then collects the doubled stake.
        SettlingCase{"TAKE WIN", hearts, 1, 500, 1250, 500, 0, "6", false},
        // A lost card closes the gamble: a held TAKE WIN finds nothing to collect.
        SettlingCase{"TAKE WIN", clubs, 1, 250, 750, 250, 0, "7", false},
        SettlingCase{"TAKE WIN", clubs, 2, 250, 750, 250, 0, "7", false},
        // A second red bet follows a won card, and is dropped after a lost one.
        SettlingCase{"RED", hearts, 1, 1000, 750, 250, 0, "6,8", true},
        SettlingCase{"RED", clubs, 1, 250, 750, 250, 0, "7", false},
        // A suit button keeps its own state when the panel closes: after a lost card its held
        // click is dropped all the same, at either point.
        SettlingCase{"HEARTS", hearts, 1, 2000, 750, 250, 0, "6,6", true},
        SettlingCase{"HEARTS", clubs, 1, 250, 750, 250, 0, "7", false},
        SettlingCase{"HEARTS", clubs, 2, 250, 750, 250, 0, "7", false},
        // A bet button collects the doubled stake, then spins; after a lost card it only spins.
        SettlingCase{"play(1)", hearts, 1, 0, 1250 - 25, 500, 1, "6", false},
        SettlingCase{"play(1)", clubs, 1, 0, 750 - 25, 250, 1, "7", false},
        SettlingCase{"play(1)", clubs, 2, 0, 750 - 25, 250, 1, "7", false}),
    test::PrintedName{});

struct CloseCase {
    int card;  // drawn for the red bet being settled
    const char* storedBank;
    const char* storedTotal;
    friend std::ostream& operator<<(std::ostream& os, const CloseCase& c) {
        return os << "a close while a red bet draws card " << c.card;
    }
};

class CloseDuringSettlement : public Gamble, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringSettlement, WaitsUntilTheCardIsBookedAndKeepsWhatItLeft) {
    const auto& c = GetParam();
    enter();
    const int afterTheCard = m.pump.doEventsCalls + 1;
    m.pump.onDoEvents = [&](int call) {
        if (call == afterTheCard) m.run([&] { m.game.playerClose(); });
    };
    m.random.script({c.card});
    click(t.betred);
    EXPECT_FALSE(m.game.ended()) << "the card is settled first";
    m.pump.advance(0);
    EXPECT_TRUE(m.game.ended());
    EXPECT_EQ(m.stored("player1", "bank"), c.storedBank);
    EXPECT_EQ(m.stored("player1", "total"), c.storedTotal);
}

INSTANTIATE_TEST_SUITE_P(WonAndLostCards, CloseDuringSettlement,
                         ::testing::Values(CloseCase{hearts, "1250", "500"},
                                           CloseCase{clubs, "750", "250"}),
                         test::PrintedName{});

// --- The history strip ------------------------------------------------------------------------

class History : public Gamble {
protected:
    // Draws `n` more cards, all won on red so the gamble stays open: hearts and diamonds in
    // turn, so each place shows which draw it holds.
    void drawCards(int n) {
        for (int i = 0; i < n; ++i) bet(t.betred, drawn_++ % 2 == 0 ? hearts : diamonds);
    }
    int drawn_ = 0;
    int leftOf(int k) const { return t.historypic[at(k)].left; }
};

TEST_F(History, TheFirstFiveCardsFillTheStripFromTheLeft) {
    enter();
    drawCards(1);
    EXPECT_TRUE(t.historypic[1].visible);
    EXPECT_EQ(t.historypic[1].picture, "imagelistcards/6");
    EXPECT_EQ(leftOf(1), 360);
    EXPECT_FALSE(t.historypic[2].visible);
    drawCards(4);
    EXPECT_TRUE(t.historypic[5].visible);
    EXPECT_EQ(leftOf(5), 2760);
    EXPECT_EQ(t.historypic[5].picture, "imagelistcards/6");
    EXPECT_EQ(t.historypic[4].picture, "imagelistcards/8");
}

TEST_F(History, FromTheSixthCardTheStripMovesLeftAndTheNewestStandsOnTheRight) {
    enter();
    drawCards(5);
    bet(t.betblack, clubs);  // the sixth
    EXPECT_EQ(f.historycount, 6);
    EXPECT_EQ((std::vector<int>{leftOf(2), leftOf(3), leftOf(4), leftOf(5), leftOf(1)}),
              (std::vector<int>{360, 960, 1560, 2160, 2760}));
    EXPECT_EQ(t.historypic[1].picture, "imagelistcards/7");
    bet(t.betblack, spades);  // the seventh
    EXPECT_EQ((std::vector<int>{leftOf(3), leftOf(4), leftOf(5), leftOf(1), leftOf(2)}),
              (std::vector<int>{360, 960, 1560, 2160, 2760}));
    EXPECT_EQ(t.historypic[2].picture, "imagelistcards/9");
}

TEST_F(History, TheEleventhCardStartsTheRotationOverLikeTheSixth) {
    enter();
    drawCards(10);
    EXPECT_EQ(f.historycount, 10);
    bet(t.betblack, clubs);
    EXPECT_EQ(f.historycount, 6);
    EXPECT_EQ((std::vector<int>{leftOf(2), leftOf(3), leftOf(4), leftOf(5), leftOf(1)}),
              (std::vector<int>{360, 960, 1560, 2160, 2760}));
    EXPECT_EQ(t.historypic[1].picture, "imagelistcards/7");
}

TEST_F(History, TheStripCarriesOverFromOneGambleToTheNext) {
    enter();
    drawCards(3);
    click(t.cancelbet);
    t.doublebutton.enabled = true;
    enter();
    EXPECT_EQ(f.historycount, 3);
    EXPECT_TRUE(t.historypic[3].visible);
    drawCards(1);
    EXPECT_TRUE(t.historypic[4].visible);
}

}  // namespace
}  // namespace tilvo
