// The side windows of the machine: the options window, the about window and the pay table.
#pragma once

#include <array>
#include <vector>

#include "machine/controls.h"

namespace tilvo {

struct OptionsWindow {
    Window window;
    Control Framemain;
    Control lblplayername;
    Control player1;  // the name entry
    Control lblcurrentplayer;
    std::array<Control, 7> machine;  // the player slots, 1..6
    Control lblgames, lblwager, lbltotalwon, lblwinlose, lblreturned, lblinvested, lblfreespins;
    Control Btndeletedetails;
    Control btnokplayer;
    Control Framecounter;
    std::array<Control, 3> wincounter;  // 1..2
    Control soundonof;
    std::array<Control, 3> sounds;  // 1..2
    Control Framespeed;
    std::array<Control, 5> setspeed;  // 0..4
    Control fastslow;
    Control speedlab;
    Control payout1;
    std::array<Control, 3> Amtpayout;  // 0..2
    Control Frame1;
    Control cmdorigonal;
    Control cmdlargescreen;
    Control Text1;

    std::vector<Control*> drawOrder();
};

struct AboutWindow {
    Window window;
    Control picIcon;
    Control lblTitle;
    Control cmdOK;
    Control Label2;
    Control cmdkavonislots;

    std::vector<Control*> drawOrder();
};

struct PaysWindow {
    Window window;
    Control picture;  // the pay table
    Control Command1;

    std::vector<Control*> drawOrder();
};

void createOptionsWindow(OptionsWindow& w);
void createAboutWindow(AboutWindow& w);
void createPaysWindow(PaysWindow& w);

}  // namespace tilvo
