// The conversion of an expression to another type. Each routine takes over the tree that it is given, and may change
// it.
#pragma once

#include "frontend/tree.h"

namespace qrx {

enum class Cast : u8 {
    Implicit,  // as by assignment
    Explicit,  // as by a cast: pointers and integers mix freely
};

ExprNode* type_convert(FrontEnd& fe, ExprNode* node, TypeRecord* type, Cast cast);

// Chars, shorts and bit fields become long; a bit field of 32 bits becomes unsigned long.
ExprNode* type_promote(FrontEnd& fe, ExprNode* node);

struct Operands {
    ExprNode* left;
    ExprNode* right;
};

// Promotes both operands and, unless one is a pointer, converts them to their common type.
Operands type_usualConversions(FrontEnd& fe, ExprNode* left, ExprNode* right);

// The plain pointer that an array becomes in an expression; any other type is itself.
TypeRecord* type_decay(FrontEnd& fe, TypeRecord* type);
ExprNode* type_decayNode(FrontEnd& fe, ExprNode* node);

}  // namespace qrx
