// The reels and the outcome of a spin: the stop draw, the symbol grid, the evaluation, the
// settlement, the reel animation and the end of the spin.
#pragma once

#include <array>

#include "machine/game.h"
#include "reels/reelmodel.h"

namespace tilvo::reels {

// What became of one drawn result.
enum class Outcome {
    Stands,     // booked, shown and ended
    Cancelled,  // a win the payout level did not let stand: everything booked was taken back
};

// --- The stop draw and the grid ---------------------------------------------------------
// Clears what the previous spin left in the grid and on the screen.
void resetSpin(Game& game);
// Its part that clears the grid: the ten records, the wild and scatter bookkeeping.
void clearGrid(Game& game);
// Writes reel r at `stop` into the grid, the wild and scatter bookkeeping and its rest Top.
void placeReel(Game& game, int reel, int stop);
// One attempt: the reset, five draws and the evaluation.
Outcome spinreel1(Game& game);
// A whole spin: attempts are drawn until a result stands.
void spin(Game& game);

// --- The evaluation ------------------------------------------------------------------------
Outcome checkwin(Game& game);
// Its stages, in the order checkwin runs them.
void openEvaluation(Game& game);  // clears the wins, stops the presentation, prepares overlays
void maskRows(Game& game);
void sumCells(Game& game);
void payScatter(Game& game);
void payWays(Game& game);
Outcome settle(Game& game);
void animateReels(Game& game);
void winSound(Game& game);
void endSpin(Game& game);

// The stake of a paid spin in cents.
std::int32_t stake(const Game& game);

// --- Tables --------------------------------------------------------------------------------
// The pay of a symbol by run length (index 2 to 5), in coins per coin bet, for one way.
int paytable(int symbol, int reels);
// The scatter pay as a multiple of the stake, by scatters on played cells.
int scatterpay(int scatters);

// A run signature: the length and ways of the run that produces it, or 0 reels for none.
struct Run {
    int reels = 0;
    int ways = 0;
};
Run runcode(Fixed4 signature);

// The paying symbols in the order the ways pay takes them.
inline constexpr std::array<int, 9> kPayOrder{symk,        symq,          symcompass,
                                              symj,        symlifebuoy,   symlifejacket,
                                              symyacht,    symbinoculars, symwheel};

// The pause before the next autoplay spin and the win sound, by the win of a spin.
struct WinBand {
    int autospindelay;
    SoundBuffer SoundBank::*sound;  // null for no win
};
WinBand winband(std::int32_t spinwin);

// The frames of the reel animation at a reel speed: the step, the extra wait of the first
// phase, and the passes of each later phase.
struct SpeedRow {
    int code;
    int step;
    int extraWait;
    int passes;
};
SpeedRow speedrow(int reelspeed);

}  // namespace tilvo::reels
