// Parses statements and emits their code as it goes.
#pragma once

#include "qrxcc/compiler.h"

namespace qrx::cc {

// Compiles one statement with its labels, and stops at the token behind it.
void codegen_statement(Compiler& compiler);

// Compiles a block and stops at its "}", so that no directive behind it has run when the caller finishes its work.
// The block's names are all those above `level`; `scope` gets them as its symbols.
void codegen_block(Compiler& compiler, ScopeLevel level, DebugScopeBlock& scope);

}  // namespace qrx::cc
