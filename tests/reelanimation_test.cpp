// The reel animation, the stop and scatter sounds, the win sound and the autoplay pause.
// Every frame is recorded at its wait through the virtual clock's sleep hook:
// the Top of the five reel pictures and the length of the wait.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/paramname.h"
#include "support/spinning.h"

namespace tilvo {
namespace {

using test::FakeMachine;
using test::scriptAttempt;
using Event = test::RecordingSound::Event;
namespace stops = test::stops;

// Converts a signed reel or frame index to std::size_t for std::array and vector indexing. Callers
// pass only non-negative values, so the value is kept.
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// One frame as the reel windows show it during its wait.
struct Frame {
    // Slot 0 is never written and stays 0. Reels can then be indexed 1..5 directly, and whole
    // arrays can be compared with kRest, whose slot 0 is also 0.
    std::array<int, 6> top{};      // by reel 1..5
    int wait = 0;                  // ms
    // Splits the sound log at frame boundaries: the events from this count up to the next frame's
    // count were made after this frame's wait began.
    std::size_t soundsBefore = 0;  // sound events made before this frame's wait
    // soundsBefore is left out so that frames built by ruleFrames, or recorded with sound off,
    // still compare equal when the pictures and the wait match.
    bool operator==(const Frame& o) const { return top == o.top && wait == o.wait; }
};

// Prints reels 1..5 and the wait, so gtest failures show a frame as {t1, t2, t3, t4, t5 | w ms}.
std::ostream& operator<<(std::ostream& os, const Frame& f) {
    os << "{" << f.top[1] << ", " << f.top[2] << ", " << f.top[3] << ", " << f.top[4] << ", "
       << f.top[5] << " | " << f.wait << " ms}";
    return os;
}

// Rest positions that differ from reel to reel, so a frame that takes the wrong reel's path
// shows.  Rest Top = -stop x 1875.
constexpr std::array<int, 6> kRest{0, -3 * 1875, -7 * 1875, -12 * 1875, -18 * 1875, -22 * 1875};

// Each reel speed's animation, by speed code: the step and the path of a pass, how many frames
// each phase has and how long each of its frames waits.
struct SpeedCase {
    // The value written to g.reelspeed; speed() finds a row by it.
    int code;
    int step;         // twips
    int n;            // positions per pass
    int lastOfPass;   // last position of a pass, relative to rest
    // laterFrames = passes x n. For example, speed 1 gives 10 x 3 = 30 and speed 10 gives 3 x 11 =
    // 33.
    int passes;       // passes per phase 2 to 5
    int phase1Frames;
    int phase1Wait;   // ms
    int laterFrames;  // frames of each of the phases 2 to 5
    int laterWait;    // ms, phases 2 to 6
    // allFrames = phase1Frames + 4 x laterFrames + 31 (phase 6). At speed 1 that is 18 + 120 + 31
    // = 169.
    int allFrames;
    // waitSum = phase1Frames x phase1Wait + (allFrames - phase1Frames) x laterWait. At speed 1
    // that is 18 x 2 + 151 x 1 = 187, and at speed 10 it is 66 x 15 + 163 x 10 = 2620.
    int waitSum;      // ms
    // gtest prints the parameter through this in failure output.
    friend std::ostream& operator<<(std::ostream& os, const SpeedCase& c) {
        return os << "reelspeed " << c.code;
    }
};

// Each row's columns hold together: phase1Frames = 6 x n, and lastOfPass = -4050 + (n - 1) x step.
// For speed 8 that gives 6 x 7 = 42 frames and -4050 + 6 x 600 = -450.
constexpr std::array<SpeedCase, 5> kSpeeds{{
    {1, 1875, 3, -300, 10, 18, 2, 30, 1, 169, 187},
    {2, 1000, 5, -50, 6, 30, 4, 30, 2, 181, 422},
    {4, 800, 6, -50, 6, 36, 7, 36, 4, 211, 952},
    {8, 600, 7, -450, 7, 42, 12, 49, 8, 269, 2320},
    {10, 400, 11, -50, 3, 66, 15, 33, 10, 229, 2620},
}};

// The reel animation's frames, written out phase by phase from the game's own rules for it, so
// the test does not read them back from the code it checks.
std::vector<Frame> ruleFrames(const SpeedCase& c, const std::array<int, 6>& rest) {
    std::vector<Frame> out;
    // Position k of a pass over reel `reel`'s path starts 4050 below that reel's rest Top and adds
    // one step per position. For reel 1 at speed 1 (rest 0) that gives -4050, -2175, -300.
    auto path = [&](int reel, int k) { return rest[at(reel)] - 4050 + k * c.step; };
    // Phase 1: six passes over the path of reel 1, all five pictures together.
    for (int pass = 0; pass < 6; ++pass) {
        // Each pass shows n positions, so phase 1 has 6 x n frames, all waiting phase1Wait.
        for (int k = 0; k < c.n; ++k) {
            Frame f;
            for (int r = 1; r <= 5; ++r) f.top[at(r)] = path(1, k);
            f.wait = c.phase1Wait;
            out.push_back(f);
        }
    }
    // Phases 2 to 5: reel r - 1 overshoots and climbs back, reels r to 5 walk the path of r.
    for (int reel = 2; reel <= 5; ++reel) {
        // Each phase from 2 to 5 has passes x n frames, all waiting laterWait.
        for (int j = 0; j < c.passes * c.n; ++j) {
            Frame f;
            // Reels stopped in earlier phases hold at their rest.
            for (int r = 1; r < reel - 1; ++r) f.top[at(r)] = rest[at(r)];
            // The stopping reel starts 580 past rest and moves back 20 per frame, reaching rest at
            // j = 29 (580 - 20 x 29 = 0). In phases longer than 30 frames it then stays at rest.
            f.top[at(reel - 1)] = j < 30 ? rest[at(reel - 1)] + 580 - 20 * j : rest[at(reel - 1)];
            // j % c.n restarts the pass every n frames, so the moving reels loop through the pass
            // `passes` times.
            for (int r = reel; r <= 5; ++r) f.top[at(r)] = path(reel, j % c.n);
            f.wait = c.laterWait;
            out.push_back(f);
        }
    }
    // Phase 6: reel 5 from rest + 600 back to rest in 31 frames.
    for (int j = 0; j <= 30; ++j) {
        Frame f;
        for (int r = 1; r <= 4; ++r) f.top[at(r)] = rest[at(r)];
        // j runs 0..30 inclusive, giving 31 frames from rest + 600 down to rest + 600 - 600 =
        // rest.
        f.top[5] = rest[5] + 600 - 20 * j;
        f.wait = c.laterWait;
        out.push_back(f);
    }
    return out;
}

// Names an event by comparing the event's buffer pointer with the address of each known sound
// buffer.
std::string soundName(const Game& game, const Event& e) {
    // Stop events are named without looking at the buffer.
    if (e.kind == Event::Stop) return "<stop>";
    const auto& s = game.f.sounds;
    // Matching is by address, so a sound is recognized only if it plays one of these exact buffer
    // objects in game.f.sounds or game.g.sndclick.
    const std::pair<const SoundBuffer*, const char*> names[] = {
        {&s.sndwin15, "sndwin15"},       {&s.sndwin60, "sndwin60"},
        {&s.sndwin100, "sndwin100"},     {&s.sndwin150, "sndwin150"},
        {&s.sndwin200, "sndwin200"},     {&s.sndwin300, "sndwin300"},
        {&s.sndwin400, "sndwin400"},     {&s.sndwin600, "sndwin600"},
        {&s.sndwin700, "sndwin700"},     {&s.sndwin900, "sndwin900"},
        {&s.sndwin1200, "sndwin1200"},   {&s.sndwin1500, "sndwin1500"},
        {&s.sndbigwin, "sndbigwin"},     {&s.sndreelstop, "sndreelstop"},
        {&s.sndfeature, "sndfeature"},   {&s.sndscatter1, "sndscatter1"},
        {&s.sndscatter2, "sndscatter2"}, {&s.sndscatter3, "sndscatter3"},
        {&s.sndscatter4, "sndscatter4"}, {&s.sndscatter5, "sndscatter5"},
        {&s.sndnomoney, "sndnomoney"},   {&s.sndfreespins, "sndfreespins"},
        {&game.g.sndclick, "sndclick"},
    };
    // A looping play gets a "loop " prefix, so it never compares equal to a single play of the
    // same buffer.
    std::string prefix = e.kind == Event::Loop ? "loop " : "";
    for (const auto& [buffer, name] : names)
        if (e.image == buffer) return prefix + name;
    // An unmatched buffer still yields one entry, so the number of names always equals the number
    // of events in the range.
    return prefix + "<unknown>";
}

using Names = std::vector<std::string>;

class ReelAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        // The machine is started first, and the settings below then replace whatever start left in
        // those fields.
        m.start();
        g.soundonoff = kTrue;
        // Speed code 1 is the default row. Tests for other rows call setSpeed before animate.
        g.reelspeed = 1;
        // winroll 0 leaves the win counter off, so the win pause gets no extra ticks unless a test
        // sets it.
        g.winroll = 0;
        g.bank = 1000;
        // Distinct rests per reel make a frame that follows the wrong reel's path fail.
        setRests(kRest);
        // Drops the sounds made by start, so the log holds only what the test causes.
        m.sound.events.clear();
        // Fires at every wait of the virtual clock and records one Frame per wait, holding the
        // picture tops as they stand during that wait.
        m.pump.onSleep = [this](int ms) {
            Frame fr;
            for (int r = 1; r <= 5; ++r) fr.top[at(r)] = t.reel[at(r)].pictureTop;
            fr.wait = ms;
            // Taken at the wait, so it counts every event made before it.
            fr.soundsBefore = m.sound.events.size();
            frames.push_back(fr);
        };
    }
    void setRests(const std::array<int, 6>& rest) {
        // The animation brings each picture to the value set here, as
        // EveryPictureEndsExactlyAtItsRestTop checks.
        for (int r = 1; r <= 5; ++r) f.reeltop[at(r)] = rest[at(r)];
    }
    // Narrows to std::int16_t. The odd-speed cases stay within that type's range.
    void setSpeed(int code) { g.reelspeed = static_cast<std::int16_t>(code); }
    // Counted scatters: the reels (1..5) and the count of the whole spin.
    void scatters(std::initializer_list<int> onReels, int count) {
        // Clears all five reels first, so reels left over from an earlier call in the same test
        // cannot keep a scatter.
        for (int r = 1; r <= 5; ++r) f.scattercell[at(r)] = 0;
        // A listed reel r gets 3 x (r - 1) + 2, so reel 4 gets 11. scattercount is set apart from
        // the reels, so a test can count scatters that the reel list alone does not give.
        for (int r : onReels) f.scattercell[at(r)] = static_cast<std::int16_t>(3 * (r - 1) + 2);
        f.scattercount = static_cast<std::int16_t>(count);
    }
    void animate() {
        // Frames and sounds are recorded while this call runs.
        m.run([this] { reels::animateReels(m.game); });
    }
    void winSound() {
        m.run([this] { reels::winSound(m.game); });
    }
    // Returns the names of events in [from, to), clipped to the log's length, so `to` may run past
    // the end.
    Names names(std::size_t from, std::size_t to) const {
        Names out;
        for (std::size_t i = from; i < to && i < m.sound.events.size(); ++i)
            out.push_back(soundName(m.game, m.sound.events[i]));
        return out;
    }
    // The sounds made after frame `index` (0-based) and before the next frame, or the end.
    Names soundsAfterFrame(std::size_t index) const {
        // frames.at throws on an index past the recorded frames, so a short animation fails
        // instead of reading out of range.
        const std::size_t from = frames.at(index).soundsBefore;
        // The last frame's range runs to the end of the log, which takes in sounds made after the
        // animation's final wait.
        const std::size_t to =
            index + 1 < frames.size() ? frames[index + 1].soundsBefore : m.sound.events.size();
        return names(from, to);
    }
    // The index of the last frame of phase 1 (reel 1) or of phase r (reel r).
    static std::size_t lastFrameOfReel(const SpeedCase& c, int reel) {
        // Phase 1 has phase1Frames frames and each later phase has laterFrames. At speed 1 the
        // last frame for reel 1 is index 17, for reel 2 it is 47, and for reel 5 it is 18 + 4 x 30
        // - 1 = 137.
        return at(c.phase1Frames + (reel - 1) * c.laterFrames - 1);
    }
    // The sounds made at the stop of each reel, by reel 1..5.
    std::array<Names, 6> stopSounds(const SpeedCase& c) const {
        std::array<Names, 6> out;
        for (int r = 1; r <= 5; ++r) out[at(r)] = soundsAfterFrame(lastFrameOfReel(c, r));
        return out;
    }
    // Sounds made during frames that are not the last of a phase: there must be none.
    Names soundsInsidePhases(const SpeedCase& c) const {
        Names out;
        // i + 1 < size leaves out the last frame, which the tests check on its own with
        // soundsAfterFrame.
        for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
            bool stop = false;
            for (int r = 1; r <= 5; ++r) stop = stop || i == lastFrameOfReel(c, r);
            if (stop) continue;
            // Each stray sound is tagged with its frame index, so a failure shows where it
            // sounded.
            for (auto& n : soundsAfterFrame(i)) out.push_back(n + " after frame " + std::to_string(i));
        }
        return out;
    }
    int waitSum() const {
        int sum = 0;
        for (const auto& fr : frames) sum += fr.wait;
        return sum;
    }

    FakeMachine m;
    Globals& g = m.game.g;
    TilvoFields& f = m.game.f;
    TilvoControls& t = m.game.tilvo;
    // Filled by the onSleep hook. Tests that animate twice clear it between runs.
    std::vector<Frame> frames;
};

