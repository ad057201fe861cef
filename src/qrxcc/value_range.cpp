/*
 * Bounds the result of an operator from the bounds of its operands, and tells how many low bits of
 * an operand can matter to a consumer. Arithmetic is done in i64 on the extremes of both ranges,
 * and spanning() falls back to the range that knows nothing when a result leaves i32. A range may
 * be wider than the truth but not narrower, or a conversion that is needed would be left out.
 */
#include "qrxcc/value_range.h"

#include <algorithm>
#include <bit>

#include "frontend/constants.h"
#include "tools/numbers.h"

namespace qrx::cc {

namespace {

// The range that holds these results; nothing is known when one of them would wrap.
ValueRange spanning(std::initializer_list<i64> results) {
    const auto [low, high] = std::minmax(results);
    if (!narrow<i32>(low) || !narrow<i32>(high)) return {};
    return {static_cast<i32>(low), static_cast<i32>(high)};
}

// Any bitwise result: above the operands' highest bit that differs from their sign, it has only copies of its own sign.
ValueRange bitwise(ValueRange left, ValueRange right) {
    const ValueRange both = range_ofEither(left, right);
    // With {-3, 5} and {0, 9} the union is {-3, 9}, the magnitude max(9, 2) is 4 bits wide, and
    // the result is {-16, 15}.
    const auto magnitude = static_cast<u32>(std::max(both.high, ~both.low));
    const auto high = static_cast<i32>(constExpr_bitMask(static_cast<i32>(std::bit_width(magnitude))));
    return {both.low < 0 ? ~high : 0, high};
}

ValueRange masked(ValueRange left, ValueRange right) {
    if (left.low < 0 && right.low < 0) return bitwise(left, right);
    // An operand that is not negative clears the sign and bounds the result alone: an unknown word
    // & {0, 255} gives {0, 255}.
    if (left.low < 0 || right.low < 0) return {0, left.low < 0 ? right.high : left.high};
    return {0, std::min(left.high, right.high)};
}

// The operators whose result depends on how the top bit of the left operand is read.
ValueRange divided(NodeCode code, TypeCode type, ValueRange left, ValueRange right) {
    // An unsigned word with a negative lower bound may have its top bit set and then reads as up
    // to 2^32 - 1. Fully unknown and shifted right by 24, it gives {0, 255}.
    const bool readsAsHuge = type_isUnsigned(type) && left.low < 0;
    const i64 low = readsAsHuge ? 0 : left.low;
    const i64 high = readsAsHuge ? i64{std::numeric_limits<u32>::max()} : left.high;
    if (code == NodeCode::ShiftRight) {
        if (!right.within({0, kBitsPerWord - 1})) return {};
        return spanning({low >> right.low, low >> right.high, high >> right.low, high >> right.high});
    }
    // The divisor may be zero, or negative, which an unsigned division would read as huge.
    if (right.low <= 0) return {};
    if (code == NodeCode::Remainder) return {low < 0 ? 1 - right.high : 0, right.high - 1};
    return spanning({low / right.low, low / right.high, high / right.low, high / right.high});
}

}  // namespace

ValueRange range_ofEither(ValueRange first, ValueRange second) {
    return {std::min(first.low, second.low), std::max(first.high, second.high)};
}

ValueRange range_ofOperation(NodeCode code, TypeCode type, ValueRange left, ValueRange right) {
    const i64 low = left.low;
    const i64 high = left.high;
    switch (code) {
    case NodeCode::Add: return spanning({low + right.low, high + right.high});
    case NodeCode::Subtract: return spanning({low - right.high, high - right.low});
    case NodeCode::Multiply: return spanning({low * right.low, low * right.high, high * right.low, high * right.high});
    case NodeCode::ShiftLeft:
        if (!right.within({0, kBitsPerWord - 1})) return {};
        return spanning({low << right.low, low << right.high, high << right.low, high << right.high});
    case NodeCode::ShiftRight:
    case NodeCode::Divide:
    case NodeCode::Remainder: return divided(code, type, left, right);
    case NodeCode::BitAnd: return masked(left, right);
    case NodeCode::BitOr:
    case NodeCode::BitXor: return bitwise(left, right);
    default: return kTruthRange;
    }
}

LowBits range_bitsOfOperand(const ExprNode& node, const ExprNode& operand, LowBits wanted) {
    switch (node.code) {
    case NodeCode::BitAnd: {
        const ExprNode* mask = &operand == node.left ? node.right : node.left;
        if (!constExpr_isConstant(mask)) return wanted;
        // Bits above the mask's highest one are cleared whatever the operand holds, so a mask of
        // 0xFF looks at 8 bits at most and a mask of 0 at none.
        return std::min(wanted, static_cast<LowBits>(std::bit_width(static_cast<u32>(mask->value.integer))));
    }
    case NodeCode::ShiftLeft: return &operand == node.left ? wanted : LowBits::All;
    case NodeCode::Add:
    case NodeCode::Subtract:
    case NodeCode::Multiply:
    case NodeCode::BitOr:
    // Carries travel only upwards, so higher operand bits cannot reach the wanted ones.
    case NodeCode::BitXor: return wanted;
    default: return LowBits::All;
    }
}

}  // namespace qrx::cc
