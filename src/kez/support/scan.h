// Scanners: each measures one kind of token at the start of a text and answers its length, 0 when there is none.
// Character classes are those of ASCII; codes above 127 belong to none.
#pragma once

#include <string>
#include <string_view>

#include "platform/integers.h"

namespace qrx::kez {

// ---- Lengths ----

size_t scan_blanks(std::string_view text);
size_t scan_nonBlanks(std::string_view text);
size_t scan_signedDigits(std::string_view text);   // [+-] digits
size_t scan_decimalDigits(std::string_view text);  // digits, but not several that begin with 0
size_t scan_octalDigits(std::string_view text);
size_t scan_zeroOctalDigits(std::string_view text);  // 0 [octal digits]
size_t scan_hexDigits(std::string_view text);
size_t scan_zeroXHexDigits(std::string_view text);  // 0x hex digits
size_t scan_float(std::string_view text);           // [-] [digits] . [digits] [e [-] digits]
size_t scan_identifier(std::string_view text);      // a letter or _, then letters, digits, _ and $
size_t scan_alnumRun(std::string_view text);

// With their quotes. A backslash escapes the next character; the end of the text ends an unclosed string.
size_t scan_singleQuoted(std::string_view text);
size_t scan_doubleQuoted(std::string_view text);

// An unquoted path in a command. Only "\" separates directories here, because "/" begins a qualifier.
size_t scan_fileNameChars(std::string_view text);
size_t scan_drive(std::string_view text);
size_t scan_fileName(std::string_view text);  // with one extension at most
size_t scan_directories(std::string_view text);
size_t scan_directoryPath(std::string_view text);
size_t scan_fileSpec(std::string_view text);

// An identifier, else a run of decimal digits, else one character.
size_t scan_word(std::string_view text);

inline bool scan_atEnd(std::string_view text) { return text.empty(); }
bool scan_isPunct(std::string_view text);

// ---- Numbers ----

struct ScannedNumber {
    size_t length = 0;
    u32 value = 0;
    bool tooLarge = false;  // the value has wrapped, or the digits go on behind those that were taken

    bool operator==(const ScannedNumber&) const = default;
};

ScannedNumber scan_decimal(std::string_view text);        // up to 10 digits
ScannedNumber scan_signedDecimal(std::string_view text);  // with an optional "-"; two's complement
ScannedNumber scan_octal(std::string_view text);          // up to 11 digits
ScannedNumber scan_hex(std::string_view text);            // up to 8 digits
ScannedNumber scan_binary(std::string_view text);         // up to 32 digits
ScannedNumber scan_zeroOctal(std::string_view text);
ScannedNumber scan_zeroXHex(std::string_view text);
ScannedNumber scan_zeroBBinary(std::string_view text);
ScannedNumber scan_number(std::string_view text);  // its prefix (0b, 0x, 0 or none) decides the radix

// ---- Names ----

struct ScannedName {
    size_t length = 0;      // of the whole identifier
    std::string_view name;  // at most `limit` characters of it
};

ScannedName scan_copyIdentifier(std::string_view text, size_t limit);  // without $
ScannedName scan_copyIdentifierDollar(std::string_view text, size_t limit);

}  // namespace qrx::kez
