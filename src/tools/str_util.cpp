#include "tools/str_util.h"

#include <algorithm>
#include <limits>

namespace qrx {

namespace {

std::string mapped(std::string_view text, char (*map)(char)) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), map);
    return result;
}

bool hasHexPrefix(std::string_view text) {
    return text.size() > 2 && text[0] == '0' && strUtil_toLower(text[1]) == 'x' && strUtil_digitValue(text[2], 16);
}

}  // namespace

std::vector<std::string_view> strUtil_split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        if (const std::string_view piece = strUtil_splitAt(text, separator); !piece.empty()) pieces.push_back(piece);
    }
    return pieces;
}

std::string strUtil_upper(std::string_view text) { return mapped(text, strUtil_toUpper); }
std::string strUtil_lower(std::string_view text) { return mapped(text, strUtil_toLower); }

int strUtil_compareNoCase(std::string_view first, std::string_view second) {
    const size_t common = std::min(first.size(), second.size());
    for (size_t at = 0; at < common; ++at) {
        const auto a = static_cast<u8>(strUtil_toLower(first[at]));
        const auto b = static_cast<u8>(strUtil_toLower(second[at]));
        if (a != b) return a < b ? -1 : 1;
    }
    return first.size() == second.size() ? 0 : first.size() < second.size() ? -1 : 1;
}

std::optional<i32> strUtil_leadingInteger(std::string_view text, u32 base) {
    text = strUtil_skipSpace(text);
    const bool negative = strUtil_consume(text, "-");
    if (!negative) strUtil_consume(text, "+");
    if (base == kBaseByPrefix) base = hasHexPrefix(text) ? 16 : text.starts_with('0') ? 8 : 10;
    if (base == 16 && hasHexPrefix(text)) text.remove_prefix(2);

    const std::string_view digits = strUtil_takeWhile(text, [&](char c) { return strUtil_digitValue(c, base); });
    if (digits.empty()) return std::nullopt;
    const i64 largest = negative ? -i64{std::numeric_limits<i32>::min()} : i64{std::numeric_limits<u32>::max()};
    i64 value = 0;
    for (const char digit : digits) {
        value = value * base + *strUtil_digitValue(digit, base);
        if (value > largest) return std::nullopt;
    }
    return static_cast<i32>(negative ? -value : value);
}

}  // namespace qrx
