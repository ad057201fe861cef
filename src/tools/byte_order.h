// Integers as files hold them. They have a fixed byte order and no alignment, so a struct made of them has no padding
// and is the record on disk.
#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <type_traits>
#include <utility>

#include "platform/integers.h"

namespace qrx {

enum class ByteOrder {
    Little,
    Big,
    Middle,  // little-endian 16-bit words, the most significant word first
};

// `Value` is an integer or an enum. Reads and assigns like one; a new one is zero.
template <typename Value, ByteOrder order>
class Stored {
public:
    constexpr Stored() = default;
    constexpr Stored(Value value) { store(static_cast<Bits>(value), Indices{}); }

    constexpr Value get() const { return static_cast<Value>(load(Indices{})); }
    constexpr operator Value() const { return get(); }

    // A template, so that comparing with a plain number is not ambiguous.
    template <std::same_as<Stored> Other>
    constexpr bool operator==(const Other& other) const {
        return get() == other.get();
    }

    constexpr Stored& operator+=(Value other) { return *this = static_cast<Value>(Bits(get()) + Bits(other)); }
    constexpr Stored& operator-=(Value other) { return *this = static_cast<Value>(Bits(get()) - Bits(other)); }
    constexpr Stored& operator|=(Value other) { return *this = static_cast<Value>(get() | other); }
    constexpr Stored& operator&=(Value other) { return *this = static_cast<Value>(get() & other); }

private:
    using Bits = std::make_unsigned_t<Value>;
    using Indices = std::make_index_sequence<sizeof(Value)>;

    static constexpr size_t shiftOf(size_t index) {
        if (order == ByteOrder::Little) return 8 * index;
        const size_t mirrored = sizeof(Value) - 1 - index;
        return 8 * (order == ByteOrder::Big ? mirrored : mirrored ^ 1);
    }

    // Written as folds, which compilers turn into one load or store.
    template <size_t... index>
    constexpr Bits load(std::index_sequence<index...>) const {
        if constexpr (order == ByteOrder::Middle && sizeof(Value) == sizeof(u32)) {
            // They do not see that in this order, unless it is put as a little-endian number with its words exchanged.
            return std::rotl(std::bit_cast<Stored<u32, ByteOrder::Little>>(*this).get(), 16);
        }
        return static_cast<Bits>(((Bits{bytes_[index]} << std::integral_constant<size_t, shiftOf(index)>{}) | ...));
    }

    template <size_t... index>
    constexpr void store(Bits bits, std::index_sequence<index...>) {
        ((bytes_[index] = static_cast<u8>(bits >> std::integral_constant<size_t, shiftOf(index)>{})), ...);
    }

    u8 bytes_[sizeof(Value)] = {};
};

template <typename Value>
using LittleEndian = Stored<Value, ByteOrder::Little>;

using ul16 = LittleEndian<u16>;
using ul32 = LittleEndian<u32>;
using ul64 = LittleEndian<u64>;
using il16 = LittleEndian<i16>;
using il32 = LittleEndian<i32>;
using ub16 = Stored<u16, ByteOrder::Big>;
using ub32 = Stored<u32, ByteOrder::Big>;
using ub64 = Stored<u64, ByteOrder::Big>;
using um32 = Stored<u32, ByteOrder::Middle>;
using im32 = Stored<i32, ByteOrder::Middle>;
using um64 = Stored<u64, ByteOrder::Middle>;

// A four-character code, with its first character most significant.
consteval u32 fourCC(const char (&text)[5]) {
    u32 code = 0;
    for (size_t at = 0; at < 4; ++at) code = code << 8 | static_cast<u8>(text[at]);
    return code;
}

constexpr std::array<char, 4> fourCC_characters(u32 code) { return std::bit_cast<std::array<char, 4>>(ub32(code)); }

}  // namespace qrx
