/*
 * Checks the reel model against fixed expectations: where the Anchor and Lighthouse faces sit on
 * each of the five strips, and that each picture row is the strip shifted down by one.
 */
#include <gtest/gtest.h>

#include "reels/reelmodel.h"

namespace tilvo::reels {
namespace {

TEST(Strips, TheWildAndTheScatterStandWhereThePayRulesExpectThem) {
    for (int reel = 1; reel <= 5; ++reel) {
        std::vector<int> anchors;
        std::vector<int> lighthouses;
        for (int p = 1; p <= kStripLength; ++p) {
            if (stripFace(reel, p) == Face::Anchor) anchors.push_back(p);
            if (stripFace(reel, p) == Face::Lighthouse) lighthouses.push_back(p);
        }
        // Expected positions are 1-based, indexed by reel minus one: reels 1 and 5 carry no
        // Anchor, and reel 1 carries two Lighthouses.
        const std::vector<std::vector<int>> kAnchors{{}, {2}, {18}, {11}, {}};
        const std::vector<std::vector<int>> kLighthouses{{1, 23}, {9}, {8}, {7}, {9}};
        EXPECT_EQ(anchors, kAnchors[static_cast<std::size_t>(reel - 1)]) << "reel " << reel;
        EXPECT_EQ(lighthouses, kLighthouses[static_cast<std::size_t>(reel - 1)]) << "reel " << reel;
    }
}

TEST(ReelPictures, RowsTwoToTwentyFiveCarryTheStripAndTheRestOnlyShowWhileTurning) {
    for (int reel = 1; reel <= 5; ++reel) {
        // Strip position p shows on picture row p + 1, so position 1 is row 2.
        for (int p = 1; p <= kStripLength; ++p)
            EXPECT_EQ(pictureRow(reel, p + 1), stripFace(reel, p));
    }
    // Rows off the strip's range get spot checks on single faces.
    EXPECT_EQ(pictureRow(1, 1), Face::K);
    EXPECT_EQ(pictureRow(1, 26), Face::Lifejacket);
    EXPECT_EQ(pictureRow(1, 29), Face::Binoculars);
    EXPECT_EQ(pictureRow(4, 26), Face::Anchor);
    EXPECT_EQ(pictureRow(5, 29), Face::Lifebuoy);
}

}  // namespace
}  // namespace tilvo::reels