// A code missing from kSpeeds throws, so a wrong test setup fails instead of checking against
// another row.
const SpeedCase& speed(int code) {
    for (const auto& c : kSpeeds)
        if (c.code == code) return c;
    throw std::logic_error("no such speed");
}

// --- Frames ------------------------------------------------------------------------------------

TEST_F(ReelAnimation, AtSpeedOnePhaseOneShowsThreePositionsSixTimesOnAllReels) {
    animate();
    ASSERT_EQ(frames.size(), 169u);
    const int rest1 = kRest[1];
    // Pass positions at speed 1: rest - 4050 + k x 1875 for k = 0, 1, 2.
    const int positions[] = {rest1 - 4050, rest1 - 2175, rest1 - 300};
    for (std::size_t i = 0; i < 18; ++i) {
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(frames[i].top[at(r)], positions[i % 3]) << "frame " << i << " reel " << r;
        EXPECT_EQ(frames[i].wait, 2) << "frame " << i << ": reelspeed 1 + extra wait 1";
    }
}

TEST_F(ReelAnimation, AtSpeedOneReelOneJumpsBelowItsRestAndClimbsBackWithinPhaseTwo) {
    animate();
    ASSERT_EQ(frames.size(), 169u);
    const int rest1 = kRest[1];
    const int rest2 = kRest[2];
    // Frame 17 is the last of phase 1: 6 passes x 3 positions, minus 1.
    EXPECT_EQ(frames[17].top[1], rest1 - 300) << "it stands at the last position of a pass";
    // Phase 2: frames 18 to 47.
    for (int j = 0; j < 30; ++j) {
        // Phase 2 starts right after phase 1's 18 frames.
        const auto& fr = frames[at(18 + j)];
        EXPECT_EQ(fr.top[1], rest1 + 580 - 20 * j) << "phase 2 frame " << j + 1;
        // Reels 2 to 5 now walk reel 2's path, which starts from reel 2's own rest.
        const int pathValue = rest2 - 4050 + (j % 3) * 1875;
        for (int r = 2; r <= 5; ++r)
            EXPECT_EQ(fr.top[at(r)], pathValue) << "phase 2 frame " << j + 1 << " reel " << r;
        EXPECT_EQ(fr.wait, 1);
    }
    EXPECT_EQ(frames[18].top[1], rest1 + 580);
    EXPECT_EQ(frames[47].top[1], rest1) << "at rest on the 30th and last frame of phase 2";
    EXPECT_EQ(frames[48].top[1], rest1);
    // Frame 48 = 18 + 30 is the first frame of phase 3.
    EXPECT_EQ(frames[48].top[2], kRest[2] + 580) << "reel 2's overshoot starts in phase 3";
}

