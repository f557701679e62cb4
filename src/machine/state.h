// The one shared state of the machine: the globals every window uses, the fields of the main
// window and the state of its controls and timers.  Handlers change it in place.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/controls.h"
#include "machine/numbers.h"
#include "machine/timer.h"

namespace tilvo {

// A sound's RIFF WAVE image where the resources keep it: the bank holds no copy of its own.
using SoundBuffer = std::span<const std::uint8_t>;

// The machine globals: credit, statistics, settings and the current player.
struct Globals {
    Amount bank;            // the credit, in cents
    Amount amountinvested;  // cents put in through the credit buttons
    Amount games;           // paid spins played
    Amount wager;           // cents staked
    Amount total;           // cents won
    Count howmanyspins;     // free-spin features won
    Count machinepay;       // payout level: 5, 3 or 2
    Count reelspeed;        // 1, 2, 4, 8 or 10; 1 is fastest
    Count winroll;          // win counter on (1) or off (0)
    Count soundonoff;       // sound on (-1) or off (0)
    std::string playerslot;     // "1" to "6"
    std::string currentplayer;  // empty for a vacant slot
    Amount screendpi;
    SoundBuffer sndclick;
    Pointer mousePointer = Pointer::Default;
};

// One record of the symbol grid: elements 1-15 by cell, 16 the sum, 17 the paid flag.
using SymbolCells = std::array<Fixed4, 18>;

inline constexpr int kSymbols = 10;
inline constexpr int kCells = 15;
inline constexpr int kReels = 5;

// Sums of grid weights by symbol id, counted in tenths: every weight is a whole number of
// tenths, and the largest sum, 104.7, is 1047.  Lanes 10 to 15 stay 0; sixteen lanes add up as
// whole vectors.
using PlayedSums = std::array<std::int16_t, 16>;

// The sound bank's buffers that belong to the main window (the click is a global).
struct SoundBank {
    SoundBuffer sndwin15, sndwin100, sndwin150, sndwin700, sndwin600, sndwin60, sndwin300,
        sndwin900, sndwin1500, sndwin200, sndwin400, sndbigwin, sndwin1200, sndreelstop,
        sndfeature, sndscatter1, sndscatter2, sndscatter3, sndscatter4, sndscatter5, sndnomoney,
        sndfreespins;
};

// How the spin requests stand to one another: which one is inside its spin, which one waits
// after it, and what was asked for meanwhile.
struct SpinRequests {
    bool inSpin = false;           // a request is inside its spin
    int heldBet = 0;               // a bet button pressed during a spin, pressed once it has ended
    int serial = 0;                // counts the requests that reached their spin
    bool waiting = false;          // a request waits after its spin
    std::int64_t waitFrom = 0;     // the wall clock second its wait began
    enum class Close { None, Window, Exit } closePending = Close::None;  // held until settled
};

// Values the presentation handlers keep between their ticks.  Each starts at 0 when the program
// starts; the animations never have theirs reset from outside, so a new animation continues
// its cycle.
struct KeptValues {
    Count flashstep;
    Count flashphase;
    Count ballframe;
    Count scatterframe;
    Count bannerTicks, bannerPhase;
    Count courseTicks, courseWidth;
    std::array<Count, 4> racePosition{};  // by lane 1..3, twips
    Count blinkTicks, blinkPhase;
    Count takewinFocus;  // the bet button the last take-win gave the focus to
    Amount gambleStake;  // what the open gamble took out of the credit at its entry
    bool stakeLost = false;  // a losing card has been drawn since the gamble's entry
};

// The fields of the main window.
struct TilvoFields {
    Count coinbet;
    Count linecost;
    Amount spinwin;
    Amount featurewin;
    Amount takenwin;
    Amount atrisk;
    Amount countedwin;
    Count countstep;
    Amount scatterwin;
    Count scattercount;
    Count ticks;
    Count autospindelay;
    Count autoplaymode;
    Count keycount;
    Count freespinmode;
    Count freespinsready;
    Count freespinsawarded;
    Count freespinsplayed;
    Count raceprize;
    Count historycount;
    std::array<Count, kReels + 1> reelstop{};  // by reel 1..5
    std::array<Amount, kReels + 1> reeltop{};  // by reel 1..5, twips
    std::array<Count, 16> wildcell{};          // by cell 1..15
    std::array<Count, 16> scattercell{};       // by reel 1..5
    std::array<SymbolCells, kSymbols> cells{}; // by symbol id
    // By reel 1..5: what the reel adds to each record's sum over its played cells.  Placing a
    // reel writes it, so the evaluation adds five of these instead of fifteen cells a record.
    std::array<PlayedSums, kReels + 1> playedsums{};
    SoundBank sounds;
    SpinRequests requests;
    KeptValues kept;
};

// The main window's controls and timers.
struct TilvoControls {
    Window window;

