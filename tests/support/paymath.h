// The machine's pay math worked out from the game's pay rules alone: the strips as they read
// position by position, the pay table, the scatter pays, the payout rule and the feature.
// Nothing here reads the game's own tables, so the tests that compare the game with this
// model catch a change on either side.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tilvo::test::paymath {

// Strip position 1 to 24 (rows), reels 1 to 5 (letters).  L lighthouse (scatter), A anchor
// (wild on reels 2 to 4), J, K, B binoculars, W wheel, R lifebuoy, V life jacket, Q, C compass,
// Y yacht.
inline constexpr std::array<std::string_view, 24> kStripRows{
    "LWYBB", "JABRC", "KKQQK", "BQCWQ", "WBWBR", "JWYKB", "VQVLJ", "BBLVY",
    "QLWRL", "YVRQW", "BRKAJ", "CQBJC", "JJCBQ", "KCJKR", "QWQWJ", "WBWBW",
    "VCJJV", "RKAYK", "BRBCW", "CJCWV", "QYJVK", "WKKJJ", "LWRCB", "JVBRC",
};

// The letter at strip position `position` (1 to 24) of reel `reel` (1 to 5).
constexpr char stripLetter(int reel, int position) {
    return kStripRows[static_cast<std::size_t>(position - 1)][static_cast<std::size_t>(reel - 1)];
}

// The pay for one way in coins per coin, by paying letter and run length 2 to 5.
constexpr int payFor(char letter, int reels) {
    constexpr std::string_view kLetters = "JKBWRVQCY";
    constexpr int kPay[9][4] = {
        {0, 10, 20, 40},    {0, 20, 40, 100},  {2, 10, 15, 50},
        {0, 5, 10, 20},     {0, 30, 120, 450}, {0, 40, 100, 300},
        {0, 15, 20, 60},    {0, 20, 40, 100},  {0, 100, 350, 2500},
    };
    return kPay[kLetters.find(letter)][reels - 2];
}

// Every stop combination of one paid spin, 1 coin on 243 ways (a stake of 25 cents), before
// the payout rule: how many lose, win and trigger, and the sums of their wins in cents.
struct SpinCounts {
    std::int64_t combinations = 0;
    std::int64_t losses = 0;
    std::int64_t wins = 0;
    std::int64_t triggers = 0;      // three or more lighthouses; each of them also wins
    std::int64_t winSum = 0;
    std::int64_t winSquareSum = 0;
    std::int64_t triggerWinSum = 0;
};
const SpinCounts& countsAt243Ways();

inline constexpr std::int64_t kStake = 25;

// The return of one paid spin request at a payout level, free-spin features included.
struct Return {
    // Exactly: cents won on average per cent staked, as a reduced fraction.
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
    double toPlayer = 0;       // the same as a number
    double deviation = 0;      // standard deviation of one request's return, in stakes
    double featureChance = 0;  // a request that starts a feature
};
Return returnAt(int machinepay);

}  // namespace tilvo::test::paymath
