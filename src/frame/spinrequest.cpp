// The spin request of the bet buttons, the ways buttons, the credit buttons and the keyboard.
#include "frame/frame.h"
#include "gamble/gamble.h"
#include "presentation/presentation.h"
#include "reels/reels.h"

namespace tilvo::frame {

namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

constexpr std::array<int, 6> kBettable{0, 1, 2, 5, 10, 20};
constexpr std::array<int, 6> kLinemask{0, 1, 3, 7, 15, 25};

void refuseForCredit(Game& game) {
    if (game.g.soundonoff == kTrue) playSound(game, game.f.sounds.sndnomoney);
    game.tilvo.pannomoney.visible = true;
}

// Marks the inside of a spin for as long as it runs, however it is left.
class InSpin {
public:
    explicit InSpin(SpinRequests& requests) : requests_(requests) { requests_.inSpin = true; }
    ~InSpin() { requests_.inSpin = false; }
    InSpin(const InSpin&) = delete;
    InSpin& operator=(const InSpin&) = delete;

private:
    SpinRequests& requests_;
};

void endWait(Game& game) {
    game.f.requests.waiting = false;
    game.tilvo.requestwait.setEnabled(false);
}

// The end of a request's wait, when it runs out: the autoplay button comes back, and under
// autoplay a spin that did not win is followed at once by the next.
void waitTick(Game& game) {
    auto& r = game.f.requests;
    if (!r.waiting || game.ports.pump.wallSeconds() < r.waitFrom + 3) return;
    endWait(game);
    game.tilvo.autoplayon.enabled = true;
    if (game.f.spinwin <= 0 && game.f.autoplaymode > 0) {
        if (const int b = betButton(game.f.coinbet)) game.tilvo.play[at(b)].press();
    }
}

// A close that came while a spin ran is carried out once the spin has settled.
void closeIfPending(Game& game) {
    auto& r = game.f.requests;
    const auto pending = r.closePending;
    r.closePending = SpinRequests::Close::None;
    if (pending == SpinRequests::Close::Window) Form_QueryUnload(game);
    if (pending == SpinRequests::Close::Exit) mnuexit_Click(game);
}

}  // namespace

int betButton(int coinbet) {
    for (int i = 1; i <= 5; ++i) {
        if (kBettable[at(i)] == coinbet) return i;
    }
    return 0;
}

int waysButton(int linecost) {
    for (int i = 1; i <= 5; ++i) {
        if (kLinemask[at(i)] == linecost) return i;
    }
    return 0;
}

void play_Click(Game& game, int index) {
    auto& g = game.g;
    auto& f = game.f;
    auto& t = game.tilvo;
    auto& r = f.requests;
    if (r.inSpin) {
        // No spin starts inside another: the press is carried out once this spin has ended.
        r.heldBet = index;
        return;
    }
    if (f.freespinmode != kTrue) {
        // A bet pressed while a gamble is open takes the gambled stake back into the credit
        // first; clearing the stake below would otherwise lose it.
        if (gamble::stakeAtRisk(game)) gamble::cancelbet_Click(game);
        if (g.soundonoff == kTrue) playSound(game, g.sndclick);
        f.ticks = 0;
        f.takenwin = 0;
        f.atrisk = 0;
        f.featurewin = 0;
        f.countedwin = 0;
        if (!(f.freespinsplayed < f.freespinsawarded)) {
            if (index >= 1 && index <= 5) f.coinbet = static_cast<std::int16_t>(kBettable[at(index)]);
            if (reels::stake(game) <= g.bank) {
                t.pannomoney.visible = false;
            } else {
                refuseForCredit(game);
                setSideMenus(game, true);
                f.autoplaymode = 0;
                setBetting(game, true);
                game.doEvents();
                return;
            }
        }
    }
    setBetting(game, false);
    t.Timerscatter.setEnabled(false);
    t.doublebutton.enabled = false;
    if (f.freespinmode != kTrue) {
        const std::int32_t bet = reels::stake(game);
        t.LABLAST.caption = std::to_string(bet);
        t.lbllast.caption = dollarText(bet);
        t.LABWIN.caption = "Good Luck";
        t.lblwin.caption = " ";
        showCredit(game);
        t.Timerwincounter.setEnabled(false);
    }
    for (int reel = 1; reel <= kReels; ++reel) f.scattercell[at(reel)] = 0;
    t.window.keyPreview = false;

    // A request made while the previous one waits ends that wait, without its last steps.
    endWait(game);
    const int serial = ++r.serial;
    {
        InSpin inSpin(r);
        reels::spin(game);
    }
    // Progress is kept as soon as the spin has settled, so a killed program loses nothing.
    saveprofile(game);
    if (r.closePending != SpinRequests::Close::None) closeIfPending(game);

    f.keycount = 0;
    game.doEvents();
    if (r.serial != serial) return;  // a newer request has taken over
    if (f.autoplaymode == 0) {
        setBetting(game, true);
        t.window.keyPreview = true;
    }
    if (r.heldBet != 0) {
        // A bet pressed while the reels turned starts its spin from the event loop, as a
        // click during the wait would.  It is the player's press, so it counts only if the
        // button can still be clicked (a spin that started a feature has hidden it).
        const int held = r.heldBet;
        r.heldBet = 0;
        game.ports.pump.post([&game, held] { game.playerClick(game.tilvo.play[at(held)]); });
    }
    r.waiting = true;
    r.waitFrom = game.ports.pump.wallSeconds();
    t.requestwait.setEnabled(true);
}

