/*
 * Emits byte-code for expression trees by recursion through three entry points that call one
 * another: one pushes a value, one keeps just the effects, one branches on a condition. Two kinds
 * of knowledge travel along. The wanted bits go down the tree and tell how much of a word its
 * consumer will use; value ranges come back up and tell what the word can hold. Where they meet,
 * at a retyping, narrowing code can be left out. Labels and operations go to the emitter in the
 * shared Generator, so the order of calls is the order of the code.
 */
#include "qrxcc/expression_code.h"

#include <algorithm>

#include "frontend/constants.h"
#include "frontend/conversions.h"
#include "frontend/front_end.h"
#include "frontend/literals.h"
#include "qrxcc/call_code.h"
#include "qrxcc/object_code.h"
#include "qrxcc/operator_code.h"
#include "tools/numbers.h"

namespace qrx::cc {

namespace {

constexpr ValueRange kZero{0, 0};
constexpr ValueRange kMinusOne{-1, -1};

bool isDouble(const ExprNode& node) { return node.type->code == TypeCode::Double; }

// Negating the enumerator's number swaps -1 and 1, and leaves Never, which is 0, as it is.
constexpr Sense opposite(Sense sense) { return static_cast<Sense>(-underlying(sense)); }

// The operators of codegen_binaryOp.
constexpr bool isArithmetic(NodeCode code) {
    switch (code) {
    case NodeCode::Multiply:
    case NodeCode::Divide:
    case NodeCode::Remainder:
    case NodeCode::Add:
    case NodeCode::Subtract:
    case NodeCode::ShiftLeft:
    case NodeCode::ShiftRight:
    case NodeCode::BitAnd:
    case NodeCode::BitOr:
    case NodeCode::BitXor: return true;
    default: return expr_isComparison(code);
    }
}

// Values.

void compareWithZero(Generator& gen, ExprNode& real, Op comparison) {
    codegen_exprValue(gen, real);
    // The constant is given just its type; its value stays at the default and serves as the zero.
    codegen_emitConstant(gen.code, {.type = TypeCode::Double});
    codegen_emitOp(gen.code, comparison);
}

ValueRange pushNegated(Generator& gen, ExprNode& operand, LowBits wanted) {
    const ValueRange range = codegen_exprValue(gen, operand, wanted);
    codegen_emitOp(gen.code, isDouble(operand) ? Op::NegateDouble : Op::Negate);
    // The range is that of 0 - x: an operand in 0..5 gives -5..0. The wanted bits pass down
    // unchanged, because the low bits of a negation depend on no higher bits of the operand.
    return range_ofOperation(NodeCode::Subtract, TypeCode::Long, kZero, range);
}

ValueRange pushComplement(Generator& gen, ExprNode& operand, LowBits wanted) {
    const ValueRange range = codegen_exprValue(gen, operand, wanted);
    codegen_emitLong(gen.code, -1);
    codegen_emitOp(gen.code, Op::Xor);
    // The complement of x equals -1 - x, so a subtraction gives its range although the code uses
    // Xor: an operand in 0..255 gives -256..-1.
    return range_ofOperation(NodeCode::Subtract, TypeCode::Long, kMinusOne, range);
}

ValueRange pushNot(Generator& gen, ExprNode& operand) {
    if (isDouble(operand)) {
        // For a double, "not x" is the same as "x equals zero", so the comparison already leaves
        // the truth value.
        compareWithZero(gen, operand, Op::EqualDouble);
    } else {
        codegen_exprValue(gen, operand);
        codegen_emitOp(gen.code, Op::Not);
    }
    return kTruthRange;
}

ValueRange pushConverted(Generator& gen, ExprNode& node) {
    constexpr int kHalfByte = 16;
    codegen_exprValue(gen, *node.left);
    // Both type codes share one operand byte, the target in the upper half and the source in the
    // lower: target 2 and source 3 give 2 * 16 + 3 = 35. The remainder keeps the source out of the
    // target's half.
    const int types = underlying(node.type->code) * kHalfByte + underlying(node.left->type->code) % kHalfByte;
    codegen_emitOp(gen.code, Op::Convert, static_cast<u8>(types));
    return range_ofType(node.type->code);
}

// Cuts the top word to a char or short type.
void emitNarrowing(CodeEmitter& code, TypeCode type) {
    if (type_isUnsigned(type)) {
        // The highest value of an unsigned type has all of its bits set, so it doubles as the
        // mask, such as 255 for eight bits.
        codegen_emitLong(code, range_ofType(type).high);
        codegen_emitOp(code, Op::And);
        return;
    }
    const i32 spareBits = kBitsPerWord - underlying(range_bitsOfType(type));
    // The negative count shifts left and the positive one back, which spreads the type's sign bit
    // over the word. For an 8-bit type in a 32-bit word the counts are -24 and 24, and 0xFF passes
    // through 0xFF000000 to become -1.
    for (const i32 countToTheRight : {-spareBits, spareBits}) {
        codegen_emitLong(code, countToTheRight);
        codegen_emitOp(code, Op::Shift);
    }
}

ValueRange pushRetyped(Generator& gen, ExprNode& node, LowBits wanted) {
    const TypeCode type = node.type->code;
    const LowBits kept = range_bitsOfType(type);
    const ValueRange range = codegen_exprValue(gen, *node.left, std::min(wanted, kept));
    // Narrowing is left out when the consumer ignores the bits above the type, or when the value
    // is known to fit. In the first case the answered range is the operand's and may be wider than
    // the type.
    if (wanted <= kept || range.within(range_ofType(type))) return range;
    emitNarrowing(gen.code, type);
    return range_ofType(type);
}

ValueRange pushTruth(Generator& gen, ExprNode& node) {
    // The zero is pushed before the test and stays as the result if the condition is false.
    // Otherwise it is replaced by 1, so both paths reach the end label with one word.
    codegen_emitLong(gen.code, 0);
    const Label end = codegen_newLabel(gen.code);
    codegen_condJump(gen, node, Sense::False, end);
    codegen_emitOp(gen.code, Op::DropWord);
    codegen_emitLong(gen.code, 1);
    codegen_placeLabel(gen.code, end);
    return kTruthRange;
}

// Structures may pass as compatible and still differ in size; the stack would not survive taking one for the other.
void requireSameSize(Generator& gen, const ExprNode& first, const ExprNode& second) {
    if (type_isAggregate(first.type->code) && type_isAggregate(second.type->code) &&
        type_sizeOf(gen.fe, first.type) != type_sizeOf(gen.fe, second.type)) {
        diag_reportLevel1(gen.fe, "Structures/unions are incompatible");
    }
}

ValueRange pushChosen(Generator& gen, ExprNode& node, LowBits wanted) {
    ExprNode& branches = *node.right;
    requireSameSize(gen, *branches.left, *branches.right);
    const Label otherwise = codegen_newLabel(gen.code);
    const Label end = codegen_newLabel(gen.code);
    codegen_condJump(gen, *node.left, Sense::False, otherwise);
    const ValueRange first = codegen_exprValue(gen, *branches.left, wanted);
    codegen_emitJump(gen.code, Op::Jump, end);
    codegen_placeLabel(gen.code, otherwise);
    const ValueRange second = codegen_exprValue(gen, *branches.right, wanted);
    codegen_placeLabel(gen.code, end);
    // Only one branch runs, but which one is unknown here, so the range must cover both: 0..1 and
    // 5..9 give 0..9.
    return range_ofEither(first, second);
}

// Pushes the right side of an assignment, of which the store wants some bits and the caller perhaps more.
ValueRange pushRightSide(Generator& gen, ExprNode& assignment, LowBits wanted) {
    requireSameSize(gen, *assignment.left, *assignment.right);
    // The larger need wins. An assignment compiled for its effect passes None, so a char target
    // asks for just its own bits, while a caller that uses the value may ask for the whole word.
    return codegen_exprValue(gen, *assignment.right, std::max(wanted, range_bitsOfType(assignment.left->type->code)));
}

ValueRange pushAssigned(Generator& gen, ExprNode& assignment, LowBits wanted) {
    const ValueRange range = pushRightSide(gen, assignment, wanted);
    // The store uses up one copy, and the other remains as the value of the assignment.
    codegen_duplicate(gen, *assignment.left->type);
    codegen_assign(gen, *assignment.left);
    return range;
}

void emitStep(CodeEmitter& code, Op op, const ExprNode& increment) {
    // Both operands are cut to a signed byte, so a PostIncrement node needs a frame address and a
    // step within -128..127.
    codegen_emitOp(code, op, static_cast<i8>(increment.left->declaration->address), static_cast<i8>(increment.offset));
}

// Effects.

i64 stackWords(FrontEnd& fe, const TypeRecord& type) {
    if (!type_isAggregate(type.code)) return codegen_scalarWords(type);
    // A structure takes whole words: with 4-byte words, 5 bytes are rounded up to 8 and take 2
    // words.
    return roundUp<i64>(type_sizeOf(fe, &type), kWordSize) / kWordSize;
}

void pushAndDrop(Generator& gen, ExprNode& node) {
    codegen_exprValue(gen, node, LowBits::None);
    if (gen.fe.diag.failed) return;  // the size may be what was reported
    i64 words = stackWords(gen.fe, *node.type);
    // Five words go as two doubles and a single word. The one test after the loop is enough
    // because a double takes two words, so at most one is left over.
    for (; words >= kDoubleWords; words -= kDoubleWords) codegen_emitOp(gen.code, Op::DropDouble);
    if (words > 0) codegen_emitOp(gen.code, Op::DropWord);
}

// The old value of a postfix increment. The source never asked for it, so it draws no warning.
void discardOldValue(Generator& gen, ExprNode& object) {
    ExprNode& root = object.code == NodeCode::Deref ? *object.left : object;
    // Sent to codegen_exprEffect, a bare identifier would draw the warning for an unused result,
    // so it is pushed and dropped instead. For a dereference only the address expression is looked
    // at, as its effects are all that count.
    if (root.code == NodeCode::Identifier) {
        pushAndDrop(gen, root);
    } else {
        codegen_exprEffect(gen, root);
    }
}

// Conditions.

void shortCircuit(Generator& gen, ExprNode& node, Sense sense, Label label) {
    // The left side alone settles "and" when false and "or" when true. For "a && b" that jumps to
    // L when true, a false a jumps to a new label behind the code of b, and b jumps to L when
    // true. When jumping on false, both sides go straight to L. With Never, the left side still
    // skips the right one, which is compiled for its effects.
    const Sense deciding = node.code == NodeCode::LogicalAnd ? Sense::False : Sense::True;
    const Label decided = sense == deciding ? label : codegen_newLabel(gen.code);
    codegen_condJump(gen, *node.left, deciding, decided);
    codegen_condJump(gen, *node.right, sense, label);
    if (sense != deciding) codegen_placeLabel(gen.code, decided);
}

bool comparesIntegers(const ExprNode& node) {
    return expr_isComparison(node.code) && type_isIntegral(node.left->type->code) &&
           type_isIntegral(node.right->type->code);
}

void testAndJump(Generator& gen, ExprNode* node, Sense sense, Label label) {
    // A Not costs no code here, as it only turns the sense round; two of them cancel out.
    for (; node->code == NodeCode::Not; node = node->left) sense = opposite(sense);
    if (isDouble(*node)) {
        compareWithZero(gen, *node, Op::NotEqualDouble);
    } else {
        node = type_convert(gen.fe, node, &gen.fe.types.longType, Cast::Explicit);
        if (comparesIntegers(*node)) {
            // To jump when a < b is false, the code jumps when a >= b. This holds for integers;
            // with doubles a NaN makes both false, so those comparisons are pushed as truth values
            // and tested below.
            const NodeCode comparison = sense == Sense::True ? node->code : expr_oppositeComparison(node->code);
            return codegen_compareAndJump(gen, *node, comparison, label);
        }
        codegen_exprValue(gen, *node);
    }
    codegen_emitJump(gen.code, sense == Sense::True ? Op::JumpIfTrue : Op::JumpIfFalse, label);
}

}  // namespace

ValueRange codegen_exprValue(Generator& gen, ExprNode& node, LowBits wanted) {
    if (expr_isWrong(&node)) return {};
    switch (node.code) {
    case NodeCode::Number: codegen_emitConstant(gen.code, node.value); return {node.value.integer, node.value.integer};
    case NodeCode::String:
        codegen_emitString(gen.code, constExpr_stringBytes(gen.fe, *node.literal, Translation::InForce));
        break;
    case NodeCode::Identifier:
    case NodeCode::Deref:
    case NodeCode::Member: codegen_load(gen, node); break;
    case NodeCode::AddressOf: codegen_address(gen, *node.left); break;
    case NodeCode::PostIncrement: emitStep(gen.code, Op::LoadAndStepFrameWord, node); break;
    case NodeCode::Call: codegen_call(gen, node, CallResult::Wanted); break;
    case NodeCode::Negate: return pushNegated(gen, *node.left, wanted);
    case NodeCode::Complement: return pushComplement(gen, *node.left, wanted);
    case NodeCode::Not: return pushNot(gen, *node.left);
    case NodeCode::Convert: return pushConverted(gen, node);
    case NodeCode::Retype: return pushRetyped(gen, node, wanted);
    case NodeCode::LogicalAnd:
    case NodeCode::LogicalOr: return pushTruth(gen, node);
    case NodeCode::Conditional: return pushChosen(gen, node, wanted);
    case NodeCode::Assign: return pushAssigned(gen, node, wanted);
    case NodeCode::Comma: codegen_exprEffect(gen, *node.left); return codegen_exprValue(gen, *node.right, wanted);
    case NodeCode::SaveLeft: {
        // The left value stays on the stack while the right side runs and leaves nothing above it.
        // That is how a postfix increment can answer the old value after the object has changed.
        const ValueRange range = codegen_exprValue(gen, *node.left, wanted);
        codegen_exprEffect(gen, *node.right);
        return range;
    }
    default:
        if (isArithmetic(node.code)) return codegen_binaryOp(gen, node, wanted);
        diag_error(gen.fe, "internal error: bad expression code");
    }
    // Cases that leave the switch by a break know no more about the value than its type tells.
    return range_ofType(node.type->code);
}

void codegen_exprEffect(Generator& gen, ExprNode& node) {
    if (expr_isWrong(&node)) return;
    switch (node.code) {
    case NodeCode::Assign: pushRightSide(gen, node, LowBits::None); return codegen_assign(gen, *node.left);
    case NodeCode::Call: return codegen_call(gen, node, CallResult::Unused);
    case NodeCode::PostIncrement: return emitStep(gen.code, Op::StepFrameWord, node);
    case NodeCode::SaveLeft: discardOldValue(gen, *node.left); return codegen_exprEffect(gen, *node.right);
    case NodeCode::LogicalAnd:
    // No jump to this label is made, because with Never the shortcut goes to a label of its own.
    case NodeCode::LogicalOr: return shortCircuit(gen, node, Sense::Never, Label::None);
    case NodeCode::Conditional: return pushAndDrop(gen, node);
    case NodeCode::Deref:
    case NodeCode::Member:
    case NodeCode::Convert:
    // These only read or convert, so nothing remains of them but the effects of their operand, and
    // they draw no warning themselves.
    case NodeCode::Retype: return codegen_exprEffect(gen, *node.left);
    case NodeCode::Negate:
    case NodeCode::AddressOf:
    case NodeCode::Complement:
    case NodeCode::Not:
        diag_warning(gen.fe, "result of unary operation is unused.");
        return codegen_exprEffect(gen, *node.left);
    default: break;
    }
    // The operator itself is dropped without a warning, and its operands are judged one by one: "a
    // + b" warns once for each variable, "f() + g()" not at all.
    if (node.code == NodeCode::Comma || isArithmetic(node.code)) {
        codegen_exprEffect(gen, *node.left);
        codegen_exprEffect(gen, *node.right);
    } else {
        diag_warning(gen.fe, "result of operation is unused.");
        pushAndDrop(gen, node);
    }
}

void codegen_condJump(Generator& gen, ExprNode& node, Sense sense, Label label) {
    if (expr_isWrong(&node)) return;
    // This test comes before the one for Never, since even without a branch the left side must
    // decide whether the right side runs.
    if (node.code == NodeCode::LogicalAnd || node.code == NodeCode::LogicalOr) {
        shortCircuit(gen, node, sense, label);
    } else if (sense == Sense::Never) {
        codegen_exprEffect(gen, node);
    } else {
        testAndJump(gen, &node, sense, label);
    }
}

}  // namespace qrx::cc
