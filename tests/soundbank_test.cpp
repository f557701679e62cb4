/*
 * Checks how frame::playSound, loopSound and stopSound hand the game's sound buffers to the
 * FakeMachine's recording device. The tests check which calls arrive as Play, Loop or Stop events,
 * how the soundonoff guard filters them, and what is still sounding after a new request meets the
 * looping free-spin music. The fixture starts the machine, then switches sound on, then clears the
 * recorded events, so each test sees only its own calls. The last test loads with two resources
 * missing and shows that the empty buffers they leave never reach the device.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "frame/frame.h"
#include "support/fakes.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

using Event = test::RecordingSound::Event;

class SoundBankRules : public ::testing::Test {
protected:
    // The order matters: start() may already play a start-up sound, so sound is switched on after
    // it, and clearing the events last drops anything start-up recorded.
    void SetUp() override {
        m.start();
        m.game.g.soundonoff = kTrue;
        m.sound.events.clear();
    }
    test::FakeMachine m;
    // These references bind to members of m, so m must stay declared before them: members are
    // initialised in declaration order.
    Game& game = m.game;
    SoundBank& bank = m.game.f.sounds;
};

// The bank does not stop the first sound itself: both plays reach the device as events, and the
// device's playing pointer ends on the second buffer.
TEST_F(SoundBankRules, EveryPlayGoesToTheDeviceWhichCutsTheOnePlaying) {
    frame::playSound(game, bank.sndfeature);
    m.pump.sleep(2000);
    frame::playSound(game, bank.sndbigwin);
    ASSERT_EQ(m.sound.events.size(), 2u);
    EXPECT_EQ(m.sound.events[0].image, &bank.sndfeature);
    EXPECT_EQ(m.sound.events[1].kind, Event::Play);
    EXPECT_EQ(m.sound.events[1].image, &bank.sndbigwin);
    EXPECT_EQ(m.sound.playing, &bank.sndbigwin) << "the second sound is the one that sounds";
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

// Only the first loop is recorded: after the switch-off neither play passes, and the value 1 fails
// the guard just as kFalse does.
TEST_F(SoundBankRules, TheGuardIsTestedAtEachPlay) {
    frame::loopSound(game, bank.sndfreespins);
    game.g.soundonoff = kFalse;  // switched off while the music plays: it is not ended
    frame::playSound(game, bank.sndwin15);
    game.g.soundonoff = 1;  // only -1 means on
    frame::playSound(game, bank.sndwin15);
    ASSERT_EQ(m.sound.events.size(), 1u);
    EXPECT_EQ(m.sound.events[0].kind, Event::Loop);
}

// What sounds after the free-spin music and one more step of the game.
struct CutCase {
    // Matched by exact text in the test body; a step that matches no branch does nothing at all.
    const char* step;
    const char* sounding;  // "music", "new" (the sound of the step) or "nothing"
    friend std::ostream& operator<<(std::ostream& os, const CutCase& c) { return os << c.step; }
};

// Combines the sound-on fixture with a parameter, so every CutCase runs from the same started,
// silent-so-far machine.
class MusicThen : public SoundBankRules, public ::testing::WithParamInterface<CutCase> {};

// The music is started and left to loop for 30 s, then one step runs; played stays null for steps
// that request no sound of their own.
TEST_P(MusicThen, ANewSoundCutsTheMusicAndOnlyASoundThatReallyPlaysDoes) {
    const std::string step = GetParam().step;
    frame::loopSound(game, bank.sndfreespins);
    ASSERT_EQ(m.sound.playing, &bank.sndfreespins);
    ASSERT_TRUE(m.sound.looping);
    m.pump.sleep(30000);  // the music loops on by itself
    const SoundBuffer* played = nullptr;
    if (step == "a win sound") {
        played = &bank.sndwin300;
        frame::playSound(game, *played);
    } else if (step == "the click") {
        played = &game.g.sndclick;
        frame::playSound(game, *played);
    } else if (step == "stop") {
        frame::stopSound(game);
    } else if (step == "an empty buffer") {
        // The buffer is emptied before it is played, and the case expects "music": an empty buffer
        // is not passed on, so it does not cut the loop.
        bank.sndwin15 = {};
        frame::playSound(game, bank.sndwin15);
    } else if (step == "a sound with sound off") {
        game.g.soundonoff = kFalse;
        frame::playSound(game, bank.sndwin300);
    }
    const std::string sounding = GetParam().sounding;
    if (sounding == "music") {
        EXPECT_EQ(m.sound.playing, &bank.sndfreespins);
        EXPECT_TRUE(m.sound.looping);
    } else if (sounding == "new") {
        EXPECT_EQ(m.sound.playing, played);
        EXPECT_FALSE(m.sound.looping) << "the new sound plays once";
    } else {
        EXPECT_EQ(m.sound.playing, nullptr);
    }
}

// PrintedName builds each test name from operator<<, that is, from the step text.
INSTANTIATE_TEST_SUITE_P(Steps, MusicThen,
                         ::testing::Values(CutCase{"a win sound", "new"},
                                           CutCase{"the click", "new"},
                                           CutCase{"stop", "nothing"},
                                           CutCase{"an empty buffer", "music"},
                                           CutCase{"a sound with sound off", "music"}),
                         test::PrintedName{});

// sndbigwin and sndclick stay empty, while the buffers loaded after them are filled. The profile
// stores soundonoff as -1 so the guard lets the requests through.
TEST(SoundBankLoad, AMissingResourceLeavesItsBufferEmptyAndPlaysNothing) {
    test::FakeMachine m;
    m.resources.missing = {"RESOURCE_ID_113", "RESOURCE_ID_124"};
    m.storeProfile(1, {{"soundonoff", "-1"}});
    m.start();
    EXPECT_TRUE(m.game.f.sounds.sndbigwin.empty());
    EXPECT_TRUE(m.game.g.sndclick.empty());
    EXPECT_FALSE(m.game.f.sounds.sndwin1200.empty()) << "the load goes on after a failure";
    EXPECT_FALSE(m.game.f.sounds.sndfreespins.empty());
    // With sound on, start-up plays its own sound, so the events are cleared before the two
    // requests whose absence is checked.
    m.sound.events.clear();

    frame::playSound(m.game, m.game.f.sounds.sndbigwin);
    frame::loopSound(m.game, m.game.g.sndclick);
    // Neither the play nor the loop of an empty buffer reaches the device, even with sound on.
    EXPECT_TRUE(m.sound.events.empty());
}

}  // namespace
}  // namespace tilvo
