#include <gtest/gtest.h>

#include "frame/frame.h"
#include "support/fakes.h"

namespace tilvo {
namespace {

using Event = test::RecordingSound::Event;

class SoundBankRules : public ::testing::Test {
protected:
    void SetUp() override {
        m.start();
        m.game.g.soundonoff = kTrue;
        m.sound.events.clear();
    }
    test::FakeMachine m;
    Game& game = m.game;
    SoundBank& bank = m.game.f.sounds;
};

TEST_F(SoundBankRules, EveryPlayGoesToTheDeviceWhichCutsTheOnePlaying) {
    frame::playSound(game, bank.sndfeature);
    m.pump.sleep(2000);
    frame::playSound(game, bank.sndbigwin);
    ASSERT_EQ(m.sound.events.size(), 2u);
    EXPECT_EQ(m.sound.events[0].image, &bank.sndfeature);
    EXPECT_EQ(m.sound.events[1].kind, Event::Play);
    EXPECT_EQ(m.sound.events[1].image, &bank.sndbigwin);
}

TEST_F(SoundBankRules, OnlyTheLoopOperationLoops) {
    frame::loopSound(game, bank.sndfreespins);
    frame::playSound(game, bank.sndreelstop);
    frame::stopSound(game);
    ASSERT_EQ(m.sound.events.size(), 3u);
    EXPECT_EQ(m.sound.events[0].kind, Event::Loop);
    EXPECT_EQ(m.sound.events[0].image, &bank.sndfreespins);
    EXPECT_EQ(m.sound.events[1].kind, Event::Play);
    EXPECT_EQ(m.sound.events[2].kind, Event::Stop);
}

TEST_F(SoundBankRules, WithSoundOffNothingPlaysButStopStillReachesTheDevice) {
    game.g.soundonoff = kFalse;
    frame::playSound(game, game.g.sndclick);
    frame::loopSound(game, bank.sndfreespins);
    frame::stopSound(game);
    ASSERT_EQ(m.sound.events.size(), 1u);
    EXPECT_EQ(m.sound.events[0].kind, Event::Stop);
}

TEST_F(SoundBankRules, TheGuardIsTestedAtEachPlay) {
    frame::loopSound(game, bank.sndfreespins);
    game.g.soundonoff = kFalse;  // switched off while the music plays: it is not ended
    frame::playSound(game, bank.sndwin15);
    game.g.soundonoff = 1;  // only -1 means on
    frame::playSound(game, bank.sndwin15);
    ASSERT_EQ(m.sound.events.size(), 1u);
    EXPECT_EQ(m.sound.events[0].kind, Event::Loop);
}

TEST(SoundBankLoad, AMissingResourceLeavesItsBufferEmptyAndPlaysNothing) {
    test::FakeMachine m;
    m.resources.missing = {"RESOURCE_ID_113", "RESOURCE_ID_124"};
    m.storeProfile(1, {{"soundonoff", "-1"}});
    m.start();
    EXPECT_TRUE(m.game.f.sounds.sndbigwin.empty());
    EXPECT_TRUE(m.game.g.sndclick.empty());
    EXPECT_FALSE(m.game.f.sounds.sndwin1200.empty()) << "the load goes on after a failure";
    EXPECT_FALSE(m.game.f.sounds.sndfreespins.empty());
    m.sound.events.clear();

    frame::playSound(m.game, m.game.f.sounds.sndbigwin);
    frame::loopSound(m.game, m.game.g.sndclick);
    EXPECT_TRUE(m.sound.events.empty());
}

}  // namespace
}  // namespace tilvo
