/*
 * Chooses and emits the instructions of the binary operators and of comparisons that end in a
 * jump. The operands are pushed left first, and one instruction, picked by operator and operand
 * type, then works on them. A small constant on the right of an addition, subtraction or
 * multiplication can be carried in the instruction instead of being pushed. codegen_binaryOp also
 * tells its operands which bits are wanted and answers the range its result can take, so that
 * surrounding expressions can make use of it.
 */
#include "qrxcc/operator_code.h"

#include "frontend/constants.h"
#include "frontend/front_end.h"

namespace qrx::cc {

namespace {

// By the type of the left operand.
struct OperatorOps {
    Op ofSigned;
    Op ofUnsigned;
    Op ofDouble{};  // the front end reports a double where there is none
};

constexpr OperatorOps opsOf(NodeCode code) {
    switch (code) {
    case NodeCode::Add: return {Op::Add, Op::Add, Op::AddDouble};
    case NodeCode::Subtract: return {Op::Subtract, Op::Subtract, Op::SubtractDouble};
    case NodeCode::Multiply: return {Op::Multiply, Op::Multiply, Op::MultiplyDouble};
    case NodeCode::Divide: return {Op::Divide, Op::DivideUnsigned, Op::DivideDouble};
    case NodeCode::Remainder: return {Op::Remainder, Op::RemainderUnsigned};
    case NodeCode::BitAnd: return {Op::And, Op::And};
    case NodeCode::BitOr: return {Op::Or, Op::Or};
    case NodeCode::BitXor: return {Op::Xor, Op::Xor};
    case NodeCode::ShiftLeft:
    case NodeCode::ShiftRight: return {Op::Shift, Op::ShiftUnsigned};
    case NodeCode::Greater: return {Op::Greater, Op::GreaterUnsigned, Op::GreaterDouble};
    case NodeCode::GreaterEqual: return {Op::GreaterEqual, Op::GreaterEqualUnsigned, Op::GreaterEqualDouble};
    case NodeCode::Less: return {Op::Less, Op::LessUnsigned, Op::LessDouble};
    case NodeCode::LessEqual: return {Op::LessEqual, Op::LessEqualUnsigned, Op::LessEqualDouble};
    case NodeCode::Equal: return {Op::Equal, Op::Equal, Op::EqualDouble};
    // Stands for NotEqual, but any other node code would end up here too, so callers must pass
    // only binary operators.
    default: return {Op::NotEqual, Op::NotEqual, Op::NotEqualDouble};
    }
}

// No entry has a form for doubles, so a comparison of doubles must not be turned into one of these
// jumps.
constexpr OperatorOps jumpsOf(NodeCode comparison) {
    switch (comparison) {
    case NodeCode::Greater: return {Op::JumpIfGreater, Op::JumpIfGreaterUnsigned};
    case NodeCode::GreaterEqual: return {Op::JumpIfGreaterEqual, Op::JumpIfGreaterEqualUnsigned};
    case NodeCode::Less: return {Op::JumpIfLess, Op::JumpIfLessUnsigned};
    case NodeCode::LessEqual: return {Op::JumpIfLessEqual, Op::JumpIfLessEqualUnsigned};
    case NodeCode::Equal: return {Op::JumpIfEqual, Op::JumpIfEqual};
    default: return {Op::JumpIfNotEqual, Op::JumpIfNotEqual};
    }
}

// The type in which the machine is to carry the operator out.
TypeCode arithmeticOf(const Generator& gen, const ExprNode& node) {
    const TypeCode left = node.left->type->code;
    const bool divides = node.code == NodeCode::Divide || node.code == NodeCode::Remainder;
    return type_isUnsigned(left) && divides && !gen.fe.pragmas.unsignedDivide ? TypeCode::Long : left;
}

// Whether the right operand can be a byte of the instruction.
bool takesByteOperand(const ExprNode& node) {
    // The order matters: value.integer is read only once the right side is known to be a constant
    // and the result a long or a pointer.
    return (node.code == NodeCode::Add || node.code == NodeCode::Subtract || node.code == NodeCode::Multiply) &&
           constExpr_isConstant(node.right) &&
           (node.type->code == TypeCode::Long || node.type->code == TypeCode::Pointer) &&
           codegen_isSmall(node.right->value.integer);
}

// Adding 5 becomes AddByte 5. Adding -5 becomes SubtractByte 5, since AddByte takes an unsigned
// byte, and subtracting -5 becomes SubtractByte -5. Adding or subtracting 0 emits nothing and
// leaves the left value as the result, while a multiplication by 0 is still emitted.
void emitWithByte(CodeEmitter& code, NodeCode operation, i32 operand) {
    if (operation == NodeCode::Multiply) {
        codegen_emitOp(code, Op::MultiplyByte, static_cast<i8>(operand));
    } else if (operation == NodeCode::Add && operand > 0) {
        codegen_emitOp(code, Op::AddByte, static_cast<u8>(operand));
    } else if (operand != 0) {
        codegen_emitOp(code, Op::SubtractByte, static_cast<i8>(operation == NodeCode::Add ? -operand : operand));
    }
}

}  // namespace

ValueRange codegen_binaryOp(Generator& gen, ExprNode& node, LowBits wanted) {
    const TypeCode type = arithmeticOf(gen, node);
    const ValueRange left = codegen_exprValue(gen, *node.left, range_bitsOfOperand(node, *node.left, wanted));
    // The left value is on the stack by now. A constant has no effects that could be lost, so the
    // right side is not visited at all, and its range is the single value.
    if (takesByteOperand(node)) {
        const i32 operand = node.right->value.integer;
        emitWithByte(gen.code, node.code, operand);
        return range_ofOperation(node.code, type, left, {operand, operand});
    }

    const ValueRange right = codegen_exprValue(gen, *node.right, range_bitsOfOperand(node, *node.right, wanted));
    // Both shifts share one instruction, which shifts right for a positive count. x << 3 is
    // therefore emitted as a shift by -3.
    if (node.code == NodeCode::ShiftLeft) codegen_emitOp(gen.code, Op::Negate);
    const OperatorOps ops = opsOf(node.code);
    codegen_emitOp(gen.code, type == TypeCode::Double ? ops.ofDouble
                             : type_isUnsigned(type)  ? ops.ofUnsigned
                                                      : ops.ofSigned);
    return range_ofOperation(node.code, type, left, right);
}

// The comparison is given apart from the node, so a caller can branch on the opposite of what the
// node says with the same operands.
void codegen_compareAndJump(Generator& gen, ExprNode& node, NodeCode comparison, Label label) {
    codegen_exprValue(gen, *node.left);
    codegen_exprValue(gen, *node.right);
    // One unsigned side makes the whole comparison unsigned: with -1 on the left and an unsigned 1
    // on the right, Less does not hold, because -1 counts as 0xFFFFFFFF.
    const bool isUnsigned = type_isUnsigned(node.left->type->code) || type_isUnsigned(node.right->type->code);
    const OperatorOps jumps = jumpsOf(comparison);
    codegen_emitJump(gen.code, isUnsigned ? jumps.ofUnsigned : jumps.ofSigned, label);
}

}  // namespace qrx::cc
