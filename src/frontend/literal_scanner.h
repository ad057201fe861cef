// The lexer's readers of numbers, string literals and character constants. Each begins at the literal's first
// character, reports what is wrong with it, and answers a token all the same.
#pragma once

#include "frontend/token.h"

namespace qrx {

struct FrontEnd;

Token lex_readNumber(FrontEnd& fe);

// Literals with nothing but white space between them are one.
Token lex_readString(FrontEnd& fe);

Token lex_readCharConstant(FrontEnd& fe);

}  // namespace qrx
