/*
 * Makes the nodes of expression trees and keeps the trees within their limits. Nodes come from the
 * pool in FrontEnd, and a node's height is worked out from its operands as it is built, so trees
 * grow from the leaves up. A copy shares declarations, types and literals with its original, but
 * no nodes.
 */
#include "frontend/tree.h"

#include <algorithm>

#include "frontend/constants.h"
#include "frontend/front_end.h"

namespace qrx {

namespace {

constexpr std::string_view kTooComplex = "expression is too complex";

// With macros a few lines can spell a tree that is low, yet wide enough to fill the memory.
constexpr size_t kMaxNodes = size_t{1} << 20;

// A leaf has height 0. An operand of height 1999 still gives a node of 2000, while one of 2000 is
// refused, which bounds recursive walks such as type_copyTree.
u16 heightAbove(u16 operandHeight) {
    if (operandHeight >= kMaxTreeHeight) tool_fatalAtLine(kTooComplex);
    return static_cast<u16>(operandHeight + 1);
}

}  // namespace

void ExprPool::grow() {
    // Looked at only when the chunks are full, yet exact, since 2^20 nodes fill 8192 chunks of
    // 128.
    if (used_ >= kMaxNodes) tool_fatalAtLine(kTooComplex);
    // The vector holds pointers to the chunks, so nodes already handed out stay in place when it
    // grows.
    chunks_.push_back(std::make_unique<std::array<ExprNode, kChunkNodes>>());
}

ExprNode* symtab_newLeaf(FrontEnd& fe, Declaration& declaration, TypeRecord* type) {
    declaration.isUsed = true;
    if (declaration.kind == DeclKind::BuiltinVariable && declaration.debugIndex == kNoDebugIndex) {
        fe.backEnd.noteSymbol(declaration);
    }
    ExprNode* const node = fe.nodes.make(NodeCode::Identifier, type);
    node->declaration = &declaration;
    return node;
}

ExprNode* symtab_newConstant(FrontEnd& fe, i32 value, TypeRecord* type) {
    ExprNode* const node = fe.nodes.make(NodeCode::Number, type);
    node->value.integer = value;
    // A new value is a Long already. Other types need the cast, which cuts 300 to 44 for a char.
    if (type->code != TypeCode::Long) node->value = constExpr_cast(node->value, type->code);
    return node;
}

ExprNode* symtab_newDoubleConst(FrontEnd& fe, double value) {
    ExprNode* const node = fe.nodes.make(NodeCode::Number, &fe.types.doubleType);
    node->value = {.type = TypeCode::Double, .real = value};
    return node;
}

ExprNode* expr_newError(FrontEnd& fe) { return fe.nodes.make(NodeCode::Error, &fe.types.errorType); }

ExprNode* type_newUnary(FrontEnd& fe, NodeCode code, ExprNode* operand, TypeRecord* type) {
    ExprNode* const node = fe.nodes.make(code, type);
    node->left = operand;
    node->height = heightAbove(operand->height);
    node->isFar = operand->isFar;
    return node;
}

ExprNode* type_newBinary(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right, TypeRecord* type) {
    // The node takes isFar from the left operand alone.
    ExprNode* const node = type_newUnary(fe, code, left, type);
    node->right = right;
    // A Call without arguments has no right operand. Operands of heights 3 and 5 give max(4, 6) =
    // 6.
    if (right) node->height = std::max(node->height, heightAbove(right->height));
    return node;
}

ExprNode* type_copyTree(FrontEnd& fe, const ExprNode* node) {
    if (!node) return nullptr;
    ExprNode* const copy = fe.nodes.make(node->code, node->type);
    *copy = *node;
    // The assignment has copied the pointers to the original's operands. They are replaced here,
    // or a change in one tree would show in the other.
    copy->left = type_copyTree(fe, node->left);
    copy->right = type_copyTree(fe, node->right);
    return copy;
}

}  // namespace qrx
