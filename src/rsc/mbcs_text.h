// String functions that step through a text by characters of a CharSet, so that they never match or change the second
// half of a double-byte character. Positions are byte offsets. A character's code is its bytes, the first highest.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rsc/mbcs.h"

namespace qrx {

// The number of characters.
size_t mbcs_strlen(const CharSet& set, std::string_view text);

// What follows the first `count` characters.
std::string_view mbcs_skipChars(const CharSet& set, std::string_view text, size_t count);

// Only one-byte characters change their case.
std::string mbcs_toLower(const CharSet& set, std::string_view text);
std::string mbcs_toUpper(const CharSet& set, std::string_view text);

// The position of the first or last character with that code. Code 0 finds the end of the text.
std::optional<size_t> mbcs_strchr(const CharSet& set, std::string_view text, u32 code);
std::optional<size_t> mbcs_strrchr(const CharSet& set, std::string_view text, u32 code);

// The bytes of the leading part that has none of `chars`, or only those.
size_t mbcs_strcspn(const CharSet& set, std::string_view text, std::string_view chars);
size_t mbcs_strspn(const CharSet& set, std::string_view text, std::string_view chars);

// The position of the first character that is one of `chars`.
std::optional<size_t> mbcs_strpbrk(const CharSet& set, std::string_view text, std::string_view chars);

// Takes the next token, and the separator that ends it, off `rest`.
std::optional<std::string_view> mbcs_strtok(const CharSet& set, std::string_view& rest, std::string_view separators);

// Compares the first 255 bytes of two texts without regard to the case of one-byte characters.
int mbcs_stricmp(const CharSet& set, std::string_view left, std::string_view right);

// The bytes of the first character, at most `limit`; none when it is incomplete.
std::optional<size_t> mbcs_charByteLength(const CharSet& set, std::string_view text, size_t limit);

struct CodedChar {
    u32 code;
    size_t length;
};

// The first character, of which at most `limit` bytes are taken; none when it is incomplete.
std::optional<CodedChar> mbcs_charCode(const CharSet& set, std::string_view text, size_t limit);

// The bytes of a code; none when they form no complete character. Code 0 is the empty text.
std::optional<std::string> mbcs_codeToChar(const CharSet& set, u32 code);

// The codes of at most `limit` characters; none when one of them is incomplete.
std::optional<std::vector<u32>> mbcs_textToCodes(const CharSet& set, std::string_view text, size_t limit);

// The text of the codes before the first 0, as many whole characters as fit `byteLimit`; none at an invalid code.
std::optional<std::string> mbcs_codesToText(const CharSet& set, std::span<const u32> codes, size_t byteLimit);

// At most `room` 16-bit codes. In a Shift-JIS set a pair becomes its JIS code.
std::vector<u16> mbcs_toCodes16(const CharSet& set, std::string_view text, size_t room);

// Cuts the codes at their first 0 and to at most 255. Answers how many remain.
size_t mbcs_truncateCodes16(std::vector<u16>& codes);

// A text that is being typed.
struct EditText {
    std::string text;
    size_t position = 0;
    size_t charCount = 0;
};

enum class BytePlace { StartsChar, ContinuesChar };

// Inserts a byte at the position and steps over it. A line feed sets the character count to the position.
void mbcs_insertByte(EditText& edit, char byte, BytePlace place);

// Removes the bytes from `from` up to, but without, `to`.
void mbcs_deleteBytes(std::string& text, size_t from, size_t to);

// This host has one encoding for files and screen, so both leave the text as it is.
inline std::string mbcs_eucToShiftJis(std::string_view text) { return std::string(text); }
inline std::string mbcs_shiftJisToEuc(std::string_view text) { return std::string(text); }

}  // namespace qrx
