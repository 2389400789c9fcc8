#pragma once
// Numbers of parsed JSON (nlohmann) through the checked conversions of checked_number.h: a
// member that is no number, or does not fit, comes back absent with its fault. Include only in
// .cpp files that already parse JSON.
// Thread safety: pure functions.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/io/checked_number.h"

namespace Engine {

/// The JSON value as an integer of type T (a whole float such as 3.0 counts).
template <std::integral T>
CheckedNumber<T> JsonInteger(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return CheckedInteger<T>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return CheckedInteger<T>(value.get<std::int64_t>());
    if (value.is_number_float()) return CheckedInteger<T>(value.get<double>());
    return CheckedNumber<T>::Fault(NumberFault::NotANumber);
}

/// The JSON value as a float or double (integers count).
template <std::floating_point T>
CheckedNumber<T> JsonFloat(const nlohmann::json& value) {
    if (!value.is_number()) return CheckedNumber<T>::Fault(NumberFault::NotANumber);
    return CheckedFloat<T>(value.get<double>());
}

/// Member key of a JSON object as a number of type T, or fallback when it is absent; a member
/// that is there and unusable throws nlohmann's type_error (of another kind) or out_of_range
/// (does not fit), for readers that reject a whole file on any bad value.
template <class T>
requires std::integral<T> || std::floating_point<T> T
JsonNumberOrThrow(const nlohmann::json& object, std::string_view key, T fallback) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    CheckedNumber<T> number;
    if constexpr (std::floating_point<T>) {
        number = JsonFloat<T>(*it);
    } else {
        number = JsonInteger<T>(*it);
    }
    if (number.value) return *number.value;
    const std::string what = "\"" + std::string(key) + "\" is " + DescribeFault(number.fault);
    if (number.fault == NumberFault::OutOfRange) {
        throw nlohmann::json::out_of_range::create(406, what, nullptr);
    }
    throw nlohmann::json::type_error::create(302, what, nullptr);
}

}  // namespace Engine
