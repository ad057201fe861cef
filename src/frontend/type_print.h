// Types as text: as a header file would spell them, and as a description for those who work on the compiler.
#pragma once

#include <string>

#include "frontend/symbols.h"

namespace qrx {

enum class TypeNames : u8 {
    Plain,     // every pointer points to void
    Typedefs,  // typedef names stand for their types
};

enum class ParameterNames : u8 { Declared, Numbered };

std::string typePrint_cName(FrontEnd& fe, const TypeRecord& type, TypeNames names);

// The cast to a pointer to the function, on a line of its own.
std::string typePrint_funcPtrCast(FrontEnd& fe, const TypeRecord& function, TypeNames names);

std::string typePrint_typedefStruct(FrontEnd& fe, const TypeRecord& structure);

// `lead` stands before the result type. One parameter a line; no semicolon.
std::string typePrint_prototype(FrontEnd& fe, std::string_view lead, std::string_view name, const TypeRecord& function,
                                ParameterNames parameterNames, TypeNames names);

std::string typePrint_methodPrototype(FrontEnd& fe, std::string_view lead, const Declaration& method);

// The statement with which a stub passes its numbered parameters on to the function; no semicolon.
std::string typePrint_callText(FrontEnd& fe, std::string_view name, const TypeRecord& function);

std::string typePrint_dump(const TypeRecord* type);

}  // namespace qrx
