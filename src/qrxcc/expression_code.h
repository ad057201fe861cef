// Turns an expression tree into byte-code: for its value, for its effects alone, or as a condition that branches.
//
// A node of the error type makes no code. No module is written after an error, so the stack need not balance then.
#pragma once

#include "qrxcc/code_emitter.h"
#include "qrxcc/value_range.h"

namespace qrx::cc {

// All that the code of an expression depends on.
struct Generator {
    FrontEnd& fe;
    CodeEmitter code;
};

// Pushes the value. Of a word, only the `wanted` bits are sure to be right.
ValueRange codegen_exprValue(Generator& gen, ExprNode& node, LowBits wanted = LowBits::All);

// Leaves nothing on the stack.
void codegen_exprEffect(Generator& gen, ExprNode& node);

// When a condition branches. One that never does is compiled for its effects.
enum class Sense : i8 { False = -1, Never = 0, True = 1 };

void codegen_condJump(Generator& gen, ExprNode& node, Sense sense, Label label);

constexpr u8 kDoubleWords = sizeof(double) / kWordSize;

// The words that anything but a structure takes on the stack.
constexpr u8 codegen_scalarWords(const TypeRecord& type) { return type.code == TypeCode::Double ? kDoubleWords : 1; }

}  // namespace qrx::cc
