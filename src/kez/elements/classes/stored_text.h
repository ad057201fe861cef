// The names that data elements hold. None of them need end in a NUL.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "kez/elements/dgn_word.h"
#include "kez/support/terminal.h"

namespace qrx::kez {

// The characters up to the first NUL, or all of them.
constexpr std::string_view storedText_get(std::span<const char> characters) {
    const std::string_view all(characters.data(), characters.size());
    return all.substr(0, all.find('\0'));
}

// A length, and room for so many characters. The length is believed only as far as there is room.
template <size_t Room>
struct CountedText {
    il16 length;
    std::array<char, Room> characters;

    constexpr std::string_view text() const {
        const int believed = std::clamp<int>(length, 0, Room);
        return storedText_get(std::span(characters).first(static_cast<size_t>(believed)));
    }
};

// Prints the line with the file's name, unless there is none.
inline void storedText_printFileSpec(Message<"s"> line, const DgnFileSpec& spec) {
    if (const std::string text = dgnWord_getFileSpec(spec); !text.empty()) term_output(line, text);
}

}  // namespace qrx::kez
