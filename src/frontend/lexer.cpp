#include "frontend/lexer.h"

#include <algorithm>
#include <utility>

#include "frontend/directives.h"
#include "frontend/front_end.h"
#include "frontend/literal_scanner.h"
#include "tools/str_util.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

using enum TokenCode;

constexpr std::array kDefaultRecoverySet{RightBrace, Semicolon};

// What a character can begin.
enum class Start : u8 { Other, Space, Name, Digit, Operator };

struct CharInfo {
    Start start = Start::Other;
    bool inName = false;
    TokenCode alone = None;       // the operator that it is
    TokenCode doubled = None;     // the one that two of it are
    TokenCode withEquals = None;  // the comparison that it is before "="
};

struct OperatorRow {
    char first;
    TokenCode alone;
    TokenCode doubled = None;
    TokenCode withEquals = None;
};

// "/" and "." can begin other things than operators, and so are not here.
constexpr OperatorRow kOperators[] = {
    {'(', LeftParen},
    {')', RightParen},
    {'[', LeftBracket},
    {']', RightBracket},
    {'{', LeftBrace},
    {'}', RightBrace},
    {',', Comma},
    {';', Semicolon},
    {':', Colon},
    {'?', Question},
    {'~', Tilde},
    {'*', Star},
    {'%', Percent},
    {'^', Caret},
    {'+', Plus, Increment},
    {'-', Minus, Decrement},
    {'&', Ampersand, LogicalAnd},
    {'|', Bar, LogicalOr},
    {'=', Assign, Equal},
    {'!', Not, None, NotEqual},
    {'<', Less, ShiftLeft, LessEqual},
    {'>', Greater, ShiftRight, GreaterEqual},
};

constexpr auto kCharInfo = [] {
    std::array<CharInfo, 256> table{};
    for (size_t i = 0; i < table.size(); ++i) {
        const auto c = static_cast<char>(i);
        table[i].inName = strUtil_isIdentChar(c);
        if (strUtil_isSpace(c)) table[i].start = Start::Space;
        if (strUtil_isIdentStart(c)) table[i].start = Start::Name;
        if (strUtil_isDigit(c)) table[i].start = Start::Digit;
    }
    for (const OperatorRow& row : kOperators) {
        table[static_cast<u8>(row.first)] = {Start::Operator, false, row.alone, row.doubled, row.withEquals};
    }
    return table;
}();

const CharInfo& infoOf(char c) { return kCharInfo[static_cast<u8>(c)]; }

constexpr bool hasCompoundAssignment(TokenCode code) {
    switch (code) {
    case Star:
    case Plus:
    case Minus:
    case Slash:
    case Ampersand:
    case Bar:
    case Percent:
    case ShiftLeft:
    case ShiftRight:
    case Caret: return true;
    default: return false;
    }
}

void echo(const FrontEnd& fe, std::string_view text) {
    if (fe.options.echo) stream_out().write(text);
}

void echoToken(const FrontEnd& fe) {
    const Token& token = fe.token;
    if (token.assignOperator != None) echo(fe, fe.dialect.spelling(token.assignOperator));
    if (token.code == Comma) {
        echo(fe, ",");
    } else if (token.symbol) {
        echo(fe, token.symbol->name);
    } else {
        echo(fe, token.literal.empty() ? fe.dialect.spelling(token.code) : token.literal);
    }
}

void skipSpace(FrontEnd& fe) {
    Preprocessor& pp = fe.pp;
    const char* const start = pp.input.next;
    const char* next = start;
    i32 lines = 0;
    for (; infoOf(*next).start == Start::Space; ++next) lines += *next == '\n';
    pp.input.next = next;
    if (lines != 0 && pp_inFile(pp)) pp.line += lines;
    echo(fe, {start, next});
}

// Passes over the next `length` characters of the input.
void skipText(FrontEnd& fe, size_t length) {
    const std::string_view text = fe.pp.input.rest().substr(0, length);
    if (pp_inFile(fe.pp)) fe.pp.line += static_cast<i32>(std::count(text.begin(), text.end(), '\n'));
    fe.pp.input.next += text.size();
    echo(fe, text);
}

