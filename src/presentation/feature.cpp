// The free-spin feature's screens: the award banner, the course opening, the yacht race, the
// prize blink with the release of the free spins, and the take-win button that ends it.
#include "frame/frame.h"
#include "presentation/presentation.h"

namespace tilvo::presentation {

namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

constexpr Colour kBannerRed = 255;
constexpr Colour kBannerYellow = 65535;
constexpr int kCourseTop = 970;
constexpr int kCourseWidth = 10035;
constexpr int kFinish = 8500;

struct Lane {
    int top;
    int prize;
};
// Lanes are indexed 1 to 3, so entry 0 is only a placeholder; each lane pairs a yacht's top with
// the free spins it wins: lane 1 gives 30, lane 2 gives 20 and lane 3 gives 10.
constexpr std::array<Lane, 4> kRaceLanes{{{0, 0}, {-50, 30}, {1800, 20}, {3700, 10}}};

// Maps a race prize to the label that shows it; any other value, such as the 0 that release()
// leaves in raceprize, gives no label.
Control* prizeLabel(Game& game, int prize) {
    auto& t = game.tilvo;
    switch (prize) {
        case 30: return &t.spins30;
        case 20: return &t.spins20;
        case 10: return &t.spins10;
        default: return nullptr;
    }
}

// Ends the race for the lane that first reached kFinish. It books that lane's prize, parks its
// yacht on the line and hands over from the race timer to the prize blink.
void finish(Game& game, int lane) {
    auto& f = game.f;
    auto& t = game.tilvo;
    const int prize = kRaceLanes[at(lane)].prize;
    // Added, not assigned, so free spins already won in this feature stay.
    f.freespinsawarded += prize;
    f.raceprize = static_cast<std::int16_t>(prize);
    t.spinsleft.left = 1800;
    t.spinsleft.foreColour = kBannerYellow;
    t.spinsleft.visible = true;
    frame::showFreeSpinsLeft(game);
    t.yacht[at(lane)].left = kFinish;
    t.yacht[at(lane)].top = kRaceLanes[at(lane)].top;
    t.tmrrace.setEnabled(false);
    t.tmrflashfreespins.setEnabled(true);
    // Every lane starts from 0 in the next race, not only the winner.
    for (auto& position : f.kept.racePosition) position = 0;
    // The prize is won: kept at once, so a program ended before the release neither loses it
    // nor sails the race again.
    frame::saveprofile(game);
}

void release(Game& game) {
    auto& f = game.f;
    auto& t = game.tilvo;
    // The course rolls up again from the right.
    for (int width = kCourseWidth; width >= 35; width -= 500) {
        t.pictrace.top = kCourseTop;
        t.pictrace.width = width;
        game.redraw();
    }
    t.pictrace.width = kCourseWidth;
    game.doEvents();
    t.tmrflashfreespins.setEnabled(false);
    // From here prizeLabel() finds no label for the blink to touch.
    f.raceprize = 0;
    for (Control* label : {&t.spins10, &t.spins20, &t.spins30}) label->visible = false;
    for (int k = 1; k <= 3; ++k) t.yacht[at(k)].visible = false;
    f.kept.blinkTicks = 0;
    f.kept.blinkPhase = 0;
    t.tmrautospin.setEnabled(false);
    t.timerballflash.setEnabled(false);
    t.Timerscatter.setEnabled(true);
    t.Timerrespin.setEnabled(true);
    frame::loopSound(game, f.sounds.sndfreespins);
    game.doEvents();
    // The free spins may start only once the race screens are gone; Timerrespin was enabled just
    // above.
    f.freespinsready = kTrue;
    t.pictrace.visible = false;
    for (int k = 1; k <= 3; ++k) {
        t.yacht[at(k)].left = 0;
        t.yacht[at(k)].top = kRaceLanes[at(k)].top;
    }
}

}  // namespace