TEST_F(ReelAnimation, AtSpeedOneEveryLaterPhaseAndTheLastOneFollowTheRules) {
    animate();
    ASSERT_EQ(frames.size(), 169u);
    // Phase 6: frames 138 to 168, reel 5 from rest + 600 to rest.
    for (int j = 0; j <= 30; ++j) {
        // Phase 6 starts at 18 + 4 x 30 = 138.
        const auto& fr = frames[at(138 + j)];
        EXPECT_EQ(fr.top[5], kRest[5] + 600 - 20 * j) << "phase 6 frame " << j + 1;
        for (int r = 1; r <= 4; ++r) EXPECT_EQ(fr.top[at(r)], kRest[at(r)]);
        EXPECT_EQ(fr.wait, 1);
    }
    EXPECT_EQ(frames[137].top[5], kRest[5] - 300) << "reel 5 ends its last pass short of rest";
    EXPECT_EQ(frames[137].top[4], kRest[4]) << "reel 4 is at rest at the end of phase 5";
    // 18 frames at 2 ms plus 151 frames at 1 ms.
    EXPECT_EQ(waitSum(), 187);
    // The pump's own total agrees with the recorded waits, so no wait during the animation
    // bypassed the hook.
    EXPECT_EQ(m.pump.sleptMs, 187);
}

