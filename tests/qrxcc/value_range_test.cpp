// A range that is too narrow drops a conversion that was needed, and only for the few values outside it.
#include "qrxcc/value_range.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace qrx::cc {
namespace {

using enum NodeCode;

constexpr i32 kEdges[] = {INT32_MIN, -32769, -129, -128, -3, -1, 0, 1, 2, 24, 31, 127, 128, 255, 65535, INT32_MAX};

// What the machine computes; none where C leaves it open.
std::optional<i32> compute(NodeCode code, TypeCode type, i32 leftWord, i32 rightWord) {
    const auto read = [type](i32 word) { return type_isUnsigned(type) ? i64{static_cast<u32>(word)} : i64{word}; };
    const i64 left = read(leftWord);
    const i64 right = read(rightWord);
    if ((code == Divide || code == Remainder) && right == 0) return std::nullopt;
    if ((code == ShiftLeft || code == ShiftRight) && (right < 0 || right > 31)) return std::nullopt;
    switch (code) {
    case Add: return left + right;
    case Subtract: return left - right;
    case Multiply: return i64{leftWord} * rightWord;
    case Divide: return left / right;
    case Remainder: return left % right;
    case ShiftLeft: return left << right;
    case ShiftRight: return left >> right;
    case BitAnd: return left & right;
    case BitOr: return left | right;
    default: return left ^ right;
    }
}

struct Sample {
    ValueRange range;
    i32 value;
};

// Each edge, as a member of each range that has it for one of its bounds, and of the range that knows nothing.
std::vector<Sample> samples() {
    std::vector<Sample> all;
    for (const i32 value : kEdges) {
        all.push_back({{}, value});
        for (const i32 other : kEdges) all.push_back({{std::min(value, other), std::max(value, other)}, value});
    }
    return all;
}

void expectSound(NodeCode code, TypeCode type) {
    const std::vector<Sample> all = samples();
    for (const Sample& left : all) {
        for (const Sample& right : all) {
            const std::optional<i32> result = compute(code, type, left.value, right.value);
            const ValueRange range = range_ofOperation(code, type, left.range, right.range);
            ASSERT_TRUE(!result || (*result >= range.low && *result <= range.high))
                << "node " << static_cast<int>(code) << ", type " << static_cast<int>(type) << ", operands "
                << left.value << " and " << right.value;
        }
    }
}

TEST(ValueRange, HoldsEveryResultOfItsOperands) {
    for (const NodeCode code :
         {Add, Subtract, Multiply, Divide, Remainder, ShiftLeft, ShiftRight, BitAnd, BitOr, BitXor}) {
        expectSound(code, TypeCode::Long);
        expectSound(code, TypeCode::UnsignedLong);
    }
}

}  // namespace
}  // namespace qrx::cc
