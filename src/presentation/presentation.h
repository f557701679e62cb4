// The presentation of a result: the win counter and, later, the animations and the free-spin
// screens.
#pragma once

#include "machine/game.h"

namespace tilvo::presentation {

// The roll-up step that follows an amount counted so far.
int rollupstep(std::int32_t counted);
void Timerwincounter_Timer(Game& game);

void Timerflash_Timer(Game& game);
void timerballflash_Timer(Game& game);
void Timerscatter_Timer(Game& game);

void tmrhavespin_Timer(Game& game);
void tmrcounter_Timer(Game& game);
void tmrrace_Timer(Game& game);
void tmrflashfreespins_Timer(Game& game);
void takewin_Click(Game& game);

// At the close: a feature still owed is played to its end at once, unseen and unheard, and
// banked as the take-win button banks it.
void playOutFeature(Game& game);

}  // namespace tilvo::presentation