TEST_F(ReelAnimation, AtSpeedTenAPassHasElevenPositionsAndTheOvershootEndsOnFrameThirty) {
    setSpeed(10);
    animate();
    ASSERT_EQ(frames.size(), 229u);
    for (std::size_t i = 0; i < 66; ++i) {
        // In phase 1 every picture, reel 3 included, follows reel 1's path with 11 positions of
        // 400.
        EXPECT_EQ(frames[i].top[3], kRest[1] - 4050 + static_cast<int>(i % 11) * 400) << i;
        EXPECT_EQ(frames[i].wait, 15);
    }
    EXPECT_EQ(frames[10].top[1], kRest[1] - 50) << "the last position of a pass";
    // Phase 3 (frames 99 to 131): reel 2 overshoots, reels 3 to 5 walk reel 3's path.
    for (int j = 0; j < 33; ++j) {
        const auto& fr = frames[at(99 + j)];
        EXPECT_EQ(fr.top[2], j < 30 ? kRest[2] + 580 - 20 * j : kRest[2]) << "frame " << j + 1;
        EXPECT_EQ(fr.top[4], kRest[3] - 4050 + (j % 11) * 400) << "frame " << j + 1;
        EXPECT_EQ(fr.top[1], kRest[1]);
        EXPECT_EQ(fr.wait, 10);
    }
    EXPECT_EQ(frames[99 + 29].top[2], kRest[2]) << "at rest on the 30th of 33 frames";
    // One frame before rest: 580 - 20 x 28 = 20.
    EXPECT_EQ(frames[99 + 28].top[2], kRest[2] + 20);
    EXPECT_EQ(waitSum(), 2620);
}

class ReelAnimationBySpeed : public ReelAnimation,
                             public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ReelAnimationBySpeed, FramesAndWaitsFollowTheReelSpeed) {
    const auto& c = GetParam();
    setSpeed(c.code);
    animate();
    EXPECT_EQ(frames.size(), at(c.allFrames));
    // Checks the table row's own consistency, apart from the animation.
    EXPECT_EQ(c.phase1Frames + 4 * c.laterFrames + 31, c.allFrames) << "the phases' frames add up";
    EXPECT_EQ(waitSum(), c.waitSum);
    // The EXPECT above reports a wrong count. This ASSERT then stops the indexing below from
    // running past the recorded frames.
    ASSERT_EQ(frames.size(), at(c.allFrames));
    std::size_t i = 0;
    for (; i < at(c.phase1Frames); ++i) EXPECT_EQ(frames[i].wait, c.phase1Wait) << "frame " << i;
    for (; i < frames.size(); ++i) EXPECT_EQ(frames[i].wait, c.laterWait) << "frame " << i;
    // A pass: n positions from rest - 4050 in steps of `step`, the last short of rest.
    EXPECT_EQ(frames[0].top[1], kRest[1] - 4050);
    EXPECT_EQ(frames[1].top[1], kRest[1] - 4050 + c.step);
    EXPECT_EQ(frames[at(c.n - 1)].top[1], kRest[1] + c.lastOfPass);
    EXPECT_EQ(frames[at(c.n)].top[1], kRest[1] - 4050) << "the next pass starts again";
    // Each reel stands at the last position of a pass when it comes to rest.
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(frames[lastFrameOfReel(c, r)].top[at(r)], kRest[at(r)] + c.lastOfPass) << r;
}

TEST_P(ReelAnimationBySpeed, EveryFrameIsTheOneTheAnimationRulesGive) {
    const auto& c = GetParam();
    setSpeed(c.code);
    animate();
    // The expected sequence comes from ruleFrames, not from the code under test.
    const auto expected = ruleFrames(c, kRest);
    ASSERT_EQ(frames.size(), expected.size());
    int mismatches = 0;
    // Reporting stops after five mismatches, so one wrong phase does not flood the output.
    for (std::size_t i = 0; i < frames.size() && mismatches < 5; ++i) {
        if (!(frames[i] == expected[i])) {
            ++mismatches;
            ADD_FAILURE() << "frame " << i << ": " << frames[i] << " expected " << expected[i];
        }
    }
}

