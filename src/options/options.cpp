// The options window: payout level, reel speed, win counter and sound; the six player slots,
// the name entry, the reset of the current player and the statistics; the screen size.
#include "options/options.h"

#include <cmath>
#include <optional>

#include "frame/frame.h"
#include "machine/textcase.h"

namespace tilvo::options {

namespace {

// Turns an int index into the size_t that std::array subscripts take.
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }
constexpr const char* kTitle = "Slots_Tilvo";

// Characters, not bytes: a name may hold letters beyond ASCII.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). "zoë" is 4 bytes but 3
    // characters.
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

template <std::size_t N>
void choose(std::array<Control, N>& group, int index) {
    // Gives an option group its one-chosen look: value 1 on the chosen index and 0 on every other
    // element, including the unused element 0.
    for (std::size_t i = 0; i < N; ++i) group[i].value = static_cast<int>(i) == index ? 1 : 0;
}

int slotNumber(const std::string& slot) {
    // "3" gives 3; "", "0", "7" or "12" give 0, which callers take as no slot.
    return slot.size() == 1 && slot[0] >= '1' && slot[0] <= '6' ? slot[0] - '0' : 0;
}

// The statistics panel, written three ways: on opening, on a slot choice and by a reset.
enum class Writer { Opening, SlotChoice, Reset };

std::optional<std::int64_t> winningLosing(const Globals& g) {
    // Credit minus money invested, worked in 64 bits. For example, a bank of 500 with 2000
    // invested gives -1500. The result is empty when it does not fit an Amount.
    const std::int64_t v = std::int64_t{g.bank} - g.amountinvested;
    return Amount::fits(v) ? std::optional(v) : std::nullopt;
}

std::optional<std::int64_t> returnedPercent(const Globals& g) {
    if (g.wager == 0) return std::nullopt;  // no division by a wager of nothing
    // Floor of won over wagered as a percentage. For example, 150 won on 200 wagered gives 75, and
    // 199 won on 200 gives 99.
    return static_cast<std::int64_t>(
        std::floor(static_cast<double>(g.total) / static_cast<double>(g.wager) * 100.0));
}

// Writes the panel; returns false when one of its figures could not be worked out (that
// label keeps its text).
bool writeStatistics(Game& game, Writer writer) {
    auto& o = game.options;
    const auto& g = game.g;
    // The labels get figures only after a reset or once games have been played. Otherwise they get
    // titles only, with spacing that differs between opening and slot choice.
    const bool longForm = writer == Writer::Reset || g.games != 0;
    const std::string name = upperCase(g.currentplayer);
    bool ok = true;
    auto figure = [](std::int64_t v) { return std::to_string(v); };

    if (!longForm) {
        const bool opening = writer == Writer::Opening;
        o.lblcurrentplayer.caption = "Current Player    " + name;
        o.lblgames.caption = opening ? "Games Played      " : "Games Played          ";
        o.lblwager.caption = opening ? "Total Wagered     " : "Total Wagered         ";
        o.lbltotalwon.caption = opening ? "Total Won      " : "Total Won          ";
        o.lblwinlose.caption = opening ? "Winning/Losing     " : "Winning/Losing      ";
        o.lblreturned.caption = opening ? "Returned To Player     " : "Returned To Player ";
        o.lblinvested.caption = opening ? "Total Invested      " : "Total Invested     ";
        o.lblfreespins.caption = "Freespins Won     ";
        return true;
    }
    o.lblcurrentplayer.caption =
        (writer == Writer::Opening ? "Current Player    " : "Current Player   ") + name;
    o.lblgames.caption = "Games Played            " + figure(g.games);
    o.lblwager.caption = "Total Wagered           " + figure(g.wager);
    o.lbltotalwon.caption = "Total Won                   " + figure(g.total);
    if (const auto v = winningLosing(g)) {
        o.lblwinlose.caption = "Winning/Losing           " + figure(*v);
    } else {
        ok = false;
    }
    // A reset has just zeroed the wager, so the percentage is left blank instead of divided.
    if (writer == Writer::Reset) {
        o.lblreturned.caption = "Returned To Player     % ";
    } else if (const auto v = returnedPercent(g)) {
        o.lblreturned.caption = "Returned To Player     % " + figure(*v);
    } else {
        ok = false;
    }
    o.lblinvested.caption = "Total Invested             " + figure(g.amountinvested);
    o.lblfreespins.caption =
        (writer == Writer::Opening ? "Freespins Won            " : "Freespins Won     ") +
        figure(g.howmanyspins);
    return ok;
}

// Leaves the payout level, win counter, reel speed and player name as they were.
void clearCreditAndStatistics(Globals& g) {
    g.amountinvested = 0;
    g.wager = 0;
    g.total = 0;
    g.bank = 0;
    g.games = 0;
    g.howmanyspins = 0;
}

void showPlayerOnMainWindow(Game& game) {
    frame::showCredit(game);
    game.tilvo.window.caption = "Current Player       " + upperCase(game.g.currentplayer);
}

void pressWinCounter(Game& game) {
    auto& o = game.options;
    // Any winroll other than 1 presses the OFF button.
    if (game.g.winroll == 1) {
        o.wincounter[1].caption = " ON ";
        o.wincounter[1].press();
    } else {
        o.wincounter[2].caption = " OFF";
        o.wincounter[2].press();
    }
}

void pressSpeed(Game& game) {
    for (int i = 0; i <= 4; ++i) {
        // A reel speed that matches no entry of `kSpeedCodes` presses no button.
        if (game.g.reelspeed == kSpeedCodes[at(i)]) game.options.setspeed[at(i)].press();
    }
}

void hideOverlays(Game& game) {
    for (int c = 1; c <= kCells; ++c) game.tilvo.flasher[at(c)].visible = false;
}

void fixReelSpeed(Game& game) {
    if (game.g.reelspeed == 0) game.g.reelspeed = 1;
}

void showMainWindow(Game& game) {
    game.tilvo.window.enabled = true;
    game.tilvo.window.visible = true;
}

// Closing a window runs its close handler once, however the closing began.
void close(Window& window, const std::function<void()>& closeHandler) {
    // An unloaded window is left alone. The closing flag keeps the handler from running a second
    // time if close is reached again while the handler is still running.
    if (!window.loaded) return;
    if (!window.closing) {
        window.closing = true;
        closeHandler();
    }
    window.visible = false;
    window.loaded = false;
    window.closing = false;
}

}  // namespace

