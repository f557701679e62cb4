#include "machine/numbers.h"

#include <cstdlib>

namespace tilvo {

namespace {

// The shortest decimal text of value / 10^places.
std::string shortestDecimal(std::int64_t value, int places) {
    const bool negative = value < 0;
    // Work on the magnitude as unsigned so the most negative value is still exact.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value)
                                       : static_cast<std::uint64_t>(value);
    std::uint64_t scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    std::string text = std::to_string(magnitude / scale);
    std::uint64_t fraction = magnitude % scale;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, static_cast<std::size_t>(places) - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        text += '.' + digits;
    }
    return negative && magnitude != 0 ? '-' + text : text;
}

}  // namespace

std::string Fixed4::toString() const { return shortestDecimal(raw_, 4); }

std::string dollars(std::int64_t cents) { return shortestDecimal(cents, 2); }

std::string dollarText(std::int64_t cents) { return "$ " + dollars(cents); }

}  // namespace tilvo
