// The outermost loop of a compilation: the declarations of file scope, and the functions that they define.
#pragma once

#include "qrxcc/compiler.h"

namespace qrx::cc {

// Compiles the source from its first token to its end.
void codegen_compileUnit(Compiler& compiler);

}  // namespace qrx::cc
