// The game's number types: amounts of cents, 16-bit counters and the exact decimal weights of
// the symbol grid.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>

namespace tilvo {

// A signed integer whose updates never overflow: an update that would leave the range of T is
// skipped and the value keeps what it held.  Every update reports whether it took effect, so a
// handler whose next step depends on a failed statement can tell.  This is the machine's rule
// for a failing arithmetic statement, kept in one place instead of at every call site.
template <std::signed_integral T>
class Checked {
public:
    using value_type = T;

    constexpr Checked() = default;
    constexpr Checked(T v) : value_(v) {}  // NOLINT: reads like the plain integer it holds

    constexpr operator T() const { return value_; }  // NOLINT
    constexpr T value() const { return value_; }

    static constexpr bool fits(std::int64_t v) {
        return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
    }

    constexpr bool set(std::int64_t v) {
        if (!fits(v)) return false;
        value_ = static_cast<T>(v);
        return true;
    }
    constexpr bool add(std::int64_t d) { return set(wide() + d); }
    constexpr bool sub(std::int64_t d) { return set(wide() - d); }
    constexpr bool mul(std::int64_t f) { return set(wide() * f); }

    constexpr Checked& operator+=(std::int64_t d) { add(d); return *this; }
    constexpr Checked& operator-=(std::int64_t d) { sub(d); return *this; }

private:
    constexpr std::int64_t wide() const { return value_; }
    T value_ = 0;
};

using Amount = Checked<std::int32_t>;  // cents; one coin is one cent
using Count = Checked<std::int16_t>;   // counters, bets, settings, flags

// The game's truth values as they are stored in 16-bit fields.
inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;

// Exact decimal fixed point with four places, held as a count of ten-thousandths.  The grid
// weights are compared for equality after summing, so binary floating point cannot be used.
class Fixed4 {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Fixed4() = default;
    static constexpr Fixed4 fromRaw(std::int64_t raw) { Fixed4 f; f.raw_ = raw; return f; }
    static constexpr Fixed4 whole(std::int64_t units) { return fromRaw(units * kScale); }

    constexpr std::int64_t raw() const { return raw_; }

    constexpr Fixed4 operator+(Fixed4 o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Fixed4& operator+=(Fixed4 o) { raw_ += o.raw_; return *this; }
    constexpr auto operator<=>(const Fixed4&) const = default;

    // "43.9", "8", "-0.0001": the shortest decimal text.
    std::string toString() const;

private:
    std::int64_t raw_ = 0;
};

namespace literals {
// 19.3_fx: parsed from the literal's digits, so the value is exact.
consteval Fixed4 operator""_fx(const char* text) {
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int places = -1;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '.') { places = 0; continue; }
        if (*p == '\'') continue;
        if (*p < '0' || *p > '9') throw "not a decimal literal";
        if (places < 0) {
            whole = whole * 10 + (*p - '0');
        } else {
            if (++places > 4) throw "more than four decimal places";
            frac = frac * 10 + (*p - '0');
        }
    }
    for (int i = places < 0 ? 0 : places; i < 4; ++i) frac *= 10;
    return Fixed4::fromRaw(whole * Fixed4::kScale + frac);
}
consteval Fixed4 operator""_fx(unsigned long long units) {
    return Fixed4::whole(static_cast<std::int64_t>(units));
}
}  // namespace literals

// An amount of cents as the game shows it in its "$ " displays: the amount / 100 in the
// shortest decimal form (1250 shows "12.5", 5 shows "0.05", 0 shows "0").
std::string dollars(std::int64_t cents);

// "$ " followed by dollars(cents).
std::string dollarText(std::int64_t cents);

}  // namespace tilvo
