// Small arithmetic that formats need.
#pragma once

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/integers.h"

namespace qrx {

// The value in a narrower type; none when it does not fit.
template <std::integral To, std::integral From>
constexpr std::optional<To> narrow(From value) {
    if (!std::in_range<To>(value)) return std::nullopt;
    return static_cast<To>(value);
}

// The first multiple of `alignment` that is not below `value`.
template <std::integral Value>
constexpr Value roundUp(Value value, std::type_identity_t<Value> alignment) {
    return static_cast<Value>((value + alignment - 1) / alignment * alignment);
}

template <typename Enum>
constexpr std::underlying_type_t<Enum> underlying(Enum value) {
    return static_cast<std::underlying_type_t<Enum>>(value);
}

}  // namespace qrx
