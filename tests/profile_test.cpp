#include <gtest/gtest.h>

#include <ostream>

#include "frame/frame.h"
#include "support/fakes.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

TEST(ProfileStore, SaveWritesEveryValueAsPlainDecimalText) {
    test::FakeMachine m;
    auto& g = m.game.g;
    g.playerslot = "3";
    g.howmanyspins = 12;
    g.soundonoff = kTrue;
    g.machinepay = 2;
    g.winroll = 1;
    g.reelspeed = 10;
    g.amountinvested = 5025;
    g.wager = -25;
    g.total = 2147483647;
    g.bank = 1250;
    g.games = 0;
    g.currentplayer = "  Cap'n, \"Jo\" ";
    frame::saveprofile(m.game);

    const std::vector<test::FakeSettingsStore::Write> expected{
        {"sailing", "player3", "howmanyspins", "12"},
        {"sailing", "player3", "soundonoff", "-1"},
        {"sailing", "player3", "machinepay", "2"},
        {"sailing", "player3", "winroll", "1"},
        {"sailing", "player3", "reelspeed", "10"},
        {"sailing", "player3", "amountinvested", "5025"},
        {"sailing", "player3", "wager", "-25"},
        {"sailing", "player3", "total", "2147483647"},
        {"sailing", "player3", "bank", "1250"},
        {"sailing", "player3", "games", "0"},
        {"sailing", "player3", "currentplayer", "  Cap'n, \"Jo\" "},
    };
    EXPECT_EQ(m.settings.writes, expected);
    EXPECT_EQ(m.settings.flushes, 1);
}

TEST(ProfileStore, LoadingASlotReadsBackWhatWasSaved) {
    test::FakeMachine m;
    auto& g = m.game.g;
    g.playerslot = "4";
    g.bank = 777;
    g.currentplayer = "Mo";
    g.reelspeed = 2;
    frame::saveprofile(m.game);

    g = Globals{};
    frame::loadprofile(m.game, 4);
    EXPECT_EQ(g.bank, 777);
    EXPECT_EQ(g.currentplayer, "Mo");
    EXPECT_EQ(g.reelspeed, 2);
}

TEST(ProfileStore, LoadingSetsNoDefaultsAndAFailedValueKeepsWhatTheGlobalHeld) {
    test::FakeMachine m;
    m.storeProfile(2, {{"bank", "lots"}, {"machinepay", "3"}});
    auto& g = m.game.g;
    g.bank = 4000;
    g.reelspeed = 8;
    g.currentplayer = "Previous";
    frame::loadprofile(m.game, 2);
    EXPECT_EQ(g.bank, 4000);
    EXPECT_EQ(g.reelspeed, 8) << "a missing value keeps the global";
    EXPECT_EQ(g.machinepay, 3);
    EXPECT_EQ(g.currentplayer, "") << "the name is taken as read, empty when missing";
}

struct NoticeCase {
    const char* stored;
    bool shown;
    friend std::ostream& operator<<(std::ostream& os, const NoticeCase& c) {
        return os << "'" << c.stored << "'";
    }
};

class AutoplayNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(AutoplayNotice, ReadsTheStoredTextAsATruthValue) {
    test::FakeMachine m;
    m.settings.values[{"tilvoslot", "bins", "autoplay"}] = GetParam().stored;
    EXPECT_EQ(frame::autoplayNoticeShown(m.game), GetParam().shown)
        << "stored '" << GetParam().stored << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Store, AutoplayNotice,
    ::testing::Values(NoticeCase{"True", true}, NoticeCase{"true", true},
                      NoticeCase{"TRUE", true}, NoticeCase{"-1", true}, NoticeCase{"1", true},
                      NoticeCase{"42", true}, NoticeCase{"False", false},
                      NoticeCase{"false", false}, NoticeCase{"0", false}, NoticeCase{"", false},
                      NoticeCase{"yes", false}, NoticeCase{"Truely", false}),
    test::PrintedNameAsWritten{"Stored"});

TEST(AutoplayNoticeWrite, WritesTrueEveryTime) {
    test::FakeMachine m;
    EXPECT_FALSE(frame::autoplayNoticeShown(m.game));
    frame::markAutoplayNoticeShown(m.game);
    frame::markAutoplayNoticeShown(m.game);
    const test::FakeSettingsStore::Write write{"tilvoslot", "bins", "autoplay", "True"};
    EXPECT_EQ(m.settings.writes, (std::vector{write, write}));
    EXPECT_TRUE(frame::autoplayNoticeShown(m.game));
}

}  // namespace
}  // namespace tilvo
