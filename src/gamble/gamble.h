// The card gamble: a win staked on one card, doubled on its colour, quadrupled on its suit.
#pragma once

#include "machine/game.h"

namespace tilvo::gamble {

void doublebutton_Click(Game& game);  // enters the gamble
void cancelbet_Click(Game& game);     // collects the stake
void betred_Click(Game& game);
void betblack_Click(Game& game);
void suitbet_Click(Game& game, int index);

// Whether the gamble panel is open with a stake that is still the player's: no losing card
// has been drawn yet (the panel stays open a while after one).
bool stakeAtRisk(const Game& game);

// The card drawn, 1 to 4: hearts, clubs, diamonds, spades.
enum Card : int { hearts = 1, clubs = 2, diamonds = 3, spades = 4 };

void wireGamble(Game& game);

}  // namespace tilvo::gamble
