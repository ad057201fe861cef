/*
 * Measures the token of a given class at the start of a text and strips the quotes from a matched
 * one. Length 0 from the inner function means no match, so tparse_measure handles the two classes
 * that may match nothing before calling it.
 */
#include "kez/support/tparse_token.h"

#include "tools/str_util.h"

namespace qrx::kez {
namespace {

// The text must not be empty, because its first character is read at once.
ScannedNumber measureAtLeastOne(TParseTokenClass tokenClass, std::string_view text) {
    using enum TParseTokenClass;
    const char first = text.front();
    // The value is the character's code even when the length is 0; the caller then drops both.
    const auto oneIf = [first](bool fits) { return ScannedNumber{fits ? 1u : 0u, static_cast<u8>(first)}; };
    switch (tokenClass) {
    case AnyCharacter: return oneIf(true);
    case Punctuation: return oneIf(scan_isPunct(text));
    case WhiteSpace: return oneIf(strUtil_isSpace(first));
    case LetterOrDigit: return oneIf(strUtil_isLetterOrDigit(first));
    // A run of digits only proves that the first one fits. For "1F" the length is 1 and the value
    // is the code of '1', not the number 1.
    case HexDigit: return oneIf(scan_hexDigits(text) > 0);
    case Digit: return oneIf(strUtil_isDigit(first));
    case Letter: return oneIf(strUtil_isLetter(first));
    case SingleQuotedContent:
    case SingleQuoted: return {scan_singleQuoted(text)};
    case DoubleQuotedContent:
    case DoubleQuoted: return {scan_doubleQuoted(text)};
    case NonBlanks: return {scan_nonBlanks(text)};
    case RestOfLine: return {text.size()};
    case FileSpec: return {scan_fileSpec(text)};
    case Blanks: return {scan_blanks(text)};
    case LettersAndDigits: return {scan_alnumRun(text)};
    case Identifier: return {scan_identifier(text)};
    case Float: return {scan_float(text)};
    case Decimal: return scan_decimal(text);
    case Octal: return scan_octal(text);
    case ZeroOctal: return scan_zeroOctal(text);
    case Hex: return scan_hex(text);
    case ZeroXHex: return scan_zeroXHex(text);
    case SignedDecimal: return scan_signedDecimal(text);
    case Number: return scan_number(text);
    // EndOfLine gets here only with text remaining, which is no match.
    case EndOfLine:
    case Nothing: break;
    }
    return {};
}

}  // namespace

std::optional<ScannedNumber> tparse_measure(TParseTokenClass tokenClass, std::string_view text) {
    if (tokenClass == TParseTokenClass::Nothing || (tokenClass == TParseTokenClass::EndOfLine && text.empty())) {
        return ScannedNumber{};
    }
    // At the end of the line every class but EndOfLine and Nothing fails.
    const ScannedNumber token = text.empty() ? ScannedNumber{} : measureAtLeastOne(tokenClass, text);
    return token.length > 0 ? std::optional(token) : std::nullopt;
}

std::string_view tparse_content(TParseTokenClass tokenClass, std::string_view token) {
    const bool quoted =
        tokenClass == TParseTokenClass::SingleQuotedContent || tokenClass == TParseTokenClass::DoubleQuotedContent;
    if (!quoted || token.empty()) return token;
    const char quote = token.front();
    token.remove_prefix(1);
    // The closing quote may be absent: "abc with only its opening quote yields abc. A lone quote
    // is empty after the first removal and yields an empty text.
    if (token.ends_with(quote)) token.remove_suffix(1);
    return token;
}

}  // namespace qrx::kez
