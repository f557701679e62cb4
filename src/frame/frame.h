// The machine frame: start-up and shutdown, the sound bank, the player profile store and the
// operating-system services of the main window.
#pragma once

#include <functional>
#include <string>

#include "machine/game.h"

namespace tilvo::frame {

// Connects the main window's menus, buttons and timers to their handlers.
void wire(Game& game);

// --- Start-up and shutdown ---------------------------------------------------------------
bool IsScreenFontSmall(Game& game);
void Form_Load(Game& game);
void Form_QueryUnload(Game& game);
void mnuexit_Click(Game& game);

// The caption of the large-fonts refusal and its eleven lines.
extern const char* const kLargeFontsTitle;
std::string largeFontsText();
// The refusal of a second copy on the same player store.
extern const char* const kAlreadyRunning;

// --- Sound bank ----------------------------------------------------------------------------
void loadSounds(Game& game);
// Plays a sound once, only while sound is on.  A new sound cuts the one that plays.
void playSound(Game& game, const SoundBuffer& sound);
// Plays a sound over and over until the next sound or stop; only while sound is on.
void loopSound(Game& game, const SoundBuffer& sound);
// Ends the sound that plays, whether sound is on or off.
void stopSound(Game& game);

// --- Player profile store ------------------------------------------------------------------
inline constexpr const char* kProfileApp = "sailing";
inline constexpr const char* kNoticeApp = "tilvoslot";
void saveprofile(Game& game);
// Reads slot n into the globals; a value that is missing or unreadable keeps its global and
// calls onFailedRead, the caller's rule for a failed read.
void loadprofile(Game& game, int slot, const std::function<void()>& onFailedRead = {});
// Reads the free-spin feature left unfinished in slot n into the main window's fields, with
// no win so far (the saved credit holds it); false, and nothing read, when the slot owes none.
bool loadOwedFeature(Game& game, int slot);
// Plays out and banks every feature left unfinished in a slot, unseen and unheard, as the close
// would have; the machine is left as it was.
void finishOwedFeatures(Game& game);
// Whether the one-time autoplay notice has been shown.
bool autoplayNoticeShown(Game& game);
void markAutoplayNoticeShown(Game& game);

// --- Display mode --------------------------------------------------------------------------
void changeresolution(Game& game, double width, double height);
void restoreresolution(Game& game, int width = 0, int height = 0);
void ExecuteLink(Game& game, const std::string& target);

// --- Menus -----------------------------------------------------------------------------------
void mnuabout_Click(Game& game);
void mnuptble_Click(Game& game);
void mnuplayer_Click(Game& game);
void wireMenus(Game& game);

// --- Displays ------------------------------------------------------------------------------
// Writes the credit meter: PANELBANK as plain cents, Lblcredit as "$ " and dollars.
void showCredit(Game& game);
// The betting controls: the bet, ways and credit buttons.
void setBetting(Game& game, bool enabled);
// The menus that open the side windows ("&Exit" is never switched off).
void setSideMenus(Game& game, bool enabled);
// The free-spin caption: the free spins still to play.
void showFreeSpinsLeft(Game& game);

}  // namespace tilvo::frame

namespace tilvo::frame {

// --- Bets, ways, credit and keyboard -------------------------------------------------------
// The bet button of a number of coins (1, 2, 5, 10, 20 give 1 to 5), 0 for none.
int betButton(int coinbet);
// The ways button of a line cost (1, 3, 7, 15, 25 give 1 to 5), 0 for none.
int waysButton(int linecost);
void play_Click(Game& game, int index);
void payline_Click(Game& game, int index);
void COINSIN_Click(Game& game);
void cmdfastmoney_Click(Game& game);
// A character key while key preview is on; the handler may change the key it passes on.
void Form_KeyPress(Game& game, int& keyAscii);
void tmrtick_Timer(Game& game);
void wireSpinControls(Game& game);

// --- Autoplay ----------------------------------------------------------------------------------
extern const char* const kAutoplayNoticeTitle;
std::string autoplayNoticeText();
void autoplayon_Click(Game& game);
void autoplayoff_Click(Game& game);
void tmrautospin_Timer(Game& game);
void Timerrespin_Timer(Game& game);

}  // namespace tilvo::frame
