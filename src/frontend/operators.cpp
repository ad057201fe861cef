/*
 * Turns operators and their operands into typed tree nodes. Each builder checks its operands,
 * converts them where the operator needs it, and most pass the result to type_binaryNode, which
 * folds constants, builds a run-time node or refuses one. Many refusals hand back an error node,
 * and resultType carries an operand's error type up into the new node. Some steps rewrite an
 * operand node in place, so a caller must go on with the node it gets back and not reuse the
 * operands.
 */
#include "frontend/operators.h"

#include <utility>

#include "frontend/constants.h"
#include "frontend/conversions.h"
#include "frontend/front_end.h"
#include "frontend/lvalues.h"

namespace qrx {

namespace {

using enum NodeCode;

constexpr std::string_view kMismatchedTypes = "mismatched types";

bool isPointer(const ExprNode* node) { return type_isPointer(node->type->code); }
bool isAggregate(const ExprNode* node) { return type_isAggregate(node->type->code); }

// Nodes whose value is already 0 or 1. logicalNot uses this to drop a double negation: !!(a && b)
// is a && b, but !!x must stay, since x may be 5.
bool isTruthValue(const ExprNode* node) {
    return expr_isComparison(node->code) || node->code == Not || node->code == LogicalAnd || node->code == LogicalOr;
}

// The type of an operator's result, unless one of its operands was wrong.
TypeRecord* resultType(const Operands& operands, TypeRecord* type) {
    // The type of a wrong operand wins over `type`, so that an enclosing operator sees this result
    // as wrong too.
    return expr_isWrong(operands.right)  ? operands.right->type
           : expr_isWrong(operands.left) ? operands.left->type
                                         : type;
}

// Whether `constant` changes nothing as the right operand.
bool isNeutral(NodeCode code, const ExprNode* constant) {
    // x / 1, x - 0 and x << 0 are all x. Operators outside the list, such as |, keep a 0 operand.
    switch (code) {
    case Multiply:
    case Divide: return constExpr_equalsInt(constant, 1);
    case Add:
    case Subtract:
    case ShiftLeft:
    case ShiftRight: return constExpr_equalsInt(constant, 0);
    default: return false;
    }
}

// What is left of an operation that changes nothing, in the type that its result would have had; none for any other.
ExprNode* dropNeutralOperand(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right) {
    if (isNeutral(code, right)) return type_usualConversions(fe, left, right).left;
    // The left side is tried for these two operators alone: 1 * x and 0 + x are x, while 0 - x and
    // 1 / x are not.
    if ((code == Multiply || code == Add) && isNeutral(code, left)) return type_usualConversions(fe, left, right).right;
    return nullptr;
}

// A pointer or an array can be a condition too.
bool checkCondition(FrontEnd& fe, const ExprNode* operand) {
    // The pointer test comes first because type_checkScalarOperand would report a pointer.
    return isPointer(operand) || type_checkScalarOperand(fe, *operand->type);
}

// Being a constant, the size can fold with a constant count in pointerStep, and a size of 1 drops
// out as a neutral operand.
ExprNode* elementSize(FrontEnd& fe, const ExprNode* pointer) {
    return symtab_newConstant(fe, type_sizeOf(fe, pointer->type->target), &fe.types.longType);
}

// Subtracts the addresses, then divides by the element size: with 4-byte elements, 108 and 100
// give 8 / 4 = 2. Different pointer types are reported, but the result is still built with the
// left pointer's element size.
ExprNode* pointerDifference(FrontEnd& fe, ExprNode* left, ExprNode* right) {
    if (!type_equal(fe, left->type, right->type, TypeMatch::Strict)) diag_reportLevel2(fe, kMismatchedTypes);
    ExprNode* const size = elementSize(fe, left);
    return type_arithNode(fe, Divide, type_binaryNode(fe, Subtract, left, right, &fe.types.longType), size);
}

// Scales the count to bytes first: with 4-byte elements, p + 3 becomes p plus the constant 12. The
// sum goes straight to type_binaryNode, since the additive routine would scale the bytes again.
ExprNode* pointerStep(FrontEnd& fe, NodeCode code, ExprNode* pointer, ExprNode* count) {
    // Adding two pointers ends here, as the second one is taken for the count and reported.
    if (!type_checkScalarOperand(fe, *count->type)) return expr_newError(fe);
    count = type_convert(fe, count, &fe.types.longType, Cast::Implicit);
    ExprNode* const bytes = type_arithNode(fe, Multiply, count, elementSize(fe, pointer));
    return type_binaryNode(fe, code, pointer, bytes, type_decay(fe, pointer->type));
}

// An array plus 0 is the array's own node.
ExprNode* addOrSubtract(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right) {
    if (isAggregate(left) || isAggregate(right)) {
        diag_reportLevel2(fe, "Operation invalid for structures and unions.");
        return expr_newError(fe);
    }
    // Puts the pointer on the left, so 2 + p is handled as p + 2. Subtraction is not swapped.
    if (code == Add && isPointer(right)) std::swap(left, right);
    if (ExprNode* const rest = dropNeutralOperand(fe, code, left, right)) return rest;

    const Operands operands = type_usualConversions(fe, left, right);
    if (isPointer(operands.left)) {
        if (code == Subtract && isPointer(operands.right)) return pointerDifference(fe, operands.left, operands.right);
        return pointerStep(fe, code, operands.left, operands.right);
    }
    // Sums have had their pointer moved to the left, so a pointer found here is one being
    // subtracted from a number.
    if (!type_checkScalarOperand(fe, *operands.right->type)) return expr_newError(fe);
    return type_binaryNode(fe, code, operands.left, operands.right, resultType(operands, operands.left->type));
}

// Brings the operands of a comparison, or the branches of a conditional, to one type.
Operands balance(FrontEnd& fe, ExprNode* left, ExprNode* right) {
    Operands operands = type_usualConversions(fe, left, right);
    if (!isPointer(operands.left) && !isPointer(operands.right)) {
        // The && stops at the first bad operand, so a pair gets one report at most. The operands
        // are returned even after a report.
        if (type_checkScalarOperand(fe, *operands.left->type) && type_checkScalarOperand(fe, *operands.right->type) &&
            !type_equal(fe, operands.left->type, operands.right->type, TypeMatch::Loose)) {
            diag_reportLevel2(fe, kMismatchedTypes);
        }
    } else if (isPointer(operands.left)) {
        // The pointer's type is imposed on the other side, which turns the 0 of p == 0 into a
        // pointer. With two pointers the left one decides.
        operands.right = type_convert(fe, operands.right, operands.left->type, Cast::Implicit);
    } else {
        operands.left = type_convert(fe, operands.left, operands.right->type, Cast::Implicit);
    }
    return operands;
}

// A null pointer, which may have been cast to void *, leaves the choice of the type to the other branch.
TypeRecord* typeOfBranches(const Operands& branches) {
    // Looks beneath the casts for a constant zero. The left branch alone needs the test, because
    // its type is the default choice and a null pointer on the right gives way to it anyway.
    const ExprNode* const first = constExpr_stripTypeCasts(branches.left);
    const bool isNull = isPointer(branches.left) && branches.left->type->target->code == TypeCode::Void &&
                        constExpr_isConstant(first) && constExpr_isZero(first->value);
    return resultType(branches, isNull ? branches.right->type : branches.left->type);
}

// Avoids a Not node where it can: !(a == b) becomes a != b by changing the comparison node itself,
// and a Not over a truth value is undone by returning what it negated.
ExprNode* logicalNot(FrontEnd& fe, ExprNode* operand) {
    if (expr_isComparison(operand->code)) {
        operand->code = expr_oppositeComparison(operand->code);
        return operand;
    }
    if (operand->code == Not && isTruthValue(operand->left)) return operand->left;
    return type_newUnary(fe, Not, operand, &fe.types.longType);
}

}  // namespace

// Folding is tried first, so a grammar without run-time expressions still accepts 2 + 3. What does
// not fold there is reported and replaced by a 0 of the error type.
ExprNode* type_binaryNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right, TypeRecord* type) {
    if (constExpr_canFold(code, left, right)) return constExpr_foldBinary(fe, code, left, right, type);
    if (fe.dialect.grammar.runTimeExpressions) return type_newBinary(fe, code, left, right, type);
    diag_reportLevel2(fe, "Only constant expressions are allowed.");
    return symtab_newConstant(fe, 0, &fe.types.errorType);
}

