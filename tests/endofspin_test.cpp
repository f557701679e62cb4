// The free-spin trigger, the counting of free spins, the completion of a feature and the end of
// a paid spin.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "presentation/presentation.h"
#include "support/spinning.h"

namespace tilvo {
namespace {

using test::FakeMachine;
using test::scriptAttempt;
using test::Stops;
using Event = test::RecordingSound::Event;
using Names = std::vector<std::string>;
namespace stops = test::stops;

// Casts a control number to the size type the control arrays use; bets and cells are numbered from
// 1.
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Caption prefixes compared character for character, spaces included; the remaining count is
// appended as digits, as in kRemaining + "6".
const std::string kRemaining = "     Freespins Remaining  ";
const std::string kCompleted = "Freespins Completed          ";

class EndOfSpin : public ::testing::Test {
protected:
    // Clears the sound events left by start so each test sees only its own, and records every
    // sleep with the count of sound events before it, which tells which sounds came before a wait.
    void SetUp() override {
        m.start();
        g.bank = 1000;
        g.soundonoff = kTrue;
        g.reelspeed = 1;
        m.sound.events.clear();
        m.pump.onSleep = [this](int ms) { sleeps.emplace_back(ms, m.sound.events.size()); };
    }
    // The last step of the evaluation alone, on the state the test has set.
    void endSpin() {
        m.run([this] { reels::endSpin(m.game); });
    }
    // One whole attempt: the draw of the scripted stops and the evaluation.
    reels::Outcome spinOnce(const Stops& s, int payout = 1) {
        // Scripts the draw first, so the spin that spinreel1 evaluates takes these stops and this
        // payout.
        scriptAttempt(m, s, payout);
        // Starts as Cancelled so a run that never assigns the outcome cannot pass as Stands.
        reels::Outcome outcome = reels::Outcome::Cancelled;
        m.run([&] { outcome = reels::spinreel1(m.game); });
        return outcome;
    }
    void press(int bet) {
        m.run([&] { t.play[at(bet)].press(); });
    }
    // Names a sound event by comparing its buffer pointer with each known buffer; an unlisted
    // buffer gives "<other>". The click sound lives in the globals, the others in the game's
    // fields.
    std::string name(const Event& e) const {
        const auto& s = f.sounds;
        const std::pair<const SoundBuffer*, const char*> names[] = {
            {&s.sndwin15, "sndwin15"},       {&s.sndwin60, "sndwin60"},
            {&s.sndwin100, "sndwin100"},     {&s.sndwin1500, "sndwin1500"},
            {&s.sndbigwin, "sndbigwin"},     {&s.sndreelstop, "sndreelstop"},
            {&s.sndfeature, "sndfeature"},   {&s.sndscatter1, "sndscatter1"},
            {&s.sndscatter4, "sndscatter4"}, {&s.sndscatter5, "sndscatter5"},
            {&s.sndfreespins, "sndfreespins"}, {&g.sndclick, "sndclick"},
        };
        for (const auto& [buffer, n] : names)
            if (e.image == buffer) return n;
        return "<other>";
    }
    // The sounds played (stops of the device left out), from event `from` on.
    Names played(std::size_t from = 0) const {
        Names out;
        for (std::size_t i = from; i < m.sound.events.size(); ++i)
            if (m.sound.events[i].kind == Event::Play) out.push_back(name(m.sound.events[i]));
        return out;
    }
    // A feature in progress: awarded and played so far, the total won in it.
    void inFeature(int awarded, int played, std::int32_t featurewin) {
        // Ready is set true, as after the award screens have run; a trigger sets it back to false.
        f.freespinmode = kTrue;
        f.freespinsready = kTrue;
        f.freespinsawarded = static_cast<std::int16_t>(awarded);
        f.freespinsplayed = static_cast<std::int16_t>(played);
        f.featurewin = featurewin;
    }
    // The layout a trigger leaves: bet, ways and normal-play controls hidden, the autoplay buttons
    // also disabled, the menus other than exit disabled, the current-win picture and label shown.
    void expectFeatureLayout() {
        for (int k = 1; k <= 5; ++k) {
            EXPECT_FALSE(t.play[at(k)].visible) << "play(" << k << ")";
            EXPECT_FALSE(t.payline[at(k)].visible) << "payline(" << k << ")";
        }
        EXPECT_FALSE(t.LABLAST.visible);
        EXPECT_FALSE(t.lbllast.visible);
        EXPECT_TRUE(t.picthiswin.visible);
        EXPECT_TRUE(t.lblcurrentwin.visible);
        EXPECT_FALSE(t.COINSIN.visible);
        EXPECT_FALSE(t.doublebutton.visible);
        EXPECT_FALSE(t.cmdfastmoney.visible);
        EXPECT_FALSE(t.autoplayon.visible);
        EXPECT_FALSE(t.autoplayoff.visible);
        EXPECT_FALSE(t.autoplayon.enabled);
        EXPECT_FALSE(t.autoplayoff.enabled);
        EXPECT_FALSE(t.mnuplayer.enabled);
        EXPECT_FALSE(t.mnuabout.enabled);
        EXPECT_FALSE(t.mnuptble.enabled);
        EXPECT_TRUE(t.mnuexit.enabled);
    }
    // Everything the trigger hides or disables, shown and enabled; what it shows, hidden.
    void paidLayout() {
        for (int k = 1; k <= 5; ++k) {
            t.play[at(k)].visible = true;
            t.payline[at(k)].visible = true;
        }
        for (Control* c : {&t.LABLAST, &t.lbllast, &t.COINSIN, &t.doublebutton, &t.cmdfastmoney,
                           &t.autoplayon, &t.autoplayoff}) {
            c->visible = true;
            c->enabled = true;
        }
        t.picthiswin.visible = false;
        t.lblcurrentwin.visible = false;
        // Key preview on, so the trigger can be seen to switch it off.
        t.window.keyPreview = true;
    }