TEST_P(ReelAnimationBySpeed, EveryPictureEndsExactlyAtItsRestTop) {
    setSpeed(GetParam().code);
    // Starting the pictures away from rest makes the final check pass only if the animation itself
    // moves them there.
    for (int r = 1; r <= 5; ++r) t.reel[at(r)].pictureTop = 12345;
    animate();
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(t.reel[at(r)].pictureTop, kRest[at(r)]) << "reel " << r;
    ASSERT_FALSE(frames.empty());
    // Frame.top slot 0 is never written and kRest slot 0 is 0, so the whole arrays compare.
    EXPECT_EQ(frames.back().top, kRest) << "the last frame shows every reel at rest";
}

TEST_P(ReelAnimationBySpeed, EachReelStopsWithOneStopSoundAndNothingElseSounds) {
    const auto& c = GetParam();
    setSpeed(c.code);
    // No scatter on any reel and a count of 0, so only stop sounds are expected.
    scatters({}, 0);
    animate();
    ASSERT_EQ(frames.size(), at(c.allFrames));
    // The first frame's count covers every event made before the first wait.
    EXPECT_TRUE(names(0, frames[0].soundsBefore).empty()) << "nothing before the first frame";
    const auto atStop = stopSounds(c);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(atStop[at(r)], Names{"sndreelstop"}) << "reel " << r;
    EXPECT_EQ(soundsInsidePhases(c), Names{});
    EXPECT_EQ(soundsAfterFrame(frames.size() - 1), Names{}) << "the animation ends silently";
}

// One instance per kSpeeds row, named through test::PrintedName.
INSTANTIATE_TEST_SUITE_P(EveryReelSpeed, ReelAnimationBySpeed, ::testing::ValuesIn(kSpeeds),
                         test::PrintedName{});

TEST_F(ReelAnimation, RestsAtStopOneAndAtTheLastStopAreReachedToo) {
    // With Rest Top = -stop x 1875, these rests alternate stop 1 with stops 24 and 22. ruleFrames
    // with the same rests must still match frame for frame.
    const std::array<int, 6> rests{0, -1875, -24 * 1875, -1875, -22 * 1875, -1875};
    setRests(rests);
    setSpeed(8);
    animate();
    EXPECT_EQ(frames, ruleFrames(speed(8), rests));
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(t.reel[at(r)].pictureTop, rests[at(r)]);
}

struct OddSpeedCase {
    // The g.reelspeed value outside the table's codes.
    int reelspeed;
    // The code of the kSpeeds row that value is expected to use.
    int rowCode;
    friend std::ostream& operator<<(std::ostream& os, const OddSpeedCase& c) {
        return os << "reelspeed " << c.reelspeed << " takes row " << c.rowCode;
    }
};

class ReelAnimationOddSpeed : public ReelAnimation,
                              public ::testing::WithParamInterface<OddSpeedCase> {};

TEST_P(ReelAnimationOddSpeed, ASpeedOutsideTheTableUsesTheNearestRow) {
    const auto& c = GetParam();
    setSpeed(c.reelspeed);
    animate();
    const auto& row = speed(c.rowCode);
    EXPECT_EQ(frames.size(), at(row.allFrames));
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(t.reel[at(r)].pictureTop, kRest[at(r)]) << "reel " << r;
    ASSERT_FALSE(frames.empty());
    // Frames 0 and 1 are consecutive positions of the first pass, so their difference is the row's
    // step.
    EXPECT_EQ(frames[1].top[1] - frames[0].top[1], row.step) << "the step of that row";
    // speedrow is checked directly as well as through the animation.
    EXPECT_EQ(reels::speedrow(c.reelspeed).code, c.rowCode);
}

// 3 and 9 lie halfway between two codes; speedrow takes the faster row.
INSTANTIATE_TEST_SUITE_P(
    Nearest, ReelAnimationOddSpeed,
    ::testing::Values(OddSpeedCase{0, 1}, OddSpeedCase{-7, 1}, OddSpeedCase{3, 2},
                      OddSpeedCase{5, 4}, OddSpeedCase{6, 4}, OddSpeedCase{7, 8},
                      OddSpeedCase{9, 8}, OddSpeedCase{11, 10}, OddSpeedCase{12, 10},
                      OddSpeedCase{std::numeric_limits<std::int16_t>::max(), 10}),
    test::PrintedName{});

// --- Stop and scatter sounds -------------------------------------------------------------------

TEST_F(ReelAnimation, ScattersOnReelsOneAndFourSoundAtThoseReelsStops) {
    scatters({1, 4}, 2);
    animate();
    const auto s = stopSounds(speed(1));
    EXPECT_EQ(s[1], (Names{"sndreelstop", "sndscatter1"}));
    EXPECT_EQ(s[2], Names{"sndreelstop"});
    EXPECT_EQ(s[3], Names{"sndreelstop"});
    EXPECT_EQ(s[4], (Names{"sndreelstop", "sndscatter4"}));
    EXPECT_EQ(s[5], Names{"sndreelstop"});
    EXPECT_EQ(soundsInsidePhases(speed(1)), Names{});
    // Five stop sounds plus two scatter sounds, so nothing else sounds during the animation.
    EXPECT_EQ(m.sound.events.size(), 7u);
}

