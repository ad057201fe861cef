/*
 * Works out values from the text the lexer kept for a literal, which for characters and strings
 * still has its quotes and escapes. Decoding eats that text from the front, one character or
 * escape at a time, so one decoder serves both character constants and strings. A string's length
 * and its data come from the same decoding, and so agree on where each escape ends.
 */
#include "frontend/literals.h"

#include <cstdlib>

#include "frontend/constants.h"
#include "frontend/front_end.h"
#include "tools/str_util.h"

namespace qrx {

namespace {

constexpr u32 kOctal = 8;
constexpr u32 kDecimal = 10;
constexpr u32 kHexadecimal = 16;

// The text must hold both quotes; the lexer adds the closing one even to a literal that lacks it.
std::string_view betweenQuotes(std::string_view literal) { return literal.substr(1, literal.size() - 2); }

char takeChar(std::string_view& text) {
    const char c = text.front();
    text.remove_prefix(1);
    return c;
}

// Takes at most `limit` digits off the text. In octal, 8 and 9 are digits too.
u32 takeDigits(std::string_view& text, u32 base, size_t limit) {
    u32 value = 0;
    for (; limit != 0 && !text.empty(); --limit, text.remove_prefix(1)) {
        // The wider digit test lets "018" through as 1 * 8 + 8 = 16.
        const std::optional<u32> digit = strUtil_digitValue(text.front(), std::max(base, kDecimal));
        if (!digit) break;
        value = value * base + *digit;
    }
    return value;
}

}  // namespace

u32 constExpr_intLiteral(std::string_view text) {
    u32 base = kDecimal;
    if (strUtil_consume(text, "0x") || strUtil_consume(text, "0X")) {
        base = kHexadecimal;
    } else if (text.starts_with('0')) {
        // The leading 0 can stay in the text, as it adds nothing: "010" gives 8.
        base = kOctal;
    }
    return takeDigits(text, base, text.size());
}

double constExpr_floatLiteral(std::string_view text) { return std::strtod(std::string(text).c_str(), nullptr); }

i32 constExpr_charConstant(FrontEnd& fe, std::string_view text) {
    text = betweenQuotes(text);
    if (text.empty()) return 0;

    // Only the first character is sign-extended: '\377' is -1, while 'ab' is 97 * 256 + 98 =
    // 24930.
    auto value = static_cast<u32>(static_cast<i8>(constExpr_escapeChar(text)));
    for (i32 count = 1; count < kWordSize && !text.empty(); ++count) {
        value = value << kBitsPerByte | static_cast<u8>(constExpr_escapeChar(text));
    }
    if (!text.empty()) diag_error(fe, "too many characters in constant.");
    return static_cast<i32>(value);
}

char constExpr_escapeChar(std::string_view& text) {
    constexpr std::string_view kLetters = "abfnrtv";
    constexpr std::string_view kControls = "\a\b\f\n\r\t\v";
    constexpr size_t kOctalDigits = 3;
    constexpr size_t kHexDigits = 2;

    const char first = takeChar(text);
    if (first != '\\' || text.empty()) return first;
    // Three digits at most, so "\1234" is the character 83 and then a "4".
    if (strUtil_isDigit(text.front())) return static_cast<char>(takeDigits(text, kOctal, kOctalDigits));

    const char letter = takeChar(text);
    if (letter == 'x' && !text.empty() && strUtil_digitValue(text.front(), kHexadecimal)) {
        return static_cast<char>(takeDigits(text, kHexadecimal, kHexDigits));
    }
    // The two tables run in step: "n" and the newline are both at 3. Any other character stands
    // for itself, as does an "x" with no hexadecimal digit after it.
    const size_t index = kLetters.find(letter);
    return index == std::string_view::npos ? letter : kControls[index];
}

std::string constExpr_stringBytes(const FrontEnd& fe, const SymbolEntry& literal, Translation translation) {
    const std::optional<TranslationTable>& table = fe.pragmas.translation;
    const bool translates = table && translation == Translation::InForce;
    const auto translate = [&](char c) { return translates ? static_cast<char>((*table)[static_cast<u8>(c)]) : c; };

    std::string bytes;
    for (std::string_view text = betweenQuotes(literal.name); !text.empty();) {
        // Tested first, since a trail byte can have the value of a backslash and must not begin an
        // escape.
        if (text.size() > 1 && lex_isLeadByte(fe.lexer, text.front())) {
            const char lead = takeChar(text);
            const char trail = takeChar(text);
            bytes += trail == '\\' ? lead : translate(lead);
            bytes += trail == '\\' ? trail : translate(trail);
        } else if (!strUtil_consume(text, "\"")) {  // a bare quote marks where two literals were joined
            bytes += translate(constExpr_escapeChar(text));
        }
    }
    return bytes;
}

i32 constExpr_stringLength(const FrontEnd& fe, const SymbolEntry& literal) {
    return static_cast<i32>(constExpr_stringBytes(fe, literal, Translation::None).size() + 1);
}

std::string constExpr_stringData(FrontEnd& fe, const SymbolEntry& literal, i32 count) {
    std::string bytes = constExpr_stringBytes(fe, literal, Translation::InForce);
    // "abc" for an array of 3 gives 3 bytes and no NUL; for 5 it gives 4 bytes.
    if (count == kUnsizedArray || std::ssize(bytes) < count) {
        bytes += '\0';
    } else if (std::ssize(bytes) > count) {
        diag_error(fe, "String is too long.");
    }
    return bytes;
}

}  // namespace qrx
