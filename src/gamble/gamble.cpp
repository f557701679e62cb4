// The card gamble in its panel on the main window.
#include "gamble/gamble.h"

#include <array>

#include "frame/frame.h"

namespace tilvo::gamble {

namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

constexpr int kJoker = 5;
constexpr int kBannerLeft = 700;
constexpr int kBannerRest = 4800;

std::string cardPicture(int n) { return "imagelistcards/" + std::to_string(n); }
std::string suitIcon(int card) { return cardPicture(card + 4 + 1); }

std::string riskText(const Amount& atrisk) { return "At Risk  " + std::to_string(atrisk.value()); }

// The pay lines; a figure beyond the range of an amount leaves its line as it was.
void showPays(Game& game) {
    auto& t = game.tilvo;
    const std::int64_t stake = game.f.atrisk;
    if (Amount::fits(2 * stake)) t.lblblackred.caption = "Black/Red Win = " + std::to_string(2 * stake);
    if (Amount::fits(4 * stake)) t.lblsuit.caption = "Suit Win = " + std::to_string(4 * stake);
}

void showStakeInWinDisplays(Game& game) {
    game.tilvo.LABWIN.caption = std::to_string(game.f.atrisk.value());
    game.tilvo.lblwin.caption = dollarText(game.f.atrisk);
}

// The banner comes to rest below the bet buttons; where it slides from is not drawn.
void slideIn(Control& banner) {
    banner.visible = true;
    banner.left = kBannerLeft;
    banner.top = kBannerRest;
}

// The history strip shows the suits of the last five cards, oldest on the left; after the
// tenth card it rotates through its five places for ever.
void placeInHistory(Game& game, int card) {
    auto& f = game.f;
    auto& t = game.tilvo;
    if (f.historycount > 10) f.historycount = 6;
    const int h = f.historycount;
    if (h >= 1 && h <= 5) {
        t.historypic[at(h)].picture = suitIcon(card);
        t.historypic[at(h)].visible = true;
        return;
    }
    if (h >= 6 && h <= 10) {
        const int j = h - 5;
        for (int p = 1; p <= 5; ++p) {
            auto& pic = t.historypic[at((j + p - 1) % 5 + 1)];
            pic.left = 360 + 600 * (p - 1);
            pic.top = 3960;
        }
        t.historypic[at(j)].picture = suitIcon(card);
    }
}

struct Bet {
    std::array<bool, 5> wins;  // by card 1..4
    int multiplier;
    SoundBuffer SoundBank::*sound;
};

void win(Game& game, const Bet& bet) {
    auto& t = game.tilvo;
    frame::playSound(game, game.f.sounds.*bet.sound);
    game.f.atrisk.mul(bet.multiplier);
    frame::saveprofile(game);
    t.betred.enabled = true;
    t.betblack.enabled = true;
    t.cancelbet.enabled = true;
    t.risklab.caption = riskText(game.f.atrisk);
    showPays(game);
    slideIn(t.gamblewin);
}

void lose(Game& game) {
    auto& t = game.tilvo;
    t.doublebutton.enabled = false;
    frame::playSound(game, game.f.sounds.sndnomoney);
    slideIn(t.gamblelose);
    t.lblblackred.visible = false;
    t.lblsuit.visible = false;
    t.risklab.caption = "No Win  ";
    t.betred.enabled = false;
    t.betblack.enabled = false;
    t.cancelbet.enabled = false;
    game.doEvents();
    game.sleep(3000);
    t.pandouble.visible = false;
    frame::showCredit(game);
    t.LABWIN.caption = "No Win";
    t.lblwin.caption = " ";
    for (int k = 1; k <= 5; ++k) t.payline[at(k)].enabled = true;
    for (int k = 1; k <= 5; ++k) t.play[at(k)].enabled = true;
    t.COINSIN.enabled = true;
    t.window.keyPreview = true;
}

void placeBet(Game& game, const Bet& bet) {
    auto& f = game.f;
    auto& t = game.tilvo;
    // The bet lets events run while its card is shown, but bets are settled one after the
    // other: a click that comes meanwhile is handled once this card has been booked, and only
    // if its button can still be clicked then (a lost card has closed the gamble).
    Game::InputHold hold(game);
    frame::playSound(game, game.g.sndclick);
    t.gamblewin.visible = false;
    f.historycount += 1;
    t.risklab.caption = riskText(f.atrisk);
    const int card = game.ports.random.draw(4);
    if (!bet.wins[at(card)]) {
        // The stake is lost the moment the card is drawn, whatever happens while it is shown.
        f.kept.stakeLost = true;
        frame::saveprofile(game);
    }
    placeInHistory(game, card);
    t.piccardholder.picture = cardPicture(card);
    game.doEvents();
    if (bet.wins[at(card)]) {
        win(game, bet);
    } else {
        lose(game);
    }
}

}  // namespace

