// The loudness of a sound millisecond by millisecond, for the shell tests that compare what the
// sound server played with the sound file itself.
//
//   sound_envelope FILE.wav                 a PCM WAVE file, 8 or 16 bits, any channels
//   sound_envelope --raw RATE CHANNELS FILE signed 16-bit little-endian samples, as
//                                           `parec --raw --format=s16le` records them; a file
//                                           still being recorded is read as far as it goes
//
// Prints one line per millisecond, `<ms> <peak>`: the largest magnitude of any sample of any
// channel in that millisecond, 0 to 32768.  A last millisecond left incomplete is not printed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: sound_envelope FILE.wav\n"
                 "       sound_envelope --raw RATE CHANNELS FILE\n");
    return 2;
}

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
unsigned le16(const unsigned char* p) { return p[0] | unsigned{p[1]} << 8; }

struct Samples {
    unsigned rate = 0;
    unsigned channels = 0;
    unsigned bits = 16;
    std::size_t offset = 0;  // where the samples start in the file's bytes
    std::size_t bytes = 0;
};

bool parseWave(const std::vector<unsigned char>& file, Samples& s) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const unsigned char* chunk = file.data() + at;
        const std::size_t length = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16 && at + 8 + 16 <= file.size()) {
            if (le16(chunk + 8) != 1) return false;  // PCM only
            s.channels = le16(chunk + 10);
            s.rate = le32(chunk + 12);
            s.bits = le16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            s.offset = at + 8;
            s.bytes = std::min(length, file.size() - s.offset);
            return s.rate > 0 && s.channels > 0 && (s.bits == 8 || s.bits == 16);
        }
        at += 8 + length + (length & 1);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Samples s;
    const char* path = nullptr;
    if (argc == 5 && std::strcmp(argv[1], "--raw") == 0) {
        s.rate = static_cast<unsigned>(std::atoi(argv[2]));
        s.channels = static_cast<unsigned>(std::atoi(argv[3]));
        path = argv[4];
        if (s.rate == 0 || s.channels == 0) return usage();
    } else if (argc == 2) {
        path = argv[1];
    } else {
        return usage();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sound_envelope: cannot read %s\n", path);
        return 1;
    }
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};
    if (argc == 5) {
        s.bytes = file.size();
    } else if (!parseWave(file, s)) {
        std::fprintf(stderr, "sound_envelope: %s is not a PCM WAVE file\n", path);
        return 1;
    }
    const std::size_t sampleBytes = s.bits / 8;
    const std::size_t frameBytes = sampleBytes * s.channels;
    const std::size_t frames = s.bytes / frameBytes;
    const unsigned char* data = file.data() + s.offset;
    long ms = 0;
    int peak = 0;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const long at = static_cast<long>(frame * 1000 / s.rate);
        if (at != ms) {
            std::printf("%ld %d\n", ms, peak);
            ms = at;
            peak = 0;
        }
        for (std::size_t c = 0; c < s.channels; ++c) {
            const unsigned char* p = data + frame * frameBytes + c * sampleBytes;
            const int v = s.bits == 8 ? (p[0] - 128) * 256
                                      : static_cast<std::int16_t>(static_cast<std::uint16_t>(le16(p)));
            peak = std::max(peak, v < 0 ? -v : v);
        }
    }
    // The last millisecond is printed only when it is whole.
    if (frames > 0 && static_cast<long>(frames * 1000 / s.rate) > ms) std::printf("%ld %d\n", ms, peak);
    return 0;
}
