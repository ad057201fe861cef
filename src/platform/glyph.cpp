/*
 * Cuts a text into glyphs, one from the front at a time. glyph_at tries printable ASCII, then a
 * tab, then a UTF-8 sequence, and shows any byte that fails as one question mark. The two walkers
 * carry the column along because a tab's width depends on it, and they end because a glyph takes
 * at least one byte. A glyph's shown text is a view into the given text or a constant, so it must
 * not outlive that text.
 */
#include "platform/glyph.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace qrx {
namespace {

constexpr std::string_view kTabBlanks = "        ";
constexpr Glyph kUnprintableByte{.length = 1, .width = 1, .shown = "?"};

struct CodeRange {
    char32_t first;
    char32_t last;

    constexpr bool holds(char32_t code) const { return code >= first && code <= last; }
};

constexpr CodeRange kPrintableAscii{0x20, 0x7E};
constexpr CodeRange kBeyondControls{0xA0, 0x10FFFF};
constexpr CodeRange kSurrogates{0xD800, 0xDFFF};
constexpr CodeRange kCombiningMarks{0x300, 0x36F};
constexpr CodeRange kDoubleWidth[] = {{0x1100, 0x115F}, {0x2E80, 0xA4CF},   {0xAC00, 0xD7A3},  {0xF900, 0xFAFF},
                                      {0xFF00, 0xFF60}, {0x1F300, 0x1FAFF}, {0x20000, 0x3FFFD}};

constexpr size_t kLongestSequence = 4;
// Indexed by sequence length, to refuse codes written longer than needed: C0 AF decodes to 0x2F,
// which is below 0x80 for two bytes.
constexpr char32_t kLowestCodeOfLength[kLongestSequence + 1] = {0, 0, 0x80, 0x800, 0x10000};
constexpr int kBitsPerTrailByte = 6;

// An ASCII byte gives 0, a trail byte 1 and a lead byte the length of its sequence. The cast is
// needed because countl_one takes unsigned types only.
size_t leadingOnes(char byte) { return static_cast<size_t>(std::countl_one(static_cast<unsigned char>(byte))); }

// The bits of a byte after its leading ones and their zero.
char32_t payload(char byte) { return static_cast<unsigned char>(byte) & (0x7Fu >> leadingOnes(byte)); }

std::optional<char32_t> decodeSequence(std::string_view text, size_t length) {
    // Length 1 here means a control code or a byte that can lead no sequence; the other test
    // catches a sequence cut off by the end of the text.
    if (length == 1 || text.size() < length) {
        return std::nullopt;
    }
    char32_t code = payload(text.front());
    for (const char trail : text.substr(1, length - 1)) {
        if (leadingOnes(trail) != 1) {
            return std::nullopt;
        }
        code = code << kBitsPerTrailByte | payload(trail);
    }
    return code >= kLowestCodeOfLength[length] ? std::optional(code) : std::nullopt;
}

size_t widthOf(char32_t code) {
    if (kCombiningMarks.holds(code)) {
        return 0;
    }
    return std::ranges::any_of(kDoubleWidth, [code](CodeRange range) { return range.holds(code); }) ? 2 : 1;
}

}  // namespace

size_t glyph_sequenceLength(char lead) {
    const size_t ones = leadingOnes(lead);
    return ones >= 2 && ones <= kLongestSequence ? ones : 1;
}

Glyph glyph_at(std::string_view text, size_t column) {
    if (kPrintableAscii.holds(static_cast<unsigned char>(text.front()))) {
        return {.length = 1, .width = 1, .shown = text.substr(0, 1)};
    }
    if (text.front() == '\t') {
        // At column 3 this leaves 5 blanks, which reach column 8; at column 8 all 8 remain.
        const std::string_view blanks = kTabBlanks.substr(column % kTabBlanks.size());
        return {.length = 1, .width = blanks.size(), .shown = blanks};
    }
    const size_t length = glyph_sequenceLength(text.front());
    const std::optional<char32_t> code = decodeSequence(text, length);
    // Codes 0x80 to 0x9F are control codes too, and ED A0 80 would decode to the surrogate 0xD800.
    if (!code || !kBeyondControls.holds(*code) || kSurrogates.holds(*code)) {
        return kUnprintableByte;
    }
    return {.length = length, .width = widthOf(*code), .shown = text.substr(0, length)};
}

size_t glyph_columns(std::string_view text) {
    size_t column = 0;
    while (!text.empty()) {
        const Glyph glyph = glyph_at(text, column);
        column += glyph.width;
        text.remove_prefix(glyph.length);
    }
    return column;
}

std::string glyph_visibleText(std::string_view text) {
    std::string visible;
    size_t column = 0;
    while (!text.empty()) {
        const Glyph glyph = glyph_at(text, column);
        // glyph_at gives a question mark for these, but with length 1, so the step below still
        // fits. Column 0 makes later tabs count from the new row.
        const bool returns = text.front() == '\n' || text.front() == '\r';
        visible += returns ? text.substr(0, 1) : glyph.shown;
        column = returns ? 0 : column + glyph.width;
        text.remove_prefix(glyph.length);
    }
    return visible;
}

}  // namespace qrx
