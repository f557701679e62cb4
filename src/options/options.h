// The options window with the player slots and statistics, and the about and pay-table windows.
#pragma once

#include "machine/game.h"

namespace tilvo::options {

// --- The options window ---------------------------------------------------------------------
void Form_Load(Game& game);
// Every way of closing the window: its close box, OK, the reset question, the screen sizes.
void unload(Game& game);
void Form_QueryUnload(Game& game);
void Amtpayout_Click(Game& game, int index);
void setspeed_Click(Game& game, int index);
void sounds_Click(Game& game, int index);
void wincounter_Click(Game& game, int index);
void btnokplayer_Click(Game& game);
void machine_Click(Game& game, int index);
void player1_KeyPress(Game& game, int& keyAscii);
void Btndeletedetails_Click(Game& game);
void cmdlargescreen_Click(Game& game);
void cmdorigonal_Click(Game& game);

// The payout level of each payout option.
inline constexpr std::array<int, 3> kPayoutLevels{5, 3, 2};
inline constexpr std::array<int, 5> kSpeedCodes{1, 2, 4, 8, 10};

// --- The about and pay-table windows ---------------------------------------------------------
inline constexpr const char* kMakerSite = "https://www.example.com/kavoni-slots";
void showAbout(Game& game);
void centreform(Game& game, Window& form);
void cmdOK_Click(Game& game);
void aboutQueryUnload(Game& game);
void closeAbout(Game& game);  // its close box
void closePays(Game& game);   // its close box
void cmdkavonislots_Click(Game& game);
void showPays(Game& game);
void Command1_Click(Game& game);
void paysQueryUnload(Game& game);

void wireSideWindows(Game& game);

}  // namespace tilvo::options
