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

// Hands out the frames of one sound as 16-bit stereo (left, right), so the mono jingles and the
// stereo chimes go through one stream; from the start again at its end when it loops.
class FrameReader {
public:
    FrameReader() = default;
    FrameReader(const WaveImage& wave, bool loop) : wave_(wave), loop_(loop) {}
    // Fills `out` (two samples a frame) with as many frames as fit; 0 once a plain sound is over.
    std::size_t read(std::span<std::int16_t> out);
    bool loops() const { return loop_; }

private:
    WaveImage wave_;
    bool loop_ = false;
    std::size_t position_ = 0;  // in frames
};

}  // namespace tilvo::audio