// Runs the award banner for 40 ticks, then opens the course through tmrcounter.
void tmrhavespin_Timer(Game& game) {
    auto& f = game.f;
    auto& t = game.tilvo;
    auto& kept = f.kept;
    t.spinsleft.visible = true;
    if (f.freespinsawarded >= 1) {
        t.spinsleft.foreColour = kBannerRed;
        t.spinsleft.caption = "Extra Freespins Awarded";
    } else {
        t.spinsleft.caption = "     Freespins Awarded";
    }
    kept.bannerTicks += 1;
    kept.bannerPhase += 1;
    if (kept.bannerPhase > 15) kept.bannerPhase = 1;
    if (kept.bannerTicks == 1) {
        // The banner slides in from the right within this tick; where it comes to rest is
        // what the player sees.
        t.spinsleft.top = 7500;
        t.spinsleft.left = 3200;
    }
    // bannerPhase cycles 1 to 15, so the banner is shown for 9 ticks and hidden for 6.
    t.spinsleft.visible = kept.bannerPhase < 10;
    if (kept.bannerTicks == 40) {
        t.tmrcounter.setEnabled(true);
        t.pictrace.top = kCourseTop;
        t.pictrace.visible = true;
        t.pictrace.width = 0;
        t.tmrhavespin.setEnabled(false);
        kept.bannerTicks = 0;
        kept.bannerPhase = 0;
        t.spinsleft.visible = false;
    }
}

// Waits 19 ticks, then widens the course by 500 on each tick. courseTicks is not reset until the
// end, so every later tick widens it.
void tmrcounter_Timer(Game& game) {
    auto& t = game.tilvo;
    auto& kept = game.f.kept;
    kept.courseTicks += 1;
    if (kept.courseTicks < 20) return;
    kept.courseWidth += 500;
    t.pictrace.top = kCourseTop;
    t.pictrace.width = kept.courseWidth;
    // 20 steps reach only 10000, so the 21st step (10500) ends the opening, and the width is
    // trimmed back to the course's own 10035.
    if (kept.courseWidth >= 10100) {
        t.pictrace.width = kCourseWidth;
        t.tmrrace.setEnabled(true);
        kept.courseTicks = 0;
        t.tmrcounter.setEnabled(false);
        kept.courseWidth = 0;
    }
}

void tmrrace_Timer(Game& game) {
    auto& t = game.tilvo;
    for (int k = 1; k <= 3; ++k) t.yacht[at(k)].visible = true;
    // draw(3) picks one of the lanes 1 to 3. That yacht alone moves this tick, by 1 to 400, so the
    // winner is random.
    const int lane = game.ports.random.draw(3);
    const int step = game.ports.random.draw(400);
    auto& position = game.f.kept.racePosition[at(lane)];
    position += step;
    // The yacht is not drawn past the line; finish() places it exactly at kFinish.
    if (position >= kFinish) {
        finish(game, lane);
        return;
    }
    t.yacht[at(lane)].left = position;
    t.yacht[at(lane)].top = kRaceLanes[at(lane)].top;
}

void tmrflashfreespins_Timer(Game& game) {
    auto& kept = game.f.kept;
    kept.blinkPhase += 1;
    if (kept.blinkPhase > 10) kept.blinkPhase = 1;
    kept.blinkTicks += 1;
    // blinkPhase cycles 1 to 10, so the prize and banner show on phases 6 to 10; on the 40th tick
    // the screens give way to the free spins.
    if (kept.blinkTicks < 40) {
        const bool shown = kept.blinkPhase > 5;
        if (Control* label = prizeLabel(game, game.f.raceprize)) label->visible = shown;
        game.tilvo.spinsleft.visible = shown;
        return;
    }
    release(game);
}

