// The host's built-ins as declarations, which a program may use without writing them, and their listing.
#pragma once

#include "frontend/back_end.h"
#include "qrxcc/builtin_rows.h"

namespace qrx::cc {

// Declares the host's structure names, then its functions and variables. A function has no type of its own until it is
// used or declared, so that a run pays little for the ones that it never meets.
void builtin_loadTable(FrontEnd& fe);

// Declares rows as untyped built-in functions or as built-in variables.
void builtin_declareRows(FrontEnd& fe, std::span<const BuiltinRow> rows, DeclKind kind);

// The type of a variable, or the result of a function.
TypeRecord* builtin_rowType(FrontEnd& fe, const BuiltinRow& row, DeclKind kind);

// The function type of a built-in that the program has given no prototype.
TypeRecord* builtin_defaultType(FrontEnd& fe, const BuiltinRow& row);

// What the result type in a program's own declaration must agree with.
BuiltinResult builtin_result(const BuiltinRow& row);

// One row as `-zb` lists it.
std::string builtin_functionText(const BuiltinRow& row);
std::string builtin_variableText(const BuiltinRow& row);

void builtin_printTable();

}  // namespace qrx::cc
