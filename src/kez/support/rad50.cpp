/*
 * Converts between text and 16-bit words that each hold three base-40 digits, the first character
 * in the highest place.
 */
#include "kez/support/rad50.h"

#include <utility>

#include "kez/support/scan.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

// The last character stands for what lies beyond the alphabet.
constexpr std::string_view kAlphabet = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$._0123456789?";
constexpr size_t kRadix = 40;

size_t indexOf(char character) {
    const size_t index = kAlphabet.find(strUtil_toUpper(character));
    if (index != std::string_view::npos) return index;
    return kAlphabet.find(scan_isPunct({&character, 1}) ? '.' : ' ');
}

}  // namespace

std::string rad50_unpack(std::span<const u16> words) {
    std::string text;
    for (const u16 word : words) {
        // Only the first index can pass 39: 65535 / 1600 is 40, the "?", so no word reads beyond
        // the alphabet.
        text += {kAlphabet[word / (kRadix * kRadix)], kAlphabet[word / kRadix % kRadix], kAlphabet[word % kRadix]};
    }
    return text;
}

std::vector<u16> rad50_pack(std::string_view text) {
    std::vector<u16> words;
    for (size_t group = 0; group < text.size(); group += kRad50CharsPerWord) {
        size_t word = 0;
        for (size_t at = group; at < group + kRad50CharsPerWord; ++at) {
            // "AB" gives 1, then 1 * 40 + 2 = 42, then 42 * 40 + 0 = 1680, the missing third
            // character counting as a blank.
            word = word * kRadix + indexOf(at < text.size() ? text[at] : ' ');
        }
        words.push_back(static_cast<u16>(word));
    }
    return words;
}

void bytes_swapPairs(std::span<u8> bytes) {
    // Testing at + 1 leaves an odd last byte alone and does not wrap on an empty span.
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) std::swap(bytes[at], bytes[at + 1]);
}

}  // namespace qrx::kez