// Banks the feature's total and puts the machine back in its base-game state.
void takewin_Click(Game& game) {
    auto& g = game.g;
    auto& f = game.f;
    auto& t = game.tilvo;
    if (g.soundonoff == kTrue) frame::playSound(game, g.sndclick);
    if (g.soundonoff == kTrue) frame::playSound(game, f.sounds.sndwin1500);
    f.keycount = 0;
    f.freespinsplayed = 0;
    f.freespinsawarded = 0;
    f.freespinmode = kFalse;
    f.countedwin = 0;
    f.countstep = 0;
    f.ticks = 0;
    t.LABWIN.caption = std::to_string(f.featurewin.value());
    t.lblwin.caption = dollarText(f.featurewin);
    // The win counted in featurewin reaches the credit only here; takenwin keeps a copy before
    // featurewin is cleared.
    g.bank += f.featurewin;
    frame::showCredit(game);
    f.takenwin = f.featurewin;
    f.featurewin = 0;
    t.spinsleft.visible = false;
    for (int k = 1; k <= 5; ++k) {
        t.play[at(k)].enabled = true;
        t.play[at(k)].visible = true;
        t.payline[at(k)].visible = true;
        t.payline[at(k)].enabled = true;
    }
    t.LABLAST.visible = true;
    t.lbllast.visible = true;
    t.picthiswin.visible = false;
    t.lblcurrentwin.visible = false;
    t.cmdfastmoney.visible = true;
    t.COINSIN.visible = true;
    t.doublebutton.visible = true;
    if (f.autoplaymode > 0) {
        frame::setSideMenus(game, false);
        t.autoplayoff.visible = true;
        t.autoplayoff.enabled = true;
        t.autoplayon.visible = false;
    }
    if (f.autoplaymode == 0) {
        frame::setSideMenus(game, true);
        t.autoplayon.visible = true;
        t.autoplayon.enabled = true;
        t.autoplayoff.visible = false;
        t.COINSIN.visible = true;
        t.COINSIN.enabled = true;
        t.cmdfastmoney.enabled = true;
        t.tmrautospin.setEnabled(false);
        t.doublebutton.visible = true;
        t.doublebutton.enabled = true;
        t.takewin.visible = false;
        t.window.keyPreview = true;
        // A bet with no button leaves the previous takewinFocus, so focus goes to the last known
        // bet button.
        if (const int b = frame::betButton(f.coinbet)) f.kept.takewinFocus = static_cast<std::int16_t>(b);
        if (f.kept.takewinFocus >= 1) t.window.requestFocus(t.play[at(f.kept.takewinFocus)]);
    }
    // The feature's win is in the credit now: keep it.
    frame::saveprofile(game);
}

// A feature only awarded but not yet in free-spin mode skips the loop below and goes straight to
// the take-win.
void playOutFeature(Game& game) {
    auto& f = game.f;
    auto& t = game.tilvo;
    // From the trigger until the take-win the feature's win waits outside the credit, and the
    // free spins already won are the player's: closing the machine must not forfeit them.
    if (f.freespinmode != kTrue && f.freespinsawarded < 1) return;
    const bool wasQuiet = game.quiet;
    game.quiet = true;
    while (f.freespinmode == kTrue && !f.requests.inSpin) {
        // The award screens still showing decide the free spins; their steps run at once.
        Timer* screen = nullptr;
        // The award screens run one after another in this order, so the first enabled one is the
        // one now showing, and its tick runs at once.
        for (Timer* s : {&t.tmrhavespin, &t.tmrcounter, &t.tmrrace, &t.tmrflashfreespins}) {
            if (s->enabled()) {
                screen = s;
                break;
            }
        }
        if (screen != nullptr) {
            screen->tick();
        } else {
            // With no screen left, each pass plays a free spin at the current bet, until free-spin
            // mode ends or a spin is in progress.
            frame::play_Click(game, frame::betButton(f.coinbet));
        }
    }
    // Under autoplay the last free spin has already taken the win.
    if (f.freespinmode != kTrue && f.freespinsawarded > 0) takewin_Click(game);
    game.quiet = wasQuiet;
}

}  // namespace tilvo::presentation
