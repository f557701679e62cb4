// The animations of a result: the win-cell blinker, the wild animation and the lighthouse
// animation.  Each keeps its place in its cycle between animations.
#include <array>

#include "presentation/presentation.h"
#include "reels/reels.h"

namespace tilvo::presentation {

namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The turns of the blinker: each paying symbol with the first of its four steps.  J also owns
// step 0, which only occurs before the first turn after the program starts.
struct Turn {
    int symbol;
    int firstStep;
};
constexpr std::array<Turn, 9> kFlashOrder{{{reels::symj, 1},
                                           {reels::symk, 5},
                                           {reels::symbinoculars, 9},
                                           {reels::symcompass, 13},
                                           {reels::symlifejacket, 17},
                                           {reels::symq, 21},
                                           {reels::symlifebuoy, 25},
                                           {reels::symwheel, 29},
                                           {reels::symyacht, 33}}};

std::size_t turnOf(int step) {
    std::size_t turn = 0;
    for (std::size_t i = 0; i < kFlashOrder.size(); ++i) {
        if (step >= kFlashOrder[i].firstStep) turn = i;
    }
    return turn;
}

void hideBlinkedCells(Game& game) {
    const auto& f = game.f;
    for (int c = 1; c <= kCells; ++c) {
        // Wild and lighthouse cells belong to their own animations.
        if (f.wildcell[at(c)] >= 1 || f.cells[reels::symlighthouse][at(c)] >= Fixed4::whole(1))
            continue;
        game.tilvo.flasher[at(c)].visible = false;
    }
}

}  // namespace

void Timerflash_Timer(Game& game) {
    auto& f = game.f;
    auto& kept = f.kept;
    if (kept.flashstep > 36) kept.flashstep = 1;
    kept.flashphase += 1;
    if (kept.flashphase > 2) kept.flashphase = 0;
    if (kept.flashphase == 2) return;

    std::size_t turn = turnOf(kept.flashstep);
    // Turns of symbols that did not pay are passed over within the tick; after the yacht the
    // order starts over, which costs this tick.
    while (f.cells[at(kFlashOrder[turn].symbol)][17] < Fixed4::whole(1)) {
        if (turn + 1 == kFlashOrder.size()) {
            kept.flashstep = 1;
            if (kept.flashphase == 0) hideBlinkedCells(game);
            return;
        }
        ++turn;
        kept.flashstep = static_cast<std::int16_t>(kFlashOrder[turn].firstStep);
    }
    kept.flashstep += 1;
    const auto& record = f.cells[at(kFlashOrder[turn].symbol)];
    const int runLength = reels::runcode(record[16]).reels;

    if (kept.flashphase == 1) {
        for (int c = 1; c <= 3 * runLength; ++c) {
            if (record[at(c)] > Fixed4{} && f.wildcell[at(c)] == 0)
                game.tilvo.flasher[at(c)].visible = true;
        }
    }
    if (kept.flashphase == 0) hideBlinkedCells(game);
}

void timerballflash_Timer(Game& game) {
    auto& f = game.f;
    f.kept.ballframe += 1;
    if (f.kept.ballframe >= 20) f.kept.ballframe = 1;
    for (int c = 4; c <= 12; ++c) {
        if (f.wildcell[at(c)] != 1) continue;
        auto& overlay = game.tilvo.flasher[at(c)];
        overlay.picture = "ImageList3/" + std::to_string(f.kept.ballframe.value());
        overlay.visible = true;
    }
}

void Timerscatter_Timer(Game& game) {
    auto& f = game.f;
    auto& t = game.tilvo;
    f.kept.scatterframe += 1;
    for (int reel = 1; reel <= kReels; ++reel) {
        const int c = f.scattercell[at(reel)];
        if (c < 3 * (reel - 1) + 1 || c > 3 * reel) continue;
        t.flasher[at(c)].picture = "ImageList1/" + std::to_string(f.kept.scatterframe.value());
        t.flasher[at(c)].visible = true;
        // An animated lighthouse shows even on a row that is not played now.
        if (!t.Shape[at(c)].name.empty()) t.Shape[at(c)].visible = false;
    }
    if (f.kept.scatterframe >= 6) f.kept.scatterframe = 0;
}

}  // namespace tilvo::presentation
