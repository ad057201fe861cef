// Characters and texts. The classes are those of ASCII, whatever the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/integers.h"

namespace qrx {

constexpr bool strUtil_isBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool strUtil_isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool strUtil_isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool strUtil_isUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool strUtil_isLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool strUtil_isLetter(char c) { return strUtil_isUpper(c) || strUtil_isLower(c); }
constexpr bool strUtil_isLetterOrDigit(char c) { return strUtil_isLetter(c) || strUtil_isDigit(c); }
constexpr bool strUtil_isIdentStart(char c) { return strUtil_isLetter(c) || c == '_'; }
constexpr bool strUtil_isIdentChar(char c) { return strUtil_isIdentStart(c) || strUtil_isDigit(c); }
constexpr bool strUtil_isPrintable(char c) { return c >= ' ' && c <= '~'; }

constexpr char strUtil_toUpper(char c) { return strUtil_isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char strUtil_toLower(char c) { return strUtil_isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of a digit in a base of up to 36; none when it is no digit of that base.
constexpr std::optional<u32> strUtil_digitValue(char c, u32 base) {
    if (!strUtil_isLetterOrDigit(c)) return std::nullopt;
    const auto value = static_cast<u32>(strUtil_isDigit(c) ? c - '0' : strUtil_toLower(c) - 'a' + 10);
    if (value >= base) return std::nullopt;
    return value;
}

// Takes the leading characters that pass the test off the text, and answers them.
template <typename Test>
constexpr std::string_view strUtil_takeWhile(std::string_view& text, Test test) {
    size_t length = 0;
    while (length < text.size() && test(text[length])) ++length;
    const std::string_view taken = text.substr(0, length);
    text.remove_prefix(length);
    return taken;
}

constexpr bool strUtil_isPrefix(std::string_view prefix, std::string_view text) { return text.starts_with(prefix); }

// Takes the prefix off the text, if it is there.
constexpr bool strUtil_consume(std::string_view& text, std::string_view prefix) {
    if (!strUtil_isPrefix(prefix, text)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

constexpr std::string_view strUtil_skipSpace(std::string_view text) {
    strUtil_takeWhile(text, strUtil_isSpace);
    return text;
}

constexpr std::string_view strUtil_skipBlanks(std::string_view text) {
    strUtil_takeWhile(text, strUtil_isBlank);
    return text;
}

// Without white space at either end.
constexpr std::string_view strUtil_trim(std::string_view text) {
    while (!text.empty() && strUtil_isSpace(text.back())) text.remove_suffix(1);
    return strUtil_skipSpace(text);
}

// Without the spaces at its end.
constexpr std::string_view strUtil_trimTrailingBlanks(std::string_view text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Takes the text up to the first `separator` and that separator off it, or all of it, and answers the former.
constexpr std::string_view strUtil_splitAt(std::string_view& text, char separator) {
    const std::string_view word = text.substr(0, text.find(separator));
    text.remove_prefix(word.size() < text.size() ? word.size() + 1 : word.size());
    return word;
}

// The pieces between separators that are not empty.
std::vector<std::string_view> strUtil_split(std::string_view text, char separator);

std::string strUtil_upper(std::string_view text);
std::string strUtil_lower(std::string_view text);

// -1, 0 or 1, by the lower-case forms.
int strUtil_compareNoCase(std::string_view first, std::string_view second);

inline bool strUtil_equalNoCase(std::string_view first, std::string_view second) {
    return first.size() == second.size() && strUtil_compareNoCase(first, second) == 0;
}

// The base of a number that is written as in C: 0x for hexadecimal, 0 for octal.
constexpr u32 kBaseByPrefix = 0;

// The number with which the text begins, after white space and with an optional sign; none when there is no digit.
// What follows it is ignored. It must fit 32 bits, signed or unsigned, or there is none either.
std::optional<i32> strUtil_leadingInteger(std::string_view text, u32 base = 10);

// The hash that resource files and string tables store, so it cannot change.
constexpr u32 strUtil_storedHash(std::string_view name) {
    u32 sum = 0;
    u32 parity = 0;
    for (const char c : name) {
        const auto widened = static_cast<u32>(static_cast<i8>(c));
        sum = 2 * sum + widened;
        parity ^= widened;
    }
    return sum ^ (parity << 24);
}

}  // namespace qrx