// The comment may run on beyond the end of a macro or of an included file.
void skipBlockComment(FrontEnd& fe) {
    constexpr std::string_view kOpener = "/*";
    constexpr std::string_view kCloser = "*/";
    const std::string_view file = fe.pp.fileName;
    const i32 line = fe.pp.line;

    skipText(fe, kOpener.size());
    do {
        const size_t closer = fe.pp.input.rest().find(kCloser);
        if (closer != std::string_view::npos) return skipText(fe, closer + kCloser.size());
        skipText(fe, std::string_view::npos);
    } while (pp_leaveText(fe));
    toolMsg_printOut("%s %d: unterminated comment\n", file, line);
    fe.diag.failed = true;
}

// `start` may lie before the input: at the "@" of a word of the object dialect.
std::string_view takeName(TextRange& input, const char* start) {
    const char* next = input.next;
    while (infoOf(*next).inName) ++next;
    input.next = next;
    lex_checkLength(static_cast<size_t>(next - start));
    return {start, next};
}

// False if the name has given way to a macro's text.
bool lex_readIdentifier(FrontEnd& fe) {
    const Preprocessor& pp = fe.pp;
    SymbolEntry& symbol = lex_symLookup(fe, takeName(fe.pp.input, pp.input.next));
    if (pp.inCondition && symbol.name == "defined") {
        fe.token = {.code = Defined, .symbol = &symbol};
        return true;
    }
    if ((symbol.macro || pp.scope != kNoScope) && !pp.expansionOff && pp_expandMacro(fe, symbol)) return false;
    fe.token = {.code = symbol.token, .symbol = &symbol};
    return true;
}

// The first character has been read, and is the operator `code`.
Token finishOperator(TextRange& input, TokenCode code, TokenCode withEquals = None) {
    if (*input.next == '>' && code == Minus) {
        ++input.next;
        return {Arrow};
    }
    if (*input.next != '=' || (withEquals == None && !hasCompoundAssignment(code))) return {code};
    ++input.next;
    return withEquals != None ? Token{withEquals} : Token{.code = Assign, .assignOperator = code};
}

Token readOperator(TextRange& input) {
    const char first = *input.next++;
    const CharInfo& info = infoOf(first);
    if (*input.next != first || info.doubled == None) return finishOperator(input, info.alone, info.withEquals);
    ++input.next;
    return finishOperator(input, info.doubled);
}

Token readDots(FrontEnd& fe) {
    TextRange& input = fe.pp.input;
    if (strUtil_isDigit(input.next[1])) return lex_readNumber(fe);
    if (*++input.next != '.') return {Dot};
    if (*++input.next == '.') {
        ++input.next;
    } else {
        diag_error(fe, "\"..\" is not valid.");
    }
    return {Ellipsis};
}

std::optional<Token> readSlashOrComment(FrontEnd& fe) {
    TextRange& input = fe.pp.input;
    switch (input.next[1]) {
    case '*': skipBlockComment(fe); return std::nullopt;
    case '/': skipText(fe, input.rest().find('\n')); return std::nullopt;
    default: ++input.next; return finishOperator(input, Slash);
    }
}

std::optional<Token> readObjectKeyword(FrontEnd& fe) {
    const char* const start = fe.pp.input.next++;
    if (SymbolEntry* keyword = nameHash_find(fe.symbols, takeName(fe.pp.input, start))) {
        if (keyword->token != Identifier) return Token{.code = keyword->token, .symbol = keyword};
    }
    diag_error(fe, "Invalid Objective-C token.");
    return std::nullopt;
}

