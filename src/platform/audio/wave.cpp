#include "platform/audio/wave.h"

#include <cstring>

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
        if (length > image.size() - body) return std::nullopt;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            const std::uint16_t tag = le16(chunk + 8);
            const std::uint16_t channels = le16(chunk + 10);
            const std::uint32_t rate = le32(chunk + 12);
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
            return wave.frames() > 0 ? std::optional(wave) : std::nullopt;
        }
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

std::size_t FrameReader::length() const {
    if (wave_.rate <= 0) return 0;
    const auto frames = static_cast<std::uint64_t>(wave_.frames());
    const auto out = static_cast<std::uint64_t>(rate_);
    const auto in = static_cast<std::uint64_t>(wave_.rate);
    return static_cast<std::size_t>((frames * out + in - 1) / in);
}

std::size_t FrameReader::read(std::span<std::int16_t> out) {
    const std::size_t frames = length();
    const std::size_t frameBytes = wave_.frameBytes();
    std::size_t done = 0;
    while (done + 2 <= out.size() && frames > 0) {
        if (position_ >= frames) {
            if (!loop_) break;
            position_ = 0;
        }
        const std::size_t source = static_cast<std::size_t>(
            static_cast<std::uint64_t>(position_++) * static_cast<std::uint64_t>(wave_.rate) /
            static_cast<std::uint64_t>(rate_));
        const std::uint8_t* in = wave_.samples.data() + source * frameBytes;
        auto sample = [&](int channel) -> std::int16_t {
            if (wave_.bits == 8) return static_cast<std::int16_t>((in[channel] - 128) * 256);
            return static_cast<std::int16_t>(le16(in + 2 * channel));
        };
        const std::int16_t left = sample(0);
        out[done] = left;
        out[done + 1] = wave_.channels > 1 ? sample(1) : left;
        done += 2;
    }
    return done / 2;
}

}  // namespace tilvo::audio
