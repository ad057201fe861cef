// The classes of token that the parser knows.
#pragma once

#include <optional>
#include <string_view>

#include "kez/support/scan.h"

namespace qrx::kez {

enum class TParseTokenClass : i8 {
    AnyCharacter = -36,
    Punctuation = -35,
    WhiteSpace = -34,
    LetterOrDigit = -33,
    HexDigit = -32,
    Digit = -31,
    Letter = -30,
    SingleQuotedContent = -29,
    SingleQuoted = -28,
    NonBlanks = -27,
    DoubleQuotedContent = -26,
    RestOfLine = -25,
    FileSpec = -24,
    Blanks = -23,  // only when blanks are significant
    DoubleQuoted = -22,
    LettersAndDigits = -21,
    Identifier = -20,
    Decimal = -17,
    Float = -16,
    Octal = -15,
    ZeroOctal = -14,
    Hex = -13,
    ZeroXHex = -12,
    SignedDecimal = -11,
    Number = -10,  // in C notation
    EndOfLine = -2,
    Nothing = -1,
};

// The length and value of the token of a class with which a text begins, if it does.
std::optional<ScannedNumber> tparse_measure(TParseTokenClass tokenClass, std::string_view text);

// What a token says: for the two content classes, what lies between its quotes.
std::string_view tparse_content(TParseTokenClass tokenClass, std::string_view token);

}  // namespace qrx::kez
