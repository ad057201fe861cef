#include "rsc/mbcs_text.h"

#include <algorithm>

#include "tools/str_util.h"

namespace qrx {

namespace {

constexpr size_t kLongestCompared = 255;
constexpr size_t kMostCodes16 = 255;
constexpr unsigned kByteBits = 8;

// Removes the first character from `text` and answers it.
std::string_view takeChar(const CharSet& set, std::string_view& text) {
    const std::string_view character = text.substr(0, mbcs_charLength(set, text));
    text.remove_prefix(character.size());
    return character;
}

u32 codeOf(std::string_view character) {
    u32 code = 0;
    for (const char byte : character) {
        code = code << kByteBits | static_cast<u8>(byte);
    }
    return code;
}

// The position of the first character that `wanted` accepts, else the length of the text.
template <class Predicate>
size_t findChar(const CharSet& set, std::string_view text, Predicate wanted) {
    for (std::string_view rest = text; !rest.empty();) {
        const size_t position = text.size() - rest.size();
        if (wanted(takeChar(set, rest))) return position;
    }
    return text.size();
}

bool isOneOf(const CharSet& set, std::string_view character, std::string_view chars) {
    return findChar(set, chars, [&](std::string_view other) { return other == character; }) < chars.size();
}

std::optional<size_t> insideText(size_t position, std::string_view text) {
    return position < text.size() ? std::optional(position) : std::nullopt;
}

std::string changeCase(const CharSet& set, std::string_view text, char (*change)(char)) {
    std::string result(text);
    for (size_t position = 0; position < text.size();) {
        const size_t length = mbcs_charLength(set, text.substr(position));
        if (length == 1) {
            result[position] = change(text[position]);
        }
        position += length;
    }
    return result;
}

// Shift-JIS folds two rows of the JIS table into one lead byte; the trail byte tells which of them is meant.
u16 shiftJisToJis(u8 lead, u8 trail) {
    constexpr int kEvenRowTrail = 0x9F;  // the first trail byte of the second row
    constexpr int kTrailGap = 0x7F;      // never a trail byte
    constexpr int kHighLeads = 0xA0;     // lead bytes lie in two blocks, below and above this
    constexpr int kFirstCell = 0x21;
    constexpr int kFirstTrail = 0x40;

    const bool oddRow = trail < kEvenRowTrail;
    const int row = 2 * lead - (lead < kHighLeads ? 0xE0 : 0x60) - (oddRow ? 1 : 0);
    const int cell = kFirstCell + (oddRow ? trail - kFirstTrail - (trail > kTrailGap ? 1 : 0) : trail - kEvenRowTrail);
    return static_cast<u16>(static_cast<u8>(row) << kByteBits | static_cast<u8>(cell));
}

}  // namespace

size_t mbcs_strlen(const CharSet& set, std::string_view text) {
    size_t count = 0;
    for (; !text.empty(); ++count) {
        takeChar(set, text);
    }
    return count;
}

std::string_view mbcs_skipChars(const CharSet& set, std::string_view text, size_t count) {
    for (; count > 0 && !text.empty(); --count) {
        takeChar(set, text);
    }
    return text;
}

std::string mbcs_toLower(const CharSet& set, std::string_view text) { return changeCase(set, text, strUtil_toLower); }

std::string mbcs_toUpper(const CharSet& set, std::string_view text) { return changeCase(set, text, strUtil_toUpper); }

std::optional<size_t> mbcs_strchr(const CharSet& set, std::string_view text, u32 code) {
    if (code == 0) return text.size();
    return insideText(findChar(set, text, [&](std::string_view character) { return codeOf(character) == code; }), text);
}

std::optional<size_t> mbcs_strrchr(const CharSet& set, std::string_view text, u32 code) {
    if (code == 0) return text.size();
    std::optional<size_t> last;
    for (std::string_view rest = text; !rest.empty();) {
        const size_t position = text.size() - rest.size();
        if (codeOf(takeChar(set, rest)) == code) last = position;
    }
    return last;
}

size_t mbcs_strcspn(const CharSet& set, std::string_view text, std::string_view chars) {
    return findChar(set, text, [&](std::string_view character) { return isOneOf(set, character, chars); });
}

size_t mbcs_strspn(const CharSet& set, std::string_view text, std::string_view chars) {
    return findChar(set, text, [&](std::string_view character) { return !isOneOf(set, character, chars); });
}

std::optional<size_t> mbcs_strpbrk(const CharSet& set, std::string_view text, std::string_view chars) {
    return insideText(mbcs_strcspn(set, text, chars), text);
}

std::optional<std::string_view> mbcs_strtok(const CharSet& set, std::string_view& rest, std::string_view separators) {
    rest.remove_prefix(mbcs_strspn(set, rest, separators));
    if (rest.empty()) return std::nullopt;
    const std::string_view token = rest.substr(0, mbcs_strcspn(set, rest, separators));
    rest.remove_prefix(token.size());
    takeChar(set, rest);
    return token;
}

int mbcs_stricmp(const CharSet& set, std::string_view left, std::string_view right) {
    return mbcs_toUpper(set, left.substr(0, kLongestCompared))
        .compare(mbcs_toUpper(set, right.substr(0, kLongestCompared)));
}

std::optional<size_t> mbcs_charByteLength(const CharSet& set, std::string_view text, size_t limit) {
    if (!text.empty() && !mbcs_isValidChar(set, text)) return std::nullopt;
    return std::min(mbcs_charLength(set, text), limit);
}

std::optional<CodedChar> mbcs_charCode(const CharSet& set, std::string_view text, size_t limit) {
    const std::optional<size_t> length = mbcs_charByteLength(set, text, limit);
    if (!length) return std::nullopt;
    return CodedChar{codeOf(text.substr(0, *length)), *length};
}

std::optional<std::string> mbcs_codeToChar(const CharSet& set, u32 code) {
    if (code == 0) return std::string();
    if (set.positions.empty()) return std::string(1, static_cast<char>(code));
    std::string character;
    for (u32 rest = code; rest != 0; rest >>= kByteBits) {
        if (const auto byte = static_cast<char>(rest); byte != '\0') {
            character.insert(character.begin(), byte);
        }
    }
    if (mbcs_charByteLength(set, character, character.size()) != character.size()) return std::nullopt;
    return character;
}

std::optional<std::vector<u32>> mbcs_textToCodes(const CharSet& set, std::string_view text, size_t limit) {
    std::vector<u32> codes;
    while (!text.empty() && codes.size() < limit) {
        if (!mbcs_isValidChar(set, text)) return std::nullopt;
        codes.push_back(codeOf(takeChar(set, text)));
    }
    return codes;
}

std::optional<std::string> mbcs_codesToText(const CharSet& set, std::span<const u32> codes, size_t byteLimit) {
    std::string text;
    for (const u32 code : codes) {
        const std::optional<std::string> character = mbcs_codeToChar(set, code);
        if (!character) return std::nullopt;
        if (character->empty() || text.size() + character->size() > byteLimit) break;
        text += *character;
    }
    return text;
}

std::vector<u16> mbcs_toCodes16(const CharSet& set, std::string_view text, size_t room) {
    std::vector<u16> codes;
    while (!text.empty() && codes.size() < room) {
        const std::string_view character = text.substr(0, mbcs_charLength(set, text) == 2 ? 2 : 1);
        text.remove_prefix(character.size());
        if (character.size() == 2 && set.shiftJis) {
            codes.push_back(shiftJisToJis(static_cast<u8>(character[0]), static_cast<u8>(character[1])));
        } else {
            codes.push_back(static_cast<u16>(codeOf(character)));
        }
    }
    return codes;
}

size_t mbcs_truncateCodes16(std::vector<u16>& codes) {
    codes.erase(std::find(codes.begin(), codes.end(), u16{0}), codes.end());
    codes.resize(std::min(codes.size(), kMostCodes16));
    return codes.size();
}

void mbcs_insertByte(EditText& edit, char byte, BytePlace place) {
    edit.position = std::min(edit.position, edit.text.size());
    edit.text.insert(edit.position++, 1, byte);
    if (byte == '\n') {
        edit.charCount = edit.position;
    } else if (place == BytePlace::StartsChar) {
        ++edit.charCount;
    }
}

void mbcs_deleteBytes(std::string& text, size_t from, size_t to) {
    if (from < to && from < text.size()) {
        text.erase(from, to - from);
    }
}

}  // namespace qrx
