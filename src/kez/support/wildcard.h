// The wildcard matcher: "*" stands for any run of characters, "?" and "%" for any one.
//
// The answer is 0 for a match, 1 when a character differs and -1 when one side runs out. After a partial match only
// the current character is tried again, so "*aab" does not match "aaab": that is part of the rules.
#pragma once

#include <string_view>

namespace qrx::kez {

enum class LetterCase { Exact, Ignored };

int scan_matchWild(std::string_view text, std::string_view pattern, LetterCase letterCase);
int scan_matchWild(std::u16string_view text, std::u16string_view pattern, LetterCase letterCase);

inline int scan_matchWildExact(std::string_view text, std::string_view pattern) {
    return scan_matchWild(text, pattern, LetterCase::Exact);
}
inline int scan_matchWildNoCase(std::string_view text, std::string_view pattern) {
    return scan_matchWild(text, pattern, LetterCase::Ignored);
}

// Against the first `length` characters of the text; 0 stands for all of them.
inline int scan_matchWildExactLength(std::string_view text, std::string_view pattern, size_t length) {
    return scan_matchWildExact(length == 0 ? text : text.substr(0, length), pattern);
}
inline int scan_matchWildNoCaseLength(std::string_view text, std::string_view pattern, size_t length) {
    return scan_matchWildNoCase(length == 0 ? text : text.substr(0, length), pattern);
}

inline int wideText_matchExact(std::u16string_view text, std::u16string_view pattern) {
    return scan_matchWild(text, pattern, LetterCase::Exact);
}
inline int wideText_matchNoCase(std::u16string_view text, std::u16string_view pattern) {
    return scan_matchWild(text, pattern, LetterCase::Ignored);
}

}  // namespace qrx::kez
