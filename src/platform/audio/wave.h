// The game's sounds as the sound server takes them: RIFF WAVE images read as 16-bit stereo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tilvo::audio {

// The PCM samples of a RIFF WAVE image and their format.
struct WaveImage {
    int rate = 0;
    int channels = 0;  // 1 or 2
    int bits = 0;      // 8 (unsigned) or 16 (signed)
    std::span<const std::uint8_t> samples;

    std::size_t frameBytes() const { return static_cast<std::size_t>(channels * bits / 8); }
    std::size_t frames() const { return frameBytes() == 0 ? 0 : samples.size() / frameBytes(); }
};

// Reads the header of a RIFF WAVE image; nothing when it is not 8- or 16-bit PCM in one or two
// channels, or holds no sample.
std::optional<WaveImage> parseWave(std::span<const std::uint8_t> image);

// Hands out the frames of one sound as 16-bit stereo (left, right) at the output's rate, so the
// mono jingles and the stereo chimes go through one stream in one format; from the start again
// at its end when it loops.  A sound at half the output's rate (the 22.05 kHz jingles) keeps each
// of its frames, with one put halfway between each two as the sound's own tone gives it; a
// sound at any other rate is drawn as straight lines between its frames.
class FrameReader {
public:
    FrameReader() = default;
    // `rate` is the output's; 0 keeps the sound's own.
    FrameReader(const WaveImage& wave, bool loop, int rate = 0)
        : wave_(wave), loop_(loop), rate_(rate > 0 ? rate : wave.rate) {}
    // Fills `out` (two samples a frame) with as many frames as fit; 0 once a plain sound is over.
    std::size_t read(std::span<std::int16_t> out);
    bool loops() const { return loop_; }
    // How many frames one pass of the sound takes at the output's rate.
    std::size_t length() const;

private:
    WaveImage wave_;
    bool loop_ = false;
    int rate_ = 0;
    std::size_t position_ = 0;  // in output frames from the start of this pass
};

}  // namespace tilvo::audio
