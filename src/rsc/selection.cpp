/*
 * Turns the spelling of a type or an id into a 32-bit number and fills a selection from -t and -r
 * words. The spellings are tried in order, a quoted constant, then four bare characters, then a
 * number, and the first that fits decides.
 */
#include "rsc/selection.h"

#include <algorithm>

#include "tools/str_util.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

constexpr size_t kCodeLength = 4;
constexpr size_t kMostOctalDigits = 3;

// The text must not be empty. The character is also removed from the caller's view, which is how
// the parsers move forward.
char takeFirst(std::string_view& text) {
    const char first = text.front();
    text.remove_prefix(1);
    return first;
}

// What follows a backslash.
char takeEscape(std::string_view& text) {
    // Up to three digits are read in base eight: 101 gives 65, the letter A.
    if (strUtil_isDigit(text.front())) {
        int value = 0;
        for (size_t count = 0; count < kMostOctalDigits && !text.empty() && strUtil_isDigit(text.front()); ++count) {
            value = value * 8 + (takeFirst(text) - '0');
        }
        return static_cast<char>(value);
    }
    switch (const char letter = takeFirst(text)) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return letter;
    }
}

// The first character is the most significant, and gives the sign.
i32 pack(std::string_view characters) {
    // "AB" gives 0x4142. A first byte of 0xFF is negative, so alone it gives -1.
    i32 value = static_cast<i8>(takeFirst(characters));
    for (const char character : characters) value = value << 8 | static_cast<u8>(character);
    return value;
}

// What follows the opening quote.
std::optional<i32> parseCharacterConstant(std::string_view text) {
    std::string characters;
    while (!text.empty() && text.front() != '\'') {
        const char next = takeFirst(text);
        // A backslash at the very end stands for itself, since takeEscape needs a character to
        // read.
        characters += next == '\\' && !text.empty() ? takeEscape(text) : next;
    }
    // Text that has run out here means that no closing quote came. Anything after the quote is
    // ignored.
    if (text.empty() || characters.empty() || characters.size() > kCodeLength) return std::nullopt;
    return pack(characters);
}

// Digits, and bytes from 0x80 up, which are negative as i8, fail the test. So 0x4d fails at its
// first character and is left to the number parser.
bool isBareCode(std::string_view text) {
    return text.size() >= kCodeLength &&
           std::all_of(text.begin(), text.begin() + kCodeLength, [](char c) { return static_cast<i8>(c) > '9'; });
}

}  // namespace

std::optional<i32> rsc_parseTypeId(std::string_view text) {
    if (strUtil_consume(text, "'")) return parseCharacterConstant(text);
    if (isBareCode(text)) return pack(text.substr(0, kCodeLength));
    const bool hexadecimal = text.size() > 1 && strUtil_toLower(text[1]) == 'x';
    // Text without a number gives 0, so only a quoted constant can give none.
    return (hexadecimal ? strUtil_leadingInteger(text, kBaseByPrefix) : strUtil_leadingInteger(text)).value_or(0);
}

bool RscSelection::takeOption(std::string_view word) {
    const bool isType = strUtil_consume(word, "-t");
    if (!isType && !strUtil_consume(word, "-r")) return false;
    std::optional<i32>& chosen = isType ? type : id;
    chosen = rsc_parseTypeId(word);
    if (!chosen) toolMsg_giveUp("Too many characters in TypeId constant.\n");
    return true;
}

}  // namespace qrx
