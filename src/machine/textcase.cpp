/*
 * Turns UTF-8 text into upper case one code point at a time. `decode` reads a code point and its
 * byte length, and `appendUpper` looks the code point up first in the special table, whose entries
 * map to as many as three code points, then in the run table. `encode` writes each result back as
 * UTF-8. Bytes that do not form a well-formed sequence are copied one at a time, so `upperCase`
 * always returns text. Both tables are searched by binary search, so `kUpperSpecial` must be
 * sorted by `from` and `kUpperRuns` by `first`.
 */
#include "machine/textcase.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace tilvo {

namespace {

// Maps the code points from `first` to `last` that lie a whole number of strides past `first`, by
// adding `offset`. With a stride of 2, only first, first + 2, and so on change; the code points
// between them are left unmapped.
struct UpperRun {
    char32_t first, last;
    std::int32_t offset;
    std::uint8_t stride;
};

struct UpperSpecial {
    char32_t from;
    char32_t to[3];  // unused places are 0
};

#include "machine/uppercase_table.inc"

// The code point that starts at text[at] and its length in bytes; length 0 when the bytes
// there are not a well-formed UTF-8 sequence.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    // The lead byte gives the length and its payload bits. For "é", C3 A9 gives (0x03 << 6) | 0x29
    // = 0xE9 with length 2.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07u, least = 0x10000;
    } else {
        return {0, 0};
    }
    // The whole sequence must fit in what remains. A lead byte announcing three bytes as the last
    // byte of the text gives length 0.
    if (text.size() - at < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
        cp = cp << 6 | (byte(at + i) & 0x3Fu);
    }
    // Over-long forms, surrogates and values past the last code point are not UTF-8.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, length};
}

void encode(char32_t cp, std::string& out) {
    const auto put = [&](char32_t v) { out.push_back(static_cast<char>(v)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | cp >> 6), put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | cp >> 12), put(0x80 | (cp >> 6 & 0x3F)), put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | cp >> 18), put(0x80 | (cp >> 12 & 0x3F)), put(0x80 | (cp >> 6 & 0x3F)),
            put(0x80 | (cp & 0x3F));
    }
}

void appendUpper(char32_t cp, std::string& out) {
    // Finds the first special entry whose `from` is not below the code point; it is a match only
    // if that `from` equals it.
    const auto* special = std::lower_bound(
        std::begin(kUpperSpecial), std::end(kUpperSpecial), cp,
        [](const UpperSpecial& s, char32_t c) { return s.from < c; });
    if (special != std::end(kUpperSpecial) && special->from == cp) {
        // Unused places hold 0 and write nothing, so an entry mapping to two code points writes
        // two.
        for (char32_t to : special->to)
            if (to != 0) encode(to, out);
        return;
    }
    // The last run that starts at or before the code point.
    const auto* run = std::upper_bound(std::begin(kUpperRuns), std::end(kUpperRuns), cp,
                                       [](char32_t c, const UpperRun& r) { return c < r.first; });
    // A code point below the first run's start has no run and is written unchanged.
    if (run != std::begin(kUpperRuns)) {
        --run;
        if (cp <= run->last && (cp - run->first) % run->stride == 0) {
            encode(static_cast<char32_t>(static_cast<std::int32_t>(cp) + run->offset), out);
            return;
        }
    }
    encode(cp, out);
}

}  // namespace

std::string upperCase(std::string_view utf8) {
    std::string out;
    // Only a starting size: a special mapping can make the output longer than the input.
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [cp, length] = decode(utf8, at);
        // On a malformed sequence, exactly one byte is copied and decoding resumes at the next
        // byte. A bad lead therefore never swallows the valid text after it.
        if (length == 0) {
            out.push_back(utf8[at++]);
            continue;
        }
        appendUpper(cp, out);
        at += length;
    }
    return out;
}

}  // namespace tilvo
