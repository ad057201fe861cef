// RAD50, in which design files store names: three characters of a 40-character alphabet in each 16-bit word.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/integers.h"

namespace qrx::kez {

inline constexpr size_t kRad50CharsPerWord = 3;

// Trailing blanks are kept. A word beyond the alphabet shows "?".
std::string rad50_unpack(std::span<const u16> words);

// A short last group is filled with blanks. Letters become capitals, foreign punctuation "." and all else a blank.
std::vector<u16> rad50_pack(std::string_view text);

// Exchanges the two bytes of every whole pair.
void bytes_swapPairs(std::span<u8> bytes);

}  // namespace qrx::kez
