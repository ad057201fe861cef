// Macros: their definition and their expansion. A macro is expanded by reading its body in place of its name, and a
// parameter by reading its argument, so no text is ever rewritten.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/integers.h"

namespace qrx {

struct FrontEnd;
struct SymbolEntry;

enum class MacroKind : u8 { Object, Function, Line, File, Date, Time };

struct MacroDef {
    MacroKind kind = MacroKind::Object;
    bool beingExpanded = false;
    std::string_view body{};
    std::span<SymbolEntry* const> parameters{};
    std::string_view badParameters{};  // the rest of a list that is not all names; reported when the macro is used
};

// `parameters` is the text between the parentheses of a function-like macro.
void pp_define(FrontEnd& fe, std::string_view name, std::string_view body,
               std::optional<std::string_view> parameters = std::nullopt);

// Defines a macro as "(1)".
void pp_defineFlag(FrontEnd& fe, std::string_view name);

// Defines the four macros whose bodies the preprocessor writes itself.
void pp_defineSpecialMacros(FrontEnd& fe);

// `argument` is what follows "#define".
void pp_defineDirective(FrontEnd& fe, std::string_view argument);

void pp_undef(FrontEnd& fe, std::string_view name);
bool pp_isDefined(FrontEnd& fe, std::string_view name);

// If the name just read is a parameter or a macro, makes what it stands for the input and answers true.
bool pp_expandMacro(FrontEnd& fe, SymbolEntry& name);

}  // namespace qrx