    FakeMachine m;
    Globals& g = m.game.g;
    TilvoFields& f = m.game.f;
    TilvoControls& t = m.game.tilvo;
    std::vector<std::pair<int, std::size_t>> sleeps;  // ms, sound events before the sleep
};

// --- The trigger -----------------------------------------------------------------------------

TEST_F(EndOfSpin, ATriggerCountsTheFeatureAndPlaysBothSoundsAroundATwoSecondWait) {
    // Three scatters trigger the feature; howmanyspins goes from 4 to 5, and the single sound
    // event before the 2000 ms sleep is sndfeature.
    f.scattercount = 3;
    f.spinwin = 50;
    g.howmanyspins = 4;
    endSpin();
    EXPECT_EQ(g.howmanyspins, 5);
    EXPECT_EQ(played(), (Names{"sndfeature", "sndbigwin"}));
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(sleeps[0].first, 2000);
    EXPECT_EQ(sleeps[0].second, 1u) << "sndfeature before the wait, sndbigwin after it";
}

TEST_F(EndOfSpin, WithSoundOffATriggerIsSilentButStillWaits) {
    // With sound off nothing is played, yet the 2000 ms wait runs and the feature still starts;
    // howmanyspins counts up to 1.
    g.soundonoff = 0;
    f.scattercount = 4;
    f.spinwin = 250;
    endSpin();
    EXPECT_EQ(g.howmanyspins, 1);
    EXPECT_TRUE(m.sound.events.empty());
    EXPECT_EQ(m.pump.sleptMs, 2000);
    EXPECT_EQ(f.freespinmode, kTrue);
}

TEST_F(EndOfSpin, APaidTriggerSwitchesTheWindowToTheFeatureLayout) {
    paidLayout();
    f.scattercount = 3;
    f.spinwin = 50;
    endSpin();
    expectFeatureLayout();
    EXPECT_FALSE(t.window.keyPreview);
}

TEST_F(EndOfSpin, APaidTriggerStartsTheFeatureWithTheSpinsWinAndLeavesTheBankAlone) {
    g.bank = 975;
    f.scattercount = 3;
    f.spinwin = 50;
    f.featurewin = 0;
    f.freespinsready = kTrue;
    f.autoplaymode = 10;
    // The presser is running so the trigger can be seen to stop it.
    t.tmrautospin.setEnabled(true);
    endSpin();
    EXPECT_EQ(f.featurewin, 50);
    // The 50 is not banked: it starts featurewin, and lblwin shows it in dollars, 50 cents as "$
    // 0.5".
    EXPECT_EQ(g.bank, 975);
    EXPECT_EQ(f.freespinmode, kTrue);
    EXPECT_EQ(f.freespinsready, kFalse);
    EXPECT_EQ(f.freespinsplayed, 0) << "the trigger spin is not counted";
    EXPECT_TRUE(t.tmrhavespin.enabled());
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_FALSE(t.tmrautospin.enabled());
    EXPECT_EQ(f.autoplaymode, 10) << "autoplay keeps its mode";
    EXPECT_EQ(t.LABWIN.caption, "50");
    EXPECT_EQ(t.lblwin.caption, "$ 0.5");
    EXPECT_EQ(t.lblcurrentwin.caption, "50");
}

TEST_F(EndOfSpin, TheTriggerHandlesPendingEventsOnceAfterItsOtherSteps) {
    paidLayout();
    f.scattercount = 3;
    f.spinwin = 50;
    t.tmrautospin.setEnabled(true);
    int deliveries = 0;
    bool modeOn = false, previewOff = false, menusOff = false, autoplayOff = false;
    bool havespin = false, autospinStopped = false, wincounter = true;
    std::string labwin;
    Names soundsBefore;
    // The posted task runs only when pending events are handled, so its snapshot shows which steps
    // of the trigger came before that single doEvents call.
    m.pump.post([&] {
        ++deliveries;
        modeOn = f.freespinmode == kTrue && f.freespinsready == kFalse;
        previewOff = !t.window.keyPreview;
        menusOff = !t.mnuplayer.enabled && !t.mnuabout.enabled && !t.mnuptble.enabled;
        autoplayOff = !t.autoplayon.enabled && !t.autoplayoff.enabled;
        havespin = t.tmrhavespin.enabled();
        autospinStopped = !t.tmrautospin.enabled();
        wincounter = t.Timerwincounter.enabled();
        labwin = t.LABWIN.caption;
        soundsBefore = played();
    });
    // Taken before the call so exactly one further doEvents can be checked.
    const int calls = m.pump.doEventsCalls;
    endSpin();
    EXPECT_EQ(m.pump.doEventsCalls, calls + 1);
    EXPECT_EQ(deliveries, 1);
    EXPECT_TRUE(modeOn);
    EXPECT_TRUE(previewOff);
    EXPECT_TRUE(menusOff);
    EXPECT_TRUE(autoplayOff);
    EXPECT_TRUE(havespin);
    EXPECT_TRUE(autospinStopped);
    EXPECT_FALSE(wincounter) << "the end of the spin starts the win counter after the trigger";
    EXPECT_EQ(labwin, "50");
    EXPECT_EQ(soundsBefore, (Names{"sndfeature", "sndbigwin"}));
}

TEST_F(EndOfSpin, ATriggerDuringFreeSpinsNeitherAddsTheWinAgainNorCountsTheSpin) {
    inFeature(10, 4, 350);  // the spin's 50 already booked into the feature
    f.scattercount = 3;
    f.spinwin = 50;
    t.spinsleft.visible = false;
    t.spinsleft.caption = kRemaining + "6";
    paidLayout();
    endSpin();
    EXPECT_EQ(g.howmanyspins, 1);
    EXPECT_EQ(played(), (Names{"sndfeature", "sndbigwin"}));
    EXPECT_EQ(m.pump.sleptMs, 2000);
    EXPECT_EQ(f.featurewin, 350);
    EXPECT_EQ(f.freespinsplayed, 4);
    EXPECT_EQ(f.freespinsawarded, 10);
    EXPECT_EQ(f.freespinsready, kFalse) << "the award screens run again";
    EXPECT_EQ(f.freespinmode, kTrue);
    EXPECT_TRUE(t.tmrhavespin.enabled());
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_EQ(t.spinsleft.caption, kRemaining + "6") << "no remaining count for a trigger";
    EXPECT_FALSE(t.spinsleft.visible);
    // LABWIN shows the feature total of 350, while lblwin and lblcurrentwin show this spin's 50.
    EXPECT_EQ(t.LABWIN.caption, "350");
    EXPECT_EQ(t.lblwin.caption, "$ 0.5");
    EXPECT_EQ(t.lblcurrentwin.caption, "50");
    EXPECT_EQ(g.bank, 1000);
    expectFeatureLayout();
}

TEST_F(EndOfSpin, APaidSpinWithThreeScattersTriggersThroughTheWholeEvaluation) {
    t.tmrautospin.setEnabled(true);
    EXPECT_EQ(spinOnce(stops::kThreeScatters), reels::Outcome::Stands);
    EXPECT_EQ(f.scattercount, 3);
    EXPECT_EQ(f.spinwin, 50) << "the scatter pay, twice the stake";
    EXPECT_EQ(g.howmanyspins, 1);
    EXPECT_EQ(f.featurewin, 50);
    EXPECT_EQ(g.bank, 975) << "the stake is taken, the win goes into the feature";
    EXPECT_EQ(g.total, 50);
    EXPECT_EQ(f.freespinmode, kTrue);
    EXPECT_EQ(f.freespinsplayed, 0);
    EXPECT_TRUE(t.tmrhavespin.enabled());
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_FALSE(t.tmrautospin.enabled());
    expectFeatureLayout();
    EXPECT_FALSE(t.window.keyPreview);
    // After the reel sounds: the win sound, then the feature sounds around the 2000 ms wait.
    const Names all = played();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(Names(all.end() - 3, all.end()), (Names{"sndwin60", "sndfeature", "sndbigwin"}));
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(sleeps.back().first, 2000);
    // Collects the sounds played before the trigger's wait, up to the sound count the last sleep
    // recorded; the last of them must be sndfeature.
    Names beforeWait;
    for (std::size_t i = 0; i < sleeps.back().second; ++i)
        if (m.sound.events[i].kind == Event::Play) beforeWait.push_back(name(m.sound.events[i]));
    ASSERT_FALSE(beforeWait.empty());
    EXPECT_EQ(beforeWait.back(), "sndfeature");
}

TEST_F(EndOfSpin, APaidTriggerThroughTheBetButtonKeepsTheWinOutOfTheBank) {
    f.featurewin = 77;  // a leftover the paid request clears
    scriptAttempt(m, stops::kThreeScatters);
    press(1);
    // 50, not 127: the leftover 77 is cleared before the scatter pay is booked.
    EXPECT_EQ(f.featurewin, 50);
    EXPECT_EQ(g.bank, 975);
    EXPECT_EQ(g.howmanyspins, 1);
    EXPECT_EQ(f.freespinmode, kTrue);
    EXPECT_TRUE(t.tmrhavespin.enabled());
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_FALSE(t.doublebutton.visible);
}

TEST_F(EndOfSpin, AFreeSpinWithThreeScattersTriggersAgainWithoutBeingCounted) {
    inFeature(10, 4, 300);
    // Starting from 300, the settlement books the spin's 50 to make 350, and the trigger adds
    // nothing, leaves played at 4 and turns ready off so the award screens run again.
    EXPECT_EQ(spinOnce(stops::kThreeScatters), reels::Outcome::Stands);
    EXPECT_EQ(f.spinwin, 50);
    EXPECT_EQ(f.featurewin, 350) << "booked once, by the settlement";
    EXPECT_EQ(g.howmanyspins, 1);
    EXPECT_EQ(f.freespinsplayed, 4);
    EXPECT_EQ(f.freespinsready, kFalse);
    EXPECT_EQ(g.bank, 1000);
    EXPECT_TRUE(t.Timerwincounter.enabled());
    const Names all = played();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(Names(all.end() - 2, all.end()), (Names{"sndfeature", "sndbigwin"}))
        << "a free spin has no reel or win sounds, but the trigger sounds";
}

// --- Counting free spins ----------------------------------------------------------------------

TEST_F(EndOfSpin, TheFirstFreeSpinShowsNineRemainingAndKeepsTheCaptionsVisibility) {
    // Runs with the caption hidden and then shown: the count is written either way but its
    // visibility is kept. inFeature resets the counters each round, so both runs count from 0 to 1
    // and show 10 minus 1 remaining.
    for (bool visible : {false, true}) {
        inFeature(10, 0, 0);
        f.scattercount = 1;
        f.spinwin = 0;
        t.spinsleft.visible = visible;
        t.spinsleft.caption = "     Freespins Awarded";
        // The win counter is switched off each round so its start by endSpin can be seen.
        t.Timerwincounter.setEnabled(false);
        endSpin();
        EXPECT_EQ(t.spinsleft.caption, kRemaining + "9");
        EXPECT_EQ(t.spinsleft.visible, visible);
        EXPECT_EQ(f.freespinsplayed, 1);
        EXPECT_EQ(f.freespinmode, kTrue);
        EXPECT_TRUE(t.Timerwincounter.enabled());
        EXPECT_EQ(g.howmanyspins, 0);
        EXPECT_TRUE(m.sound.events.empty());
        EXPECT_EQ(m.pump.sleptMs, 0);
    }
}

TEST_F(EndOfSpin, ALaterFreeSpinShowsTheCaptionAndCountsDownToSix) {
    // Played goes from 3 to 4, so 10 minus 4 leaves 6; here the hidden caption is made visible.
    inFeature(10, 3, 120);
    f.scattercount = 2;
    f.spinwin = 25;
    t.spinsleft.visible = false;
    endSpin();
    EXPECT_TRUE(t.spinsleft.visible);
    EXPECT_EQ(t.spinsleft.caption, kRemaining + "6");
    EXPECT_EQ(f.freespinsplayed, 4);
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_EQ(f.featurewin, 120) << "the free spin's win was booked by the settlement";
    EXPECT_EQ(g.bank, 1000);
    EXPECT_EQ(f.freespinmode, kTrue);
}

TEST_F(EndOfSpin, TheRemainingCountIsFirstWrittenWithTheValueBeforeTheCount) {
    // When no later step writes the caption again (more played than awarded, so neither the
    // completion nor the second caption step runs), the first one's value is what stays: the
    // remaining count before this spin was counted.
    inFeature(3, 5, 0);
    f.scattercount = 0;
    t.spinsleft.visible = false;
    endSpin();
    // 3 awarded minus 5 played gives -2; the count after this spin, 6, would have given -3.
    EXPECT_EQ(t.spinsleft.caption, kRemaining + "-2");
    EXPECT_TRUE(t.spinsleft.visible);
    EXPECT_EQ(f.freespinsplayed, 6);
    EXPECT_EQ(f.freespinmode, kTrue);
    EXPECT_TRUE(t.Timerwincounter.enabled());
}

TEST_F(EndOfSpin, AWholeFreeSpinIsCountedAndHandsOverToTheWinCounter) {
    // A losing free spin through the whole evaluation: played 3 becomes 4 and the feature total of
    // 200 is unchanged.
    inFeature(10, 3, 200);
    f.ticks = 17;
    EXPECT_EQ(spinOnce(stops::kLose), reels::Outcome::Stands);
    EXPECT_EQ(f.freespinsplayed, 4);
    EXPECT_EQ(t.spinsleft.caption, kRemaining + "6");
    EXPECT_TRUE(t.spinsleft.visible);
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_EQ(g.bank, 1000);
    EXPECT_EQ(f.featurewin, 200);
}

// --- Completion ---------------------------------------------------------------------------------

TEST_F(EndOfSpin, TheLastFreeSpinWithoutAutoplayOffersTheTakeWinButton) {
    // The tenth of ten free spins completes the feature: the caption reads completed, the total
    // 300 shows as "$ 3" and this spin's win of 0 as "0". Without autoplay the total waits for the
    // take-win button.
    inFeature(10, 9, 300);
    f.scattercount = 0;
    f.spinwin = 0;
    f.autoplaymode = 0;
    t.takewin.visible = false;
    t.takewin.enabled = false;
    t.spinsleft.visible = false;
    t.LABWIN.caption = "300";
    t.lblwin.caption = "x";
    t.lblcurrentwin.caption = "x";
    endSpin();
    EXPECT_EQ(t.spinsleft.caption, kCompleted);
    EXPECT_TRUE(t.spinsleft.visible) << "shown by the remaining-count step";
    EXPECT_EQ(f.freespinmode, kFalse);
    EXPECT_EQ(f.freespinsplayed, 10);
    EXPECT_EQ(f.freespinsawarded, 10);
    EXPECT_EQ(t.LABWIN.caption, "300");
    EXPECT_EQ(t.lblwin.caption, "$ 3");
    EXPECT_EQ(t.lblcurrentwin.caption, "0");
    EXPECT_TRUE(t.takewin.enabled);
    EXPECT_TRUE(t.takewin.visible);
    EXPECT_EQ(g.bank, 1000) << "banked only when the player takes it";
    EXPECT_EQ(f.featurewin, 300);
    EXPECT_FALSE(t.Timerwincounter.enabled());
    EXPECT_FALSE(t.tmrautospin.enabled());
}

TEST_F(EndOfSpin, AWinningLastFreeSpinShowsTheTotalThenTheWinCounterShowsTheSpinsWin) {
    inFeature(10, 9, 200);
    g.winroll = 0;
    // kKWithWild pays 40, so the feature total becomes 200 + 40 = 240; LABWIN first shows 240,
    // then one 100 ms tick of the win counter replaces it with the spin's 40 and "$ 0.4", while
    // the bank stays at 1000.
    EXPECT_EQ(spinOnce(stops::kKWithWild), reels::Outcome::Stands);
    EXPECT_EQ(f.spinwin, 40);
    EXPECT_EQ(f.featurewin, 240);
    EXPECT_EQ(f.freespinmode, kFalse);
    EXPECT_EQ(t.spinsleft.caption, kCompleted);
    EXPECT_EQ(t.LABWIN.caption, "240");
    EXPECT_EQ(t.lblwin.caption, "$ 2.4");
    EXPECT_EQ(t.lblcurrentwin.caption, "40");
    EXPECT_TRUE(t.takewin.enabled);
    EXPECT_TRUE(t.takewin.visible);
    ASSERT_TRUE(t.Timerwincounter.enabled()) << "started by the ways pay for the win";
    m.pump.advance(100);
    EXPECT_EQ(t.LABWIN.caption, "40");
    EXPECT_EQ(t.lblwin.caption, "$ 0.4");
    EXPECT_EQ(t.PANELBANK.caption, "1000");
    EXPECT_FALSE(t.Timerwincounter.enabled());
    EXPECT_EQ(g.bank, 1000);
}

TEST_F(EndOfSpin, TheLastFreeSpinUnderAutoplayTakesTheWinAtOnceAndGoesOn) {
    inFeature(10, 9, 300);
    f.scattercount = 0;
    f.spinwin = 0;
    // Autoplay on (mode 10) at the last free spin: the completion takes the win itself instead of
    // offering the button.
    f.autoplaymode = 10;
    t.takewin.visible = false;
    t.takewin.enabled = false;
    bool pressed = false, autospinOn = false, wincounterOn = true;
    Count modeAtPress = kTrue;
    std::string captionAtPress;
    // Wraps the take-win handler to record the state at the moment of the press, then runs the
    // original so the press still banks the win.
    auto original = t.takewin.onClick;
    t.takewin.onClick = [&] {
        pressed = true;
        autospinOn = t.tmrautospin.enabled();
        wincounterOn = t.Timerwincounter.enabled();
        modeAtPress = f.freespinmode;
        captionAtPress = t.spinsleft.caption;
        original();
    };
    endSpin();
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(autospinOn) << "tmrautospin is enabled before the press";
    EXPECT_FALSE(wincounterOn) << "the win counter is enabled after takewin_Click";
    EXPECT_EQ(modeAtPress, kFalse);
    EXPECT_EQ(captionAtPress, kCompleted);
    // 1000 + 300: under autoplay the completion presses take-win itself, which banks the total and
    // clears the feature counters.
    EXPECT_EQ(g.bank, 1300);
    EXPECT_EQ(t.PANELBANK.caption, "1300");
    EXPECT_EQ(f.takenwin, 300);
    EXPECT_EQ(f.featurewin, 0);
    EXPECT_EQ(f.freespinsplayed, 0);
    EXPECT_EQ(f.freespinsawarded, 0);
    EXPECT_EQ(f.freespinmode, kFalse);
    EXPECT_EQ(f.autoplaymode, 10);
    // Autoplay goes on: its presser and the win counter both run again, and its mode of 10 is
    // kept.
    EXPECT_TRUE(t.tmrautospin.enabled());
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_FALSE(t.takewin.enabled) << "the completion's offer is not made under autoplay";
    EXPECT_FALSE(t.takewin.visible);
}

// --- The end of a paid spin ------------------------------------------------------------------

TEST_F(EndOfSpin, ALosingPaidSpinShowsNoWinAndOffersNothing) {
    g.bank = 975;
    f.spinwin = 0;
    f.scattercount = 1;
    // Captions set beforehand so they can be seen replaced with "No Win" and an empty string.
    t.LABWIN.caption = "Good Luck";
    t.lblwin.caption = " ";
    t.doublebutton.enabled = false;
    endSpin();
    EXPECT_EQ(t.LABWIN.caption, "No Win");
    EXPECT_EQ(t.lblwin.caption, "");
    EXPECT_EQ(g.bank, 975);
    EXPECT_FALSE(t.Timerwincounter.enabled());
    EXPECT_FALSE(t.doublebutton.enabled);
    EXPECT_EQ(g.howmanyspins, 0);
    EXPECT_TRUE(m.sound.events.empty());
}

TEST_F(EndOfSpin, ALosingPaidSpinThroughTheBetButton) {
    // The whole attempt through the bet button: the stake of 25 leaves 975.
    scriptAttempt(m, stops::kLose);
    press(1);
    EXPECT_EQ(t.LABWIN.caption, "No Win");
    EXPECT_EQ(t.lblwin.caption, "");
    EXPECT_EQ(g.bank, 975);
    EXPECT_FALSE(t.Timerwincounter.enabled());
    EXPECT_FALSE(t.doublebutton.enabled);
    m.pump.advance(5000);
    EXPECT_EQ(t.LABWIN.caption, "No Win") << "no win counter overwrites it";
}

TEST_F(EndOfSpin, AWinningPaidSpinIsCreditedAndTheGambleOffered) {
    g.bank = 975;
    f.spinwin = 40;
    t.PANELBANK.caption = "975";
    t.LABWIN.caption = "Good Luck";
    t.doublebutton.enabled = false;
    endSpin();
    // 975 + 40 = 1015 is credited at once, while the credit shown still reads 975 until the win
    // counter runs.
    EXPECT_EQ(g.bank, 1015);
    EXPECT_EQ(t.PANELBANK.caption, "975") << "the win counter redraws the credit";
    EXPECT_EQ(t.LABWIN.caption, "Good Luck");
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_TRUE(t.doublebutton.enabled);
}

TEST_F(EndOfSpin, AOneCentWinIsAWin) {
    g.bank = 975;
    // The smallest win, 1 cent, is enough: 975 becomes 976 and the gamble is offered.
    f.spinwin = 1;
    t.doublebutton.enabled = false;
    endSpin();
    EXPECT_EQ(g.bank, 976);
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_TRUE(t.doublebutton.enabled);
    EXPECT_NE(t.LABWIN.caption, "No Win");
}

TEST_F(EndOfSpin, AWinningPaidSpinUnderAutoplayLeavesTheGambleButtonAlone) {
    // Both starting states of the gamble button, to show that endSpin under autoplay neither
    // enables nor disables it.
    for (bool before : {false, true}) {
        g.bank = 975;
        f.spinwin = 40;
        f.autoplaymode = 10;
        t.doublebutton.enabled = before;
        t.Timerwincounter.setEnabled(false);
        endSpin();
        EXPECT_EQ(g.bank, 1015);
        EXPECT_TRUE(t.Timerwincounter.enabled());
        EXPECT_EQ(t.doublebutton.enabled, before);
    }
}

TEST_F(EndOfSpin, AWinningPaidSpinUnderAutoplayThroughTheEvaluation) {
    f.autoplaymode = 10;
    // Through the whole evaluation the gamble button ends enabled even under autoplay, because the
    // ways pay step enables it and endSpin then leaves it as it is.
    EXPECT_EQ(spinOnce(stops::kKWithWild), reels::Outcome::Stands);
    EXPECT_EQ(f.spinwin, 40);
    EXPECT_EQ(g.bank, 1015);
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_TRUE(t.doublebutton.enabled) << "as the ways pay set it for the win";
}

TEST_F(EndOfSpin, WhileACompletedFeatureWaitsToBeTakenAWinDoesNotOfferTheGamble) {
    // Awarded equal to played with the mode off: a completed feature whose total has not been
    // taken. The 40 is banked, 1000 to 1040, but the gamble stays off.
    f.freespinsawarded = 10;
    f.freespinsplayed = 10;
    f.freespinmode = kFalse;
    f.spinwin = 40;
    t.doublebutton.enabled = false;
    endSpin();
    EXPECT_EQ(g.bank, 1040);
    EXPECT_TRUE(t.Timerwincounter.enabled());
    EXPECT_FALSE(t.doublebutton.enabled);
}

}  // namespace
}  // namespace tilvo