TEST_F(ReelAnimation, AScatterCountedOnReelFourAloneGivesOnlyTheStopSoundThere) {
    // A single counted scatter on reel 4 adds no scatter sound there.
    scatters({4}, 1);
    animate();
    const auto s = stopSounds(speed(1));
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(s[at(r)], Names{"sndreelstop"}) << "reel " << r;
}

TEST_F(ReelAnimation, AScatterCountedOnReelFiveAloneGivesOnlyTheStopSoundThere) {
    scatters({5}, 1);
    animate();
    EXPECT_EQ(stopSounds(speed(1))[5], Names{"sndreelstop"});
}

TEST_F(ReelAnimation, OnTheFirstThreeReelsAScatterSoundsEvenWhenItIsTheOnlyOne) {
    for (int reel : {1, 2, 3}) {
        // The fixture is shared by all three rounds, so frames and sounds are cleared each time.
        frames.clear();
        m.sound.events.clear();
        scatters({reel}, 1);
        animate();
        const auto s = stopSounds(speed(1));
        for (int r = 1; r <= 5; ++r) {
            if (r == reel) {
                // The scatter sound follows the stop sound of its reel.
                EXPECT_EQ(s[at(r)], (Names{"sndreelstop", "sndscatter" + std::to_string(r)}));
            } else {
                EXPECT_EQ(s[at(r)], Names{"sndreelstop"}) << "scatter on " << reel << ", reel " << r;
            }
        }
    }
}

TEST_F(ReelAnimation, ScattersOnReelsTwoThreeAndFiveSoundAtEachOfThem) {
    scatters({2, 3, 5}, 3);
    setSpeed(4);
    animate();
    const auto s = stopSounds(speed(4));
    EXPECT_EQ(s[1], Names{"sndreelstop"});
    EXPECT_EQ(s[2], (Names{"sndreelstop", "sndscatter2"}));
    EXPECT_EQ(s[3], (Names{"sndreelstop", "sndscatter3"}));
    EXPECT_EQ(s[4], Names{"sndreelstop"});
    EXPECT_EQ(s[5], (Names{"sndreelstop", "sndscatter5"}));
    EXPECT_EQ(soundsInsidePhases(speed(4)), Names{});
}

TEST_F(ReelAnimation, AScatterOnReelFourSoundsWhenTheCountComesFromReelFive) {
    scatters({4, 5}, 2);
    animate();
    const auto s = stopSounds(speed(1));
    EXPECT_EQ(s[4], (Names{"sndreelstop", "sndscatter4"}));
    EXPECT_EQ(s[5], (Names{"sndreelstop", "sndscatter5"}));
}

TEST_F(ReelAnimation, WithSoundOffTheFramesAreTheSameAndNothingSounds) {
    scatters({1, 2, 4}, 3);
    animate();
    // A copy for comparison. Frame's == ignores soundsBefore, which differs in the silent run.
    const auto withSound = frames;
    // Checks that the first run did sound, so the empty log of the second run shows that sound off
    // silenced it.
    ASSERT_FALSE(m.sound.events.empty());

    frames.clear();
    m.sound.events.clear();
    g.soundonoff = 0;
    animate();
    EXPECT_EQ(frames, withSound);
    EXPECT_TRUE(m.sound.events.empty());
}

TEST_F(ReelAnimation, DuringAFreeSpinTheReelsComeToRestSilently) {
    scatters({1, 2, 4}, 3);
    animate();
    const auto paid = frames;

    frames.clear();
    m.sound.events.clear();
    // Only free-spin mode changes between the two runs.
    f.freespinmode = kTrue;
    animate();
    EXPECT_EQ(frames, paid);
    EXPECT_TRUE(m.sound.events.empty());
}

// --- A whole spin through the bet button --------------------------------------------------------

TEST_F(ReelAnimation, AWholePaidSpinAnimatesToTheDrawnStopsWithItsSounds) {
    // The scripted stops decide the rests and the scatters.
    scriptAttempt(m, stops::kTwoScatters);  // scatters counted on reels 1 and 5
    // Pressing play[1] runs a whole spin, animation and win sound included.
    m.run([this] { t.play[1].press(); });
    const auto& c = speed(1);
    ASSERT_EQ(frames.size(), at(c.allFrames)) << "the spin sleeps only in the animation";
    EXPECT_EQ(waitSum(), 187);
    // The rests the scripted stops give: reels 1 to 4 at stop 1 and reel 5 at stop 7.
    const std::array<int, 6> rests{0, -1875, -1875, -1875, -1875, -7 * 1875};
    EXPECT_EQ(frames, ruleFrames(c, rests));
    const auto s = stopSounds(c);
    EXPECT_EQ(s[1], (Names{"sndreelstop", "sndscatter1"}));
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(s[at(r)], Names{"sndreelstop"}) << "reel " << r;
    EXPECT_EQ(s[5], (Names{"sndreelstop", "sndscatter5"}));
    // The win sound follows the last frame. 25 lies in the 16..60 band of the WinBands table,
    // which gives sndwin60 and the pause of 15 below.
    EXPECT_EQ(soundsAfterFrame(frames.size() - 1), Names{"sndwin60"}) << "25 cents won";
    EXPECT_EQ(f.spinwin, 25);
    EXPECT_EQ(f.autospindelay, 15);
    // The tick counter runs after the win sound.
    EXPECT_TRUE(t.tmrtick.enabled());
    // Restarted because scattercount reaches 2 here, as
    // TwoOrMoreScattersRestartTheScatterAnimation requires.
    EXPECT_TRUE(t.Timerscatter.enabled());
}

