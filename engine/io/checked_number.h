#pragma once
// Checked conversions for numbers that come from outside the program: server answers, stored
// records and counters, data assets. A value that does not fit the wanted type is absent, never
// cut, wrapped or cast with undefined behaviour; the caller logs why (DescribeFault) and treats
// the number as missing.
// Thread safety: pure functions.

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace Engine {

/// Why a value read from outside gave no number.
enum class NumberFault { None, NotANumber, OutOfRange };

/// A number read from outside: the value, or absent with the fault that left it so.
template <class T>
struct CheckedNumber {
    std::optional<T> value;
    NumberFault fault = NumberFault::None;

    static CheckedNumber Of(T v) { return {v, NumberFault::None}; }
    static CheckedNumber Fault(NumberFault why) { return {std::nullopt, why}; }
};

/// "not a number" or "out of range", for log lines.
inline const char* DescribeFault(NumberFault fault) {
    switch (fault) {
        case NumberFault::None:
            return "fine";
        case NumberFault::NotANumber:
            return "not a number of the wanted kind";
        case NumberFault::OutOfRange:
            return "out of range";
    }
    return "unknown";
}

/// A signed 64-bit value as T when it lies in T's range.
template <std::integral T>
CheckedNumber<T> CheckedInteger(std::int64_t v) {
    if (std::cmp_less(v, std::numeric_limits<T>::min()) ||
        std::cmp_greater(v, std::numeric_limits<T>::max())) {
        return CheckedNumber<T>::Fault(NumberFault::OutOfRange);
    }
    return CheckedNumber<T>::Of(static_cast<T>(v));
}

/// An unsigned 64-bit value as T when it lies in T's range.
template <std::integral T>
CheckedNumber<T> CheckedInteger(std::uint64_t v) {
    if (std::cmp_greater(v, std::numeric_limits<T>::max())) {
        return CheckedNumber<T>::Fault(NumberFault::OutOfRange);
    }
    return CheckedNumber<T>::Of(static_cast<T>(v));
}

/// A floating value as T when it is a whole number in T's range (3.0 is 3; 1.5 is no integer).
template <std::integral T>
CheckedNumber<T> CheckedInteger(double v) {
    if (std::isnan(v)) return CheckedNumber<T>::Fault(NumberFault::NotANumber);
    if (std::isinf(v)) return CheckedNumber<T>::Fault(NumberFault::OutOfRange);
    if (v != std::floor(v)) return CheckedNumber<T>::Fault(NumberFault::NotANumber);
    // The bounds are the powers of two just outside T's range: T's largest value converted to a
    // double may round up to the first value outside it, so compare against exact powers.
    constexpr double upper = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
    constexpr double lower = static_cast<double>(std::numeric_limits<T>::min());
    if (v < lower || v >= upper) return CheckedNumber<T>::Fault(NumberFault::OutOfRange);
    return CheckedNumber<T>::Of(static_cast<T>(v));
}

/// Decimal text ("200", "-3") as T; anything else, surrounding spaces included, is no number.
template <std::integral T>
CheckedNumber<T> CheckedInteger(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range) {
        return CheckedNumber<T>::Fault(NumberFault::OutOfRange);
    }
    if (error != std::errc() || ptr != end) return CheckedNumber<T>::Fault(NumberFault::NotANumber);
    return CheckedNumber<T>::Of(value);
}

/// A floating value as float or double when it is finite and fits.
template <std::floating_point T>
CheckedNumber<T> CheckedFloat(double v) {
    if (std::isnan(v)) return CheckedNumber<T>::Fault(NumberFault::NotANumber);
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
        return CheckedNumber<T>::Fault(NumberFault::OutOfRange);
    }
    return CheckedNumber<T>::Of(static_cast<T>(v));
}

/// value + step, held at T's largest value instead of overflowing (for stored counters).
template <std::integral T>
T SaturatingAdd(T value, T step) {
    T sum{};
    if (__builtin_add_overflow(value, step, &sum)) {
        return step > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    return sum;
}

}  // namespace Engine
