// Start-up and shutdown of the main window.
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "gamble/gamble.h"
#include "presentation/presentation.h"

namespace tilvo::frame {

const char* const kLargeFontsTitle = "               LARGE FONTS BEING USED !!!";

std::string largeFontsText() {
    static constexpr const char* kLines[] = {
        "You are still using Large Fonts!!,This Game Will Not Run Correctly.",
        "There is no facility in this software to change them.",
        "To Change Manually :-",
        "Right Click On DeskTop",
        "Select Properties",
        "Select Settings",
        "Click Advanced Button",
        "Select SMALL Fonts (or 96 DPI)",
        "A Re-Boot Is Then Required",
        "",
        "To Change Back After Do The Reverse :-",
    };
    std::string text;
    for (const char* line : kLines) {
        text += line;
        text += '\r';
    }
    return text;
}

bool IsScreenFontSmall(Game& game) {
    game.g.screendpi.set(game.ports.screen.horizontalDpi());
    return game.g.screendpi == 96;
}

void showCredit(Game& game) {
    const std::int32_t bank = game.g.bank;
    game.tilvo.PANELBANK.caption = std::to_string(bank);
    game.tilvo.Lblcredit.caption = dollarText(bank);
}

void setSideMenus(Game& game, bool enabled) {
    game.tilvo.mnuplayer.enabled = enabled;
    game.tilvo.mnuabout.enabled = enabled;
    game.tilvo.mnuptble.enabled = enabled;
}

void setBetting(Game& game, bool enabled) {
    auto& t = game.tilvo;
    for (std::size_t i = 1; i <= 5; ++i) {
        t.play[i].enabled = enabled;
        t.payline[i].enabled = enabled;
    }
    t.COINSIN.enabled = enabled;
    t.cmdfastmoney.enabled = enabled;
}

void showFreeSpinsLeft(Game& game) {
    game.tilvo.spinsleft.caption =
        "     Freespins Remaining  " +
        std::to_string(game.f.freespinsawarded - game.f.freespinsplayed);
}

const char* const kAlreadyRunning = "Slots Tilvo is already running.";

namespace {

// A second copy on the same store would save its own credit over the first one's, so it does
// not play.  A lock that cannot be had at all (no folder for the store) does not stop the game.
void takeStoreLock(Game& game) {
    auto& lock = game.ports.lock;
    switch (lock.take()) {
        case InstanceLock::Outcome::Taken: return;
        case InstanceLock::Outcome::HeldElsewhere:
            lock.report(kAlreadyRunning);
            game.refuseToRun("Slots Tilvo", kAlreadyRunning);
        case InstanceLock::Outcome::Unavailable:
            lock.report("Slots Tilvo cannot tell whether another copy is running (" +
                        lock.problem() + "); playing on.");
            return;
    }
}

}  // namespace

void Form_Load(Game& game) {
    auto& g = game.g;
    auto& f = game.f;
    auto& window = game.tilvo.window;
    window.loaded = true;

    IsScreenFontSmall(game);
    if (g.screendpi != 96) {
        // The layout is drawn for 96 dots per inch; at any other setting the game refuses to
        // run rather than show a broken machine.
        game.ports.messages.writeLine("Slots Tilvo does not run at " +
                                      std::to_string(g.screendpi.value()) +
                                      " dots per inch: set the desktop to 96 (small fonts).");
        game.refuseToRun(kLargeFontsTitle, largeFontsText());
    }
    takeStoreLock(game);
    window.place(0, 0);
    window.visible = true;
    loadSounds(game);
    g.playerslot = "1";
    f.coinbet = 1;
    f.linecost = 25;
    finishOwedFeatures(game);
    loadprofile(game, 1);
    window.caption = "Current Player       ";
    window.caption.append(g.currentplayer);
    showCredit(game);
    g.mousePointer = Pointer::Default;
    if (g.machinepay == 0) g.machinepay = 5;
    if (g.reelspeed < 1) g.reelspeed = 1;
    if (g.soundonoff == kTrue) playSound(game, f.sounds.sndwin15);
    window.place(0, 0);
    window.requestFocus(game.tilvo.play[1]);
}

void finishOwedFeatures(Game& game) {
    auto& t = game.tilvo;
    auto menus = [&t] {
        return std::array<MenuEntry*, 4>{&t.mnuabout, &t.mnuptble, &t.mnuplayer, &t.mnuexit};
    };
    // The machine as the start-up has it so far, put back once a slot is banked: the start-up
    // then goes on as if every slot had been closed properly.
    const Globals globals = game.g;
    const TilvoFields fields = game.f;
    const Window window = t.window;
    std::vector<ControlLook> looks;
    for (const Control* c : t.drawOrder()) looks.push_back(*c);
    std::vector<bool> menuStates;
    for (const MenuEntry* m : menus()) menuStates.push_back(m->enabled);
    std::vector<bool> timerStates;
    for (const Timer* timer : t.timers()) timerStates.push_back(timer->enabled());
    const bool waiting = t.requestwait.enabled();

    for (int slot = 1; slot <= 6; ++slot) {
        if (!loadOwedFeature(game, slot)) continue;
        // The slot's player, with the start-up's own fixes, plays the rest of the feature and
        // banks it into the slot.
        game.g = Globals{};
        game.g.sndclick = globals.sndclick;
        game.g.screendpi = globals.screendpi;
        game.g.playerslot = std::to_string(slot);
        loadprofile(game, slot);
        if (game.g.machinepay == 0) game.g.machinepay = 5;
        if (game.g.reelspeed < 1) game.g.reelspeed = 1;
        if (game.f.freespinmode == kTrue && game.f.freespinsready != kTrue)
            t.tmrhavespin.setEnabled(true);
        presentation::playOutFeature(game);

        auto timerState = timerStates.begin();
        for (Timer* timer : t.timers()) timer->setEnabled(*timerState++);
        t.requestwait.setEnabled(waiting);
        game.g = globals;
        game.f = fields;
        t.window = window;
        auto look = looks.begin();
        for (Control* c : t.drawOrder()) static_cast<ControlLook&>(*c) = *look++;
        auto state = menuStates.begin();
        for (MenuEntry* m : menus()) m->enabled = *state++;
    }
}

namespace {

// Unloading the main window raises its close request, unless that request is what is
// unloading it.
void unloadTilvo(Game& game) {
    auto& window = game.tilvo.window;
    if (!window.closing) Form_QueryUnload(game);
    window.visible = false;
    window.loaded = false;
}

void shutdown(Game& game) {
    // A gamble left open would take its stake out of the saved credit: it is collected first.
    if (gamble::stakeAtRisk(game)) gamble::cancelbet_Click(game);
    presentation::playOutFeature(game);
    if (game.g.soundonoff == kTrue) playSound(game, game.g.sndclick);
    saveprofile(game);
    restoreresolution(game);
    unloadTilvo(game);
    game.endProgram();
}

}  // namespace

void Form_QueryUnload(Game& game) {
    // Closing while a spin runs would lose its stake or its win: the close waits until the
    // spin has settled.
    auto& requests = game.f.requests;
    if (requests.inSpin) {
        if (requests.closePending == SpinRequests::Close::None)
            requests.closePending = SpinRequests::Close::Window;
        return;
    }
    game.tilvo.window.closing = true;
    shutdown(game);
}

void mnuexit_Click(Game& game) {
    if (game.f.requests.inSpin) {
        game.f.requests.closePending = SpinRequests::Close::Exit;
        return;
    }
    shutdown(game);
}

void changeresolution(Game& game, double width, double height) {
    auto nearest = [](double v) {
        // A size that does not fit a 32-bit integer is a failing statement: it becomes no
        // change at all.
        const double r = std::nearbyint(v);
        return std::isfinite(r) && r >= 0 && r <= std::numeric_limits<std::int32_t>::max()
                   ? static_cast<int>(r)
                   : -1;
    };
    const int w = nearest(width);
    const int h = nearest(height);
    if (w < 0 || h < 0) return;
    game.ports.display.change(w, h);
}

void restoreresolution(Game& game, int width, int height) {
    if (width == 0 && height == 0) {
        game.ports.display.restoreDefault();
    } else {
        game.ports.display.change(width, height);
    }
}

void wire(Game& game) {
    auto& t = game.tilvo;
    t.mnuexit.onClick = [&game] { mnuexit_Click(game); };
    wireSpinControls(game);
    gamble::wireGamble(game);
    wireMenus(game);
}

}  // namespace tilvo::frame
