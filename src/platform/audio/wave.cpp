/*
 * Parses RIFF WAVE images and resamples their PCM to 16-bit stereo at an output rate. parseWave
 * walks the chunks after the 12-byte header, takes the format from "fmt " and returns at the first
 * "data" chunk that follows it; the samples span points into the caller's image, so the image must
 * outlive the WaveImage and any FrameReader made from it. FrameReader::read maps each output frame
 * to the point position_ × sound rate / output rate in the sound. It copies frames that land
 * exactly, uses windowed-sinc halfway points when the output rate is exactly double, and otherwise
 * interpolates linearly.
 */
#include "platform/audio/wave.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace tilvo::audio {

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::optional<WaveImage> parseWave(std::span<const std::uint8_t> image) {
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
        std::memcmp(image.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WaveImage wave;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= image.size()) {
        const std::uint8_t* chunk = image.data() + at;
        const std::size_t length = le32(chunk + 4);
        const std::size_t body = at + 8;
        // Compared against the bytes that remain rather than body + length, so a huge declared
        // length cannot wrap the sum; a chunk running past the image rejects the whole image.
        if (length > image.size() - body) return std::nullopt;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            const std::uint16_t tag = le16(chunk + 8);
            const std::uint16_t channels = le16(chunk + 10);
            const std::uint32_t rate = le32(chunk + 12);
            // Offsets count from the chunk's header, so bits per sample is 14 bytes into the body,
            // after byte rate and block align, which go unchecked.
            const std::uint16_t bits = le16(chunk + 22);
            if (tag != 1 || channels == 0 || channels > 2 || rate == 0 || rate > 192000 ||
                (bits != 8 && bits != 16))
                return std::nullopt;
            wave.rate = static_cast<int>(rate);
            wave.channels = channels;
            wave.bits = bits;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
            wave.samples = image.subspan(body, length);
            // A data chunk seen before any fmt chunk is skipped; one too short for a whole frame
            // rejects the image.
            return wave.frames() > 0 ? std::optional(wave) : std::nullopt;
        }
        // Chunk bodies are padded to even length: a 5-byte body puts the next chunk at body + 6.
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

std::size_t FrameReader::length() const {
    if (wave_.rate <= 0) return 0;
    const auto frames = static_cast<std::uint64_t>(wave_.frames());
    const auto out = static_cast<std::uint64_t>(rate_);
    const auto in = static_cast<std::uint64_t>(wave_.rate);
    // Rounds up: 3 frames at 22050 Hz to 44100 Hz gives (132300 + 22049) / 22050 = 7 in integer
    // division; 2 frames at 44100 Hz to 22050 Hz gives 88199 / 44100 = 1.
    return static_cast<std::size_t>((frames * out + in - 1) / in);
}

namespace {

// The weights that put a sample halfway between two of a sound's own, from the eight on each
// side: a windowed sinc, so a sound at half the output's rate keeps its own tone and gains
// no hiss of mirrored highs.
constexpr int kHalfTaps = 8;
const std::array<double, kHalfTaps>& halfwayWeights() {
    static const std::array<double, kHalfTaps> weights = [] {
        std::array<double, kHalfTaps> w{};
        double sum = 0;
        for (int k = 0; k < kHalfTaps; ++k) {
            // A halfway point lies half a frame from its nearest neighbours, so tap k sits at k +
            // 0.5.
            const double x = k + 0.5;
            const double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double window =
                0.42 + 0.5 * std::cos(std::numbers::pi * x / kHalfTaps) +
                0.08 * std::cos(2 * std::numbers::pi * x / kHalfTaps);  // Blackman
            w[static_cast<std::size_t>(k)] = sinc * window;
            // Each weight serves both sides, hence the doubling; dividing by the sum makes all
            // weights add to 1, so a constant signal stays at its level.
            sum += 2 * w[static_cast<std::size_t>(k)];
        }
        for (double& v : w) v /= sum;
        return w;
    }();
    return weights;
}

}  // namespace

std::size_t FrameReader::read(std::span<std::int16_t> out) {
    const std::size_t frames = length();
    const auto count = static_cast<std::int64_t>(wave_.frames());
    const std::size_t frameBytes = wave_.frameBytes();
    // A frame of the sound; before its start and after its end a plain sound is silent, and a
    // loop goes round.
    auto sample = [&](std::int64_t frame, int channel) -> int {
        if (frame < 0 || frame >= count) {
            if (!loop_) return 0;
            // count is above zero here, since frames > 0 needs a frame in the sound; with count
            // 10, frame -3 wraps to 7.
            frame = ((frame % count) + count) % count;
        }
        const std::uint8_t* in = wave_.samples.data() + static_cast<std::size_t>(frame) * frameBytes;
        // Unsigned 8-bit is centred at 128: 0 becomes -32768 and 255 becomes 32512.
        if (wave_.bits == 8) return (in[channel] - 128) * 256;
        return static_cast<std::int16_t>(le16(in + 2 * channel));
    };
    const bool doubled = rate_ == 2 * wave_.rate;
    std::size_t done = 0;
    // An odd last slot of out is left untouched.
    while (done + 2 <= out.size() && frames > 0) {
        if (position_ >= frames) {
            if (!loop_) break;
            position_ = 0;
        }
        // With the sound at 22050 Hz and output at 44100 Hz, position 3 gives at 66150, frame 1
        // and part 22050, a halfway point between frames 1 and 2; position 4 lands exactly on
        // frame 2.
        const std::uint64_t at = static_cast<std::uint64_t>(position_++) *
                                 static_cast<std::uint64_t>(wave_.rate);
        const auto step = static_cast<std::uint64_t>(rate_);
        const auto frame = static_cast<std::int64_t>(at / step);
        const auto part = static_cast<std::int64_t>(at % step);
        auto value = [&](int channel) -> std::int16_t {
            if (part == 0) return static_cast<std::int16_t>(sample(frame, channel));
            double v = 0;
            if (doubled) {
                const auto& w = halfwayWeights();
                for (int k = 0; k < kHalfTaps; ++k)
                    v += w[static_cast<std::size_t>(k)] *
                         (sample(frame - k, channel) + sample(frame + 1 + k, channel));
            } else {
                // Any other rate: the straight line between the two frames about the moment.
                const int from = sample(frame, channel);
                // A plain sound's last frame slopes toward itself, not toward the silence past its
                // end.
                const int to = sample(frame + 1 < count || loop_ ? frame + 1 : frame, channel);
                v = from + (to - from) * static_cast<double>(part) / static_cast<double>(step);
            }
            // The sinc's negative lobes can overshoot 16 bits, hence the clamp.
            return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
        };
        const std::int16_t left = value(0);
        out[done] = left;
        out[done + 1] = wave_.channels > 1 ? value(1) : left;
        done += 2;
    }
    // A count of frames: two samples each.
    return done / 2;
}

}  // namespace tilvo::audio
