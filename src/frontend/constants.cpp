/*
 * Evaluates operators and casts on Number nodes at compile time. A value carries its own type
 * code: integerOf cuts an integer result to the width of that type, and wideValue gives it back in
 * full as 64 bits, so the same signed operations serve long and unsigned long. Folding overwrites
 * a node of the operands instead of making a new one. A failed fold leaves a Number with the error
 * type, which later folds pass on without a second message.
 */
#include "frontend/constants.h"

#include <algorithm>
#include <cmath>

#include "frontend/front_end.h"

namespace qrx {

namespace {

using enum NodeCode;

constexpr std::string_view kNotConstant = "not a constant expression";
constexpr std::string_view kNotInteger = "not an integer constant";
constexpr std::string_view kDivisionByZero = "division by zero";

bool isWord(TypeCode code) { return code == TypeCode::Long || code == TypeCode::UnsignedLong; }

// The value as a mathematical integer. A double beyond every integer type has some large value.
i64 wideValue(const Constant& value) {
    constexpr double kLimit = 0x1p62;
    // An unsigned long is stored in a signed field, so 4294967295 is kept as -1. Without the step
    // through u32, comparisons, division and right shifts would take it as negative.
    if (value.type == TypeCode::UnsignedLong) return static_cast<u32>(value.integer);
    if (value.type != TypeCode::Double) return value.integer;
    // Converting a double that i64 cannot hold is undefined in C++, hence the clamp. NaN would
    // pass through the clamp, so it is caught first.
    return std::isnan(value.real) ? 0 : static_cast<i64>(std::clamp(value.real, -kLimit, kLimit));
}

// Keeps the low bits that the type can hold: 300 as Char becomes 44, 70000 as UnsignedShort
// becomes 4464. Bit field codes become the code of an unsigned integer, and a code not listed,
// such as Pointer, becomes Long.
Constant integerOf(i64 value, TypeCode type) {
    switch (type) {
    case TypeCode::Char: return {type, static_cast<i8>(value)};
    case TypeCode::UnsignedChar: return {type, static_cast<u8>(value)};
    case TypeCode::Short: return {type, static_cast<i16>(value)};
    case TypeCode::UnsignedShort:
    case TypeCode::BitField16: return {TypeCode::UnsignedShort, static_cast<u16>(value)};
    case TypeCode::UnsignedLong:
    case TypeCode::BitField32: return {TypeCode::UnsignedLong, static_cast<i32>(value)};
    default: return {TypeCode::Long, static_cast<i32>(value)};
    }
}

Constant truthOf(bool value) { return {TypeCode::Long, value ? 1 : 0}; }

// The type in which two values are combined.
TypeCode arithmeticOf(TypeCode left, TypeCode right) {
    using enum TypeCode;
    // The first type in the list that either side has wins. Long with unsigned long gives unsigned
    // long, so -1 < 1 is then computed as 4294967295 < 1 and yields 0.
    for (const TypeCode type : {Double, UnsignedLong, Long, UnsignedShort, Short}) {
        if (left == type || right == type) return type;
    }
    return Long;
}

// Both values are of the type, and no divisor is 0. In 64 bits no quotient overflows.
Constant foldIntegers(NodeCode code, i64 left, i64 right, TypeCode type) {
    // A shift count is taken modulo 32: 33 shifts by 1.
    const i64 places = right & (kBitsPerWord - 1);
    switch (code) {
    // The product of two unsigned longs can exceed i64. Unsigned multiplication wraps, and the low
    // 32 bits are the ones kept.
    case Multiply: return integerOf(static_cast<u32>(left) * static_cast<u32>(right), type);
    case Add: return integerOf(left + right, type);
    case Subtract: return integerOf(left - right, type);
    case Divide: return integerOf(left / right, type);
    case Remainder: return integerOf(left % right, type);
    case BitAnd: return integerOf(left & right, type);
    case BitOr: return integerOf(left | right, type);
    case BitXor: return integerOf(left ^ right, type);
    case ShiftLeft: return integerOf(static_cast<u32>(left) << places, type);
    case ShiftRight: return integerOf(left >> places, type);
    case LogicalAnd: return truthOf(left != 0 && right != 0);
    case LogicalOr: return truthOf(left != 0 || right != 0);
    case LessEqual: return truthOf(left <= right);
    case GreaterEqual: return truthOf(left >= right);
    case Less: return truthOf(left < right);
    case Greater: return truthOf(left > right);
    case Equal: return truthOf(left == right);
    default: return truthOf(left != right);
    }
}

std::optional<double> foldDoubles(NodeCode code, double left, double right) {
    switch (code) {
    case Multiply: return left * right;
    case Add: return left + right;
    case Subtract: return left - right;
    case Divide: return left / right;
    // Comparisons, logical operators and Remainder end here; constExpr_foldBinary then reports the
    // expression as not constant.
    default: return std::nullopt;
    }
}

}  // namespace

ExprNode* constExpr_require(FrontEnd& fe, ExprNode* node) {
    if (constExpr_isConstant(node)) return node;
    diag_reportLevel2(fe, kNotConstant);
    return symtab_newConstant(fe, 0, &fe.types.errorType);
}

i32 constExpr_intValue(FrontEnd& fe, ExprNode* node) {
    node = constExpr_require(fe, node);
    // The error has been reported already, so the 0 is returned silently.
    if (expr_isWrong(node)) return 0;
    if (isWord(node->value.type)) return node->value.integer;
    constExpr_foldError(fe, node, kNotInteger);
    return 0;
}

i32 constExpr_value(FrontEnd& fe, const ExprNode* node) {
    // Only the low 32 bits survive: 3000000000 comes back as -1294967296.
    if (constExpr_isConstant(node)) return static_cast<i32>(wideValue(node->value));
    diag_reportLevel2(fe, "Expected a constant.");
    return 0;
}

double constExpr_toDouble(const Constant& value) {
    return value.type == TypeCode::Double ? value.real : static_cast<double>(wideValue(value));
}

bool constExpr_isZero(const Constant& value) {
    return value.type == TypeCode::Double ? value.real == 0 : value.integer == 0;
}

Constant constExpr_cast(const Constant& value, TypeCode type) {
    if (type == TypeCode::Double) return {.type = type, .real = constExpr_toDouble(value)};
    return integerOf(wideValue(value), type);
}

ExprNode* constExpr_convert(FrontEnd& fe, ExprNode* node, TypeRecord* type) {
    node = constExpr_require(fe, node);
    node->value = constExpr_cast(node->value, type->code);
    // The node gets the exact type record, while its value may have a simpler code: a constant
    // pointer holds a Long. A wrong node keeps the error type.
    if (!expr_isWrong(node)) node->type = type;
    return node;
}

ExprNode* constExpr_foldUnary(FrontEnd& fe, NodeCode code, ExprNode* operand) {
    if (expr_isWrong(operand)) return operand;
    Constant& value = operand->value;
    if (code == Not) {
        value = truthOf(constExpr_isZero(value));
        operand->type = &fe.types.longType;
    } else if (value.type != TypeCode::Double) {
        // integerOf wraps the result: negating -2147483648 gives -2147483648 again.
        value = integerOf(code == Negate ? -wideValue(value) : ~wideValue(value), value.type);
    } else if (code == Negate) {
        value.real = -value.real;
    } else {
        return constExpr_foldError(fe, operand, kNotInteger);
    }
    return operand;
}

ExprNode* constExpr_foldBinary(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right, TypeRecord* type) {
    if (expr_isWrong(left)) return left;
    if (expr_isWrong(right)) return right;
    if (code == Conditional) {
        // For Conditional, `left` is the condition and `right` holds the two arms as its children.
        // Only the chosen arm is converted and returned.
        return constExpr_convert(fe, constExpr_isZero(left->value) ? right->right : right->left, type);
    }

    const TypeCode arithmetic = arithmeticOf(left->value.type, right->value.type);
    const Constant first = constExpr_cast(left->value, arithmetic);
    const Constant second = constExpr_cast(right->value, arithmetic);
    const bool isDouble = arithmetic == TypeCode::Double;
    // Must come before foldIntegers, where dividing by 0 would be undefined. A double quotient is
    // refused as well.
    if ((code == Divide || (code == Remainder && !isDouble)) && constExpr_isZero(second)) {
        return constExpr_foldError(fe, left, kDivisionByZero);
    }
    if (!isDouble) {
        left->value = foldIntegers(code, wideValue(first), wideValue(second), arithmetic);
    } else if (const std::optional<double> result = foldDoubles(code, first.real, second.real)) {
        left->value = {.type = arithmetic, .real = *result};
    } else {
        return constExpr_foldError(fe, left, kNotConstant);
    }
    // `type` only labels the node. The value keeps the code that the folding gave it, which is
    // Long for a comparison.
    left->type = type;
    return left;
}

ExprNode* constExpr_foldError(FrontEnd& fe, ExprNode* node, std::string_view message) {
    diag_error(fe, message);
    // The node stays a Number, so constExpr_isConstant still accepts it; users tell it apart with
    // expr_isWrong.
    node->type = &fe.types.errorType;
    return node;
}

ExprNode* constExpr_stripTypeCasts(ExprNode* node) {
    while (node->code == Retype) node = node->left;
    return node;
}

u32 constExpr_bitFieldValue(FrontEnd& fe, ExprNode* node, const TypeRecord& bitField) {
    // The value 9 for a field of 3 bits at offset 4 gives (9 & 7) << 4 = 16.
    return (static_cast<u32>(constExpr_intValue(fe, node)) & constExpr_bitMask(bitField.count)) << bitField.bitOffset;
}

}  // namespace qrx