// Additive and logical operators must be picked out before type_arithNode, which refuses pointers.
ExprNode* type_operatorNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right) {
    if (code == Add || code == Subtract) return type_additiveNode(fe, code, left, right);
    if (code == LogicalAnd || code == LogicalOr) return type_logicalNode(fe, code, left, right);
    if (expr_isComparison(code)) return type_compareNode(fe, code, left, right);
    return type_arithNode(fe, code, left, right);
}

ExprNode* type_arithNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right) {
    if (ExprNode* const rest = dropNeutralOperand(fe, code, left, right)) return rest;

    const Operands operands = type_usualConversions(fe, left, right);
    if (!type_checkScalarOperand(fe, *operands.left->type) || !type_checkScalarOperand(fe, *operands.right->type)) {
        return expr_newError(fe);
    }
    // The right operand is checked only if the left one passed, which limits a pair to one
    // message. A failed check does not stop the node from being built.
    if (type_checkIntegralOperands(fe, code, *operands.left)) type_checkIntegralOperands(fe, code, *operands.right);
    return type_binaryNode(fe, code, operands.left, operands.right, resultType(operands, operands.left->type));
}

// Decay comes last because addOrSubtract can return an array's own node. type_subscriptNode calls
// addOrSubtract directly, as it needs the type before decay.
ExprNode* type_additiveNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right) {
    return type_decayNode(fe, addOrSubtract(fe, code, left, right));
}