TEST_F(ReelAnimation, AWholeSpinWithThreeScattersSoundsAtReelsOneFourAndFive) {
    scriptAttempt(m, stops::kThreeScatters);
    m.run([this] { t.play[1].press(); });
    const auto& c = speed(1);
    // stopSounds needs only the first allFrames frames, so any waits after the animation do not
    // fail this test.
    ASSERT_GE(frames.size(), at(c.allFrames));
    const auto s = stopSounds(c);
    EXPECT_EQ(s[1], (Names{"sndreelstop", "sndscatter1"}));
    EXPECT_EQ(s[2], Names{"sndreelstop"});
    EXPECT_EQ(s[3], Names{"sndreelstop"});
    EXPECT_EQ(s[4], (Names{"sndreelstop", "sndscatter4"}));
    EXPECT_EQ(s[5], (Names{"sndreelstop", "sndscatter5"}));
}

TEST_F(ReelAnimation, AWholeFreeSpinMakesNoSoundAtAll) {
    f.freespinmode = kTrue;
    f.freespinsready = kTrue;
    f.freespinsawarded = 10;
    f.freespinsplayed = 3;
    // A free spin must keep this pause, checked below.
    f.autospindelay = 33;
    scriptAttempt(m, stops::kTwoScatters);
    m.run([this] { t.play[1].press(); });
    EXPECT_EQ(frames.size(), 169u);
    for (const auto& e : m.sound.events)
        EXPECT_NE(e.kind, Event::Play) << soundName(m.game, e);
    EXPECT_EQ(f.autospindelay, 33);
    EXPECT_TRUE(t.tmrtick.enabled());
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(t.reel[at(r)].pictureTop, -1875);
    EXPECT_EQ(t.reel[5].pictureTop, -7 * 1875);
}

// --- Win sound and autoplay pause ---------------------------------------------------------------

struct BandCase {
    // The win of the spin, tested at each band edge and at the int32 extremes.
    std::int32_t spinwin;
    // The expected autospindelay for that win.
    int delay;
    const char* sound;  // null for none
    friend std::ostream& operator<<(std::ostream& os, const BandCase& c) {
        return os << "spinwin " << c.spinwin;
    }
};

class WinBands : public ReelAnimation, public ::testing::WithParamInterface<BandCase> {
protected:
    // Puts values in countstep, ticks and autospindelay that winSound would not choose (7, 17,
    // 99), so each check shows whether winSound wrote the field.
    void prepare() {
        f.spinwin = GetParam().spinwin;
        f.countstep = 7;
        f.ticks = 17;
        f.autospindelay = 99;
    }
};

TEST_P(WinBands, SetThePauseAndPlayTheSoundOfTheRow) {
    const auto& c = GetParam();
    prepare();
    winSound();
    EXPECT_EQ(f.autospindelay, c.delay);
    // A win row plays one sound and leaves countstep. The no-win row plays nothing, sets countstep
    // to 0 and ticks to 30.
    if (c.sound != nullptr) {
        EXPECT_EQ(names(0, m.sound.events.size()), Names{c.sound});
        EXPECT_EQ(f.countstep, 7) << "a win row leaves countstep";
        EXPECT_EQ(f.ticks, 0);
    } else {
        EXPECT_TRUE(m.sound.events.empty());
        EXPECT_EQ(f.countstep, 0) << "the no-win row sets countstep 0";
        EXPECT_EQ(f.ticks, 30);
    }
    EXPECT_TRUE(t.tmrtick.enabled());
    // winband must give the same pause without playing anything.
    const auto band = reels::winband(c.spinwin);
    EXPECT_EQ(band.autospindelay, c.delay);
}

TEST_P(WinBands, WithTheWinCounterOnThePauseIsTenTicksLonger) {
    prepare();
    // winroll 1 adds 10 ticks to every band's pause.
    g.winroll = 1;
    winSound();
    EXPECT_EQ(f.autospindelay, GetParam().delay + 10);
}

TEST_P(WinBands, WithSoundOffThePauseIsTheSameAndNothingSounds) {
    prepare();
    g.soundonoff = 0;
    winSound();
    EXPECT_EQ(f.autospindelay, GetParam().delay);
    EXPECT_TRUE(m.sound.events.empty());
    // ticks are 30 after no win and 0 after a win, whether sound is on or off.
    EXPECT_EQ(f.ticks, GetParam().spinwin < 1 ? 30 : 0);
    EXPECT_TRUE(t.tmrtick.enabled());
}

// Both edges of each band are tested, for example 15 and 16 on either side of the
// sndwin15/sndwin60 boundary. Zero, negative and int32 minimum wins all take the no-win row.
INSTANTIATE_TEST_SUITE_P(
    Table, WinBands,
    ::testing::Values(
        BandCase{1, 10, "sndwin15"}, BandCase{15, 10, "sndwin15"}, BandCase{16, 15, "sndwin60"},
        BandCase{60, 15, "sndwin60"}, BandCase{61, 20, "sndwin100"},
        BandCase{100, 20, "sndwin100"}, BandCase{101, 20, "sndwin150"},
        BandCase{150, 20, "sndwin150"}, BandCase{151, 20, "sndwin200"},
        BandCase{200, 20, "sndwin200"}, BandCase{201, 30, "sndwin300"},
        BandCase{300, 30, "sndwin300"}, BandCase{301, 30, "sndwin400"},
        BandCase{400, 30, "sndwin400"}, BandCase{401, 40, "sndwin600"},
        BandCase{600, 40, "sndwin600"}, BandCase{601, 40, "sndwin700"},
        BandCase{700, 40, "sndwin700"}, BandCase{701, 50, "sndwin900"},
        BandCase{900, 50, "sndwin900"}, BandCase{901, 50, "sndwin1200"},
        BandCase{1200, 50, "sndwin1200"}, BandCase{1201, 50, "sndwin1500"},
        BandCase{1500, 50, "sndwin1500"}, BandCase{1501, 100, "sndbigwin"},
        BandCase{250000, 100, "sndbigwin"},
        BandCase{std::numeric_limits<std::int32_t>::max(), 100, "sndbigwin"},
        BandCase{0, 10, nullptr}, BandCase{-1, 10, nullptr},
        BandCase{std::numeric_limits<std::int32_t>::min(), 10, nullptr}),
    test::PrintedName{});

