// How text is shown on a terminal. Any bytes may be given: what comes out is never a control code or broken UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qrx {

struct Glyph {
    size_t length;  // of the character, in bytes
    size_t width;   // in columns
    std::string_view shown;
};

// The first character of a text that is not empty. The column decides the width of a tab.
Glyph glyph_at(std::string_view text, size_t column);

// The columns that a text takes when it starts a row.
size_t glyph_columns(std::string_view text);

// A text as its glyphs show it. Line feeds and carriage returns alone stay what they are.
std::string glyph_visibleText(std::string_view text);

// The number of bytes in the UTF-8 sequence that starts with this one; 1 when it starts none.
size_t glyph_sequenceLength(char lead);

}  // namespace qrx
