// The win counter: rolls the win of a spin up in the win displays, or shows the feature total.
#include "frame/frame.h"
#include "presentation/presentation.h"

namespace tilvo::presentation {

int rollupstep(std::int32_t counted) {
    struct Step {
        std::int32_t upTo;
        int step;
    };
    // The step grows with the amount already shown, so large wins still finish in seconds.
    static constexpr Step kSteps[] = {{100, 1},  {120, 14},  {150, 20},  {200, 30},
                                      {300, 40}, {450, 60},  {600, 80},  {700, 100},
                                      {1000, 150}, {1500, 200}};
    if (counted <= 0) return 0;
    for (const auto& s : kSteps) {
        if (counted <= s.upTo) return s.step;
    }
    return 500;
}

void Timerwincounter_Timer(Game& game) {
    auto& f = game.f;
    auto& t = game.tilvo;
    game.doEvents();
    if (f.freespinmode == kTrue) {
        t.LABWIN.caption = std::to_string(f.featurewin.value());
        t.lblwin.caption = dollarText(f.featurewin);
        t.Timerwincounter.setEnabled(false);
        t.lblcurrentwin.caption = std::to_string(f.spinwin.value());
        f.countedwin = 0;
        f.countstep = 0;
        t.takewin.enabled = false;
        game.doEvents();
        t.Timerrespin.setEnabled(true);
        return;
    }
    if (game.g.winroll == 0) f.countedwin = f.spinwin;
    f.countedwin += f.countstep;
    f.countstep = static_cast<std::int16_t>(rollupstep(f.countedwin));
    if (f.countedwin < f.spinwin) {
        t.LABWIN.caption = std::to_string(f.countedwin.value());
        t.lblwin.caption = dollarText(f.countedwin);
        return;
    }
    t.LABWIN.caption = std::to_string(f.spinwin.value());
    t.lblwin.caption = dollarText(f.spinwin);
    frame::showCredit(game);
    t.Timerwincounter.setEnabled(false);
    f.countedwin = 0;
}

}  // namespace tilvo::presentation