// Deals with any character but white space and the start of a name, number or plain operator. It may find no token.
std::optional<Token> readOther(FrontEnd& fe) {
    TextRange& input = fe.pp.input;
    if (input.next == input.end) return pp_leaveText(fe) ? std::nullopt : std::optional(Token{EndOfInput});
    if (pp_atDirective(fe.pp)) {
        pp_directive(fe);
        return std::nullopt;
    }
    switch (const char c = *input.next) {
    case '"': return lex_readString(fe);
    case '\'': return lex_readCharConstant(fe);
    case '.': return readDots(fe);
    case '/': return readSlashOrComment(fe);
    case '@': return readObjectKeyword(fe);
    default:
        ++input.next;
        diag_error(fe, text_format("illegal character '%c' (%d)", c, static_cast<u8>(c)));
        return std::nullopt;
    }
}

void lex_nextRaw(FrontEnd& fe) {
    for (;;) {
        switch (infoOf(*fe.pp.input.next).start) {
        case Start::Space: skipSpace(fe); break;
        case Start::Operator: fe.token = readOperator(fe.pp.input); return;
        case Start::Digit: fe.token = lex_readNumber(fe); return;
        case Start::Name:
            if (lex_readIdentifier(fe)) return;
            break;
        case Start::Other:
            if (const std::optional<Token> token = readOther(fe)) {
                fe.token = *token;
                return;
            }
            break;
        }
    }
}

bool contains(std::span<const TokenCode> codes, TokenCode code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

void lex_initSymbols(FrontEnd& fe) {
    lex_setRecoverySet(fe, {});
    for (size_t number = 0; number < kTokenCodeCount; ++number) {
        const auto code = static_cast<TokenCode>(number);
        if (lex_isKeyword(code)) lex_symLookup(fe, fe.dialect.spelling(code)).token = code;
    }
}

SymbolEntry& lex_symLookup(FrontEnd& fe, std::string_view name) {
    if (name.empty()) diag_error(fe, "internal error: null in symbol table");
    return *nameHash_find(fe.symbols, name, [&fe](std::string_view newName) { return &lex_newSymbol(fe, newName); });
}

SymbolEntry& lex_newSymbol(FrontEnd& fe, std::string_view name) {
    return *mem_arenaNew<SymbolEntry>(fe.arena, lex_saveString(fe, name));
}

std::string_view lex_saveString(FrontEnd& fe, std::string_view text) { return mem_arenaText(fe.arena, text); }

TokenCode lex_next(FrontEnd& fe) {
    if (fe.lexer.lookAhead) {
        fe.token = *std::exchange(fe.lexer.lookAhead, std::nullopt);
    } else {
        lex_nextRaw(fe);
        if (fe.options.echo) echoToken(fe);
    }
    return fe.token.code;
}

void lex_pushBack(FrontEnd& fe, const Token& previous) { fe.lexer.lookAhead = std::exchange(fe.token, previous); }

bool lex_expect(FrontEnd& fe, TokenCode code) {
    if (!lex_expectCurrent(fe, code)) return false;
    lex_next(fe);
    return true;
}

bool lex_expectCurrent(FrontEnd& fe, TokenCode code) {
    if (fe.at(code)) return true;
    lex_expectFailed(fe, code);
    return false;
}

void lex_expectFailed(FrontEnd& fe, TokenCode expected) {
    if (fe.at(EndOfInput)) tool_fatalAtLine(kUnexpectedEndOfFile);
    const Dialect& dialect = fe.dialect;
    diag_reportLevel3(fe,
                      text_format("expected %s, got %s", dialect.spelling(expected), dialect.spelling(fe.token.code)));
    if (!contains(fe.lexer.recoverySet, fe.token.code)) lex_next(fe);
}

std::span<const TokenCode> lex_setRecoverySet(FrontEnd& fe, std::span<const TokenCode> codes) {
    return std::exchange(fe.lexer.recoverySet, codes.empty() ? std::span<const TokenCode>(kDefaultRecoverySet) : codes);
}

void lex_skipTo(FrontEnd& fe, std::initializer_list<TokenCode> codes) {
    while (!fe.at(EndOfInput) && !contains(codes, fe.token.code)) lex_next(fe);
}

}  // namespace qrx
