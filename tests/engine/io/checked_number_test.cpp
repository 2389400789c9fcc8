/*
 * Checks number conversions that report a fault instead of rounding, cutting or wrapping, and an
 * addition that stops at the limits. Most cases sit directly on or just past the edge of a type,
 * where a careless cast would go wrong.
 */
#include "engine/io/checked_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

using namespace Engine;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(CheckedNumber, IntegersFromFloatsMustBeWholeAndFit) {
    struct Case {
        double value;
        std::optional<int> expected;
        NumberFault fault;
    };
    // Both int limits are exact as doubles, so the rows can step one past them: 2147483647.0 reads
    // and 2147483648.0 does not. Infinity counts as out of range, while NaN and the fraction 1.5
    // count as not a number.
    const Case cases[] = {
        {3.0, 3, NumberFault::None},
        {-2147483648.0, kMin, NumberFault::None},
        {2147483647.0, kMax, NumberFault::None},
        {2147483648.0, std::nullopt, NumberFault::OutOfRange},
        {-2147483649.0, std::nullopt, NumberFault::OutOfRange},
        {1e300, std::nullopt, NumberFault::OutOfRange},
        {INFINITY, std::nullopt, NumberFault::OutOfRange},
        {NAN, std::nullopt, NumberFault::NotANumber},
        {1.5, std::nullopt, NumberFault::NotANumber},
    };
    for (const Case& c : cases) {
        const CheckedNumber<int> read = CheckedInteger<int>(c.value);
        EXPECT_EQ(read.value, c.expected) << c.value;
        EXPECT_EQ(read.fault, c.fault) << c.value;
    }
    // This is 2^63, one past the highest 64-bit value. That highest value has no exact double and
    // rounds up to this same number, so a plain comparison with it would let 2^63 through.
    EXPECT_EQ(CheckedInteger<std::int64_t>(9223372036854775808.0).fault, NumberFault::OutOfRange);
    EXPECT_EQ(CheckedInteger<std::int64_t>(-9223372036854775808.0).value,
              std::numeric_limits<std::int64_t>::min());
}

TEST(CheckedNumber, WideIntegersAndTextsMustFit) {
    EXPECT_EQ(CheckedInteger<int>(std::int64_t{3000000000}).fault, NumberFault::OutOfRange);
    EXPECT_EQ(CheckedInteger<int>(std::int64_t{-7}).value, -7);
    // Cut to 32 bits this would become -1, a believable but wrong value.
    EXPECT_EQ(CheckedInteger<int>(std::uint64_t{18446744073709551615u}).fault,
              NumberFault::OutOfRange);
    EXPECT_EQ(CheckedInteger<unsigned>(std::int64_t{-1}).fault, NumberFault::OutOfRange);

    struct Case {
        const char* text;
        std::optional<long long> expected;
        NumberFault fault;
    };
    // The whole text must be a decimal integer: a trailing space, an exponent or a hex prefix
    // refuses it. Twenty nines are well formed but too large, so they give the other fault.
    const Case cases[] = {
        {"200", 200, NumberFault::None},
        {"-3", -3, NumberFault::None},
        {"99999999999999999999", std::nullopt, NumberFault::OutOfRange},
        {"", std::nullopt, NumberFault::NotANumber},
        {"200 ", std::nullopt, NumberFault::NotANumber},
        {"1e3", std::nullopt, NumberFault::NotANumber},
        {"0x10", std::nullopt, NumberFault::NotANumber},
    };
    for (const Case& c : cases) {
        const CheckedNumber<long long> read = CheckedInteger<long long>(std::string_view(c.text));
        EXPECT_EQ(read.value, c.expected) << c.text;
        EXPECT_EQ(read.fault, c.fault) << c.text;
    }
}

TEST(CheckedNumber, FloatsMustBeFiniteAndFit) {
    EXPECT_EQ(CheckedFloat<float>(0.5).value, 0.5f);
    // Finite as a double, but above the largest float, which is about 3.4e38.
    EXPECT_EQ(CheckedFloat<float>(1e39).fault, NumberFault::OutOfRange);
    EXPECT_EQ(CheckedFloat<float>(-1e39).fault, NumberFault::OutOfRange);
    EXPECT_EQ(CheckedFloat<double>(1e300).value, 1e300);
    EXPECT_EQ(CheckedFloat<double>(INFINITY).fault, NumberFault::OutOfRange);
    EXPECT_EQ(CheckedFloat<double>(NAN).fault, NumberFault::NotANumber);
}

TEST(CheckedNumber, CountersStopAtTheEdgesInsteadOfWrapping) {
    // Plain signed addition would overflow here, which is undefined behaviour. The next case
    // reaches the limit exactly, without needing to be held back.
    EXPECT_EQ(SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(SaturatingAdd(kMax - 1, 1), kMax);
    EXPECT_EQ(SaturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(SaturatingAdd(41, 1), 42);
}

}  // namespace
