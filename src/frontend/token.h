// The tokens of QRX and of the resource languages.
#pragma once

#include <string_view>

#include "platform/integers.h"

namespace qrx {

struct SymbolEntry;

// The codes of the scalar types (TypeCode) and of the operator nodes (NodeCode) are drawn from these numbers.
enum class TokenCode : i8 {
    EndOfInput = -1,
    None = 0,

    Char = 1,
    Short = 2,
    Int = 3,
    Long = 4,
    Float = 5,
    Double = 6,

    Register = 13,
    Far = 14,
    Near = 15,
    CmdNumber = 16,
    Void = 17,
    Struct = 18,
    Union = 19,
    Enum = 20,
    Unsigned = 21,
    Auto = 22,
    Typedef = 23,
    Static = 24,
    CmdName = 25,
    Extern = 26,
    Goto = 27,
    Return = 28,
    Sizeof = 29,
    Break = 30,
    Continue = 31,
    If = 32,
    Else = 33,
    For = 34,
    Do = 35,
    While = 36,
    Switch = 37,
    Case = 38,
    Default = 39,

    Star = 40,
    Plus = 41,
    Minus = 42,
    Slash = 43,
    LeftParen = 44,
    RightParen = 45,
    Semicolon = 46,
    Colon = 47,
    Increment = 48,
    Decrement = 49,
    Ampersand = 50,
    LogicalAnd = 51,
    Bar = 52,
    LogicalOr = 53,
    Tilde = 54,
    Percent = 55,
    ShiftLeft = 56,
    ShiftRight = 57,
    LessEqual = 58,
    GreaterEqual = 59,
    Less = 60,
    Greater = 61,
    Equal = 62,
    NotEqual = 63,
    Assign = 64,  // plain or compound: see Token::assignOperator
    Not = 65,
    Caret = 66,
    Question = 67,
    Comma = 68,
    LeftBracket = 69,
    RightBracket = 70,
    Dot = 71,
    Arrow = 72,
    LeftBrace = 73,
    RightBrace = 74,
    Ellipsis = 75,

    Error = 76,
    Identifier = 77,
    StringConst = 78,
    CharConst = 79,
    ShortConst = 80,
    IntConst = 81,  // no suffix
    Number = 82,
    FloatConst = 84,
    ConvertType = 85,
    Defined = 86,  // only in the expression of a conditional directive
    SaveLeft = 87,
    NativeCode = 97,
    LongConst = 98,           // suffix L
    UnsignedConst = 99,       // suffix U
    UnsignedLongConst = 100,  // suffix UL or LU

    AtInterface = 101,
    AtImplementation = 102,
    AtPublic = 103,
    AtDefs = 104,
    AtImplementedAs = 105,
    AtEnd = 106,
};

constexpr size_t kTokenCodeCount = static_cast<size_t>(TokenCode::AtEnd) + 1;

struct Token {
    TokenCode code = TokenCode::None;
    TokenCode assignOperator = TokenCode::None;  // of an Assign token: Plus for "+=", None for "="
    SymbolEntry* symbol = nullptr;               // of a keyword, identifier or string literal
    std::string_view literal;                    // a number or character constant as written; gone with the token
};

// The standard text of a token code in messages; empty for a code that has none.
std::string_view lex_standardSpelling(TokenCode code);

// Whether the code is that of a word which the language reserves.
bool lex_isKeyword(TokenCode code);

// Whether a token can be part of a message selector: an identifier or one of the keywords of C.
bool lex_isWordToken(TokenCode code);

constexpr bool lex_isIntegerLiteral(TokenCode code) {
    return code == TokenCode::IntConst || (code >= TokenCode::LongConst && code <= TokenCode::UnsignedLongConst);
}

}  // namespace qrx
