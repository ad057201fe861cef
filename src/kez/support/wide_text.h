// The texts of text elements. They are stored with 8-bit or 16-bit characters, told apart by marker words at their
// start, and the editor works on them as native 16-bit text. wildcard.h matches them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/integers.h"

namespace qrx::kez {

using WideText = std::u16string;

// A decoded text begins with this character when the stored one had a header.
inline constexpr char16_t kWideHeader = 0xFEFF;

// Bit 1: the text has a header. Bit 2: its characters have 16 bits. Bit 4: its words are big-endian.
enum class WideKind : u8 {
    Plain = 0,
    HeaderNarrow = 1,
    Wide = 2,
    HeaderWide = 3,
    SwappedHeaderNarrow = 5,
    SwappedWide = 6,
    SwappedHeaderWide = 7,
};

// ---- Stored texts ----

WideKind wideText_kind(std::span<const u8> stored);

// Decodes up to the terminator, the end of the bytes or `limit` characters, of which the header is one.
WideText wideText_decode(std::span<const u8> stored, size_t limit = WideText::npos);

// The length of that text, found without an allocation.
size_t wideText_decodedLength(std::span<const u8> stored);

// The bytes of a stored text with its markers and its terminator.
size_t wideText_storedSize(std::span<const u8> stored);

// The markers, as many whole characters as fit, and a terminator, in at most `limit` bytes. Empty when the markers and
// the terminator alone need more.
std::vector<u8> wideText_copyStored(std::span<const u8> stored, size_t limit = WideText::npos);

// The shortest stored form that decodes to the text, without a terminator.
std::vector<u8> wideText_encode(std::u16string_view text);

// ---- Native texts. Appending and finding a character are the string's own ----

// Each byte as one character.
WideText wideText_widen(std::string_view text);

// What stands before the terminator in a field of characters, and how much that is.
WideText wideText_copy(std::u16string_view field);
size_t wideText_length(std::u16string_view field);

// The bytes that a text takes with its terminator.
size_t wideText_byteSize(std::u16string_view field);
size_t wideText_narrowSize(std::string_view field);

// -1, 0 or 1, by the first character that differs. Only the letters of ASCII have a case.
int wideText_compare(std::u16string_view first, std::u16string_view second);
int wideText_compareNoCase(std::u16string_view first, std::u16string_view second);

std::u16string_view wideText_trimTrailingBlanks(std::u16string_view text);

// The value of the decimal digits with which the text begins: 0 without any, and none when it does not fit.
std::optional<u32> wideText_leadingNumber(std::u16string_view text);

}  // namespace qrx::kez