void doublebutton_Click(Game& game) {
    auto& f = game.f;
    auto& t = game.tilvo;
    frame::playSound(game, game.g.sndclick);
    t.piccardholder.picture = cardPicture(kJoker);
    for (int k = 1; k <= 4; ++k) t.suitbet[at(k)].picture = suitIcon(k);
    for (int c = 1; c <= kCells; ++c) t.flasher[at(c)].visible = false;
    t.Timerwincounter.setEnabled(false);
    t.doublebutton.enabled = false;
    t.COINSIN.enabled = false;
    t.betred.enabled = true;
    t.betblack.enabled = true;
    t.cancelbet.enabled = true;
    t.pandouble.visible = true;
    t.gamblewin.visible = false;
    t.gamblelose.visible = false;
    for (int k = 1; k <= 5; ++k) {
        t.payline[at(k)].enabled = false;
        t.play[at(k)].enabled = true;
    }
    f.atrisk = f.spinwin;
    if (f.takenwin > 0) f.atrisk = f.takenwin;
    f.takenwin = 0;
    showStakeInWinDisplays(game);
    t.risklab.caption = riskText(f.atrisk);
    t.lblblackred.visible = true;
    t.lblsuit.visible = true;
    showPays(game);
    // What was staked is remembered, so a collect books only what the gamble added.
    f.kept.gambleStake = game.g.bank.sub(f.atrisk) ? f.atrisk : Amount{};
    f.kept.stakeLost = false;
    frame::showCredit(game);
    t.window.keyPreview = false;
    game.doEvents();
}

void cancelbet_Click(Game& game) {
    auto& g = game.g;
    auto& f = game.f;
    auto& t = game.tilvo;
    t.pandouble.visible = false;
    t.doublebutton.enabled = false;
    g.bank += f.atrisk;
    g.total += std::int64_t{f.atrisk} - f.kept.gambleStake;
    f.kept.gambleStake = 0;
    frame::playSound(game, f.sounds.sndwin60);
    frame::showCredit(game);
    showStakeInWinDisplays(game);
    for (int k = 1; k <= 5; ++k) {
        t.payline[at(k)].enabled = true;
        t.play[at(k)].enabled = true;
    }
    t.COINSIN.enabled = true;
    t.window.keyPreview = true;
    frame::saveprofile(game);
}

bool stakeAtRisk(const Game& game) {
    return game.tilvo.pandouble.visible && !game.f.kept.stakeLost;
}

void betred_Click(Game& game) {
    placeBet(game, Bet{{false, true, false, true, false}, 2, &SoundBank::sndwin300});
}

void betblack_Click(Game& game) {
    placeBet(game, Bet{{false, false, true, false, true}, 2, &SoundBank::sndwin150});
}

void suitbet_Click(Game& game, int index) {
    static constexpr std::array<SoundBuffer SoundBank::*, 5> kSuitSound{
        nullptr, &SoundBank::sndwin400, &SoundBank::sndwin200, &SoundBank::sndwin200,
        &SoundBank::sndwin60};
    if (index < 1 || index > 4) return;
    Bet bet{{}, 4, kSuitSound[at(index)]};
    bet.wins[at(index)] = true;
    placeBet(game, bet);
}

void wireGamble(Game& game) {
    auto& t = game.tilvo;
    t.doublebutton.onClick = [&game] { doublebutton_Click(game); };
    t.cancelbet.onClick = [&game] { cancelbet_Click(game); };
    t.betred.onClick = [&game] { betred_Click(game); };
    t.betblack.onClick = [&game] { betblack_Click(game); };
    for (int k = 1; k <= 4; ++k) t.suitbet[at(k)].onClick = [&game, k] { suitbet_Click(game, k); };
}

}  // namespace tilvo::gamble
