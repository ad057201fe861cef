#include "kez/support/wildcard.h"

#include <optional>

namespace qrx::kez {
namespace {

constexpr int kMatches = 0;
constexpr int kDiffers = 1;
constexpr int kRunsOut = -1;

template <typename Char>
int folded(Char c, LetterCase letterCase) {
    return letterCase == LetterCase::Ignored && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

template <typename Text>
int match(Text text, Text pattern, LetterCase letterCase) {
    std::optional<Text> afterStar;  // the pattern from its last "*" on
    int result = kMatches;
    for (;;) {
        const bool atStar = afterStar && afterStar->size() == pattern.size();
        if (pattern.starts_with('*')) {
            pattern.remove_prefix(1);
            afterStar = pattern;
            result = kMatches;
        } else if (pattern.empty() && (text.empty() || atStar)) {
            return result;
        } else if (text.empty()) {
            return result == kMatches ? kRunsOut : result;
        } else if (const bool equal = !pattern.empty() && folded(pattern[0], letterCase) == folded(text[0], letterCase);
                   equal || pattern.starts_with('?') || pattern.starts_with('%')) {
            if (equal) result = kMatches;
            pattern.remove_prefix(1);
            text.remove_prefix(1);
        } else {
            result = pattern.empty() ? kRunsOut : kDiffers;
            if (!afterStar) return result;
            if (atStar) text.remove_prefix(1);
            pattern = *afterStar;
        }
    }
}

}  // namespace

int scan_matchWild(std::string_view text, std::string_view pattern, LetterCase letterCase) {
    return match(text, pattern, letterCase);
}

int scan_matchWild(std::u16string_view text, std::u16string_view pattern, LetterCase letterCase) {
    return match(text, pattern, letterCase);
}

}  // namespace qrx::kez
