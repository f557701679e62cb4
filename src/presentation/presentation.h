// The presentation of a result: the win counter and, later, the animations and the free-spin
// screens.
#pragma once

#include "machine/game.h"

namespace tilvo::presentation {

// The roll-up step that follows an amount counted so far.
int rollupstep(std::int32_t counted);
void Timerwincounter_Timer(Game& game);

}  // namespace tilvo::presentation
