// The reels: the symbols, the strips and the pictures that carry them.
#pragma once

#include <array>
#include <string_view>

#include "machine/numbers.h"

namespace tilvo::reels {

// The symbols with a record in the grid, by id; the wild has no id.
enum symbolid : int {
    symlighthouse = 0,
    symj = 1,
    symk = 2,
    symbinoculars = 3,
    symwheel = 4,
    symlifebuoy = 5,
    symlifejacket = 6,
    symq = 7,
    symcompass = 8,
    symyacht = 9,
};

// What can stand on a strip: one of the ten symbols or the wild anchor.
enum class Face { Lighthouse, J, K, Binoculars, Wheel, Lifebuoy, Lifejacket, Q, Compass, Yacht,
                  Anchor };

constexpr Face faceOfLetter(char letter) {
    switch (letter) {
        case 'L': return Face::Lighthouse;
        case 'J': return Face::J;
        case 'K': return Face::K;
        case 'B': return Face::Binoculars;
        case 'W': return Face::Wheel;
        case 'R': return Face::Lifebuoy;
        case 'V': return Face::Lifejacket;
        case 'Q': return Face::Q;
        case 'C': return Face::Compass;
        case 'Y': return Face::Yacht;
        case 'A': return Face::Anchor;
        default: throw "unknown strip letter";
    }
}

inline constexpr int kStops = 22;
inline constexpr int kStripLength = 24;
inline constexpr int kPictureRows = 29;
inline constexpr int kRowTwips = 1875;

// The strips, reel by reel: position p (1 to 24) is character p - 1.  Stop s shows positions
// s, s + 1 and s + 2 in the top, middle and bottom rows.
inline constexpr std::array<std::string_view, 5> kStrips{
    "LJKBWJVBQYBCJKQWVRBCQWLJ",
    "WAKQBWQBLVRQJCWBCKRJYKWV",
    "YBQCWYVLWRKBCJQWJABCJKRB",
    "BRQWBKLVRQAJBKWBJYCWVJCR",
    "BCKQRBJYLWJCQRJWVKWVKJBC",
};

// The reel pictures carry 29 rows: row 1 and rows 26 to 29 only come into view while the reel
// turns; rows 2 to 25 are the strip.
inline constexpr std::array<std::string_view, 5> kRowAbove{"K", "J", "Q", "K", "J"};
inline constexpr std::array<std::string_view, 5> kRowsBelow{"VRVB", "AKCW", "VQKR", "AKBV",
                                                            "QJBR"};

// The face shown in picture row `row` (1 to 29) of reel `reel` (1 to 5).
constexpr Face pictureRow(int reel, int row) {
    const auto r = static_cast<std::size_t>(reel - 1);
    if (row == 1) return faceOfLetter(kRowAbove[r][0]);
    if (row <= kStripLength + 1) return faceOfLetter(kStrips[r][static_cast<std::size_t>(row - 2)]);
    return faceOfLetter(kRowsBelow[r][static_cast<std::size_t>(row - kStripLength - 2)]);
}

// The face at strip position `position` (1 to 24) of reel `reel` (1 to 5).
constexpr Face stripFace(int reel, int position) {
    return faceOfLetter(
        kStrips[static_cast<std::size_t>(reel - 1)][static_cast<std::size_t>(position - 1)]);
}

}  // namespace tilvo::reels

namespace tilvo::reels {

// The weights a reel writes into the grid: a paying symbol's own cell, and a wild cell.
inline constexpr std::array<Fixed4, 6> kReelWeight{Fixed4::whole(0), Fixed4::whole(8),
                                                   Fixed4::whole(7), Fixed4::whole(6),
                                                   Fixed4::whole(10), Fixed4::whole(20)};
inline constexpr std::array<Fixed4, 6> kWildWeight{Fixed4{}, Fixed4{}, Fixed4::fromRaw(115000),
                                                   Fixed4::fromRaw(193000),
                                                   Fixed4::fromRaw(229000), Fixed4{}};

// The top and bottom rows of reel r (2 to 5) are played while linecost is above this; reel 1
// always plays all three rows.
inline constexpr std::array<int, 6> kOpenAbove{0, -1, 1, 3, 7, 15};

constexpr bool cellPlayed(int linecost, int cell) {
    const int reel = (cell - 1) / 3 + 1;
    const int row = (cell - 1) % 3 + 1;
    return row == 2 || linecost > kOpenAbove[static_cast<std::size_t>(reel)];
}

}  // namespace tilvo::reels
