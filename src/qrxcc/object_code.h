// The code that reaches objects: their addresses, loads and stores. An object is named by an identifier, a
// dereference or a member node.
#pragma once

#include "qrxcc/expression_code.h"

namespace qrx::cc {

// Pushes the object's value; for an array or a function, its address.
void codegen_load(Generator& gen, ExprNode& object);

void codegen_address(Generator& gen, ExprNode& object);

// Pops a value of the object's type into it.
void codegen_assign(Generator& gen, ExprNode& object);

// Duplicates the value of this type that is on top of the stack.
void codegen_duplicate(Generator& gen, const TypeRecord& type);

}  // namespace qrx::cc
