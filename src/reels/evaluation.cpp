// The stop draw, the symbol grid and the evaluation of a spin up to its settlement.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "frame/frame.h"
#include "reels/reels.h"

namespace tilvo::reels {

namespace {

using namespace literals;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Every signature is a whole number of tenths from 0 to 104.7, so the run that a signature
// stands for is read from a table indexed by tenths: one look-up per symbol and spin.
constexpr std::int64_t kTenth = Fixed4::kScale / 10;
constexpr std::int64_t kLargestSignature = 1047;  // in tenths: 104.7, five reels with 8 ways

struct RunCode {
    std::uint8_t reels = 0;  // 0: the signature names no run
    std::uint8_t ways = 0;
};

constexpr auto kRunCodes = [] {
    std::array<RunCode, kLargestSignature + 1> codes{};
    std::size_t n = 0;
    auto row = [&](int reels, int ways, std::initializer_list<Fixed4> values) {
        for (Fixed4 v : values) {
            if (v.raw() % kTenth != 0 || v.raw() < 0 || v.raw() / kTenth > kLargestSignature)
                throw "a signature off the table";
            RunCode& code = codes[static_cast<std::size_t>(v.raw() / kTenth)];
            if (code.reels != 0) throw "a signature in two rows";
            code = {static_cast<std::uint8_t>(reels), static_cast<std::uint8_t>(ways)};
            ++n;
        }
    };
    row(2, 1, {15_fx, 19.5_fx, 25_fx, 29.5_fx, 35_fx, 37.9_fx, 39.5_fx, 42.4_fx, 45_fx, 47.9_fx,
               49.5_fx, 52.4_fx, 57.9_fx, 62.4_fx, 67.9_fx, 72.4_fx});
    row(2, 2, {26.5_fx, 36.5_fx, 46.5_fx, 49.4_fx, 56.5_fx, 59.4_fx, 69.4_fx, 79.4_fx});
    row(3, 1, {21_fx, 25.5_fx, 34.3_fx, 38.8_fx, 41_fx, 45.5_fx, 54.3_fx, 58.8_fx});
    row(3, 2, {32.5_fx, 40.3_fx, 44.8_fx, 45.8_fx, 52.5_fx, 60.3_fx, 64.8_fx, 65.8_fx});
    row(3, 4, {51.8_fx, 71.8_fx});
    row(4, 1, {31_fx, 35.5_fx, 43.9_fx, 44.3_fx, 48.4_fx, 48.8_fx, 57.2_fx, 61.7_fx});
    row(4, 2, {42.5_fx, 50.3_fx, 53.9_fx, 54.8_fx, 55.4_fx, 55.8_fx, 58.4_fx, 63.2_fx, 67.2_fx,
               67.7_fx, 68.7_fx, 71.7_fx});
    row(4, 4, {61.8_fx, 65.4_fx, 73.2_fx, 74.7_fx, 77.7_fx, 78.7_fx});
    row(4, 8, {84.7_fx});
    row(5, 1, {51_fx, 55.5_fx, 63.9_fx, 64.3_fx, 68.4_fx, 68.8_fx, 77.2_fx, 81.7_fx});
    row(5, 2, {62.5_fx, 70.3_fx, 73.9_fx, 74.8_fx, 75.4_fx, 75.8_fx, 78.4_fx, 83.2_fx, 87.2_fx,
               87.7_fx, 88.7_fx, 91.7_fx});
    row(5, 4, {81.8_fx, 85.4_fx, 93.2_fx, 94.7_fx, 97.7_fx, 98.7_fx});
    row(5, 8, {104.7_fx});
    if (n != 96) throw "run code table size";
    return codes;
}();

// The faces of the strips by reel 1..5 and position 1..24, decoded from the letters once.
constexpr auto kStripFaces = [] {
    std::array<std::array<Face, kStripLength + 1>, kReels + 1> faces{};
    for (int reel = 1; reel <= kReels; ++reel) {
        for (int p = 1; p <= kStripLength; ++p) faces[at(reel)][at(p)] = stripFace(reel, p);
    }
    return faces;
}();

constexpr std::int16_t tenths(Fixed4 weight) {
    if (weight.raw() % kTenth != 0) throw "a weight finer than a tenth";
    return static_cast<std::int16_t>(weight.raw() / kTenth);
}

constexpr void addLanes(PlayedSums& to, const PlayedSums& from) {
    for (std::size_t i = 0; i < to.size(); ++i) to[i] = static_cast<std::int16_t>(to[i] + from[i]);
}

// Whether the top and bottom rows of a reel are played; its middle row always is.
constexpr bool outerRowsPlayed(int linecost, int reel) {
    return linecost > kOpenAbove[at(reel)];
}
static_assert(outerRowsPlayed(3, 2) == cellPlayed(3, 4) && !outerRowsPlayed(3, 3));

// What a reel at a stop adds to each record's sum over its played cells, by reel 1..5, stop
// 1..22 and whether its top and bottom rows are played (0 or 1).
constexpr auto kStopSums = [] {
    std::array<std::array<std::array<PlayedSums, 2>, kStops + 1>, kReels + 1> sums{};
    for (int reel = 1; reel <= kReels; ++reel) {
        const auto wild = tenths(kWildWeight[at(reel)]);
        const auto own = tenths(kReelWeight[at(reel)]);
        for (int stop = 1; stop <= kStops; ++stop) {
            for (int outer = 0; outer <= 1; ++outer) {
                PlayedSums& lanes = sums[at(reel)][at(stop)][at(outer)];
                for (int row = 1; row <= 3; ++row) {
                    if (row != 2 && outer == 0) continue;
                    PlayedSums cell{};
                    const Face face = kStripFaces[at(reel)][at(stop + row - 1)];
                    if (face == Face::Anchor) {
                        for (int s = symj; s <= symyacht; ++s) cell[at(s)] = wild;
                    } else if (face == Face::Lighthouse) {
                        cell[symlighthouse] = tenths(Fixed4::whole(1));
                    } else {
                        cell[at(static_cast<int>(face))] = own;
                    }
                    addLanes(lanes, cell);
                }
            }
        }
    }
    return sums;
}();

// By symbol id, the pay for runs of 2 to 5 reels.
constexpr std::array<std::array<int, 6>, kSymbols> kPaytable{{
    {0, 0, 0, 0, 0, 0},          // lighthouse: paid by the scatter pay
    {0, 0, 0, 10, 20, 40},       // J
    {0, 0, 0, 20, 40, 100},      // K
    {0, 0, 2, 10, 15, 50},       // binoculars
    {0, 0, 0, 5, 10, 20},        // wheel
    {0, 0, 0, 30, 120, 450},     // lifebuoy
    {0, 0, 0, 40, 100, 300},     // life jacket
    {0, 0, 0, 15, 20, 60},       // Q
    {0, 0, 0, 20, 40, 100},      // compass
    {0, 0, 0, 100, 350, 2500},   // yacht
}};

constexpr Run runOf(Fixed4 signature) {
    // A tenth is 1000 = 8 x 125 ten-thousandths.  For a multiple of 8, multiplying an eighth of
    // it by the inverse of 125 modulo 2^64 gives the number of tenths when it is a whole number
    // of them, and a number far above the table otherwise (negative values included).
    constexpr std::uint64_t kInverse125 = 0x1cac083126e978d5;
    static_assert(kTenth == 8 * 125 && 125 * kInverse125 == 1);
    const auto raw = static_cast<std::uint64_t>(signature.raw());
    if ((raw & 7) != 0) return {};
    const std::uint64_t tenths = (raw >> 3) * kInverse125;
    if (tenths > kLargestSignature) return {};
    const RunCode code = kRunCodes[tenths];
    return {code.reels, code.ways};
}

}  // namespace

int paytable(int symbol, int reels) {
    if (symbol < 0 || symbol >= kSymbols || reels < 0 || reels > 5) return 0;
    return kPaytable[at(symbol)][at(reels)];
}

int scatterpay(int scatters) {
    switch (scatters) {
        case 2: return 1;
        case 3: return 2;
        case 4: return 10;
        case 5: return 100;
        default: return 0;
    }
}

Run runcode(Fixed4 signature) { return runOf(signature); }

std::int32_t stake(const Game& game) {
    return std::int32_t{game.f.coinbet.value()} * game.f.linecost.value();
}

void clearGrid(Game& game) {
    auto& f = game.f;
    for (int r = 1; r <= kReels; ++r) f.scattercell[at(r)] = 0;
    for (int c = 4; c <= 12; ++c) f.wildcell[at(c)] = 0;
    // Element 0 of a record is never written, so clearing the records whole clears elements 1
    // to 17, in one stretch of memory instead of ten.  The length is read through a volatile:
    // with a length it can see, the compiler writes a string instruction that takes twice as
    // long as the C library's vector loop for these 1440 bytes.
    static volatile std::size_t cellBytes = sizeof f.cells;
    std::memset(static_cast<void*>(f.cells.data()), 0, cellBytes);
    f.scattercount = 0;
}

void resetSpin(Game& game) {
    auto& t = game.tilvo;
    t.pannomoney.visible = false;
    t.doublebutton.enabled = false;
    t.Timerscatter.setEnabled(false);
    t.Timerflash.setEnabled(false);
    t.timerballflash.setEnabled(false);
    t.Timerrespin.setEnabled(false);
    t.tmrtick.setEnabled(false);
    clearGrid(game);
    frame::stopSound(game);
    game.doEvents();
    for (int c = 1; c <= kCells; ++c) t.flasher[at(c)].visible = false;
}

void placeReel(Game& game, int reel, int stop) {
    auto& f = game.f;
    f.reelstop[at(reel)] = static_cast<std::int16_t>(stop);
    const bool outerPlayed = outerRowsPlayed(f.linecost, reel);
    f.playedsums[at(reel)] = kStopSums[at(reel)][at(stop)][outerPlayed ? 1 : 0];
    const auto& faces = kStripFaces[at(reel)];
    auto place = [&](int row) {
        const int cell = 3 * (reel - 1) + row;
        const Face face = faces[at(stop + row - 1)];
        if (face == Face::Anchor) {
            for (int s = symj; s <= symyacht; ++s) f.cells[at(s)][at(cell)] = kWildWeight[at(reel)];
            f.wildcell[at(cell)] = 1;
        } else if (face == Face::Lighthouse) {
            f.cells[symlighthouse][at(cell)] = Fixed4::whole(1);
            if (row == 2 || outerPlayed) {
                f.scattercell[at(reel)] = static_cast<std::int16_t>(cell);
                if (reel == 1) {
                    f.scattercount = 1;
                } else {
                    f.scattercount += 1;
                }
            }
        } else {
            f.cells[at(static_cast<int>(face))][at(cell)] = kReelWeight[at(reel)];
        }
    };
    place(1);
    place(2);
    place(3);
    f.reeltop[at(reel)] = -stop * kRowTwips;
}

Outcome spinreel1(Game& game) {
    resetSpin(game);
    for (int reel = 1; reel <= kReels; ++reel) placeReel(game, reel, game.ports.random.draw(kStops));
    return checkwin(game);
}

void spin(Game& game) {
    // A win that the payout level does not let stand is replaced by a fresh draw, as often as
    // it takes; only the result that stands is shown and booked.
    while (spinreel1(game) == Outcome::Cancelled) {
    }
}

void openEvaluation(Game& game) {
    auto& f = game.f;
    auto& t = game.tilvo;
    f.scatterwin = 0;
    f.spinwin = 0;
    if (f.autoplaymode > 0) game.g.winroll = 0;
    t.Timerscatter.setEnabled(false);
    t.Timerflash.setEnabled(false);
    t.timerballflash.setEnabled(false);
    static constexpr std::string_view kHighlight = "ImageList3/21";
    for (int c = 1; c <= kCells; ++c) {
        // Mostly the highlight is there already (only the scatter animation changes it), and
        // comparing costs less than writing the text again.
        if (t.flasher[at(c)].picture != kHighlight) t.flasher[at(c)].picture = kHighlight;
        t.flasher[at(c)].visible = false;
    }
}

void maskRows(Game& game) {
    auto& f = game.f;
    for (int reel = 1; reel <= kReels; ++reel) {
        if (outerRowsPlayed(f.linecost, reel)) continue;
        for (const int cell : {3 * reel - 2, 3 * reel}) {
            for (auto& record : f.cells) record[at(cell)] = Fixed4{};
            f.wildcell[at(cell)] = 0;
        }
    }
}

void sumCells(Game& game) {
    // Each reel added up its played cells when it was placed, and the row mask clears only
    // cells that were not added, so five partial sums give each record the sum of its played
    // cells.  Element 16 still holds the 0 of the reset, so the sum is written, not added: a
    // spin never reads back what the reset has just cleared.
    auto& f = game.f;
    PlayedSums total{};
    for (int reel = 1; reel <= kReels; ++reel) addLanes(total, f.playedsums[at(reel)]);
    for (std::size_t s = 0; s < kSymbols; ++s) f.cells[s][16] = Fixed4::fromRaw(total[s] * kTenth);
}

void payScatter(Game& game) {
    auto& f = game.f;
    const Fixed4 scatters = f.cells[symlighthouse][16];
    for (int n = 2; n <= 5; ++n) {
        if (scatters == Fixed4::whole(n)) {
            f.scatterwin = scatterpay(n) * stake(game);
            game.tilvo.Timerscatter.setEnabled(true);
        }
    }
}

void payWays(Game& game) {
    auto& f = game.f;
    auto& t = game.tilvo;
    std::int64_t line = 0;
    // A short run starts the wild animation only when a wild stands on reel 2 or 3.
    const bool wildInShortRun = std::any_of(f.wildcell.begin() + 4, f.wildcell.begin() + 10,
                                            [](Count w) { return w == 1; });
    for (int symbol : kPayOrder) {
        auto& record = f.cells[at(symbol)];
        const Run run = runOf(record[16]);
        if (run.reels == 0 || (run.reels == 2 && symbol != symbinoculars)) continue;
        line += std::int64_t{paytable(symbol, run.reels)} * run.ways;
        record[17] = Fixed4::whole(1);
        const bool shortRun = run.reels == 3 && run.ways <= 2;
        if (!shortRun || wildInShortRun) t.timerballflash.setEnabled(true);
    }
    if (line <= 4) {
        // A binoculars pair does not reach reel 4, so a wild there is not part of any win.
        for (int c = 10; c <= 12; ++c) f.wildcell[at(c)] = 0;
    }
    f.spinwin.set(line * f.coinbet + f.scatterwin);
    if (f.spinwin > 0) {
        f.countstep = 1;
        t.Timerflash.setEnabled(true);
        t.doublebutton.enabled = true;
        t.Timerwincounter.setEnabled(true);
    }
}

namespace {

// 1 to machinepay, 1 with chance 1 / machinepay.  A level below 1 can only come from a
// hand-edited profile: 0 lets every win stand, a negative level none.
int payoutDraw(Game& game) {
    const int level = game.g.machinepay;
    if (level >= 1) return game.ports.random.draw(level);
    return level == 0 ? 1 : 0;
}

}  // namespace

Outcome settle(Game& game) {
    auto& g = game.g;
    auto& f = game.f;
    const std::int32_t win = f.spinwin;
    // An update skipped for overflow left its value alone, so a cancelled result takes back
    // only the updates that were made.
    if (f.freespinmode == kTrue) {
        const bool totalBooked = g.total.add(win);
        const bool featureBooked = f.featurewin.add(win);
        if (payoutDraw(game) != 1 && win > 0) {
            if (featureBooked) f.featurewin -= win;
            if (totalBooked) g.total -= win;
            f.spinwin = 0;
            game.tilvo.Timerflash.setEnabled(false);
            game.tilvo.Timerwincounter.setEnabled(false);
            return Outcome::Cancelled;
        }
    } else {
        const std::int32_t bet = stake(game);
        const bool totalBooked = g.total.add(win);
        const bool wagerBooked = g.wager.add(bet);
        const bool gamesBooked = g.games.add(1);
        const bool bankBooked = g.bank.sub(bet);
        if (payoutDraw(game) != 1 && win > 0) {
            if (wagerBooked) g.wager -= bet;
            if (totalBooked) g.total -= win;
            if (bankBooked) g.bank += bet;
            if (gamesBooked) g.games -= 1;
            f.spinwin = 0;
            return Outcome::Cancelled;
        }
        frame::showCredit(game);
    }
    game.doEvents();
    return Outcome::Stands;
}

Outcome checkwin(Game& game) {
    openEvaluation(game);
    maskRows(game);
    sumCells(game);
    payScatter(game);
    payWays(game);
    if (settle(game) == Outcome::Cancelled) return Outcome::Cancelled;
    animateReels(game);
    winSound(game);
    endSpin(game);
    return Outcome::Stands;
}

}  // namespace tilvo::reels
