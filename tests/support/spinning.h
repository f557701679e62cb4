// Helpers for tests that play spins with scripted stops.
#pragma once

#include <array>
#include <initializer_list>

#include <gtest/gtest.h>

#include "frame/frame.h"
#include "reels/reels.h"
#include "support/fakes.h"

namespace tilvo::test {

using Stops = std::array<int, 5>;

// Known stop sets on the strips, with what they pay at 243 ways.
namespace stops {
inline constexpr Stops kLose{1, 1, 1, 1, 1};            // nothing pays, one scatter
inline constexpr Stops kKWithWild{1, 1, 9, 1, 1};       // K on 3 reels, 2 ways: 40 per coin
inline constexpr Stops kKPlain{1, 3, 9, 1, 1};          // K on 3 reels, 1 way: 20 per coin
inline constexpr Stops kKFourReels{1, 3, 9, 4, 4};      // K on 4 reels, no wild: 40 per coin
inline constexpr Stops kPairWildOnReel4{2, 1, 3, 9, 1}; // binoculars pair, a wild on reel 4
inline constexpr Stops kLoseWildOnReel4{1, 1, 1, 9, 1}; // no win, a wild on reel 4
inline constexpr Stops kTwoScatters{1, 1, 1, 1, 7};     // only the scatter pays
inline constexpr Stops kThreeScatters{1, 1, 1, 5, 7};   // a trigger without a line win
inline constexpr Stops kFiveScatters{22, 8, 7, 6, 8};   // a lighthouse in every middle row
}  // namespace stops

// Scripts the draws of one attempt: its five stops, then the payout draw.
inline void scriptAttempt(FakeMachine& m, const Stops& s, int payout = 1) {
    m.random.script({s[0], s[1], s[2], s[3], s[4], payout});
}

// Puts a stop set into the grid and runs the evaluation stages up to the ways pay, as the
// game does for a drawn result.
inline void evaluate(FakeMachine& m, const Stops& s) {
    reels::resetSpin(m.game);
    for (int r = 1; r <= 5; ++r) reels::placeReel(m.game, r, s[static_cast<std::size_t>(r - 1)]);
    reels::openEvaluation(m.game);
    reels::maskRows(m.game);
    reels::sumCells(m.game);
    reels::payScatter(m.game);
    reels::payWays(m.game);
}

// A started machine with credit and sound on, and the player's ways of pressing its buttons.
class PlayingMachine : public ::testing::Test {
protected:
    void SetUp() override {
        m.start();
        g.bank = 1000;
        g.soundonoff = kTrue;
        m.sound.events.clear();
    }
    // A press by program, run as the event loop runs a handler.
    void press(int bet) {
        m.run([&] { t.play[static_cast<std::size_t>(bet)].press(); });
    }
    // The player's click: it needs a visible, enabled control.
    void click(Control& control) {
        m.run([&] { m.game.playerClick(control); });
    }
    // A key through the window's key preview; returns the key passed on.
    int key(int ascii) {
        m.run([&] { frame::Form_KeyPress(m.game, ascii); });
        return ascii;
    }
    bool played(const SoundBuffer& sound) const {
        for (const auto& e : m.sound.events)
            if (e.image == &sound) return true;
        return false;
    }
    bool menusEnabled() const {
        return t.mnuplayer.enabled && t.mnuabout.enabled && t.mnuptble.enabled;
    }
    bool menusDisabled() const {
        return !t.mnuplayer.enabled && !t.mnuabout.enabled && !t.mnuptble.enabled;
    }
    // Every bet, ways and credit button can be pressed.
    bool bettingEnabled() const {
        for (std::size_t i = 1; i <= 5; ++i)
            if (!t.play[i].enabled || !t.payline[i].enabled) return false;
        return t.COINSIN.enabled && t.cmdfastmoney.enabled;
    }
    FakeMachine m;
    Globals& g = m.game.g;
    TilvoFields& f = m.game.f;
    TilvoControls& t = m.game.tilvo;
};

inline Fixed4 cells(const FakeMachine& m, int symbol, int element) {
    return m.game.f.cells[static_cast<std::size_t>(symbol)][static_cast<std::size_t>(element)];
}

}  // namespace tilvo::test
