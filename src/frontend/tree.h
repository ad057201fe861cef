// Expression trees. A tree is typed and folded when the parser hands it over: every conversion, the scaling of
// pointer arithmetic and the parts of a compound assignment are nodes of their own.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "frontend/types.h"

namespace qrx {

struct Declaration;

constexpr u16 kUnaryNode = 0x1000;
constexpr u16 kBinaryNode = 0x2000;

// An operator's code is that of its token, with the mark of its arity.
enum class NodeCode : u16 {
    Error = 76,
    Identifier = 77,  // `declaration`. The name of a function is typed as a pointer to it, unless it is being called
    String = 78,      // `literal`; typed as an array of char
    Number = 82,      // `value`; every constant, whether written or folded

    Deref = kUnaryNode | 40,
    Negate = kUnaryNode | 42,
    AddressOf = kUnaryNode | 50,
    Complement = kUnaryNode | 54,
    Not = kUnaryNode | 65,      // of any scalar, a double too
    Member = kUnaryNode | 71,   // at `offset` bytes into left
    Convert = kUnaryNode | 85,  // changes the value: to or from double, void or a far pointer
    Retype = kUnaryNode | 93,   // changes only the type; cutting a value to a char or short is left to the back end
    PostIncrement = kUnaryNode | 95,  // of a word in the frame (left), by `offset`
    Send = kUnaryNode | 107,          // left is the argument list, which begins with receiver and selector
    SendSuper = kUnaryNode | 108,

    Multiply = kBinaryNode | 40,
    Add = kBinaryNode | 41,
    Subtract = kBinaryNode | 42,
    Divide = kBinaryNode | 43,
    Call = kBinaryNode | 44,          // left is the Identifier of a function or a Deref; right the arguments, or none
    ArgumentList = kBinaryNode | 46,  // left is the list so far (one argument stands alone), right the next; no type
    Branches = kBinaryNode | 47,      // of a Conditional
    BitAnd = kBinaryNode | 50,
    LogicalAnd = kBinaryNode | 51,  // like every condition, its operands are as written: not converted
    BitOr = kBinaryNode | 52,
    LogicalOr = kBinaryNode | 53,
    Remainder = kBinaryNode | 55,
    ShiftLeft = kBinaryNode | 56,
    ShiftRight = kBinaryNode | 57,
    LessEqual = kBinaryNode | 58,
    GreaterEqual = kBinaryNode | 59,
    Less = kBinaryNode | 60,
    Greater = kBinaryNode | 61,
    Equal = kBinaryNode | 62,
    NotEqual = kBinaryNode | 63,
    Assign = kBinaryNode | 64,  // right has the type of left; for a bit field it is masked and in position
    BitXor = kBinaryNode | 66,
    Conditional = kBinaryNode | 67,  // left is the condition, right the Branches
    Comma = kBinaryNode | 68,
    SaveLeft = kBinaryNode | 87,  // yields left, then evaluates right for its effect
};

constexpr bool expr_isUnary(NodeCode code) { return (static_cast<u16>(code) & kUnaryNode) != 0; }

constexpr bool expr_isBinary(NodeCode code) { return (static_cast<u16>(code) & kBinaryNode) != 0; }

constexpr bool expr_isComparison(NodeCode code) { return code >= NodeCode::LessEqual && code <= NodeCode::NotEqual; }

// The comparison that holds when the given one does not.
constexpr NodeCode expr_oppositeComparison(NodeCode code) {
    switch (code) {
    case NodeCode::LessEqual: return NodeCode::Greater;
    case NodeCode::Greater: return NodeCode::LessEqual;
    case NodeCode::GreaterEqual: return NodeCode::Less;
    case NodeCode::Less: return NodeCode::GreaterEqual;
    case NodeCode::Equal: return NodeCode::NotEqual;
    default: return NodeCode::Equal;
    }
}

// A value of one of the six integer types, or a double. That of a pointer is a long, that of a bit field its unit.
struct Constant {
    TypeCode type = TypeCode::Long;
    i32 integer = 0;  // extended to 32 bits as its type asks
    double real = 0;
};

// No tree is higher, so a walk may recurse.
constexpr u16 kMaxTreeHeight = 2000;

// A Deref or Member node that is typed as a bit field stands for the field's whole unit; type_convert takes the field
// out of it. The type of an Identifier that names a variable is always that of its declaration.
struct ExprNode {
    NodeCode code = NodeCode::Error;
    u16 height = 0;
    bool isFar = false;     // reached through a far pointer
    bool isNative = false;  // a Call or Send of native code
    i32 offset = 0;
    TypeRecord* type = nullptr;
    ExprNode* left = nullptr;  // the operand of a unary node
    ExprNode* right = nullptr;
    Declaration* declaration = nullptr;
    const SymbolEntry* literal = nullptr;
    Constant value{};
};

// Whether the expression has been reported as wrong, so that nothing more need be said of it.
inline bool expr_isWrong(const ExprNode* node) { return node->type->code == TypeCode::Error; }

// The store of all nodes. Trees are not freed one by one: see ExprScope.
class ExprPool {
public:
    ExprNode* make(NodeCode code, TypeRecord* type) {
        if (used_ == chunks_.size() * kChunkNodes) {
            grow();
        }
        ExprNode& node = (*chunks_[used_ / kChunkNodes])[used_ % kChunkNodes];
        ++used_;
        node = {.code = code, .type = type};
        return &node;
    }

private:
    friend class ExprScope;
    static constexpr size_t kChunkNodes = 128;

    void grow();

    std::vector<std::unique_ptr<std::array<ExprNode, kChunkNodes>>> chunks_;
    size_t used_ = 0;
};

// Frees, when it ends, every node that was made while it lasted. Whoever parses an expression opens one first.
class ExprScope {
public:
    explicit ExprScope(ExprPool& pool) : pool_(pool), mark_(pool.used_) {}
    ~ExprScope() { pool_.used_ = mark_; }
    ExprScope(const ExprScope&) = delete;
    ExprScope& operator=(const ExprScope&) = delete;

private:
    ExprPool& pool_;
    size_t mark_;
};

// The leaf of a declared name, which counts as used from then on.
ExprNode* symtab_newLeaf(FrontEnd& fe, Declaration& declaration, TypeRecord* type);

// A constant of an integral or pointer type, cut to the type's width.
ExprNode* symtab_newConstant(FrontEnd& fe, i32 value, TypeRecord* type);
ExprNode* symtab_newDoubleConst(FrontEnd& fe, double value);

// The placeholder for an expression that has been reported as wrong.
ExprNode* expr_newError(FrontEnd& fe);

// Plain nodes: nothing is checked, converted or folded.
ExprNode* type_newUnary(FrontEnd& fe, NodeCode code, ExprNode* operand, TypeRecord* type);
ExprNode* type_newBinary(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right, TypeRecord* type);

ExprNode* type_copyTree(FrontEnd& fe, const ExprNode* node);

}  // namespace qrx
