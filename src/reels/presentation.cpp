// The end of a result that stands: the reel animation, the win sound and autoplay pause, the
// free-spin trigger and the end of the spin.
#include <cstdlib>

#include "frame/frame.h"
#include "reels/reels.h"

namespace tilvo::reels {

namespace {

// Turns the 1-based reel numbers used here into array indexes, so reel r reads slot r.
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Each row holds the code (also the sleep per frame), the step, the extra sleep of the opening
// phase and the passes per later reel. Every row gives a reel at least 30 frames, enough for the
// 600 overshoot to settle in steps of 20: code 1 is 10 passes of 3 frames, code 8 is 7 passes of
// 7.
constexpr std::array<SpeedRow, 5> kSpeedTable{{
    {1, 1875, 1, 10},
    {2, 1000, 2, 6},
    {4, 800, 3, 6},
    {8, 600, 4, 7},
    {10, 400, 5, 3},
}};

constexpr int kPathStart = 4050;  // a pass starts this far above the rest position
constexpr int kOvershoot = 600;
constexpr int kOvershootStep = 20;

// The positions of one pass over the spin path of a reel resting at `rest`.
template <typename Frame>
void pass(int rest, int step, Frame&& frame) {
    // Frames advance in whole steps and stop at the last one not past rest, so a pass can end
    // short of it: step 800 gives six frames ending at rest - 50.
    for (int top = rest - kPathStart; top <= rest; top += step) frame(top);
}

void stopSounds(Game& game, int reel) {
    const auto& f = game.f;
    if (f.freespinmode == kTrue) return;
    frame::playSound(game, f.sounds.sndreelstop);
    // Indexed by reel number; slot 0 stays null and is never read, since reels run 1 to 5.
    static constexpr std::array<SoundBuffer SoundBank::*, 6> kScatterSound{
        nullptr, &SoundBank::sndscatter1, &SoundBank::sndscatter2, &SoundBank::sndscatter3,
        &SoundBank::sndscatter4, &SoundBank::sndscatter5};
    // The last two reels sound their lighthouse only when it makes at least a pair.
    if (f.scattercell[at(reel)] > 0 && (reel < 4 || f.scattercount >= 2))
        frame::playSound(game, f.sounds.*kScatterSound[at(reel)]);
}

}  // namespace

SpeedRow speedrow(int reelspeed) {
    // A speed the options never write takes the row of the nearest code (the faster on a tie).
    const SpeedRow* best = &kSpeedTable[0];
    for (const auto& row : kSpeedTable) {
        // The strict comparison keeps the earlier row on a tie: reelspeed 3 is one away from codes
        // 2 and 4 and takes code 2.
        if (std::abs(row.code - reelspeed) < std::abs(best->code - reelspeed)) best = &row;
    }
    return *best;
}

void animateReels(Game& game) {
    auto& t = game.tilvo;
    const auto& f = game.f;
    const SpeedRow speed = speedrow(game.g.reelspeed);
    const int wait = speed.code;
    auto rest = [&](int reel) { return static_cast<int>(f.reeltop[at(reel)]); };
    auto setTop = [&](int reel, int top) { t.reel[at(reel)].pictureTop = top; };

    // Opening phase: six passes over reel 1's path with all five reels at the same top, each frame
    // sleeping the extra wait as well.
    for (int n = 0; n < 6; ++n) {
        pass(rest(1), speed.step, [&](int top) {
            for (int r = 1; r <= kReels; ++r) setTop(r, top);
            game.sleep(wait + speed.extraWait);
        });
    }
    // A stopped reel starts 600 past its rest and moves back 20 per frame while the later reels
    // turn; b counts that travel and is reset for each reel.
    int base = rest(1) + kOvershoot;
    int b = 0;
    stopSounds(game, 1);
    // Reel r sounds its stop at the end of its own passes, and its settle plays during the passes
    // of reel r + 1.
    for (int reel = 2; reel <= kReels; ++reel) {
        for (int n = 0; n < speed.passes; ++n) {
            pass(rest(reel), speed.step, [&](int top) {
                if (b < kOvershoot) {
                    b += kOvershootStep;
                    setTop(reel - 1, base - b);
                }
                for (int r = reel; r <= kReels; ++r) setTop(r, top);
                game.sleep(wait);
            });
        }
        b = 0;
        base = rest(reel) + kOvershoot;
        stopSounds(game, reel);
    }
    // Reel 5 has no later reel to settle under, so it settles alone in 31 frames from rest + 600
    // to rest.
    for (b = 0; b <= kOvershoot; b += kOvershootStep) {
        setTop(kReels, rest(kReels) + kOvershoot - b);
        game.sleep(wait);
    }
}

void winSound(Game& game) {
    auto& f = game.f;
    auto& t = game.tilvo;
    // Sound and autoplay pause are set only outside the race and free spins; the tick timer and
    // tick count below are set in every case.
    if (!t.tmrrace.enabled() && f.freespinmode != kTrue) {
        const WinBand band = winband(f.spinwin);
        if (band.sound == nullptr) f.countstep = 0;
        f.autospindelay = static_cast<std::int16_t>(band.autospindelay);
        if (band.sound != nullptr) frame::playSound(game, f.sounds.*band.sound);
        // A win of 250 falls in the band up to 300: a pause of 30, or 40 with winroll at 1, and
        // sndwin300.
        if (game.g.winroll == 1) f.autospindelay += 10;
    }
    t.tmrtick.setEnabled(true);
    f.ticks = f.spinwin < 1 ? 30 : 0;
    if (f.scattercount > 1) t.Timerscatter.setEnabled(true);
}

WinBand winband(std::int32_t spinwin) {
    struct Band {
        std::int32_t upTo;
        WinBand band;
    };
    static constexpr Band kBands[] = {
        {15, {10, &SoundBank::sndwin15}},     {60, {15, &SoundBank::sndwin60}},
        {100, {20, &SoundBank::sndwin100}},   {150, {20, &SoundBank::sndwin150}},
        {200, {20, &SoundBank::sndwin200}},   {300, {30, &SoundBank::sndwin300}},
        {400, {30, &SoundBank::sndwin400}},   {600, {40, &SoundBank::sndwin600}},
        {700, {40, &SoundBank::sndwin700}},   {900, {50, &SoundBank::sndwin900}},
        {1200, {50, &SoundBank::sndwin1200}}, {1500, {50, &SoundBank::sndwin1500}},
    };
    if (spinwin <= 0) return {10, nullptr};
    // Bands are inclusive upper limits taken in order: 61 passes 15 and 60 and stops at 100, a
    // pause of 20. Anything above 1500 gets 100 and the big-win sound.
    for (const auto& b : kBands) {
        if (spinwin <= b.upTo) return b.band;
    }
    return {100, &SoundBank::sndbigwin};
}

namespace {

void trigger(Game& game) {
    auto& g = game.g;
    auto& f = game.f;
    auto& t = game.tilvo;
    g.howmanyspins += 1;
    frame::playSound(game, f.sounds.sndfeature);
    game.sleep(2000);
    frame::playSound(game, f.sounds.sndbigwin);
    for (int k = 1; k <= 5; ++k) {
        t.play[at(k)].visible = false;
        t.payline[at(k)].visible = false;
    }
    t.LABLAST.visible = false;
    t.lbllast.visible = false;
    t.picthiswin.visible = true;
    t.lblcurrentwin.visible = true;
    for (Control* c : {&t.COINSIN, &t.doublebutton, &t.cmdfastmoney, &t.autoplayon, &t.autoplayoff})
        c->visible = false;
    // The win joins featurewin before freespinmode is set, so only the spin that enters free spins
    // adds it here.
    if (f.freespinmode != kTrue) f.featurewin += f.spinwin;
    t.tmrhavespin.setEnabled(true);
    f.freespinsready = kFalse;
    f.freespinmode = kTrue;
    t.tmrautospin.setEnabled(false);
    t.LABWIN.caption = std::to_string(f.featurewin.value());
    t.lblwin.caption = dollarText(f.spinwin);
    t.lblcurrentwin.caption = std::to_string(f.spinwin.value());
    frame::setSideMenus(game, false);
    t.autoplayon.enabled = false;
    t.autoplayoff.enabled = false;
    t.window.keyPreview = false;
    // Lets the relabelled and hidden controls show before endSpin continues.
    game.doEvents();
}

void complete(Game& game) {
    auto& f = game.f;
    auto& t = game.tilvo;
    t.spinsleft.caption = "Freespins Completed          ";
    f.freespinmode = kFalse;
    // With autoplaymode 10 the win is taken automatically and autoplay resumes, leaving the
    // captions below unset.
    if (f.autoplaymode == 10) {
        t.tmrautospin.setEnabled(true);
        t.takewin.press();
        t.Timerwincounter.setEnabled(true);
        return;
    }
    t.LABWIN.caption = std::to_string(f.featurewin.value());
    t.lblcurrentwin.caption = std::to_string(f.spinwin.value());
    t.lblwin.caption = dollarText(f.featurewin);
    t.takewin.enabled = true;
    t.takewin.visible = true;
}

}  // namespace

void endSpin(Game& game) {
    auto& g = game.g;
    auto& f = game.f;
    auto& t = game.tilvo;
    // After trigger freespinmode is true, so a triggering base spin goes through the branch below
    // and skips the bank booking.
    if (f.scattercount >= 3) trigger(game);
    if (f.freespinmode == kTrue) {
        // The spins-left count is shown before this spin is added to freespinsplayed.
        if (f.freespinsplayed > 0 && f.scattercount < 3) {
            t.spinsleft.visible = true;
            frame::showFreeSpinsLeft(game);
        }
        // A retrigger does not count as a played free spin.
        if (f.scattercount >= 3) {
            t.Timerwincounter.setEnabled(true);
            return;
        }
        f.freespinsplayed += 1;
        if (f.freespinsplayed == f.freespinsawarded) {
            complete(game);
            return;
        }
        if (f.freespinsplayed < f.freespinsawarded) frame::showFreeSpinsLeft(game);
        t.Timerwincounter.setEnabled(true);
        return;
    }
    g.bank += f.spinwin;
    if (f.spinwin < 1) {
        t.LABWIN.caption = "No Win";
        t.lblwin.caption = "";
    } else {
        t.Timerwincounter.setEnabled(true);
    }
    // Gamble is offered only for a base-game win with no free spins awarded and autoplay off.
    if (f.spinwin > 0 && f.freespinsawarded < 1 && f.autoplaymode == 0) t.doublebutton.enabled = true;
}

}  // namespace tilvo::reels
