// The lexer: turns the preprocessor's characters into tokens, expands macros as it meets their names, and keeps the
// current token (FrontEnd::token) and one token of look-ahead.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "frontend/token.h"
#include "tools/tool.h"

namespace qrx {

struct FrontEnd;

struct Lexer {
    std::optional<Token> lookAhead;
    std::string buffer;                      // the text of the string or character constant being read
    std::span<const TokenCode> recoverySet;  // tokens that recovery from a syntax error does not skip
    std::array<bool, 256> isLeadByte{};      // the bytes that begin a double-byte character
};

constexpr std::string_view kUnexpectedEndOfFile = "unexpected end of file";

inline bool lex_isLeadByte(const Lexer& lexer, char c) { return lexer.isLeadByte[static_cast<u8>(c)]; }

// A token or directive line beyond all reason is a fatal error.
inline void lex_checkLength(size_t length) {
    constexpr size_t kLongestToken = 202'000;
    if (length > kLongestToken) tool_fatalAtLine("token buffer overflow");
}

// Enters the keywords of the dialect.
void lex_initSymbols(FrontEnd& fe);

// The entry of a name, made if it is new.
SymbolEntry& lex_symLookup(FrontEnd& fe, std::string_view name);

// A fresh entry that no lookup finds.
SymbolEntry& lex_newSymbol(FrontEnd& fe, std::string_view name);

// A NUL-terminated copy of a text that lasts as long as the front end.
std::string_view lex_saveString(FrontEnd& fe, std::string_view text);

// Makes the next token current and answers its code.
TokenCode lex_next(FrontEnd& fe);

// Undoes one lex_next: `previous` (no number or character constant) is current again, and the current token is next.
void lex_pushBack(FrontEnd& fe, const Token& previous);

// Passes over the current token if it is `code`, and tells whether it was. Otherwise reports "expected x, got y" and
// recovers. The end of the input is fatal.
bool lex_expect(FrontEnd& fe, TokenCode code);

// As lex_expect, but the expected token stays current.
bool lex_expectCurrent(FrontEnd& fe, TokenCode code);

// Reports the syntax error, then skips the current token unless it is in the recovery set.
void lex_expectFailed(FrontEnd& fe, TokenCode expected);

// Installs a recovery set (an empty one stands for the default: "}" and ";") and answers the one before.
std::span<const TokenCode> lex_setRecoverySet(FrontEnd& fe, std::span<const TokenCode> codes);

// Skips tokens until one of `codes`, or the end of the input, is current.
void lex_skipTo(FrontEnd& fe, std::initializer_list<TokenCode> codes);

}  // namespace qrx
