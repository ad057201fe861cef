/*
 * Measures tokens at the start of a text without changing or copying it. The small helpers count
 * runs of characters, and the public scanners add up such lengths, cutting the text behind each
 * part to look at the next. Numbers all pass through numberIn, which also reports overflow;
 * prefixes and signs are added to its length afterwards. No state is kept between calls, so the
 * caller moves on by the length it is given.
 */
#include "kez/support/scan.h"

#include <algorithm>
#include <limits>

#include "tools/str_util.h"

namespace qrx::kez {
namespace {

struct Radix {
    u32 base;
    // As many digits as the largest u32 needs in this base, for instance 10 for 4294967295.
    size_t mostDigits;
};

constexpr Radix kBinary{2, 32};
constexpr Radix kOctal{8, 11};
constexpr Radix kDecimal{10, 10};
constexpr Radix kHex{16, 8};

constexpr size_t kRadixPrefixLength = 2;  // 0x, 0b
constexpr size_t kDriveLength = 2;
constexpr std::string_view kFileNamePunctuation = "-_^$~!#%&{}()@'`*?";

template <typename Test>
size_t runOf(std::string_view text, Test test) {
    return strUtil_takeWhile(text, test).size();
}

size_t digitRun(std::string_view text, Radix radix) {
    return runOf(text, [radix](char c) { return strUtil_digitValue(c, radix.base).has_value(); });
}

// 1 when the text begins with one of the characters.
size_t oneOf(std::string_view text, std::string_view characters) {
    return !text.empty() && characters.find(text.front()) != std::string_view::npos ? 1 : 0;
}

bool hasRadixPrefix(std::string_view text, char letter) {
    return text.size() >= kRadixPrefixLength && text[0] == '0' && strUtil_toLower(text[1]) == letter;
}

// One digit more than allowed is looked at, just to learn whether the number goes on. The u64
// holds any value of the allowed digits, so the wrap is found afterwards: 4294967296 answers
// length 10, value 0 and tooLarge.
ScannedNumber numberIn(std::string_view text, Radix radix) {
    const size_t digits = digitRun(text.substr(0, radix.mostDigits + 1), radix);
    const size_t length = std::min(digits, radix.mostDigits);
    u64 value = 0;
    for (const char digit : text.substr(0, length)) value = value * radix.base + *strUtil_digitValue(digit, radix.base);
    return {length, static_cast<u32>(value), digits > length || value > std::numeric_limits<u32>::max()};
}

ScannedNumber withPrefix(size_t prefixLength, ScannedNumber digits) {
    digits.length += prefixLength;
    return digits;
}

ScannedNumber prefixedNumber(std::string_view text, char letter, Radix radix) {
    if (!hasRadixPrefix(text, letter)) return {};
    const ScannedNumber digits = numberIn(text.substr(kRadixPrefixLength), radix);
    // A bare prefix is no number: "0x" answers length 0, not 2.
    return digits.length == 0 ? digits : withPrefix(kRadixPrefixLength, digits);
}

// A digit or "-", and the digits that follow.
size_t floatPart(std::string_view text) {
    const size_t sign = oneOf(text, "-");
    return sign + digitRun(text.substr(sign), kDecimal);
}

// The length includes both quotes, so 'a\'b' measures 6. Without a closing quote the whole text
// counts.
size_t quotedBy(std::string_view text, char quote) {
    if (!text.starts_with(quote)) return 0;
    for (size_t at = 1; at < text.size(); ++at) {
        if (text[at] == quote) return at + 1;
        if (text[at] != '\\') continue;
        // A backslash with nothing to escape, at the end of the text or of a line, ends the token
        // and is not counted.
        if (at + 1 == text.size() || text[at + 1] == '\n') return at;
        // Steps over the escaped character, so that an escaped quote does not close the string.
        ++at;
    }
    return text.size();
}

template <typename Test>
size_t identifierOf(std::string_view text, Test isPart) {
    return !text.empty() && strUtil_isIdentStart(text.front()) ? runOf(text, isPart) : 0;
}

// The length covers the whole identifier even when the name is cut, so that the caller can step
// over all of it: "ABCDEF" with limit 4 gives 6 and "ABCD". The name is a view into the text and
// lasts no longer than that.
ScannedName nameOf(std::string_view text, size_t length, size_t limit) {
    return {length, text.substr(0, std::min(length, limit))};
}

}  // namespace

size_t scan_blanks(std::string_view text) { return runOf(text, strUtil_isSpace); }

size_t scan_nonBlanks(std::string_view text) {
    return runOf(text, [](char c) { return !strUtil_isSpace(c); });
}

size_t scan_signedDigits(std::string_view text) {
    const size_t sign = oneOf(text, "+-");
    const size_t digits = digitRun(text.substr(sign), kDecimal);
    // A sign without digits is no token.
    return digits == 0 ? 0 : sign + digits;
}

size_t scan_decimalDigits(std::string_view text) {
    const size_t digits = digitRun(text, kDecimal);
    // "0" measures 1, but "007" measures 0.
    return digits > 1 && text.starts_with('0') ? 0 : digits;
}

size_t scan_octalDigits(std::string_view text) { return digitRun(text, kOctal); }

size_t scan_zeroOctalDigits(std::string_view text) { return text.starts_with('0') ? scan_octalDigits(text) : 0; }

size_t scan_hexDigits(std::string_view text) { return digitRun(text, kHex); }

// scan_zeroXHex only decides whether the prefix and a digit are there. The digits are then counted
// anew, because it takes 8 at most and this length has no limit.
size_t scan_zeroXHexDigits(std::string_view text) {
    return scan_zeroXHex(text).length == 0 ? 0 : kRadixPrefixLength + scan_hexDigits(text.substr(kRadixPrefixLength));
}

// The point is required, so "12" answers 0, while digits may be absent on either side of it.
// "1.5e-3" measures 3 up to the exponent, then 1 for the letter and 2 for "-3", together 6. An "e"
// with neither a digit nor "-" behind it is left out.
size_t scan_float(std::string_view text) {
    size_t length = floatPart(text);
    if (!text.substr(length).starts_with('.')) return 0;
    ++length;
    length += digitRun(text.substr(length), kDecimal);
    const size_t exponent = oneOf(text.substr(length), "Ee") ? floatPart(text.substr(length + 1)) : 0;
    return exponent == 0 ? length : length + 1 + exponent;
}

size_t scan_identifier(std::string_view text) {
    return identifierOf(text, [](char c) { return strUtil_isIdentChar(c) || c == '$'; });
}

size_t scan_alnumRun(std::string_view text) { return runOf(text, strUtil_isLetterOrDigit); }

size_t scan_singleQuoted(std::string_view text) { return quotedBy(text, '\''); }

size_t scan_doubleQuoted(std::string_view text) { return quotedBy(text, '"'); }

size_t scan_fileNameChars(std::string_view text) {
    return runOf(text, [](char c) { return strUtil_isLetterOrDigit(c) || oneOf({&c, 1}, kFileNamePunctuation); });
}

size_t scan_drive(std::string_view text) {
    return text.size() >= kDriveLength && strUtil_isLetter(text[0]) && text[1] == ':' ? kDriveLength : 0;
}

// Only the first point is taken: "A.B.C" measures 3. A point at the end counts too, so "A."
// measures 2.
size_t scan_fileName(std::string_view text) {
    const size_t base = scan_fileNameChars(text);
    return text.substr(base).starts_with('.') ? base + 1 + scan_fileNameChars(text.substr(base + 1)) : base;
}

// Takes names as long as a "\" follows each. The last name, which has none, is left for
// scan_fileName: "A\B\C.D" measures 4.
size_t scan_directories(std::string_view text) {
    constexpr std::string_view kParent = "..";
    for (size_t length = 0;;) {
        const std::string_view rest = text.substr(length);
        // The parent directory is tried first, because scan_fileName would take just one of its
        // two points and then miss the "\".
        const size_t name = rest.starts_with(kParent) ? kParent.size() : scan_fileName(rest);
        if (name == 0 || !rest.substr(name).starts_with('\\')) return length;
        length += name + 1;
    }
}

size_t scan_directoryPath(std::string_view text) {
    const size_t root = oneOf(text, "\\");
    return root + scan_directories(text.substr(root));
}

// "C:\A\B.C" is measured as 2 for the drive, 3 for "\A\" and 3 for "B.C". Each part may be absent
// and then adds 0.
size_t scan_fileSpec(std::string_view text) {
    size_t length = scan_drive(text);
    length += scan_directoryPath(text.substr(length));
    return length + scan_fileName(text.substr(length));
}

// The 1 guarantees progress on any text that is not empty. It also decides for "007", where
// scan_decimalDigits answers 0, so the word is a single "0".
size_t scan_word(std::string_view text) {
    return text.empty() ? 0 : std::max({scan_identifier(text), scan_decimalDigits(text), size_t{1}});
}

// Judges the first character alone. The blank is excluded by name because it is printable.
bool scan_isPunct(std::string_view text) {
    return !text.empty() && strUtil_isPrintable(text[0]) && text[0] != ' ' && !strUtil_isLetterOrDigit(text[0]);
}

ScannedNumber scan_decimal(std::string_view text) { return numberIn(text, kDecimal); }

ScannedNumber scan_signedDecimal(std::string_view text) {
    if (!text.starts_with('-')) return scan_decimal(text);
    const ScannedNumber digits = scan_decimal(text.substr(1));
    if (digits.length == 0) return {};
    // The limit is tested in 64 bits, where the negation cannot overflow: -2147483648 still fits,
    // -2147483649 is too large. Without a "-" the full range of u32 is accepted.
    return {digits.length + 1, 0u - digits.value,
            digits.tooLarge || -i64{digits.value} < std::numeric_limits<i32>::min()};
}

ScannedNumber scan_octal(std::string_view text) { return numberIn(text, kOctal); }

ScannedNumber scan_hex(std::string_view text) { return numberIn(text, kHex); }

ScannedNumber scan_binary(std::string_view text) { return numberIn(text, kBinary); }

// The leading 0 is counted as the prefix, so a lone "0" still answers length 1 with value 0, and
// 11 more digits may follow.
ScannedNumber scan_zeroOctal(std::string_view text) {
    return text.starts_with('0') ? withPrefix(1, scan_octal(text.substr(1))) : ScannedNumber{};
}

ScannedNumber scan_zeroXHex(std::string_view text) { return prefixedNumber(text, 'x', kHex); }

ScannedNumber scan_zeroBBinary(std::string_view text) { return prefixedNumber(text, 'b', kBinary); }

// The letter prefixes must be tested before the plain 0, or "0x1F" would be read as octal 0 with
// length 1. "08" is indeed read that way, and the 8 is left over.
ScannedNumber scan_number(std::string_view text) {
    if (hasRadixPrefix(text, 'b')) return scan_zeroBBinary(text);
    if (hasRadixPrefix(text, 'x')) return scan_zeroXHex(text);
    return text.starts_with('0') ? scan_zeroOctal(text) : scan_decimal(text);
}

ScannedName scan_copyIdentifier(std::string_view text, size_t limit) {
    return nameOf(text, identifierOf(text, strUtil_isIdentChar), limit);
}

ScannedName scan_copyIdentifierDollar(std::string_view text, size_t limit) {
    return nameOf(text, scan_identifier(text), limit);
}

}  // namespace qrx::kez
