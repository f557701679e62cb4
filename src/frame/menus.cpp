// The menus that open the side windows, and the link opener.
#include "frame/frame.h"
#include "options/options.h"

namespace tilvo::frame {

// Ignored while free spins run; otherwise the main window is disabled, so it takes no input while
// the About window is open.
void mnuabout_Click(Game& game) {
    if (game.f.freespinmode == kTrue) return;
    if (game.g.soundonoff == kTrue) playSound(game, game.g.sndclick);
    game.tilvo.window.enabled = false;
    options::showAbout(game);
    game.about.lblTitle.visible = true;
    game.about.window.clientHeight = 1815;
    options::centreform(game, game.about.window);
}

void mnuptble_Click(Game& game) {
    if (game.f.freespinmode == kTrue) return;
    if (game.g.soundonoff == kTrue) playSound(game, game.g.sndclick);
    game.tilvo.pannomoney.visible = false;
    game.tilvo.window.enabled = false;
    options::showPays(game);
}

void mnuplayer_Click(Game& game) {
    if (game.f.freespinmode == kTrue) return;
    // Also ignored while the gamble panel shows, so the options never open over a card gamble.
    if (game.tilvo.pandouble.visible) return;
    if (game.g.soundonoff == kTrue) playSound(game, game.g.sndclick);
    // A win can no longer be gambled once the options have been opened.
    game.tilvo.doublebutton.enabled = false;
    game.tilvo.window.enabled = false;
    options::Form_Load(game);
    // The options window goes to the top-left corner, and pending events run so it is drawn before
    // the handler returns.
    game.options.window.place(0, 0);
    game.doEvents();
}

void ExecuteLink(Game& game, const std::string& target) {
    game.g.mousePointer = Pointer::Hourglass;
    const int error = game.ports.links.open(target);
    if (error != 0) {
        // The pointer is reset before the message, so the error box is not shown under an
        // hourglass.
        game.g.mousePointer = Pointer::Default;
        game.message("ExecuteLink",
                     "error Opening Link to " + target + "\r\n\r\n" + std::to_string(error),
                     MessageIcon::None, MessageButtons::Ok);
    }
    // Reached both on success and after the error message.
    game.g.mousePointer = Pointer::Default;
}

void wireMenus(Game& game) {
    auto& t = game.tilvo;
    // Each handler captures the game by reference, so the game must outlive these menu entries.
    t.mnuabout.onClick = [&game] { mnuabout_Click(game); };
    t.mnuptble.onClick = [&game] { mnuptble_Click(game); };
    t.mnuplayer.onClick = [&game] { mnuplayer_Click(game); };
    options::wireSideWindows(game);
}

}  // namespace tilvo::frame
