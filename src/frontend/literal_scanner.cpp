#include "frontend/literal_scanner.h"

#include "frontend/front_end.h"
#include "tools/str_util.h"

namespace qrx {

namespace {

constexpr u32 kHexadecimal = 16;

bool isHexDigit(char c) { return strUtil_digitValue(c, kHexadecimal).has_value(); }

// Scans a number in place; the NUL that ends every text stops it.
class NumberScanner {
public:
    explicit NumberScanner(const char* start) : next_(start) {}

    // number: (hexadecimal | decimal) suffix
    TokenCode scan() {
        if (next_[0] == '0' && strUtil_toLower(next_[1]) == 'x') {
            scanHexadecimal();
        } else {
            scanDecimal();
        }
        const TokenCode integerCode = scanSuffix();
        if (floating_ && integerCode != TokenCode::IntConst) fail("bad floating point constant");
        for (; strUtil_isLetterOrDigit(*next_); ++next_) fail("bad numeric constant");
        return floating_ ? TokenCode::FloatConst : integerCode;
    }

    const char* end() const { return next_; }
    std::string_view firstError() const { return error_; }

private:
    bool take(char lowerCase) {
        if (strUtil_toLower(*next_) != lowerCase) return false;
        ++next_;
        return true;
    }

    void skipDigits() {
        while (strUtil_isDigit(*next_)) ++next_;
    }

    void fail(std::string_view error) {
        if (error_.empty()) error_ = error;
    }

    void scanHexadecimal() {
        for (next_ += 2; strUtil_isLetterOrDigit(*next_); ++next_) {
            const char letter = strUtil_toLower(*next_);
            if (letter == 'l' || letter == 'u') return;
            if (!isHexDigit(letter)) fail("bad hex constant");
        }
    }

    // decimal: { digit } [ '.' { digit } ] [ 'e' [ '+' | '-' ] digit { digit } ]
    void scanDecimal() {
        for (const bool octal = *next_ == '0'; strUtil_isDigit(*next_); ++next_) {
            if (octal && *next_ > '7') fail("8 or 9 in octal constant");
        }
        if (take('.')) {
            floating_ = true;
            skipDigits();
        }
        if (take('e')) {
            floating_ = true;
            if (*next_ == '+' || *next_ == '-') ++next_;
            if (!strUtil_isDigit(*next_)) fail("bad floating point constant: exponent expected");
            skipDigits();
        }
    }

    // suffix: [ 'l' [ 'u' ] | 'u' [ 'l' ] ]
    TokenCode scanSuffix() {
        if (take('l')) return take('u') ? TokenCode::UnsignedLongConst : TokenCode::LongConst;
        if (take('u')) return take('l') ? TokenCode::UnsignedLongConst : TokenCode::UnsignedConst;
        return TokenCode::IntConst;
    }

    const char* next_;
    bool floating_ = false;
    std::string_view error_;
};

void append(FrontEnd& fe, int c) {
    fe.lexer.buffer += static_cast<char>(c);
    lex_checkLength(fe.lexer.buffer.size());
}

// Reads up to and over the closing quote, and adds what stands before it to the buffer. False if there is none.
bool readQuoted(FrontEnd& fe, char quote) {
    for (;;) {
        const int c = pp_readChar(fe, Directives::AreText);
        if (c == quote) return true;
        if (c == '\n' || c == kEndOfInput) return false;
        if (c != '\\' && !(quote == '"' && lex_isLeadByte(fe.lexer, static_cast<char>(c)))) {
            append(fe, c);
            continue;
        }
        const int second = pp_readChar(fe, Directives::AreText);
        if (second == '\n' && c == '\\') continue;
        if (second == '\n' || second == kEndOfInput) return false;
        append(fe, c);
        append(fe, second);
    }
}

// Whether another string literal follows; if so, its opening quote has been read.
bool takeNextQuote(FrontEnd& fe) {
    while (strUtil_isSpace(static_cast<char>(pp_peekChar(fe)))) pp_readChar(fe);
    if (pp_peekChar(fe) != '"') return false;
    pp_readChar(fe);
    return true;
}

// Whether `next` might pass for one more digit of an escape sequence at the end of `text`.
bool wouldExtendEscape(std::string_view text, char next) {
    constexpr size_t kLongestOpenEscape = 3;  // as in \12 and \x1
    const size_t backslash = text.substr(text.size() - std::min(text.size(), kLongestOpenEscape)).find('\\');
    return backslash != std::string_view::npos && isHexDigit(next);
}

}  // namespace

Token lex_readNumber(FrontEnd& fe) {
    const char* const start = fe.pp.input.next;
    NumberScanner scanner(start);
    const TokenCode code = scanner.scan();
    fe.pp.input.next = scanner.end();

    const std::string_view text(start, scanner.end());
    lex_checkLength(text.size());
    if (!scanner.firstError().empty()) diag_error(fe, scanner.firstError());
    return {.code = code, .literal = text};
}

Token lex_readString(FrontEnd& fe) {
    std::string& text = fe.lexer.buffer;
    text = static_cast<char>(pp_readChar(fe));
    do {
        // Two quotes left in the text end the escape; constExpr_stringBytes passes over them.
        if (wouldExtendEscape(text, *fe.pp.input.next)) text += "\"\"";
        if (!readQuoted(fe, '"')) diag_error(fe, "unterminated string constant");
    } while (takeNextQuote(fe));
    text += '"';
    return {.code = TokenCode::StringConst, .symbol = &lex_symLookup(fe, text)};
}

Token lex_readCharConstant(FrontEnd& fe) {
    std::string& text = fe.lexer.buffer;
    text = static_cast<char>(pp_readChar(fe));
    if (!readQuoted(fe, '\'')) diag_error(fe, "unterminated character constant");
    text += '\'';
    return {.code = TokenCode::CharConst, .literal = text};
}

}  // namespace qrx
