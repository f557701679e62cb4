// Autoplay and the timers that press the bet button again.
#include "frame/frame.h"

namespace tilvo::frame {

namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Presses the play button for the current coin bet; a bet that maps to no button (betButton gives
// 0) presses nothing.
void pressCurrentBet(Game& game) {
    if (const int b = betButton(game.f.coinbet)) game.tilvo.play[at(b)].press();
}

}  // namespace

const char* const kAutoplayNoticeTitle = "Slots Tilvo";

std::string autoplayNoticeText() {
    return " ..............PLEASE READ.................\r"
           " When you use this function all other Functions are\r"
           "   unavailable to you until you turn the Autoplay OFF \r"
           " To turn Autoplay OFF Click on the Autoplayoff button.\r"
           "  \r"
           "  This message will not appear again";
}

void autoplayon_Click(Game& game) {
    auto& t = game.tilvo;
    t.window.keyPreview = false;
    if (!autoplayNoticeShown(game)) {
        game.message(kAutoplayNoticeTitle, autoplayNoticeText(), MessageIcon::Information,
                     MessageButtons::Ok);
    }
    // Marked on every click, so the notice shows only the first time autoplay is turned on.
    markAutoplayNoticeShown(game);
    t.tmrautospin.setEnabled(true);
    setSideMenus(game, false);
    // Only a coin bet with a button starts autoplay: mode 10, the off button swapped in, and a
    // first press; otherwise only the timer and the menus change.
    if (const int b = betButton(game.f.coinbet)) {
        game.f.autoplaymode = 10;
        t.autoplayoff.visible = true;
        t.autoplayoff.enabled = true;
        t.autoplayon.visible = false;
        t.autoplayon.enabled = false;
        t.play[at(b)].press();
    }
}

void autoplayoff_Click(Game& game) {
    auto& t = game.tilvo;
    setSideMenus(game, true);
    // Mode 0 makes tmrautospin_Timer press nothing even if a tick is still pending.
    game.f.autoplaymode = 0;
    t.autoplayon.visible = true;
    t.autoplayoff.visible = false;
    setBetting(game, true);
    t.tmrautospin.setEnabled(false);
    t.window.keyPreview = true;
    if (const int b = betButton(game.f.coinbet)) t.window.requestFocus(t.play[at(b)]);
}

void tmrautospin_Timer(Game& game) {
    auto& f = game.f;
    // A tick that comes while a spin runs presses nothing; the next tick tests again.
    if (f.requests.inSpin) return;
    // A press needs autoplay on and ticks to have reached the delay; both counters are zeroed
    // before the press.
    if (f.autoplaymode > 0 && f.ticks >= f.autospindelay) {
        f.ticks = 0;
        f.autospindelay = 0;
        pressCurrentBet(game);
    }
}

void Timerrespin_Timer(Game& game) {
    auto& f = game.f;
    game.doEvents();
    if (f.requests.inSpin) return;
    // Re-presses the bet only after more than 40 ticks and only while free spins are ready.
    if (f.ticks > 40 && f.freespinsready == kTrue) {
        game.tilvo.lblcurrentwin.caption = "";
        f.ticks = 0;
        pressCurrentBet(game);
        game.tilvo.window.keyPreview = false;
    }
}

}  // namespace tilvo::frame