TEST_F(ReelAnimation, ALossWithTheWinCounterOnPausesTwentyTicksAndStartsTicksAtThirty) {
    f.spinwin = 0;
    g.winroll = 1;
    winSound();
    // The no-win pause of 10 plus the 10 for winroll 1.
    EXPECT_EQ(f.autospindelay, 20);
    EXPECT_EQ(f.ticks, 30);
    EXPECT_EQ(f.countstep, 0);
}

TEST_F(ReelAnimation, OnlyWinCounterValueOneAddsToThePause) {
    f.spinwin = 40;
    g.winroll = 2;
    winSound();
    // A win of 40 takes the 16..60 band's 15 unchanged with winroll 2.
    EXPECT_EQ(f.autospindelay, 15);
}

TEST_F(ReelAnimation, TheTickCounterStartsAfterTheSound) {
    f.spinwin = 40;
    f.ticks = 5;
    ASSERT_FALSE(t.tmrtick.enabled());
    winSound();
    EXPECT_TRUE(t.tmrtick.enabled());
    EXPECT_EQ(f.ticks, 0);
    m.pump.advance(350);
    // 350 ms gives three full 100 ms ticks. The partial tick is not counted.
    EXPECT_EQ(f.ticks, 3) << "one tick every 100 ms";
}

TEST_F(ReelAnimation, DuringAFreeSpinThePauseIsKeptAndNoWinSoundPlays) {
    // A loss, a mid-band win and a big win in turn.
    for (std::int32_t win : {0, 40, 2000}) {
        m.sound.events.clear();
        // Turned off each round, so the check below shows that winSound started it again.
        t.tmrtick.setEnabled(false);
        f.freespinmode = kTrue;
        f.spinwin = win;
        f.autospindelay = 33;
        f.countstep = 7;
        f.ticks = 17;
        g.winroll = 1;
        winSound();
        EXPECT_EQ(f.autospindelay, 33) << win;
        EXPECT_EQ(f.countstep, 7) << win;
        EXPECT_TRUE(m.sound.events.empty()) << win;
        EXPECT_TRUE(t.tmrtick.enabled()) << win;
        // ticks are still set in free-spin mode: 30 after a loss, 0 after a win.
        EXPECT_EQ(f.ticks, win < 1 ? 30 : 0) << win;
    }
}

TEST_F(ReelAnimation, WhileTheRaceRunsThePauseIsKeptAndNoWinSoundPlays) {
    // While tmrrace runs, winSound keeps the pause and makes no sound.
    t.tmrrace.setEnabled(true);
    f.spinwin = 0;
    f.autospindelay = 33;
    f.countstep = 7;
    g.winroll = 1;
    winSound();
    EXPECT_EQ(f.autospindelay, 33);
    EXPECT_EQ(f.countstep, 7);
    EXPECT_TRUE(m.sound.events.empty());
    EXPECT_TRUE(t.tmrtick.enabled());
    // A loss still sets ticks to 30 here.
    EXPECT_EQ(f.ticks, 30);
}

TEST_F(ReelAnimation, TwoOrMoreScattersRestartTheScatterAnimation) {
    for (int count : {0, 1}) {
        t.Timerscatter.setEnabled(false);
        f.scattercount = static_cast<std::int16_t>(count);
        winSound();
        // Zero or one scatter leaves the scatter timer off.
        EXPECT_FALSE(t.Timerscatter.enabled()) << count;
    }
    for (int count : {2, 3, 5}) {
        t.Timerscatter.setEnabled(false);
        f.scattercount = static_cast<std::int16_t>(count);
        winSound();
        EXPECT_TRUE(t.Timerscatter.enabled()) << count;
    }
    t.Timerscatter.setEnabled(false);
    f.freespinmode = kTrue;
    f.scattercount = 2;
    winSound();
    // Free-spin mode does not stop the restart.
    EXPECT_TRUE(t.Timerscatter.enabled()) << "also during a free spin";
}

TEST_F(ReelAnimation, AfterALossAutoplayDoesNotPauseAfterAWinItWaitsThePause) {
    // The handover to tmrautospin: it presses once ticks >= autospindelay.
    f.spinwin = 0;
    winSound();
    EXPECT_GE(f.ticks, f.autospindelay);
    // A win of 16 gives a pause of 15. After 1400 ms ticks are 14, below 15, and after another 100
    // ms they reach 15.
    f.spinwin = 16;
    winSound();
    EXPECT_EQ(f.ticks, 0);
    m.pump.advance(1400);
    EXPECT_LT(f.ticks, f.autospindelay);
    m.pump.advance(100);
    EXPECT_GE(f.ticks, f.autospindelay) << "1.5 s for a win of 16 cents";
}

}  // namespace
}  // namespace tilvo