namespace {

// Every opening loads the window afresh: nothing chosen, no caption left from the last time.
// Only the handlers and the places of the controls stay.
void freshWindow(OptionsWindow& o) {
    // Copies each control from a freshly built window, matching them by position in `drawOrder`,
    // so the two lists must match in length and order. The click and key handlers and the
    // container pointer are kept, since the fresh window's container would point into this
    // temporary.
    OptionsWindow fresh;
    createOptionsWindow(fresh);
    const auto mine = o.drawOrder();
    const auto theirs = fresh.drawOrder();
    for (std::size_t i = 0; i < mine.size(); ++i) {
        auto click = std::move(mine[i]->onClick);
        auto key = std::move(mine[i]->onKeyPress);
        const Control* container = mine[i]->container;
        *mine[i] = *theirs[i];
        mine[i]->onClick = std::move(click);
        mine[i]->onKeyPress = std::move(key);
        mine[i]->container = container;
    }
    o.window.caption = fresh.window.caption;
    o.window.focus = nullptr;
}

}  // namespace

void Form_Load(Game& game) {
    auto& o = game.options;
    auto& g = game.g;
    freshWindow(o);
    o.window.loaded = true;
    o.window.visible = true;
    // Saves the current player's profile before the loop below borrows `currentplayer` to read
    // each slot's stored name.
    if (g.soundonoff == kTrue) frame::playSound(game, g.sndclick);
    frame::saveprofile(game);
    for (int n = 1; n <= 6; ++n) {
        g.currentplayer = game.ports.settings.read(frame::kProfileApp, "player" + std::to_string(n),
                                                   "currentplayer");
        o.machine[at(n)].caption = g.currentplayer.empty() ? "Vacant" : upperCase(g.currentplayer);
    }
    // Marks the current slot's button, if `playerslot` names one.
    if (const int slot = slotNumber(g.playerslot)) o.machine[at(slot)].press();
    pressWinCounter(game);
    pressSpeed(game);
    for (int i = 0; i <= 2; ++i) {
        if (g.machinepay == kPayoutLevels[at(i)]) o.Amtpayout[at(i)].press();
    }
    // A sound setting that is neither kTrue nor kFalse presses neither button.
    if (g.soundonoff == kTrue) o.sounds[1].press();
    if (g.soundonoff == kFalse) o.sounds[2].press();
    writeStatistics(game, Writer::Opening);
}

void Amtpayout_Click(Game& game, int index) {
    // Indexes outside 0 to 2 are ignored. `kPayoutLevels` maps a button index to its level.
    if (index >= 0 && index <= 2) game.g.machinepay = static_cast<std::int16_t>(kPayoutLevels[at(index)]);
}

