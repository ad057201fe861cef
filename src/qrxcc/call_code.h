// The code of calls, to byte-code, native and built-in functions.
#pragma once

#include "qrxcc/expression_code.h"

namespace qrx::cc {

enum class CallResult : u8 { Unused, Wanted };

void codegen_call(Generator& gen, ExprNode& call, CallResult result);

// The machine hands back a word or a double. Reports a structure that does not fit the former.
void codegen_checkResultType(FrontEnd& fe, const TypeRecord& type);

constexpr ArgumentClass codegen_argumentClass(const TypeRecord& type) {
    return type.code == TypeCode::Double ? ArgumentClass::Double : ArgumentClass::Word;
}

}  // namespace qrx::cc
