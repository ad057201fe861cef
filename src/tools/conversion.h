// The conversions of a printf text.
#pragma once

#include <algorithm>
#include <string_view>

#include "tools/str_util.h"

namespace qrx {

// One conversion of a text:  % flags width .precision size letter
struct Conversion {
    static constexpr int kAbsent = -1;
    static constexpr int kFromArgument = -2;  // written as `*`
    static constexpr int kLargest = 4096;     // a larger width or precision is taken as this

    bool leftJustify = false;  // -
    bool plusSign = false;     // +
    bool blankSign = false;    // a blank
    bool zeroPad = false;      // 0
    bool alternate = false;    // #
    bool bareDot = false;      // a `.` with nothing after it, which is a precision of 0
    int width = kAbsent;
    int precision = kAbsent;
    char size = '\0';    // h, l, L or none
    char letter = '\0';  // none when the text ends first
    size_t length = 0;   // of all this in the text
};

namespace detail {

constexpr bool scanFlag(Conversion& conversion, char c) {
    switch (c) {
    case '-': return conversion.leftJustify = true;
    case '+': return conversion.plusSign = true;
    case ' ': return conversion.blankSign = true;
    case '0': return conversion.zeroPad = true;
    case '#': return conversion.alternate = true;
    default: return false;
    }
}

// count: '*' | { digit }
constexpr int scanCount(std::string_view& text) {
    if (strUtil_consume(text, "*")) return Conversion::kFromArgument;
    int count = Conversion::kAbsent;
    for (const char digit : strUtil_takeWhile(text, strUtil_isDigit)) {
        count = std::min(std::max(count, 0) * 10 + (digit - '0'), Conversion::kLargest);
    }
    return count;
}

}  // namespace detail

// Reads the conversion with whose `%` the text begins. Any letter is accepted.
constexpr Conversion text_scanConversion(std::string_view text) {
    Conversion conversion;
    std::string_view rest = text.substr(1);
    while (!rest.empty() && detail::scanFlag(conversion, rest.front())) rest.remove_prefix(1);
    conversion.width = detail::scanCount(rest);
    if (strUtil_consume(rest, ".")) {
        conversion.precision = detail::scanCount(rest);
        conversion.bareDot = conversion.precision == Conversion::kAbsent;
        if (conversion.bareDot) conversion.precision = 0;
    }
    if (!rest.empty() && (rest.front() == 'h' || strUtil_toLower(rest.front()) == 'l')) {
        conversion.size = rest.front();
        rest.remove_prefix(1);
    }
    if (!rest.empty()) {
        conversion.letter = rest.front();
        rest.remove_prefix(1);
    }
    conversion.length = text.size() - rest.size();
    return conversion;
}

}  // namespace qrx