void setspeed_Click(Game& game, int index) {
    if (index < 0 || index > 4) return;
    game.g.reelspeed = static_cast<std::int16_t>(kSpeedCodes[at(index)]);
    // The speed is shown as the button index plus one, so button 0 reads "Current Speed =   1".
    game.options.speedlab.caption = "Current Speed =   " + std::to_string(index + 1);
}

void sounds_Click(Game& game, int index) {
    if (index == 1) game.g.soundonoff = kTrue;
    if (index == 2) game.g.soundonoff = kFalse;
}

void wincounter_Click(Game& game, int index) {
    auto& o = game.options;
    // The chosen button gets its caption and the other is blanked.
    if (index == 1) {
        game.g.winroll = 1;
        o.wincounter[1].caption = " ON";
        o.wincounter[2].caption = "";
    } else if (index == 2) {
        game.g.winroll = 0;
        o.wincounter[2].caption = " OFF";
        o.wincounter[1].caption = "";
    }
}

void btnokplayer_Click(Game& game) {
    if (game.g.soundonoff == kTrue) frame::playSound(game, game.g.sndclick);
    // Saves, clears the name entry and brings the main window back with its overlays hidden. Then
    // `unload` closes this window, which also runs `Form_QueryUnload`.
    frame::saveprofile(game);
    game.options.player1.caption.clear();
    showMainWindow(game);
    hideOverlays(game);
    fixReelSpeed(game);
    unload(game);
}

void Form_QueryUnload(Game& game) {
    if (game.g.soundonoff == kTrue) frame::playSound(game, game.g.sndclick);
    game.tilvo.window.enabled = true;
    hideOverlays(game);
    game.tilvo.doublebutton.enabled = false;
    fixReelSpeed(game);
    frame::saveprofile(game);
    game.options.player1.caption.clear();
    showMainWindow(game);
    hideOverlays(game);
    fixReelSpeed(game);
    game.options.window.visible = false;
}

void unload(Game& game) {
    close(game.options.window, [&game] { Form_QueryUnload(game); });
}

void machine_Click(Game& game, int index) {
    if (index < 1 || index > 6) return;
    auto& g = game.g;
    auto& o = game.options;
    // Every step that fails falls back to the fastest reel speed.
    auto failed = [&g] { g.reelspeed = 1; };
    // Resets the slot to its defaults (payout 5, counter off, speed 0, no credit, no statistics,
    // no name) before `loadprofile` fills it from storage. Any failing step then sets the speed to
    // 1.
    g.playerslot = std::to_string(index);
    g.machinepay = 5;
    g.winroll = 0;
    g.reelspeed = 0;
    clearCreditAndStatistics(g);
    g.currentplayer.clear();
    frame::loadprofile(game, index, failed);
    o.window.requestFocus(o.player1);
    // Lets pending events run before the labels are rewritten from the loaded profile.
    game.doEvents();
    o.lblcurrentplayer.caption = "Current Player   " + upperCase(g.currentplayer);
    showPlayerOnMainWindow(game);
    o.machine[at(index)].caption = g.currentplayer.empty() ? "Vacant" : upperCase(g.currentplayer);
    if (!writeStatistics(game, Writer::SlotChoice)) failed();
    pressWinCounter(game);
    pressSpeed(game);
}

void player1_KeyPress(Game& game, int& keyAscii) {
    // Only Enter (13) acts. The key is then set to 0 so that nothing else handles it.
    if (keyAscii != 13) return;
    auto& o = game.options;
    auto& g = game.g;
    keyAscii = 0;
    const std::string text = o.player1.caption;
    // Refuses an empty entry and any name of more than 12 characters: a 13-letter name gets "Name
    // Too Long".
    const char* refusal = text.empty() ? "Nothing Entered"
                          : characters(text) > 12 ? "Name Too Long"
                                                  : nullptr;
    if (refusal != nullptr) {
        game.message(kTitle, refusal, MessageIcon::Information, MessageButtons::Ok);
        o.player1.caption.clear();
        o.lblcurrentplayer.caption = "Current Player  " + upperCase(g.currentplayer);
        return;
    }
    g.currentplayer = text;
    o.player1.caption.clear();
    o.lblcurrentplayer.caption = "Current Player  " + upperCase(g.currentplayer);
    showPlayerOnMainWindow(game);
    // The slot button is renamed only when `playerslot` names a slot from 1 to 6.
    if (const int slot = slotNumber(g.playerslot)) o.machine[at(slot)].caption = upperCase(g.currentplayer);
    frame::saveprofile(game);
}

