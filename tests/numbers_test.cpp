/*
 * Checks the program's bounded number types and money formatting. Amount holds a 32-bit money
 * value, and Count holds a counter in the signed 16-bit range. When an update would leave that
 * range, add, sub, mul, set and += return false and leave the old value in place. Fixed4 keeps
 * four decimal places as a scaled integer, so sums of _fx literals compare exactly and print
 * without trailing zeros. dollarText turns a count of cents into a "$ " string.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "machine/numbers.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

using namespace literals;

TEST(Amounts, AnUpdateThatWouldOverflowIsSkippedAndTheValueKept) {
    // Starting 10 below INT32_MAX, the first add lands exactly on the limit and succeeds. One more
    // cent would pass it, so that add returns false and the bank keeps its value.
    Amount bank = std::numeric_limits<std::int32_t>::max() - 10;
    EXPECT_TRUE(bank.add(10));
    EXPECT_EQ(bank, std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(bank.add(1));
    EXPECT_EQ(bank, std::numeric_limits<std::int32_t>::max());
    bank += 5000;  // the operator form follows the same rule
    EXPECT_EQ(bank, std::numeric_limits<std::int32_t>::max());

    // At INT32_MIN, taking away 1 would wrap to the top of the range, so sub refuses it.
    Amount debt = std::numeric_limits<std::int32_t>::min();
    EXPECT_FALSE(debt.sub(1));
    EXPECT_EQ(debt, std::numeric_limits<std::int32_t>::min());
}

TEST(Counters, SixteenBitCountersStopAtTheirRangeInsteadOfWrapping) {
    // 32767 is the top of the signed 16-bit range, so adding 1 fails instead of wrapping to
    // -32768.
    Count ticks = 32767;
    EXPECT_FALSE(ticks.add(1));
    EXPECT_EQ(ticks, 32767);

    // 20 × 25 = 500 fits, but 500 × 100 = 50000 is above 32767, so the second mul fails and the
    // stake stays 500.
    Count stake = 20;
    EXPECT_TRUE(stake.mul(25));
    EXPECT_EQ(stake, 500);
    EXPECT_FALSE(stake.mul(100));
    EXPECT_EQ(stake, 500);

    Count setting = 5;
    EXPECT_FALSE(setting.set(70000));
    EXPECT_EQ(setting, 5);
    EXPECT_TRUE(setting.set(-32768));
    EXPECT_EQ(setting, -32768);
}

// 19.3 and 22.9 have no exact binary form, but held as tenths of thousandths they add to raw
// 422000, which is 42.2 × 10000, so the sums compare equal.
TEST(Weights, GridSumsAreExactInDecimal) {
    EXPECT_EQ(8_fx + 7_fx + 6_fx + 10_fx + 20_fx, 51_fx);
    EXPECT_EQ(8_fx + 11.5_fx + 19.3_fx + 22.9_fx + 20_fx, 81.7_fx);
    EXPECT_EQ((19.3_fx + 22.9_fx).raw(), 422000);
    EXPECT_EQ((11.5_fx + 11.5_fx + 20.9_fx).toString(), "43.9");
    EXPECT_EQ(Fixed4::fromRaw(1).toString(), "0.0001");
    EXPECT_EQ(Fixed4::fromRaw(-5000).toString(), "-0.5");
    EXPECT_EQ(Fixed4{}.toString(), "0");
}

struct DollarCase {
    std::int64_t cents;
    const char* shown;
    friend std::ostream& operator<<(std::ostream& os, const DollarCase& c) {
        return os << c.cents << " cents";
    }
};

class DollarDisplay : public ::testing::TestWithParam<DollarCase> {};

// Cents are shown as dollars with no trailing zeros: 1250 gives "12.5" and 5 gives "0.05". Both
// 32-bit extremes print in full.
TEST_P(DollarDisplay, ShowsTheAmountInDollarsInItsShortestForm) {
    EXPECT_EQ(dollarText(GetParam().cents), std::string("$ ") + GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Amounts, DollarDisplay,
                         ::testing::Values(DollarCase{0, "0"}, DollarCase{1250, "12.5"},
                                           DollarCase{25, "0.25"}, DollarCase{5, "0.05"},
                                           DollarCase{100, "1"}, DollarCase{5000, "50"},
                                           DollarCase{-500, "-5"}, DollarCase{-5, "-0.05"},
                                           DollarCase{2147483647, "21474836.47"},
                                           DollarCase{-2147483648LL, "-21474836.48"}),
                         test::PrintedName{});

}  // namespace
}  // namespace tilvo