ExprNode* type_logicalNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right) {
    // Checked ahead of the || below, so that two bad operands are both reported.
    const bool leftIsCondition = checkCondition(fe, left);
    if (!checkCondition(fe, right) || !leftIsCondition) return expr_newError(fe);
    return type_binaryNode(fe, code, left, right, &fe.types.longType);
}

ExprNode* type_compareNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right) {
    if (isAggregate(left)) {
        diag_reportLevel2(fe, "Invalid structure/union operation");
        return expr_newError(fe);
    }
    const Operands operands = balance(fe, left, right);
    return type_binaryNode(fe, code, operands.left, operands.right, resultType(operands, &fe.types.longType));
}

// The two branches hang under one Branches node, which is the right child of the Conditional node.
// Structures are compared but not converted, and a mismatch is reported without stopping the
// build.
ExprNode* type_conditionalNode(FrontEnd& fe, ExprNode* condition, ExprNode* whenTrue, ExprNode* whenFalse) {
    Operands operands{whenTrue, whenFalse};
    if (isAggregate(whenTrue)) {
        type_checkAggregates(fe, *whenTrue->type, *whenFalse->type);
    } else {
        operands = balance(fe, whenTrue, whenFalse);
    }
    TypeRecord* const type = type_decay(fe, typeOfBranches(operands));
    ExprNode* const branches = type_newBinary(fe, Branches, operands.left, operands.right, type);
    return type_binaryNode(fe, Conditional, condition, branches, type);
}

// Does not pass through type_binaryNode, so the node is kept even when both sides are constants.
ExprNode* type_commaNode(FrontEnd& fe, ExprNode* left, ExprNode* right) {
    return type_newBinary(fe, Comma, left, right, type_decay(fe, right->type));
}

ExprNode* type_unaryNode(FrontEnd& fe, NodeCode code, ExprNode* operand) {
    // The error behind a wrong operand needs no second message.
    if (expr_isWrong(operand)) return operand;
    operand = type_promote(fe, operand);
    // Constants leave here, so the checks below see run-time operands alone.
    if (constExpr_isConstant(operand)) return constExpr_foldUnary(fe, code, operand);

    if (code == Complement && !type_checkIntegralOperands(fe, code, *operand)) return expr_newError(fe);
    if (!checkCondition(fe, operand)) return expr_newError(fe);
    return code == Not ? logicalNot(fe, operand) : type_newUnary(fe, code, operand, type_decay(fe, operand->type));
}

// a[i] is built as *(a + i), and i[a] works too because the addition moves the pointer to the
// left. If the element is itself an array, as in a[1] of int a[2][3], nothing is loaded: the sum
// already is the row's address and just takes the row's type.
ExprNode* type_subscriptNode(FrontEnd& fe, ExprNode* base, ExprNode* index) {
    ExprNode* const sum = addOrSubtract(fe, Add, base, index);
    if (!isPointer(sum) || !type_isArray(*sum->type->target)) return type_derefNode(fe, sum);

    // A row is its own address. Row 0 has no sum to take the row's type, and the pointer must keep its own.
    if (sum->code != Add) return type_newUnary(fe, Retype, sum, sum->type->target);
    sum->type = sum->type->target;
    return sum;
}

// Type codes not listed pass without a message.
bool type_checkScalarOperand(FrontEnd& fe, const TypeRecord& type) {
    switch (type.code) {
    case TypeCode::BuiltinFunction:
    case TypeCode::Function: diag_reportLevel2(fe, "operation illegal with function"); return false;
    case TypeCode::FarPointer:
    case TypeCode::Pointer: diag_reportLevel2(fe, "operation illegal with pointer"); return false;
    case TypeCode::Struct: diag_reportLevel2(fe, "operation illegal with structure"); return false;
    case TypeCode::Union: diag_reportLevel2(fe, "operation illegal with union"); return false;
    default: return true;
    }
}

// 2.5 * 2 passes, while 2.5 % 2 is reported. A wrong operand counts as suitable, which avoids a
// second message about it.
bool type_checkIntegralOperands(FrontEnd& fe, NodeCode code, const ExprNode& operand) {
    if (code == Multiply || code == Divide || type_isIntegral(operand.type->code) || expr_isWrong(&operand))
        return true;
    diag_reportLevel2(fe, "operand must be integral");
    return false;
}

// Two structures that differ get the first message; a structure and an int, whose codes differ,
// get the second.
bool type_checkAggregates(FrontEnd& fe, const TypeRecord& target, const TypeRecord& source) {
    if (type_equal(fe, &target, &source, TypeMatch::Loose)) return true;
    diag_reportLevel2(fe, target.code == source.code ? "Structures/unions are incompatible"
                                                     : "Invalid right side for structure/union assignment");
    return false;
}

}  // namespace qrx