void payline_Click(Game& game, int index) {
    auto& t = game.tilvo;
    if (index >= 1 && index <= 5) {
        game.f.linecost = static_cast<std::int16_t>(kLinemask[at(index)]);
        for (int cell : {4, 7, 10, 13, 6, 9, 12, 15})
            t.Shape[at(cell)].visible = !reels::cellPlayed(game.f.linecost, cell);
    }
    for (int c = 1; c <= kCells; ++c) t.flasher[at(c)].visible = false;
}

void COINSIN_Click(Game& game) {
    auto& t = game.tilvo;
    t.COINSIN.enabled = true;
    t.pannomoney.visible = false;
    game.g.bank += 25;
    game.g.amountinvested += 25;
    showCredit(game);
    t.window.keyPreview = true;
    saveprofile(game);
}

void cmdfastmoney_Click(Game& game) {
    auto& g = game.g;
    auto& f = game.f;
    if (f.freespinmode == kTrue) return;
    if (g.soundonoff == kTrue) playSound(game, g.sndclick);
    if (f.freespinsawarded > 0) return;
    stopSound(game);
    g.bank += 5000;
    game.tilvo.pannomoney.visible = false;
    g.amountinvested += 5000;
    showCredit(game);
    game.tilvo.window.keyPreview = true;
    saveprofile(game);
}

void Form_KeyPress(Game& game, int& keyAscii) {
    auto& f = game.f;
    if (f.freespinmode == kTrue) return;
    if (reels::stake(game) > game.g.bank) {
        refuseForCredit(game);
        return;
    }
    game.tilvo.autoplayon.enabled = false;
    f.keycount += 1;
    if (f.keycount > 1) return;
    if (keyAscii == ' ') {
        if (const int b = betButton(f.coinbet)) game.tilvo.play[at(b)].press();
        f.keycount = 0;
    } else {
        keyAscii = ' ';
        f.keycount = 0;
    }
}

void tmrtick_Timer(Game& game) {
    // Held at the top of its range, so every comparison with it still holds.
    game.f.ticks += 1;
}

void wireSpinControls(Game& game) {
    auto& t = game.tilvo;
    for (int i = 1; i <= 5; ++i) {
        t.play[at(i)].onClick = [&game, i] { play_Click(game, i); };
        t.payline[at(i)].onClick = [&game, i] { payline_Click(game, i); };
    }
    t.COINSIN.onClick = [&game] { COINSIN_Click(game); };
    t.cmdfastmoney.onClick = [&game] { cmdfastmoney_Click(game); };
    t.tmrtick.onTick = [&game] { tmrtick_Timer(game); };
    t.requestwait.onTick = [&game] { waitTick(game); };
    t.Timerwincounter.onTick = [&game] { presentation::Timerwincounter_Timer(game); };
    t.autoplayon.onClick = [&game] { autoplayon_Click(game); };
    t.autoplayoff.onClick = [&game] { autoplayoff_Click(game); };
    t.tmrautospin.onTick = [&game] { tmrautospin_Timer(game); };
    t.Timerrespin.onTick = [&game] { Timerrespin_Timer(game); };
    t.Timerflash.onTick = [&game] { presentation::Timerflash_Timer(game); };
    t.timerballflash.onTick = [&game] { presentation::timerballflash_Timer(game); };
    t.Timerscatter.onTick = [&game] { presentation::Timerscatter_Timer(game); };
    t.tmrhavespin.onTick = [&game] { presentation::tmrhavespin_Timer(game); };
    t.tmrcounter.onTick = [&game] { presentation::tmrcounter_Timer(game); };
    t.tmrrace.onTick = [&game] { presentation::tmrrace_Timer(game); };
    t.tmrflashfreespins.onTick = [&game] { presentation::tmrflashfreespins_Timer(game); };
    t.takewin.onClick = [&game] { presentation::takewin_Click(game); };
}

}  // namespace tilvo::frame
