// The instructions of the binary operators.
#pragma once

#include "qrxcc/expression_code.h"

namespace qrx::cc {

// Pushes the value of an arithmetic, bitwise or comparison node.
ValueRange codegen_binaryOp(Generator& gen, ExprNode& node, LowBits wanted);

// Pushes the operands of a comparison of integers, and branches if `comparison` holds between them.
void codegen_compareAndJump(Generator& gen, ExprNode& node, NodeCode comparison, Label label);

}  // namespace qrx::cc
