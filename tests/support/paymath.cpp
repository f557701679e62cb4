#include "support/paymath.h"

#include <cmath>
#include <numeric>
#include <string_view>

namespace tilvo::test::paymath {

namespace {

constexpr int kStops = 22;
constexpr std::string_view kPaying = "JKBWRVQCY";
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// What one reel at one stop shows on its three cells, every cell played.
struct View {
    std::array<int, 9> shows{};  // cells showing each paying letter, in the order of kPaying
    int wilds = 0;               // anchors, which stand in on reels 2 to 4
    int lighthouses = 0;
};

std::array<std::array<View, kStops + 1>, 6> views() {
    std::array<std::array<View, kStops + 1>, 6> v{};
    for (int reel = 1; reel <= 5; ++reel) {
        for (int stop = 1; stop <= kStops; ++stop) {
            View& view = v[at(reel)][at(stop)];
            for (int row = 0; row < 3; ++row) {
                const char letter = stripLetter(reel, stop + row);
                if (letter == 'L') {
                    ++view.lighthouses;
                } else if (letter == 'A') {
                    if (reel >= 2 && reel <= 4) ++view.wilds;
                } else {
                    ++view.shows[kPaying.find(letter)];
                }
            }
        }
    }
    return v;
}

std::int64_t scatterPay(int lighthouses) {
    constexpr int kTimesStake[6] = {0, 0, 1, 2, 10, 100};
    return kTimesStake[lighthouses] * kStake;
}

SpinCounts enumerate() {
    const auto v = views();
    SpinCounts c;
    // Runs are worked out reel by reel: what reels 1 to 3 leave open is finished on 4 and 5.
    struct Open {
        std::size_t symbol;
        std::int64_t ways;  // over reels 1 to 3
    };
    for (int s1 = 1; s1 <= kStops; ++s1) {
        for (int s2 = 1; s2 <= kStops; ++s2) {
            for (int s3 = 1; s3 <= kStops; ++s3) {
                const View* r[4] = {nullptr, &v[1][at(s1)], &v[2][at(s2)], &v[3][at(s3)]};
                std::int64_t settled = 0;  // runs that ended before reel 4
                std::array<Open, 9> open{};
                std::size_t opened = 0;
                for (std::size_t sym = 0; sym < 9; ++sym) {
                    std::int64_t ways = r[1]->shows[sym];
                    if (ways == 0) continue;
                    int reels = 1;
                    for (int reel = 2; reel <= 3; ++reel) {
                        const int n = r[reel]->shows[sym] + r[reel]->wilds;
                        if (n == 0) break;
                        ways *= n;
                        ++reels;
                    }
                    if (reels == 3) {
                        open[opened++] = {sym, ways};
                    } else if (reels == 2 && kPaying[sym] == 'B') {
                        settled += payFor('B', 2) * ways;
                    }
                }
                const int scatters13 = r[1]->lighthouses + r[2]->lighthouses + r[3]->lighthouses;
                for (int s4 = 1; s4 <= kStops; ++s4) {
                    const View& r4 = v[4][at(s4)];
                    for (int s5 = 1; s5 <= kStops; ++s5) {
                        const View& r5 = v[5][at(s5)];
                        std::int64_t line = settled;
                        for (std::size_t k = 0; k < opened; ++k) {
                            const auto [sym, ways] = open[k];
                            const char letter = kPaying[sym];
                            const int n4 = r4.shows[sym] + r4.wilds;
                            if (n4 == 0) {
                                line += payFor(letter, 3) * ways;
                            } else if (r5.shows[sym] == 0) {
                                line += payFor(letter, 4) * ways * n4;
                            } else {
                                line += payFor(letter, 5) * ways * n4 * r5.shows[sym];
                            }
                        }
                        const int scatters = scatters13 + r4.lighthouses + r5.lighthouses;
                        const std::int64_t win = line + scatterPay(scatters);  // 1 coin
                        ++c.combinations;
                        if (win == 0) {
                            ++c.losses;
                            continue;
                        }
                        ++c.wins;
                        c.winSum += win;
                        c.winSquareSum += win * win;
                        if (scatters >= 3) {
                            ++c.triggers;
                            c.triggerWinSum += win;
                        }
                    }
                }
            }
        }
    }
    return c;
}

}  // namespace

const SpinCounts& countsAt243Ways() {
    static const SpinCounts counts = enumerate();
    return counts;
}

Return returnAt(int machinepay) {
    const SpinCounts& c = countsAt243Ways();
    const std::int64_t m = machinepay;
    // A request draws until a result stands: a loss always stands, a win with chance 1 in m.
    // So a result that stands is a loss with weight m and each winning combination with
    // weight 1, out of z.
    const std::int64_t z = m * c.losses + c.wins;
    const std::int64_t t = c.triggers;
    // A feature: a race gives P = 10, 20 or 30 free spins, equally likely (mean 20).  Each free
    // spin is drawn as a paid one; one that triggers is not counted and a new race adds P more.
    // One free spin owed is worth u = E[X] + q (20 u + u), so u = E[X] / (1 - 21 q), with X the
    // win of a result that stands and q its chance of a trigger; a feature is worth 20 u.
    // Per request: E[R] = E[X] + q 20 u = (winSum / z) (z - t) / (z - 21 t).
    std::int64_t num = c.winSum * (z - t);
    std::int64_t den = kStake * z * (z - 21 * t);
    const std::int64_t g = std::gcd(num, den);
    Return r;
    r.numerator = num / g;
    r.denominator = den / g;
    r.toPlayer = static_cast<double>(r.numerator) / static_cast<double>(r.denominator);
    r.featureChance = static_cast<double>(t) / static_cast<double>(z);

    // The second moment, on the same recursion.  C, the value of one free spin owed:
    // C = X + I (C_1 + ... + C_P + C'), I the trigger; with K = P + 1 copies,
    // E[C^2] (1 - 21 q) = E[X^2] + 2 E[X I] E[K] u + q E[K (K - 1)] u^2, E[K] = 21,
    // E[K (K - 1)] = (11*10 + 21*20 + 31*30) / 3.  A feature S = C_1 + ... + C_P:
    // E[S^2] = E[P] E[C^2] + E[P (P - 1)] u^2, E[P (P - 1)] = (10*9 + 20*19 + 30*29) / 3.
    // A request R = X + I S: E[R^2] = E[X^2] + 2 E[X I] 20 u + q E[S^2].
    const long double zl = static_cast<long double>(z);
    const long double q = static_cast<long double>(t) / zl;
    const long double ex = static_cast<long double>(c.winSum) / zl;
    const long double ex2 = static_cast<long double>(c.winSquareSum) / zl;
    const long double exi = static_cast<long double>(c.triggerWinSum) / zl;
    const long double u = ex / (1 - 21 * q);
    const long double ec2 = (ex2 + 2 * exi * 21 * u + q * (1460.0L / 3) * u * u) / (1 - 21 * q);
    const long double es2 = 20 * ec2 + (1340.0L / 3) * u * u;
    const long double er = ex + q * 20 * u;
    const long double er2 = ex2 + 2 * exi * 20 * u + q * es2;
    r.deviation = static_cast<double>(std::sqrt(er2 - er * er) / kStake);
    return r;
}

}  // namespace tilvo::test::paymath
