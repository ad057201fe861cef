// Sets of small numbers, such as levels and element types. A number beyond a set's size is never in it.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "platform/integers.h"

namespace qrx::kez {

inline constexpr size_t kBitVecWordBits = 32;

template <size_t Bits>
struct BitVec {
    static_assert(Bits % kBitVecWordBits == 0);

    std::array<u32, Bits / kBitVecWordBits> words{};  // bit n is bit n % 32 of word n / 32

    constexpr operator std::span<const u32>() const { return words; }
    constexpr operator std::span<u32>() { return words; }
    constexpr bool operator==(const BitVec&) const = default;
    constexpr bool any() const { return *this != BitVec(); }

    constexpr BitVec& operator|=(const BitVec& other) {
        for (size_t i = 0; i < words.size(); ++i) words[i] |= other.words[i];
        return *this;
    }
};

// The operations take a BitVec of any size.
using BitWords = std::span<u32>;
using ConstBitWords = std::span<const u32>;

constexpr bool bitVec_test(ConstBitWords bits, size_t n) {
    return n / kBitVecWordBits < bits.size() && (bits[n / kBitVecWordBits] >> n % kBitVecWordBits & 1) != 0;
}

constexpr bool bitVec_isClear(ConstBitWords bits, size_t n) { return !bitVec_test(bits, n); }

constexpr void bitVec_set(BitWords bits, size_t n) {
    if (n / kBitVecWordBits < bits.size()) {
        bits[n / kBitVecWordBits] |= 1u << n % kBitVecWordBits;
    }
}

constexpr void bitVec_clear(BitWords bits, size_t n) {
    if (n / kBitVecWordBits < bits.size()) {
        bits[n / kBitVecWordBits] &= ~(1u << n % kBitVecWordBits);
    }
}

template <size_t Bits>
constexpr BitVec<Bits> bitVec_of(std::initializer_list<size_t> members) {
    BitVec<Bits> bits;
    for (const size_t n : members) {
        bitVec_set(bits, n);
    }
    return bits;
}

constexpr BitVec<64> bitVec_fromMask(u64 mask) {
    return {{static_cast<u32>(mask), static_cast<u32>(mask >> kBitVecWordBits)}};
}

constexpr u64 bitVec_toMask(const BitVec<64>& bits) { return u64{bits.words[1]} << kBitVecWordBits | bits.words[0]; }

// Ranges include both ends.
void bitVec_setRange(BitWords bits, size_t first, size_t last);
std::optional<size_t> bitVec_findSet(ConstBitWords bits, size_t first, size_t last);
std::optional<size_t> bitVec_findClear(ConstBitWords bits, size_t first, size_t last);
size_t bitVec_count(ConstBitWords bits, size_t first, size_t last);

// Lists the members among `count` bits from `first`, each with the offset added: "1,2,5-7,9".
std::string bitVec_format(ConstBitWords bits, size_t first, size_t count, int offset = 0);

}  // namespace qrx::kez
