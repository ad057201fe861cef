// The values of numbers, character constants and string literals, from their text as written.
#pragma once

#include <string>
#include <string_view>

#include "frontend/token.h"

namespace qrx {

struct FrontEnd;

// Decimal, octal or hexadecimal; it wraps at 32 bits.
u32 constExpr_intLiteral(std::string_view text);
double constExpr_floatLiteral(std::string_view text);

// Up to four characters, the first in the highest place.
i32 constExpr_charConstant(FrontEnd& fe, std::string_view text);

// Takes one character or escape sequence off the front of a text that is not empty.
char constExpr_escapeChar(std::string_view& text);

enum class Translation : u8 {
    None,
    InForce,  // through the table of `#pragma translate`, if one is loaded
};

// The bytes of a string literal, without a final NUL.
std::string constExpr_stringBytes(const FrontEnd& fe, const SymbolEntry& literal, Translation translation);

// Their number, with the NUL.
i32 constExpr_stringLength(const FrontEnd& fe, const SymbolEntry& literal);

// The translated bytes with which a literal initialises an array of `count` characters (or kUnsizedArray): with a NUL
// if there is room for one, and not filled up. Reports a literal that is too long, and still answers all of it.
std::string constExpr_stringData(FrontEnd& fe, const SymbolEntry& literal, i32 count);

}  // namespace qrx