void Btndeletedetails_Click(Game& game) {
    const MessageAnswer answer = game.message(
        kTitle, "Are you sure you want to Delete Current Player's Details ?",
        MessageIcon::Critical, MessageButtons::YesNo);
    // Only Yes clears the credit and statistics, sets the payout to 5 and saves; either answer
    // closes the window.
    if (answer == MessageAnswer::Yes) {
        game.g.machinepay = 5;
        clearCreditAndStatistics(game.g);
        frame::saveprofile(game);
        writeStatistics(game, Writer::Reset);
        game.tilvo.Lblcredit.caption.clear();
        game.tilvo.PANELBANK.caption.clear();
    }
    unload(game);
}

void cmdlargescreen_Click(Game& game) {
    auto& screen = game.ports.screen;
    // Switches to 800 by 600 only when the screen is at another size, then moves the main window
    // to the top left.
    if (screen.widthPx() != 800 || screen.heightPx() != 600) {
        frame::changeresolution(game, 800, 600);
        game.tilvo.window.place(0, 0);
    } else {
        game.message(kTitle, "Already 800 X 600 resolution !!\r", MessageIcon::Information,
                     MessageButtons::Ok);
    }
    unload(game);
}

void cmdorigonal_Click(Game& game) {
    frame::restoreresolution(game);
    game.tilvo.window.place(0, 0);
    unload(game);
}

// --- The about and pay-table windows ---------------------------------------------------------

void showAbout(Game& game) {
    auto& w = game.about.window;
    w.loaded = true;
    w.visible = true;
    w.caption = "About slots_tilvo";
}

void centreform(Game& game, Window& form) {
    // Places the form only while the main window is hidden.
    if (game.tilvo.window.visible) return;
    form.place(0, 0);
}

void aboutQueryUnload(Game& game) {
    game.about.window.visible = false;
    game.tilvo.window.enabled = true;
}

void closeAbout(Game& game) {
    close(game.about.window, [&game] { aboutQueryUnload(game); });
}

void cmdOK_Click(Game& game) {
    closeAbout(game);
    game.tilvo.window.enabled = true;
}

void cmdkavonislots_Click(Game& game) { frame::ExecuteLink(game, kMakerSite); }

void showPays(Game& game) {
    game.pays.window.loaded = true;
    game.pays.window.visible = true;
}

void paysQueryUnload(Game& game) {
    game.tilvo.window.enabled = true;
    game.pays.window.visible = false;
}

void closePays(Game& game) {
    close(game.pays.window, [&game] { paysQueryUnload(game); });
}

void Command1_Click(Game& game) {
    game.tilvo.window.enabled = true;
    closePays(game);
}

void wireSideWindows(Game& game) {
    auto& o = game.options;
    // Wires a group's button so that a click first marks it chosen in its group, then calls the
    // handler with its index. The lambda keeps references to `game` and the group, so both must
    // outlive the handlers.
    auto option = [&game](auto& group, int i, void (*handler)(Game&, int)) {
        group[at(i)].onClick = [&game, &group, i, handler] {
            choose(group, i);
            handler(game, i);
        };
    };
    for (int n = 1; n <= 6; ++n) option(o.machine, n, machine_Click);
    for (int i = 0; i <= 2; ++i) option(o.Amtpayout, i, Amtpayout_Click);
    for (int i = 0; i <= 4; ++i) option(o.setspeed, i, setspeed_Click);
    // The sound and win-counter groups use indexes 1 and 2; their element 0 is never wired.
    for (int i = 1; i <= 2; ++i) {
        option(o.sounds, i, sounds_Click);
        option(o.wincounter, i, wincounter_Click);
    }
    o.btnokplayer.onClick = [&game] { btnokplayer_Click(game); };
    o.Btndeletedetails.onClick = [&game] { Btndeletedetails_Click(game); };
    o.cmdlargescreen.onClick = [&game] { cmdlargescreen_Click(game); };
    o.cmdorigonal.onClick = [&game] { cmdorigonal_Click(game); };
    o.player1.onKeyPress = [&game](int& key) { player1_KeyPress(game, key); };
    game.about.cmdOK.onClick = [&game] { cmdOK_Click(game); };
    game.about.cmdkavonislots.onClick = [&game] { cmdkavonislots_Click(game); };
    game.pays.Command1.onClick = [&game] { Command1_Click(game); };
}

}  // namespace tilvo::options
