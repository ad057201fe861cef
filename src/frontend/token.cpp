/*
 * Gives token codes their text for messages and tells reserved words from other tokens. The rows
 * of a table are spread at compile time into an array indexed by code, so a lookup is a single
 * array access. The tests for words compare codes by range and so rest on the numeric order of
 * TokenCode: a code that is added or moved there can change their answers.
 */
#include "frontend/token.h"

#include <array>

namespace qrx {

namespace {

using enum TokenCode;

struct TokenRow {
    TokenCode code;
    std::string_view text;
};

// clang-format off
constexpr TokenRow kTokens[] = {
    {Char, "char"},           {Short, "short"},         {Int, "int"},             {Long, "long"},
    {Float, "float"},         {Double, "double"},       {Register, "register"},   {Far, "far"},
    {Near, "near"},           {CmdNumber, "cmdNumber"}, {Void, "void"},           {Struct, "struct"},
    {Union, "union"},         {Enum, "enum"},           {Unsigned, "unsigned"},   {Auto, "auto"},
    {Typedef, "typedef"},     {Static, "static"},       {CmdName, "cmdName"},     {Extern, "extern"},
    {Goto, "goto"},           {Return, "return"},       {Sizeof, "sizeof"},       {Break, "break"},
    {Continue, "continue"},   {If, "if"},               {Else, "else"},           {For, "for"},
    {Do, "do"},               {While, "while"},         {Switch, "switch"},       {Case, "case"},
    {Default, "default"},     {NativeCode, "nativeCode"},

    {Star, "*"},              {Plus, "+"},              {Minus, "-"},             {Slash, "/"},
    {LeftParen, "("},         {RightParen, ")"},        {Semicolon, ";"},         {Colon, ":"},
    {Increment, "++"},        {Decrement, "--"},        {Ampersand, "&"},         {LogicalAnd, "&&"},
    {Bar, "|"},               {LogicalOr, "||"},        {Tilde, "~"},             {Percent, "%"},
    {ShiftLeft, "<<"},        {ShiftRight, ">>"},       {LessEqual, "<="},        {GreaterEqual, ">="},
    {Less, "<"},              {Greater, ">"},           {Equal, "=="},            {NotEqual, "!="},
    {Assign, "="},            {Not, "!"},               {Caret, "^"},             {Question, "?"},
    {Comma, "comma"},         {LeftBracket, "["},       {RightBracket, "]"},      {Dot, "."},
    {Arrow, "->"},            {LeftBrace, "{"},         {RightBrace, "}"},        {Ellipsis, "..."},

    {Error, "ERROR"},               {Identifier, "IDENT"},          {StringConst, "STRINGCONST"},
    {CharConst, "CHARCONST"},       {ShortConst, "SHORTCONST"},     {IntConst, "LONGCONST"},
    {Number, "NUMBER"},             {FloatConst, "FLOATCONST"},     {ConvertType, "CNVTYPE"},
    {Defined, "PP_DEFINED"},        {SaveLeft, "SAVE_LEFT"},        {LongConst, "LONGCONST"},
    {UnsignedConst, "LONGCONST"},   {UnsignedLongConst, "LONGCONST"},

    {AtInterface, "@interface"},    {AtImplementation, "@implementation"},  {AtPublic, "@public"},
    {AtDefs, "@defs"},              {AtImplementedAs, "@implementedAs"},    {AtEnd, "@end"},
};
// clang-format on

constexpr auto kSpellings = [] {
    // Codes without a row, such as None and the unused numbers 7 to 12, keep an empty text.
    std::array<std::string_view, kTokenCodeCount> spellings{};
    // The rows may stand in any order, since each goes to the place of its code; of two rows with
    // the same code the later one wins.
    for (const TokenRow& row : kTokens) spellings[static_cast<size_t>(row.code)] = row.text;
    return spellings;
}();

// NativeCode is 97 and lies outside both ranges, so lex_isKeyword has to name it.
constexpr bool isKeywordOfC(TokenCode code) {
    return (code >= Char && code <= Double) || (code >= Register && code <= Default);
}

}  // namespace

// EndOfInput is -1, which would turn into a huge index, so it is answered before the array is
// touched.
std::string_view lex_standardSpelling(TokenCode code) {
    return code == EndOfInput ? std::string_view() : kSpellings[static_cast<size_t>(code)];
}

// The comma's text is a word, so that word is reserved too.
bool lex_isKeyword(TokenCode code) {
    // The last test takes in the codes from 101 up, the words that begin with @.
    return isKeywordOfC(code) || code == NativeCode || code == Comma || code >= AtInterface;
}

// Narrower than lex_isKeyword: NativeCode, the comma and the @ words are reserved but do not pass
// here.
bool lex_isWordToken(TokenCode code) { return code == Identifier || isKeywordOfC(code); }

}  // namespace qrx
