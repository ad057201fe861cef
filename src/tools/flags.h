// A set of the bits that an enum names.
#pragma once

#include <initializer_list>

#include "tools/numbers.h"

namespace qrx {

template <typename Enum>
class Flags {
public:
    using Bits = std::underlying_type_t<Enum>;

    constexpr Flags() = default;
    constexpr Flags(Enum flag) : bits_(underlying(flag)) {}
    constexpr Flags(std::initializer_list<Enum> flags) {
        for (const Enum flag : flags) *this |= flag;
    }

    static constexpr Flags fromBits(Bits bits) { return static_cast<Enum>(bits); }
    constexpr Bits bits() const { return bits_; }

    constexpr bool any() const { return bits_ != 0; }

    // Whether any of them is set.
    constexpr bool has(Flags flags) const { return (*this & flags).any(); }

    constexpr void set(Flags flags, bool on = true) { *this = on ? *this | flags : *this & ~flags; }
    constexpr void clear(Flags flags) { set(flags, false); }

    constexpr Flags operator|(Flags other) const { return fromBits(static_cast<Bits>(bits_ | other.bits_)); }
    constexpr Flags operator&(Flags other) const { return fromBits(static_cast<Bits>(bits_ & other.bits_)); }
    constexpr Flags operator~() const { return fromBits(static_cast<Bits>(~bits_)); }
    constexpr Flags& operator|=(Flags other) { return *this = *this | other; }
    constexpr Flags& operator&=(Flags other) { return *this = *this & other; }
    constexpr bool operator==(const Flags&) const = default;

private:
    Bits bits_ = 0;
};

}  // namespace qrx
