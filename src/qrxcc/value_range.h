// What is known of a word that code has pushed.
//
// The machine computes in whole words, so a conversion to a char or short type takes instructions that cut the word.
// They are left out where nobody could tell: where the word is known to be in range already, and where its consumer
// looks at no more than the low bits.
#pragma once

#include <limits>

#include "frontend/tree.h"

namespace qrx::cc {

// The bounds of the word, read as signed whatever its type. The default knows nothing.
struct ValueRange {
    i32 low = std::numeric_limits<i32>::min();
    i32 high = std::numeric_limits<i32>::max();

    constexpr bool within(ValueRange other) const { return low >= other.low && high <= other.high; }
    constexpr bool operator==(const ValueRange&) const = default;
};

constexpr ValueRange kTruthRange{0, 1};

template <typename Integer>
constexpr ValueRange kRangeOf{std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()};

constexpr ValueRange range_ofType(TypeCode code) {
    switch (code) {
    case TypeCode::Char: return kRangeOf<i8>;
    case TypeCode::UnsignedChar: return kRangeOf<u8>;
    case TypeCode::Short: return kRangeOf<i16>;
    case TypeCode::BitField16:
    case TypeCode::UnsignedShort: return kRangeOf<u16>;
    default: return {};
    }
}

ValueRange range_ofEither(ValueRange first, ValueRange second);

// Of an arithmetic, bitwise or comparison operator over words, whose left operand is of the type given.
ValueRange range_ofOperation(NodeCode code, TypeCode type, ValueRange left, ValueRange right);

// How many of a word's low bits its consumer looks at.
enum class LowBits : u8 { None = 0, All = 32 };

// Those that a store, a return or a parameter of the type keeps.
constexpr LowBits range_bitsOfType(TypeCode code) {
    const i32 size = type_scalarSize(code);
    return size != 0 ? static_cast<LowBits>(size * std::numeric_limits<u8>::digits) : LowBits::All;
}

// Those of an operand on which the `wanted` bits of a binary node depend.
LowBits range_bitsOfOperand(const ExprNode& node, const ExprNode& operand, LowBits wanted);

}  // namespace qrx::cc
