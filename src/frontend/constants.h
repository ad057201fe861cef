// Constants: their values, their conversion, and the folding of operators over them.
#pragma once

#include "frontend/tree.h"

namespace qrx {

inline bool constExpr_isConstant(const ExprNode* node) { return node != nullptr && node->code == NodeCode::Number; }

// The node if it is a constant. Otherwise reports it, and answers a zero of the error type.
ExprNode* constExpr_require(FrontEnd& fe, ExprNode* node);

// The value of a constant long or unsigned long. Anything else is reported and counts 0.
i32 constExpr_intValue(FrontEnd& fe, ExprNode* node);

// The value of any constant, a double truncated. Anything else is reported and counts 0.
i32 constExpr_value(FrontEnd& fe, const ExprNode* node);

double constExpr_toDouble(const Constant& value);
bool constExpr_isZero(const Constant& value);

// Whether the node is a constant long or unsigned long of that value.
inline bool constExpr_equalsInt(const ExprNode* node, i32 value) {
    return constExpr_isConstant(node) && type_scalarSize(node->type->code) == kWordSize && node->value.integer == value;
}

// The value as another type holds it.
Constant constExpr_cast(const Constant& value, TypeCode type);

// The node, which must be a constant, converted in place.
ExprNode* constExpr_convert(FrontEnd& fe, ExprNode* node, TypeRecord* type);

// Folds Negate, Complement or Not into the constant operand, which has been promoted.
ExprNode* constExpr_foldUnary(FrontEnd& fe, NodeCode code, ExprNode* operand);

// Whether constExpr_foldBinary can stand in for a node with these parts.
inline bool constExpr_canFold(NodeCode code, const ExprNode* left, const ExprNode* right) {
    if (!constExpr_isConstant(left)) return false;
    if (code != NodeCode::Conditional) return constExpr_isConstant(right);
    return constExpr_isConstant(right->left) && constExpr_isConstant(right->right);
}

// `code` is an arithmetic, bitwise, logical or comparison operator, or Conditional.
ExprNode* constExpr_foldBinary(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right, TypeRecord* type);

// Reports the message and gives the node the error type.
ExprNode* constExpr_foldError(FrontEnd& fe, ExprNode* node, std::string_view message);

// What lies under any Retype nodes.
ExprNode* constExpr_stripTypeCasts(ExprNode* node);

constexpr i32 kBitsPerByte = 8;
constexpr i32 kBitsPerWord = kWordSize * kBitsPerByte;

// The low `width` bits.
constexpr u32 constExpr_bitMask(i32 width) { return width >= kBitsPerWord ? ~u32{0} : (u32{1} << width) - 1; }

// The value of an integer constant, masked and moved to the place of a bit field in its unit.
u32 constExpr_bitFieldValue(FrontEnd& fe, ExprNode* node, const TypeRecord& bitField);

}  // namespace qrx
