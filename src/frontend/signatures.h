// Whether a function's declaration agrees with what is already known of the function.
#pragma once

#include "frontend/symbols.h"

namespace qrx {

// Reports each difference between `type` and the type of `old`, and answers whether there was none to report.
bool type_checkFunctionRedecl(FrontEnd& fe, const TypeRecord& type, FunctionUse use, const Declaration& old);

// Gives a built-in function the type that the source declares for it. Without a prototype the parameters are the
// host's.
void type_typeBuiltin(FrontEnd& fe, Declaration& builtin, TypeRecord* declared);

}  // namespace qrx
