// The texts of text elements. They are stored with 8-bit or 16-bit characters, told apart by marker words at their
// start, and the editor works on them as native 16-bit text. wildcard.h matches them.
#pragma once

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

WideKind wideText_kind(std::span<const u8> stored);

// Decodes up to the terminator, the end of the bytes or `limit` characters, of which the header is one.
WideText wideText_decode(std::span<const u8> stored, size_t limit = WideText::npos);

// The length of that text, found without an allocation.
size_t wideText_decodedLength(std::span<const u8> stored);

// The shortest stored form, without a terminator.
std::vector<u8> wideText_encode(std::u16string_view text);

// Each byte as one character.
WideText wideText_widen(std::string_view text);

}  // namespace qrx::kez
