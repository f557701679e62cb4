// A long autoplay run on the virtual clock at each payout level, with a seeded random source:
// every cent stays accounted for, no spin starts inside another, the machine comes back to
// rest after every spin, no counter runs over, and the return comes out at the exact figure of
// the pay tables.  Then a player who gambles at the buttons, with every card in the ledger.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "frame/frame.h"
#include "support/fakes.h"
#include "support/paymath.h"

#if defined(__SANITIZE_ADDRESS__)
#define TILVO_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TILVO_SOAK_SANITIZED 1
#endif
#endif

namespace tilvo {
namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

#if defined(TILVO_SOAK_SANITIZED)
constexpr int kPaidSpinsPerLevel = 3'400;
constexpr int kGamblingSpins = 600;
#else
constexpr int kPaidSpinsPerLevel = 34'000;
constexpr int kGamblingSpins = 6'000;
#endif

constexpr std::int32_t kStartBank = 10'000;
constexpr std::int32_t kStake = 25;  // 1 coin on 243 ways

using SoakMachine = test::SeededMachine;

// What the watchers installed on the handlers saw.
struct Watch {
    int depth = 0;              // handlers running, one inside another
    long spinsInsideSpins = 0;  // a press during a spin that started a spin of its own
    long pressesDuringSpins = 0;
    long unrestedReturns = 0;   // an outermost handler that left a spin running or a press held
    long negativeTicks = 0;
    std::string firstProblem;
};

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, AutoplayPlaysOnWithEveryCentAccountedForAndNoSpinInsideAnother) {
    const int level = GetParam();
    Watch watch;
    auto machine = std::make_unique<SoakMachine>(0x7115'0000u + static_cast<std::uint32_t>(level));
    Game& game = machine->game;
    auto& g = game.g;
    auto& f = game.f;
    auto& t = game.tilvo;
    auto& pump = machine->pump;

    game.dispatch([&] { frame::Form_Load(game); });
    g.machinepay = static_cast<std::int16_t>(level);
    g.soundonoff = kTrue;
    g.bank = kStartBank;
    ASSERT_EQ(g.amountinvested, 0);
    ASSERT_EQ(f.coinbet * f.linecost, kStake);

    auto atRest = [&](const char* where) {
        if (watch.depth != 0) return;
        if (f.requests.inSpin || f.requests.heldBet != 0) {
            if (watch.unrestedReturns++ == 0)
                watch.firstProblem = std::string("not at rest after ") + where;
        }
        if (f.ticks < 0) ++watch.negativeTicks;
    };
    for (int i = 1; i <= 5; ++i) {
        Control& bet = t.play[static_cast<std::size_t>(i)];
        auto inner = bet.onClick;
        bet.onClick = [&, inner] {
            const bool duringSpin = f.requests.inSpin;
            const int serial = f.requests.serial;
            ++watch.depth;
            inner();
            --watch.depth;
            if (duringSpin) {
                ++watch.pressesDuringSpins;
                if (f.requests.serial != serial && watch.spinsInsideSpins++ == 0)
                    watch.firstProblem = "a spin started inside a spin at game " +
                                         std::to_string(g.games.value());
            }
            atRest("a bet press");
        };
    }
    auto watchTimer = [&](Timer& timer) {
        auto inner = timer.onTick;
        const Timer* self = &timer;
        timer.onTick = [&, inner, self] {
            ++watch.depth;
            inner();
            --watch.depth;
            atRest(self->name().c_str());
        };
    };
    for (Timer* timer : t.timers()) watchTimer(*timer);
    watchTimer(t.requestwait);

    // Now and then a press of the bet button arrives while the reels are being drawn, as a
    // timer tick that comes late would.  It must wait for the running spin.  Only a spin that
    // neither wins (no fresh draw) nor triggers is chosen, so the held press that follows it
    // is an ordinary paid spin.
    long payoutDraws = 0;
    long pressesSent = 0;
    machine->random.onDraw = [&](int n) {
        if (n != level || !f.requests.inSpin || f.freespinmode == kTrue || f.freespinsawarded > 0)
            return;
        if (f.spinwin != 0 || f.scattercount >= 3 || ++payoutDraws % 23 != 0) return;
        ++pressesSent;
        pump.post([&] { t.play[static_cast<std::size_t>(frame::betButton(f.coinbet))].press(); });
    };

    game.playerClick(t.autoplayon);
    ASSERT_EQ(f.autoplaymode, 10);

    long releases = 0;  // the free-spin music starts once per race
    std::int64_t lastGames = 0;
    std::int64_t lastTotal = 0;
    int lastSerial = 0;
    int secondsWithoutASpin = 0;  // paid or free
    int topUps = 0;
    // A feature running at the end is played out, so that every request counted has its whole
    // return in the figure.
    while (g.games < kPaidSpinsPerLevel || f.freespinmode == kTrue || f.freespinsawarded > 0) {
        pump.advance(1000);
        SCOPED_TRACE("after " + std::to_string(g.games.value()) + " paid spins");

        ASSERT_FALSE(f.requests.inSpin);
        ASSERT_EQ(f.autoplaymode, 10) << "autoplay never ran out of credit";
        // The stakes and the wins booked so far; a feature's wins reach the bank at its take-win.
        ASSERT_EQ(std::int64_t{g.bank} + f.featurewin,
                  std::int64_t{kStartBank} + g.amountinvested - g.wager + g.total);
        ASSERT_EQ(std::int64_t{g.wager}, std::int64_t{kStake} * g.games);
        ASSERT_GE(std::int64_t{g.games}, lastGames);
        ASSERT_GE(std::int64_t{g.total}, lastTotal);
        ASSERT_GE(f.ticks, 0);
        ASSERT_GE(g.howmanyspins, 0);
        lastTotal = g.total;

        for (const auto& e : machine->sound.events)
            if (e.kind == test::RecordingSound::Event::Loop && e.image == &f.sounds.sndfreespins)
                ++releases;
        machine->sound.events.clear();
        machine->settings.writes.clear();

        const bool noFeature = f.freespinmode == kFalse && f.freespinsawarded == 0;
        if (noFeature) {
            ASSERT_EQ(f.featurewin, 0);
            ASSERT_EQ(std::int64_t{g.bank},
                      std::int64_t{kStartBank} + g.amountinvested - g.wager + g.total);
            ASSERT_EQ(releases, g.howmanyspins) << "one race and one release per feature";
            if (g.bank < 2000) {
                // Credit as the player would put it in between two spins.
                game.dispatch(++topUps % 4 == 0 ? t.COINSIN.onClick : t.cmdfastmoney.onClick);
            }
        }

        // The award screens are the longest pause: a race takes about 11 seconds on average.
        secondsWithoutASpin = f.requests.serial == lastSerial ? secondsWithoutASpin + 1 : 0;
        ASSERT_LT(secondsWithoutASpin, 300) << "the machine stopped spinning";
        lastSerial = f.requests.serial;
        lastGames = g.games;
    }

    EXPECT_EQ(watch.spinsInsideSpins, 0) << watch.firstProblem;
    EXPECT_EQ(watch.unrestedReturns, 0) << watch.firstProblem;
    EXPECT_EQ(watch.negativeTicks, 0);
    EXPECT_EQ(watch.depth, 0);
    EXPECT_GT(g.howmanyspins, 0) << "features came by themselves";
    EXPECT_GT(g.amountinvested, 0) << "the credit was topped up along the way";
    EXPECT_GT(pressesSent, 0);
    EXPECT_EQ(watch.pressesDuringSpins, pressesSent) << "each arrived inside its spin";

    // The return against the exact one the pay tables give: the sample mean of the games
    // played lies within four standard errors of it.  Without the payout rule, or with a wrong
    // pay, a strip or a feature, it lands far outside.
    const auto exact = test::paymath::returnAt(level);
    const double rtp = static_cast<double>(g.total.value()) / static_cast<double>(g.wager.value());
    const double standardError = exact.deviation / std::sqrt(static_cast<double>(g.games.value()));
    std::printf("[ soak     ] payout level %d: %d paid spins, %d features, %d top-ups, "
                "%ld presses during spins, return to player %.4f (exactly %.4f, standard error "
                "%.4f)\n",
                level, g.games.value(), g.howmanyspins.value(), topUps, watch.pressesDuringSpins,
                rtp, exact.toPlayer, standardError);
    RecordProperty("return_to_player_level_" + std::to_string(level), std::to_string(rtp));
    EXPECT_NEAR(rtp, exact.toPlayer, 4 * standardError);
}

// A player at the buttons: spins, takes features' wins, and gambles some wins on cards,
// collecting, winning, losing, and now and then pressing a bet while the panel is open (which
// collects first).  The cards are read off the panel and judged by the gamble's rules; the
// money the gambles took and gave is carried in the test's own ledger.
class GamblingSoak : public ::testing::TestWithParam<int> {};

TEST_P(GamblingSoak, EveryCentStaysAccountedForThroughTheCards) {
    const int level = GetParam();
    test::SeededMachine machine(0x6a3b'0000u + static_cast<std::uint32_t>(level));
    std::mt19937 player(0x9a3b'1e00u + static_cast<std::uint32_t>(level));
    auto chance = [&](int n) { return static_cast<int>(player() % static_cast<unsigned>(n)); };
    Game& game = machine.game;
    auto& g = game.g;
    auto& f = game.f;
    auto& t = game.tilvo;
    game.dispatch([&] { frame::Form_Load(game); });
    g.machinepay = static_cast<std::int16_t>(level);
    g.bank = kStartBank;

    // The ledger: the stake an open gamble took out of the credit, what the cards have made of
    // it so far, and the stakes lost on cards.
    std::int64_t openStake = 0;
    std::int64_t atRisk = 0;
    std::int64_t lostStakes = 0;
    long entries = 0, cardsWon = 0, cardsLost = 0, collects = 0, betPresses = 0;
    std::array<long, 5> cards{};

    auto money = [&] {
        return std::int64_t{g.bank} + f.featurewin + openStake + lostStakes;
    };
    auto booked = [&] {
        return std::int64_t{kStartBank} + g.amountinvested - g.wager + g.total;
    };
    auto click = [&](const Control& control) { game.dispatch([&] { game.playerClick(control); }); };

    std::int64_t lastTotal = 0;
    for (long step = 0; g.games < kGamblingSpins || f.freespinmode == kTrue ||
                        f.freespinsawarded > 0 || t.pandouble.visible;
         ++step) {
        ASSERT_LT(step, 40L * kGamblingSpins) << "the player got stuck";
        SCOPED_TRACE("after " + std::to_string(g.games.value()) + " paid spins, step " +
                     std::to_string(step));
        ASSERT_FALSE(f.requests.inSpin);
        ASSERT_EQ(money(), booked()) << "every cent accounted for";
        ASSERT_GE(std::int64_t{g.total}, lastTotal) << "what was won never goes down";
        lastTotal = g.total;

        if (f.freespinmode == kTrue) {
            machine.pump.advance(1000);  // the award screens and the free spins run by themselves
            continue;
        }
        if (t.takewin.visible && t.takewin.enabled) {
            click(t.takewin);
            continue;
        }
        if (t.pandouble.visible) {
            ASSERT_EQ(std::int64_t{f.atrisk}, atRisk);
            // Stakes stay well inside the range of an amount.
            const int choice = atRisk > 1'000'000 ? 6 : chance(10);
            if (choice >= 6) {
                const std::int64_t bankBefore = g.bank;
                const std::int64_t totalBefore = g.total;
                if (choice >= 8 && g.bank >= kStake) {
                    ++betPresses;  // collects first, then spins
                    click(t.play[1]);
                    EXPECT_FALSE(t.pandouble.visible);
                } else {
                    ++collects;
                    click(t.cancelbet);
                    EXPECT_FALSE(t.pandouble.visible);
                    EXPECT_EQ(std::int64_t{g.bank}, bankBefore + atRisk);
                    EXPECT_EQ(std::int64_t{g.total}, totalBefore + atRisk - openStake);
                }
                openStake = 0;
                atRisk = 0;
                continue;
            }
            // Red, black, or one of the four suits.
            const int suit = choice < 3 ? 0 : choice < 5 ? -1 : 1 + chance(4);
            Control& bet = suit == 0 ? t.betred : suit == -1 ? t.betblack : t.suitbet[at(suit)];
            click(bet);
            const std::string& face = t.piccardholder.picture;
            const int card = face.size() == 16 && face.starts_with("imagelistcards/")
                                 ? face.back() - '0'
                                 : 0;
            ASSERT_GE(card, 1) << face;
            ASSERT_LE(card, 4) << face;
            ++cards[at(card)];
            // Hearts and diamonds are red; a suit bet wins on its own suit only.
            const bool red = card == 1 || card == 3;
            const bool won = suit == 0 ? red : suit == -1 ? !red : card == suit;
            ASSERT_EQ(t.pandouble.visible, won) << "card " << card << " on bet " << suit;
            if (won) {
                ++cardsWon;
                atRisk *= suit > 0 ? 4 : 2;
                ASSERT_EQ(std::int64_t{f.atrisk}, atRisk);
            } else {
                ++cardsLost;
                lostStakes += openStake;
                openStake = 0;
                atRisk = 0;
            }
            continue;
        }
        if (t.doublebutton.visible && t.doublebutton.enabled && chance(2) == 0) {
            const std::int64_t stake = f.takenwin > 0 ? f.takenwin : f.spinwin;
            const std::int64_t bankBefore = g.bank;
            click(t.doublebutton);
            ASSERT_TRUE(t.pandouble.visible);
            ++entries;
            openStake = stake;
            atRisk = stake;
            EXPECT_EQ(std::int64_t{f.atrisk}, stake);
            EXPECT_EQ(std::int64_t{g.bank}, bankBefore - stake);
            continue;
        }
        if (g.bank < 2000) click(t.cmdfastmoney);
        if (t.play[1].visible && t.play[1].enabled) {
            click(t.play[1]);
        } else {
            machine.pump.advance(500);
        }
        machine.settings.writes.clear();
        machine.sound.events.clear();
    }
    EXPECT_EQ(money(), booked());
    std::printf("[ soak     ] payout level %d with gambles: %d paid spins, %d features, %ld "
                "gambles, %ld cards won, %ld lost, %ld collects, %ld bets pressed with the panel "
                "open; cards %ld %ld %ld %ld\n",
                level, g.games.value(), g.howmanyspins.value(), entries, cardsWon, cardsLost,
                collects, betPresses, cards[1], cards[2], cards[3], cards[4]);
    EXPECT_GT(entries, 0);
    EXPECT_GT(cardsWon, 0);
    EXPECT_GT(cardsLost, 0);
    EXPECT_GT(collects, 0);
    EXPECT_GT(betPresses, 0);
    EXPECT_GT(g.howmanyspins, 0);
}

INSTANTIATE_TEST_SUITE_P(PayoutLevels, GamblingSoak, ::testing::Values(5, 3, 2),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

INSTANTIATE_TEST_SUITE_P(PayoutLevels, Soak, ::testing::Values(5, 3, 2),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace tilvo