    MenuEntry mnuabout{"mnuabout", "&About", true, {}};
    MenuEntry mnuptble{"mnuptble", "&Paytable", true, {}};
    MenuEntry mnuplayer{"mnuplayer", "&Options", true, {}};
    MenuEntry mnuexit{"mnuexit", "&Exit", true, {}};

    std::array<Control, 6> payline;  // 1..5
    std::array<Control, 6> play;     // 1..5
    Control COINSIN;
    Control cmdfastmoney;
    Control autoplayon;
    Control autoplayoff;
    Control doublebutton;
    Control takewin;
    Control pannomoney;
    Control PANELBANK;
    Control LABWIN;
    Control LABLAST;
    Control Lblcredit;
    Control lblwin;
    Control lbllast;
    Control lblcurrentwin;
    Control spinsleft;
    Control picthiswin;
    Control piclastbet;
    std::array<Control, kReels + 1> reel;        // the reel windows Picture1..5, 1..5
    std::array<Control, kCells + 1> flasher;     // the cell overlays, by cell 1..15
    std::array<Control, kCells + 1> Shape;       // the row covers, cells 4,6,7,9,10,12,13,15
    Control pandouble;                           // the gamble panel, and inside it:
    Control risklab;                             //   the stake
    Control lblsuit;                             //   what a suit bet would pay
    Control lblblackred;                         //   what a red or black bet would pay
    std::array<Control, 5> suitbet;              //   the suit bets, 1..4
    Control piccardholder;                       //   the card
    Control betred;
    Control cancelbet;                           //   collect
    Control betblack;
    std::array<Control, 6> historypic;           //   the last cards' suits, 1..5
    Control Label1;                              //   "past history"
    Control gamblewin;                           //   the WIN banner
    Control gamblelose;                          //   the LOSE banner
    Control pictrace;                            // the race course
    std::array<Control, 4> yacht;                // the racing yachts in the course, 1..3
    Control spins30;                             // the prize labels in the course
    Control spins20;
    Control spins10;

    Timer tmrtick{"tmrtick", 100};
    Timer tmrautospin{"tmrautospin", 500};
    Timer Timerrespin{"Timerrespin", 2000};
    Timer Timerflash{"Timerflash", 100};
    Timer timerballflash{"timerballflash", 100};
    Timer Timerscatter{"Timerscatter", 200};
    Timer Timerwincounter{"Timerwincounter", 100};
    Timer tmrhavespin{"tmrhavespin", 100};
    Timer tmrcounter{"tmrcounter", 50};
    Timer tmrrace{"tmrrace", 100};
    Timer tmrflashfreespins{"tmrflashfreespins", 100};
    // Ends the short wait that follows every spin request.
    Timer requestwait{"requestwait", 100};

    std::array<Timer*, 11> timers() {
        return {&tmrtick,    &tmrautospin, &Timerrespin,     &Timerflash,
                &timerballflash, &Timerscatter, &Timerwincounter, &tmrhavespin,
                &tmrcounter, &tmrrace,     &tmrflashfreespins};
    }

    // Every control that the main window draws, in drawing order (later ones lie on top).
    std::vector<Control*> drawOrder();
};

// Lays out the main window as it is when first created.
void createTilvo(TilvoControls& tilvo);

}  // namespace tilvo
